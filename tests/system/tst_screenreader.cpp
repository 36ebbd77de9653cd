// LumaDuel as a screen reader finds it over AT-SPI, and its window on small screens at any scale.
#include "system/ScreenReader.h"

#include <QTcpSocket>

using namespace SystemTest;

namespace {

// Twenty-five cells in reading order, X for lit: the centre and its four neighbours, which is what
// one press on row 3, column 3 flips. Pressing that cell once therefore solves it.
const QByteArray PressAtCentre = "OOOOO"
                                 "OOXOO"
                                 "OXXXO"
                                 "OOXOO"
                                 "OOOOO";

} // namespace

// Qt Test runs the slots in the order they are declared, and the order matters: the cell test
// opens the connection on which the whole-game test plays. The window test starts a screen and a
// board of its own.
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
    // Each of these is built on the ones above it, so they are created from the top down and
    // released from the bottom up.
    std::unique_ptr<XServer> x;
    std::unique_ptr<AccessibilityBus> bus;
    std::unique_ptr<LumaDuel> copy;
    std::unique_ptr<ScreenReader> reader;
    // The opponent, played by hand over a plain socket; null until the cell test connects it.
    std::unique_ptr<QTcpSocket> peer;
};

// The bus needs the display's environment, the copy needs the bus's, and the reader needs the
// process id of a copy already started, so these steps cannot change places.
void ScreenReaderTest::initTestCase()
{
    x = std::make_unique<XServer>();
    QVERIFY2(x->Running(), qPrintable(x->Failure()));
    bus = std::make_unique<AccessibilityBus>(x->Environment());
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
    // Filled for the whole tree before any cell is looked at, so the lookup below does not depend
    // on the order of the nodes.
    QMap<QString, QString> tables;
    for (const Node& node : tree) {
        QVERIFY2(!node.Name.isEmpty(), qPrintable(node.Path + " " + node.Role));
        if (node.Role == "table")
            tables[node.Path] = node.Name;
    }
    // A lit cell fails here on purpose: before a game the upper board is dark and the lower one
    // hidden.
    static const QRegularExpression cellName("^row [1-5], column [1-5], (dark|hidden)$");
    for (const Node& node : tree)
        if (node.Role == "table cell") {
            ++cells;
            QVERIFY2(cellName.match(node.Name).hasMatch(), qPrintable(node.Name));
            // Dropping the last part of the path gives the parent, as "/a/b/7" gives "/a/b". A
            // cell that does not lie directly under a table gets an empty name and fails the
            // comparison.
            const QString table = tables.value(node.Path.section('/', 0, -2));
            QCOMPARE(table, node.Name.endsWith("dark") ? "Your pattern" : "Puzzle to solve");
            QVERIFY(node.Actions.contains("Press"));
            QVERIFY(node.Showing);
        }
    // Two boards of 5 by 5 cells.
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
          "push button: Up", "push button: Down"})
        QVERIFY2(names.contains(wanted), qPrintable(wanted));

    // The score rows are made when the panel first opens, each with its name; the panel is
    // closed again, as the window started.
    QVERIFY(reader->Do("Show scores", "Press"));
    QVERIFY(QTest::qWaitFor([&] { return reader->Has("Row 30, opponent"); }, Patience));
    names.clear();
    // The tree is read anew, because the one above was taken before the score rows existed.
    for (const Node& node : reader->Tree()) {
        QVERIFY2(!node.Name.isEmpty(), qPrintable(node.Path + " " + node.Role));
        names << node.Role + ": " + node.Name;
    }
    QVERIFY(names.contains("label: Row 1, you"));
    QVERIFY(names.contains("label: Row 30, opponent"));
    QVERIFY(reader->Do("Hide scores", "Press"));
    QVERIFY(QTest::qWaitFor([&] { return reader->Has("Show scores"); }, Patience));
}

void ScreenReaderTest::cellPressedByTheReaderTogglesAsAClickDoes()
{
    QVERIFY(reader->Listen());
    // The program tells a listener once the registry has told it that one listens: the scores
    // button is pressed, shown or hidden, until its new name is heard.
    QVERIFY(QTest::qWaitFor(
        [&] {
            // The name is read again on each try, since a press may work without its event being
            // heard. If the first press shows the scores unheard, the next try presses "Hide
            // scores" and listens for "Show scores".
            const bool shown = reader->Has("Hide scores");
            return reader->Do(shown ? "Hide scores" : "Show scores", "Press") &&
                   reader->Heard(NameChange, shown ? "Show scores" : "Hide scores", 1000);
        },
        Patience));
    // The loop may end with the panel open or closed, depending on how many tries it took.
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
    // A cell's name carries its state, so from here on it has to be addressed as "lit"; the old
    // name no longer finds it.
    QVERIFY(reader->Heard(NameChange, "row 1, column 1, lit"));
    // TopCell takes the column first and counts from 0, so (1, 0) is what the reader calls row 1,
    // column 2.
    copy->Click(Layout::TopCell(1, 0));
    QVERIFY(reader->Heard(NameChange, "row 1, column 2, lit"));
    const TCells lit = Cells({{0, 0}, {1, 0}});
    QString problem = SystemTest::Await(*x, [&](const QImage& shot) { return copy->TopBoardShows(shot, lit); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(reader->Await("Not solvable: on"));

    // And back: a click on the first, a press through the reader on the second.
    copy->Click(Layout::TopCell(0, 0));
    // The two ways of pressing have changed places, so each is seen both to light a cell and to
    // darken one.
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
    // Leaves the pattern all dark, which the next test relies on when it sends it.
    QVERIFY(reader->Do("row 2, column 2, lit", "Press"));
    QVERIFY(reader->Heard(NameChange, "row 2, column 2, dark"));
}

void ScreenReaderTest::wholeGameHeardByTheReader()
{
    // The peer is null when this test is run alone, or when the test before failed ahead of
    // connecting.
    if (!peer)
        QSKIP("needs the session of the test before");
    // The all-dark pattern is solvable once a cell was flipped twice.
    QVERIFY(reader->Await("Solvable: on"));
    QVERIFY(reader->Do("Send", "Press"));
    QByteArray sent;
    QVERIFY(QTest::qWaitFor(
        [&] {
            // TCP may deliver the pattern in pieces, so they are gathered until 25 bytes are
            // there; the comparison below also fails on extra bytes that came with them.
            sent += peer->readAll();
            return sent.size() >= 25;
        },
        Patience));
    QCOMPARE(sent, QByteArray(25, 'O'));

    peer->write(PressAtCentre);
    QVERIFY(peer->waitForBytesWritten(Patience));
    QVERIFY(reader->Heard(NameChange, "Opponent: Opponent Ready!"));
    QVERIFY(reader->Do("Start Solving", "Press"));
    // The lower cells are hidden until solving starts, so hearing this one as lit shows that the
    // peer's pattern has been uncovered.
    QVERIFY(reader->Heard(NameChange, "row 3, column 3, lit"));
    // The opponent finishes first, so the copy's own solving press is what ends the game. The
    // digits 934 are hundredths of a second, shown as 9.34 at the end.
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
    // "800x600x24" gives a rectangle of 800 by 600; the third number is the colour depth and is
    // not used here.
    const QRect whole(0, 0, size[0].toInt(), size[1].toInt());
    LumaDuel board(small);
    QProcessEnvironment environment = small.Environment();
    environment.insert("QT_SCALE_FACTOR", QString::number(scale));
    board.Start(environment);
    // The X server reports real pixels, so the size to look for grows with the scale factor.
    const QSize drawn = Layout::ClientSize * scale;
    QRect geometry;
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (const TopLevel& window : VisibleWindows(small, board.Pid()))
                if (window.Geometry.size() == drawn)
                    geometry = window.Geometry;
            // A default QRect is invalid, so this stays false until a window of the expected size
            // has been seen.
            return geometry.isValid();
        },
        Patience));
    QVERIFY2(whole.contains(geometry), qPrintable(QString("%1,%2 %3x%4").arg(geometry.x()).arg(geometry.y())
                                                      .arg(geometry.width()).arg(geometry.height())));
    const QPoint designed = Layout::DesignedPosition * scale;
    // Moved only as far as it must be: across, it fits; down, it keeps no more room below it
    // than a window frame's height could take.
    QCOMPARE(geometry.left(), designed.x());
    // Otherwise the bottom edge must lie near the screen's. On 800x600 at scale 1 the last pixel
    // row is 599, so the window's must be 572 or lower down, and the containment check above keeps
    // it from passing 599.
    if (designed.y() + drawn.height() <= whole.height())
        QCOMPARE(geometry.top(), designed.y());
    else
        QVERIFY(geometry.bottom() >= whole.bottom() - 27 * scale);
}

// The test needs no display for itself, which lets it start before initTestCase has brought up the
// X server.
QTEST_GUILESS_MAIN(ScreenReaderTest)
#include "tst_screenreader.moc"
