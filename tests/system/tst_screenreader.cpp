// LumaDuel as a screen reader finds it over AT-SPI, and its window on small screens at any scale.
#include "system/SystemFixture.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

using namespace SystemTest;

namespace {

// Reads the tree, does actions and hears events, in Python through Debian's AT-SPI bindings.
const QString Reader = QFileInfo(__FILE__).dir().filePath("atspi_reader.py");
const QString Python = "/usr/bin/python3";

const QByteArray PressAtCentre = "OOOOO"
                                 "OOXOO"
                                 "OXXXO"
                                 "OOXOO"
                                 "OOOOO";

// A session bus of our own and the accessibility bus on it, as a desktop session starts them.
class AccessibilityBus {
public:
    explicit AccessibilityBus(const XServer& x) : environment(x.Environment())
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

const QString NameChange = "object:property-change:accessible-name";
const QString FocusChange = "object:state-changed:focused";

} // namespace

class ScreenReaderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void treeHasNoUnnamedNode();
    void cellPressedByTheReaderTogglesAsAClickDoes();
    void wholeGameHeardByTheReader();
    void windowLiesOnTheScreen_data();
    void windowLiesOnTheScreen();

private:
    std::unique_ptr<XServer> x;
    std::unique_ptr<AccessibilityBus> bus;
    std::unique_ptr<LumaDuel> copy;
    std::unique_ptr<ScreenReader> reader;
    std::unique_ptr<QTcpSocket> peer;
};

void ScreenReaderTest::initTestCase()
{
    x = std::make_unique<XServer>();
    QVERIFY2(x->Running(), qPrintable(x->Failure()));
    bus = std::make_unique<AccessibilityBus>(*x);
    QVERIFY2(bus->Failure().isEmpty(), qPrintable(bus->Failure()));
    copy = std::make_unique<LumaDuel>(*x);
    copy->Start(bus->Environment());
    QVERIFY(copy->FindBoard());
    reader = std::make_unique<ScreenReader>(*bus, copy->Pid());
    QVERIFY(reader->Await("LumaDuel"));
}

void ScreenReaderTest::cleanupTestCase()
{
    peer.reset();
    reader.reset();
    copy.reset();
    bus.reset();
    x.reset();
}

void ScreenReaderTest::treeHasNoUnnamedNode()
{
    const std::vector<Node> tree = reader->Tree();
    QVERIFY(!tree.empty());
    int cells = 0;
    QMap<QString, QString> tables;
    for (const Node& node : tree) {
        QVERIFY2(!node.Name.isEmpty(), qPrintable(node.Path + " " + node.Role));
        if (node.Role == "table")
            tables[node.Path] = node.Name;
    }
    static const QRegularExpression cellName("^row [1-5], column [1-5], (dark|hidden)$");
    for (const Node& node : tree)
        if (node.Role == "table cell") {
            ++cells;
            QVERIFY2(cellName.match(node.Name).hasMatch(), qPrintable(node.Name));
            const QString table = tables.value(node.Path.section('/', 0, -2));
            QCOMPARE(table, node.Name.endsWith("dark") ? "Your pattern" : "Puzzle to solve");
            QVERIFY(node.Actions.contains("Press"));
            QVERIFY(node.Showing);
        }
    QCOMPARE(cells, 50);
    QCOMPARE(tables.size(), 2);

    // The texts a player reads, each under a name that says what it is.
    QStringList names;
    for (const Node& node : tree)
        names << node.Role + ": " + node.Name;
    for (const char* wanted :
         {"frame: LumaDuel", "status bar: Status", "label: Opponent", "label: Solve", "label: Your time",
          "label: Opponent's time", "image: Solvable: off", "image: Not solvable: off", "combo box: Host",
          "text: Host", "push button: Connect", "push button: Show scores", "spin button: Scroll scores",
          "push button: Up", "push button: Down", "label: Row 30, opponent"})
        QVERIFY2(names.contains(wanted), qPrintable(wanted));
}

void ScreenReaderTest::cellPressedByTheReaderTogglesAsAClickDoes()
{
    QVERIFY(reader->Listen());
    // The program tells a listener once the registry has told it that one listens: the scores
    // button is pressed, shown or hidden, until its new name is heard.
    QVERIFY(QTest::qWaitFor(
        [&] {
            const bool shown = reader->Has("Hide scores");
            return reader->Do(shown ? "Hide scores" : "Show scores", "Press") &&
                   reader->Heard(NameChange, shown ? "Show scores" : "Hide scores", 1000);
        },
        Patience));
    if (reader->Has("Hide scores"))
        QVERIFY(reader->Do("Hide scores", "Press"));

    peer = std::make_unique<QTcpSocket>();
    peer->connectToHost(QHostAddress::LocalHost, copy->Port());
    QVERIFY(peer->waitForConnected(Patience));
    QVERIFY(reader->Heard(NameChange, "Status: Connection Requested"));
    QVERIFY(reader->Do("Accept", "Press"));
    QVERIFY(reader->Heard(NameChange, "Opponent: Create a Pattern"));

    // A press through the reader lights the cell on screen, as a click on the next one does.
    QVERIFY(reader->Do("row 1, column 1, dark", "Press"));
    QVERIFY(reader->Heard(NameChange, "row 1, column 1, lit"));
    copy->Click(Layout::TopCell(1, 0));
    QVERIFY(reader->Heard(NameChange, "row 1, column 2, lit"));
    const TCells lit = Cells({{0, 0}, {1, 0}});
    QString problem = SystemTest::Await(*x, [&](const QImage& shot) { return copy->TopBoardShows(shot, lit); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(reader->Await("Not solvable: on"));

    // And back: a click on the first, a press through the reader on the second.
    copy->Click(Layout::TopCell(0, 0));
    QVERIFY(reader->Heard(NameChange, "row 1, column 1, dark"));
    QVERIFY(reader->Do("row 1, column 2, lit", "Press"));
    QVERIFY(reader->Heard(NameChange, "row 1, column 2, dark"));
    problem = SystemTest::Await(*x, [&](const QImage& shot) { return copy->TopBoardShows(shot, TCells{}); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // The reader follows the keyboard cursor, and Space there presses the cell.
    QVERIFY(reader->Do("row 2, column 1, dark", "SetFocus"));
    QVERIFY(reader->Heard(FocusChange, "row 2, column 1, dark"));
    x->Xdotool({"key", "Right"});
    QVERIFY(reader->Heard(FocusChange, "row 2, column 2, dark"));
    x->Xdotool({"key", "space"});
    QVERIFY(reader->Heard(NameChange, "row 2, column 2, lit"));
    QVERIFY(reader->Do("row 2, column 2, lit", "Press"));
    QVERIFY(reader->Heard(NameChange, "row 2, column 2, dark"));
}

void ScreenReaderTest::wholeGameHeardByTheReader()
{
    if (!peer)
        QSKIP("needs the session of the test before");
    // The all-dark pattern is solvable once a cell was flipped twice.
    QVERIFY(reader->Await("Solvable: on"));
    QVERIFY(reader->Do("Send", "Press"));
    QByteArray sent;
    QVERIFY(QTest::qWaitFor(
        [&] {
            sent += peer->readAll();
            return sent.size() >= 25;
        },
        Patience));
    QCOMPARE(sent, QByteArray(25, 'O'));

    peer->write(PressAtCentre);
    QVERIFY(peer->waitForBytesWritten(Patience));
    QVERIFY(reader->Heard(NameChange, "Opponent: Opponent Ready!"));
    QVERIFY(reader->Do("Start Solving", "Press"));
    QVERIFY(reader->Heard(NameChange, "row 3, column 3, lit"));
    peer->write("DO934");
    QVERIFY(peer->waitForBytesWritten(Patience));
    QVERIFY(reader->Heard(NameChange, "Solve: They're Done!"));
    QVERIFY(reader->Do("row 3, column 3, lit", "Press"));
    QVERIFY(reader->Heard(NameChange, "Opponent: Game Over"));
    const std::optional<Node> time = reader->Await("Opponent's time: 9.34");
    QVERIFY(time);
    QCOMPARE(time->Role, "label");
}

void ScreenReaderTest::windowLiesOnTheScreen_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("scale");
    QTest::newRow("designed place on a screen that holds it") << "1280x1024x24" << 1;
    QTest::newRow("scale factor 2 on 1400 x 1200") << "1400x1200x24" << 2;
    QTest::newRow("a screen lower than the window's designed bottom") << "800x600x24" << 1;
}

void ScreenReaderTest::windowLiesOnTheScreen()
{
    QFETCH(QString, screen);
    QFETCH(int, scale);
    XServer small(screen);
    QVERIFY2(small.Running(), qPrintable(small.Failure()));
    const QStringList size = screen.split('x');
    const QRect whole(0, 0, size[0].toInt(), size[1].toInt());
    LumaDuel board(small);
    QProcessEnvironment environment = small.Environment();
    environment.insert("QT_SCALE_FACTOR", QString::number(scale));
    board.Start(environment);
    const QSize drawn = Layout::ClientSize * scale;
    QRect geometry;
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (const TopLevel& window : VisibleWindows(small, board.Pid()))
                if (window.Geometry.size() == drawn)
                    geometry = window.Geometry;
            return geometry.isValid();
        },
        Patience));
    QVERIFY2(whole.contains(geometry), qPrintable(QString("%1,%2 %3x%4").arg(geometry.x()).arg(geometry.y())
                                                      .arg(geometry.width()).arg(geometry.height())));
    const QPoint designed = Layout::DesignedPosition * scale;
    // Moved only as far as it must be: across, it fits; down, it keeps no more room below it
    // than a window frame's height could take.
    QCOMPARE(geometry.left(), designed.x());
    if (designed.y() + drawn.height() <= whole.height())
        QCOMPARE(geometry.top(), designed.y());
    else
        QVERIFY(geometry.bottom() >= whole.bottom() - 27 * scale);
}

QTEST_GUILESS_MAIN(ScreenReaderTest)
#include "tst_screenreader.moc"
