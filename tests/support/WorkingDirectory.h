// A temporary directory that is the current directory while it lives, and files in it.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TemporaryWorkingDirectory {
public:
    TemporaryWorkingDirectory() : previous(QDir::currentPath())
    {
        QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
        QDir::setCurrent(dir.path());
    }

    ~TemporaryWorkingDirectory() { QDir::setCurrent(previous); }

    TemporaryWorkingDirectory(const TemporaryWorkingDirectory&) = delete;
    TemporaryWorkingDirectory& operator=(const TemporaryWorkingDirectory&) = delete;

    QString FilePath(const QString& name) const { return dir.filePath(name); }

    // The file's bytes, or empty when it cannot be read.
    QByteArray ReadFile(const QString& name) const
    {
        QFile file(FilePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void WriteFile(const QString& name, const QByteArray& content) const
    {
        QFile file(FilePath(name));
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
        QCOMPARE(file.write(content), content.size());
    }

private:
    QTemporaryDir dir;
    QString previous;
};
