// What a screen reader finds of a program over AT-SPI: a session bus with the accessibility bus
// on it, and a reader of the tree, its actions and its events, in Python through Debian's AT-SPI
// bindings (atspi_reader.py beside this file).
#pragma once

#include "system/SystemFixture.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace SystemTest {

// Reads the tree, does actions and hears events, in Python through Debian's AT-SPI bindings.
inline const QString Reader = QFileInfo(__FILE__).dir().filePath("atspi_reader.py");
inline const QString Python = "/usr/bin/python3";

// A session bus of our own and the accessibility bus on it, as a desktop session starts them,
// for programs on the display that the environment names.
class AccessibilityBus {
public:
    explicit AccessibilityBus(const QProcessEnvironment& display) : environment(display)
    {
        QFile::setPermissions(runtimeDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
        DieWithTest(session);
        session.setProcessEnvironment(environment);
        session.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        QByteArray address;
        if (!QTest::qWaitFor(
                [&] {
                    address += session.readAllStandardOutput();
                    return address.contains('\n');
                },
                Patience)) {
            failure = "dbus-daemon gave no address: " + QString::fromLocal8Bit(session.readAllStandardError());
            return;
        }
        environment.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLatin1(address.trimmed()));
        DieWithTest(launcher);
        launcher.setProcessEnvironment(environment);
        launcher.start("/usr/libexec/at-spi-bus-launcher", {"--launch-immediately"});
        if (!launcher.waitForStarted())
            failure = "at-spi-bus-launcher did not start";
        // Qt speaks to the bus even when no screen reader has asked for it.
        environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }

    ~AccessibilityBus()
    {
        // The launcher takes the accessibility bus and its registry down with it.
        launcher.terminate();
        if (!launcher.waitForFinished(Patience))
            launcher.kill();
        session.kill();
        session.waitForFinished();
    }

    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    QString Failure() const { return failure; }
    QProcessEnvironment Environment() const { return environment; }

private:
    QTemporaryDir runtimeDir;
    QProcessEnvironment environment;
    QProcess session;
    QProcess launcher;
    QString failure;
};

struct Node {
    QString Path, Role, Name, Description;
    bool Showing = false;
    bool Focused = false;
    QStringList Actions;
    QRect Extents;
};

// A table as a screen reader reads it: the heads of its columns and rows, and its cells' names
// row by row.
struct TableRead {
    int Rows = 0;
    int Columns = 0;
    QStringList ColumnHeads, RowHeads;
    QList<QStringList> Cells;
};

// What a screen reader finds of one process.
class ScreenReader {
public:
    ScreenReader(const AccessibilityBus& bus, qint64 pid) : bus(bus), pid(QString::number(pid)) {}

    ~ScreenReader()
    {
        listener.kill();
        listener.waitForFinished();
    }

    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    std::vector<Node> Tree() const
    {
        std::vector<Node> nodes;
        const Outcome read = Run(Python, {Reader, "tree", pid}, bus.Environment());
        for (const QByteArray& line : read.Out.split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.isEmpty())
                continue;
            Node node;
            node.Path = o["path"].toString();
            node.Role = o["role"].toString();
            node.Name = o["name"].toString();
            node.Description = o["description"].toString();
            node.Showing = o["showing"].toBool();
            node.Focused = o["focused"].toBool();
            for (const auto& action : o["actions"].toArray())
                node.Actions << action.toString();
            const auto e = o["extents"].toArray();
            if (e.size() == 4)
                node.Extents = QRect(e[0].toInt(), e[1].toInt(), e[2].toInt(), e[3].toInt());
            nodes.push_back(node);
        }
        return nodes;
    }

    bool Has(const QString& name) const
    {
        const std::vector<Node> tree = Tree();
        return std::any_of(tree.begin(), tree.end(), [&](const Node& node) { return node.Name == name; });
    }

    // The node so named, once the tree has one.
    std::optional<Node> Await(const QString& name) const
    {
        std::optional<Node> found;
        (void)QTest::qWaitFor(
            [&] {
                for (const Node& node : Tree())
                    if (node.Name == name)
                        found = node;
                return found.has_value();
            },
            Patience);
        return found;
    }

    // The table so named, once the tree has one.
    std::optional<TableRead> Table(const QString& name) const
    {
        std::optional<TableRead> found;
        (void)QTest::qWaitFor(
            [&] {
                const Outcome read = Run(Python, {Reader, "table", pid, name}, bus.Environment());
                const QJsonObject o = QJsonDocument::fromJson(read.Out).object();
                if (!read.Ended || read.ExitCode != 0 || o.isEmpty())
                    return false;
                TableRead table;
                table.Rows = o["rows"].toInt();
                table.Columns = o["columns"].toInt();
                for (const auto& head : o["column_heads"].toArray())
                    table.ColumnHeads << head.toString();
                for (const auto& head : o["row_heads"].toArray())
                    table.RowHeads << head.toString();
                for (const auto& row : o["cells"].toArray()) {
                    QStringList cells;
                    for (const auto& cell : row.toArray())
                        cells << cell.toString();
                    table.Cells << cells;
                }
                found = table;
                return true;
            },
            Patience);
        return found;
    }

    bool Do(const QString& name, const QString& action) const
    {
        const Outcome done = Run(Python, {Reader, "do", pid, name, action}, bus.Environment());
        if (done.ExitCode != 0)
            qWarning().noquote() << done.Err;
        return done.Ended && done.ExitCode == 0;
    }

    // Starts hearing the program's name and focus changes.
    bool Listen()
    {
        DieWithTest(listener);
        listener.setProcessEnvironment(bus.Environment());
        listener.start(Python, {Reader, "watch", pid});
        return QTest::qWaitFor(
            [&] {
                heard += listener.readAllStandardOutput();
                return heard.startsWith("ready\n");
            },
            Patience);
    }

    // Waits until a change of type gave a node this name; forgets what was heard up to it.
    bool Heard(const QString& type, const QString& name, int patience = Patience)
    {
        return QTest::qWaitFor(
            [&] {
                heard += listener.readAllStandardOutput();
                QList<QByteArray> lines = heard.split('\n');
                for (qsizetype i = 0; i < lines.size(); ++i) {
                    const QJsonObject o = QJsonDocument::fromJson(lines[i]).object();
                    if (o["type"].toString() == type && o["name"].toString() == name) {
                        heard = lines.mid(i + 1).join('\n');
                        return true;
                    }
                }
                return false;
            },
            patience);
    }

private:
    const AccessibilityBus& bus;
    QString pid;
    QProcess listener;
    QByteArray heard;
};

inline const QString NameChange = "object:property-change:accessible-name";
inline const QString FocusChange = "object:state-changed:focused";

} // namespace SystemTest
