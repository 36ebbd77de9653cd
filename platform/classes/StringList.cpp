// TStringList's list operations and its file format.
#include "StringList.h"

#include "Exception.h"
#include "Lists.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace {

QString FilePath(const String& fileName)
{
    return QString::fromLocal8Bit(fileName.data(), static_cast<qsizetype>(fileName.size()));
}

// A file system that cannot sync (EINVAL) has nothing more to report; any other failure
// means the content may not have reached the disk.
bool SyncToDisk(int handle)
{
    return ::fsync(handle) == 0 || errno == EINVAL;
}

} // namespace

const String& TStringList::Strings(int index) const
{
    CheckListIndex(index, Count() - 1);
    return Items[static_cast<std::size_t>(index)];
}

void TStringList::Insert(int index, const String& item)
{
    CheckListIndex(index, Count());
    Items.insert(Items.begin() + index, item);
}

void TStringList::Delete(int index)
{
    CheckListIndex(index, Count() - 1);
    Items.erase(Items.begin() + index);
}

void TStringList::AddStrings(const TStringList& other)
{
    Items.insert(Items.end(), other.Items.begin(), other.Items.end());
}

int TStringList::IndexOf(const String& text) const
{
    return IndexOfText(text, Count(), [this](int i) { return Items[static_cast<std::size_t>(i)]; });
}

void TStringList::LoadFromFile(const String& fileName)
{
    QFile file(FilePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw Exception("Cannot open file " + fileName);
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Exception("Cannot open file " + fileName);
    Items = SplitLines(content.toStdString());
}

void TStringList::SaveToFile(const String& fileName) const
{
    QSaveFile file(FilePath(fileName));
    if (!file.open(QIODevice::WriteOnly))
        throw Exception("Cannot create file " + fileName);
    const String content = JoinLines(Items);
    // QSaveFile's commit does not see a failed flush of its buffer (a full disk) and would put
    // the short file in place, so the content is flushed and synced here first, and a failure
    // throws the new content away with the old file untouched.
    const qint64 written = file.write(content.data(), static_cast<qint64>(content.size()));
    if (written != static_cast<qint64>(content.size()) || !file.flush() || !SyncToDisk(file.handle())) {
        file.cancelWriting();
        throw Exception("Stream write error");
    }
    if (!file.commit())
        throw Exception(file.error() == QFileDevice::RenameError ? "Cannot create file " + fileName
                                                                   : String("Stream write error"));
}

std::vector<String> SplitLines(const String& text)
{
    const String::size_type end = std::min(text.find('\0'), text.size());
    std::vector<String> lines;
    String::size_type start = 0;
    while (start < end) {
        String::size_type stop = start;
        while (stop < end && text[stop] != '\r' && text[stop] != '\n')
            ++stop;
        lines.push_back(text.substr(start, stop - start));
        if (stop < end && text[stop] == '\r')
            ++stop;
        if (stop < end && text[stop] == '\n')
            ++stop;
        start = stop;
    }
    return lines;
}

String JoinLines(const std::vector<String>& lines)
{
    String text;
    for (const String& line : lines)
        text += line + "\r\n";
    return text;
}
