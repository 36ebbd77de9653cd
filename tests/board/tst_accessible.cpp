// The board through Qt's accessibility interfaces: names, roles and values during a game.
//
// Offscreen, Qt reports no changes to listeners; the system test hears them over AT-SPI.
#include "support/BoardFixture.h"
#include "support/Clock.h"
#include "support/Patterns.h"

#include <QAccessible>
#include <QApplication>

#include <optional>

namespace {

// Clock readings are fractions of a day, and a solve's time is the distance from this start:
// setting the clock to SolveStartsAt + 1205 / HundredthsPerDay makes a solve of 12.05 seconds.
constexpr double SolveStartsAt = 0.5;

// The opponent's puzzle as it travels: 25 bytes, row by row, 'X' for lit. One press on the centre
// cell solves it, so a test can end a solve with a single action.
const QByteArray PressAtCentre = PatternBytes(PressedOn(2, 2));

// Qt keeps the interface in its own cache and owns it, so callers must not delete it. Asking twice
// for the same live widget gives the same pointer, which the pointer comparisons below rely on.
QAccessibleInterface* Of(const TControl* control)
{
    return QAccessible::queryAccessibleInterface(control->Widget());
}

// For a control whose content changes, the name joins a fixed label and the current value, as in
// "Opponent: Game Over"; with no value the label stands alone. The interface is not checked for
// null here.
QString Name(const TControl* control)
{
    return Of(control)->text(QAccessible::Name);
}

} // namespace

// Qt Test runs each private slot as a test, with init and cleanup around it, so every test gets
// its own board, clock and peer. The helpers stand outside the slots section because Qt Test would
// otherwise run those without parameters as tests.
class AccessibleTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyControlHasItsNameAndRole();
    void treeHasNoUnnamedNodeAndHoldsTogether();
    void cellsAreTheItemsOfTheirBoard();
    void cursorCellHasTheFocus();
    void wholeGameThroughTheInterfaces();
    void scorePanelSaysWhoWasFaster();

private:
    TGameBoard& Board() { return harness->Board(); }
    BoardProbe& Probe() { return harness->Probe(); }
    QAccessibleInterface* Cell(TCellGrid* board, int x, int y);
    void Press(QAccessibleInterface* iface);
    void PlayToGameOver();

    std::unique_ptr<BoardHarness> harness;
    std::optional<HandClock> clock;
    std::unique_ptr<QTcpSocket> peer;
};

// The hand clock is in place before the board is built, and the peer stays empty until
// PlayToGameOver connects one.
void AccessibleTest::init()
{
    harness = std::make_unique<BoardHarness>();
    clock.emplace(SolveStartsAt);
    harness->Build();
}

// Undoes the set-up in reverse: the peer leaves while the board still exists, and the harness goes
// last, since its destructor also resets the time source. It runs after a failed test too, and
// resetting a peer that was never connected does nothing.
void AccessibleTest::cleanup()
{
    peer.reset();
    clock.reset();
    harness.reset();
}

QAccessibleInterface* AccessibleTest::Cell(TCellGrid* board, int x, int y)
{
    // cellAt takes the row first, so y comes before x. Cell(board, 3, 1) asks for row 1, column 3.
    QAccessibleTableInterface* table = Of(board)->tableInterface();
    return table ? table->cellAt(y, x) : nullptr;
}

// A failed check returns from this helper only, and the caller carries on. The action of one of
// Qt's buttons may take effect after the call returns, so callers let events run, through
// QTRY_COMPARE or ReadPeer, before they look at the result.
void AccessibleTest::Press(QAccessibleInterface* iface)
{
    QVERIFY(iface->actionInterface());
    QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

void AccessibleTest::everyControlHasItsNameAndRole()
{
    // Empty Keys means that the row's shortcut is not checked.
    struct Expected {
        const TControl* Control;
        QAccessible::Role Role;
        QString Name;
        QString Keys;
    };
    TGameBoard& b = Board();
    // These are the names before any game: labels that will later carry a value, such as "Your
    // time", still stand without one, while the two indicators already say "off".
    const std::vector<Expected> table{
        {b.HostLabel, QAccessible::StaticText, "Host:", ""},
        {b.AwayStatusLabel, QAccessible::StaticText, "Opponent", ""},
        {b.NumLitLabel, QAccessible::StaticText, "Solve", ""},
        {b.Label1, QAccessible::StaticText, "Your Time:", ""},
        {b.LocTimeLabel, QAccessible::StaticText, "Your time", ""},
        {b.Label3, QAccessible::StaticText, "Opponent's Time:", ""},
        {b.AwayTimeLabel, QAccessible::StaticText, "Opponent's time", ""},
        {b.Shape1, QAccessible::Graphic, "Solvability", ""},
        {b.NotSolvableImg, QAccessible::Graphic, "Not solvable: off", ""},
        {b.SolvableImg, QAccessible::Graphic, "Solvable: off", ""},
        {b.ScoreBox, QAccessible::Grouping, "Scores: You Opponent", ""},
        {b.StatusBar1, QAccessible::StatusBar, "Status", ""},
        {b.bConnect, QAccessible::Button, "Connect", "Alt+C"},
        {b.bSend, QAccessible::Button, "Send", "Alt+S"},
        {b.bAccept, QAccessible::Button, "Accept", "Alt+A"},
        {b.bPlayAgain, QAccessible::Button, "Play Again", "Alt+P"},
        {b.bStartSolve, QAccessible::Button, "Start Solving", "Alt+T"},
        {b.eHost, QAccessible::ComboBox, "Host", ""},
        {b.bScores, QAccessible::Button, "Show scores", ""},
        {b.UpDownScores, QAccessible::SpinBox, "Scroll scores", ""},
        {b.LocBoard, QAccessible::Table, "Your pattern", ""},
        {b.AwayBoard, QAccessible::Table, "Puzzle to solve", ""},
    };
    for (const Expected& row : table) {
        QAccessibleInterface* iface = Of(row.Control);
        QVERIFY2(iface, qPrintable(row.Name));
        QCOMPARE(iface->role(), row.Role);
        QCOMPARE(iface->text(QAccessible::Name), row.Name);
        if (!row.Keys.isEmpty())
            QCOMPARE(iface->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
                     QStringList{row.Keys});
    }
    // The buttons keep their captions: the keys show in no caption.
    QCOMPARE(Text(b.bStartSolve->Caption()), "Start Solving");

    // What the labels and the up-down show is their value.
    QCOMPARE(Of(b.HostLabel)->text(QAccessible::Value), "Host:");
    QCOMPARE(Of(b.SolvableImg)->text(QAccessible::Value), "off");
    // The value starts at its maximum of 0, so the only way to scroll is into the negative range,
    // in steps of 2.
    QAccessibleValueInterface* scroll = Of(b.UpDownScores)->valueInterface();
    QVERIFY(scroll);
    QCOMPARE(scroll->currentValue().toInt(), 0);
    QCOMPARE(scroll->maximumValue().toInt(), 0);
    QCOMPARE(scroll->minimumValue().toInt(), -20000);
    QCOMPARE(scroll->minimumStepSize().toInt(), 2);
    // The two arrows are children in a fixed order, Up before Down, and count as nodes of their
    // own in the tree test.
    QAccessibleInterface* arrows = Of(b.UpDownScores);
    QCOMPARE(arrows->childCount(), 2);
    QCOMPARE(arrows->child(0)->text(QAccessible::Name), "Up");
    QCOMPARE(arrows->child(1)->text(QAccessible::Name), "Down");
}

void AccessibleTest::treeHasNoUnnamedNodeAndHoldsTogether()
{
    int nodes = 0;
    // A std::function, because the lambda has to call itself. A failed check ends only the branch
    // it is in. The path names the place in the message: a child without a name shows as a path
    // that ends in " / ".
    std::function<void(QAccessibleInterface*, const QString&)> walk = [&](QAccessibleInterface* iface,
                                                                         const QString& path) {
        ++nodes;
        QVERIFY2(!iface->text(QAccessible::Name).isEmpty(), qPrintable(path));
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* child = iface->child(i);
            QVERIFY2(child, qPrintable(path));
            // Both directions must agree, parent to child and back, or a screen reader that steps
            // to a neighbour would lose its place.
            QCOMPARE(child->parent(), iface);
            QCOMPARE(iface->indexOfChild(child), i);
            walk(child, path + " / " + child->text(QAccessible::Name));
        }
    };
    QAccessibleInterface* window = Of(&Board());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), "LumaDuel");
    walk(window, "LumaDuel");
    // The window, 22 controls, 2 parts of the host box, 2 arrows and 50 cells: each cell is in
    // its board only.
    QCOMPARE(nodes, 1 + 22 + 2 + 2 + 50);
    // The 60 score rows join once the panel has opened, and stay when it closes.
    Board().bScores->Click();
    Board().bScores->Click();
    // The walk only adds to the counter, so it starts again from zero. The second total is 137,
    // the first 77 and the 60 labels of 30 rows for two players.
    nodes = 0;
    walk(window, "LumaDuel");
    QCOMPARE(nodes, 1 + 22 + 2 + 2 + 50 + 60);
}

void AccessibleTest::cellsAreTheItemsOfTheirBoard()
{
    for (TCellGrid* board : {Board().LocBoard, Board().AwayBoard}) {
        QAccessibleInterface* grid = Of(board);
        QAccessibleTableInterface* table = grid->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 5);
        QCOMPARE(table->columnCount(), 5);
        QCOMPARE(grid->childCount(), 25);
        TShape* const* shapes = board == Board().LocBoard ? LocShapes : AwayShapes;
        // Before a game the player's own cells are plainly dark, while the opponent's say only
        // "hidden", so that the puzzle is not given away.
        const QString state = board == Board().LocBoard ? "dark" : "hidden";
        for (int x = 0; x < BoardSize; ++x)
            for (int y = 0; y < BoardSize; ++y) {
                QAccessibleInterface* cell = Cell(board, x, y);
                QVERIFY(cell);
                // Read row by row, as the board is seen.
                QCOMPARE(grid->child(y * 5 + x), cell);
                QCOMPARE(cell->role(), QAccessible::Cell);
                // The spoken name counts from 1, the table interface from 0: x 3, y 1 is child 8,
                // called "row 2, column 4", with row index 1 and column index 3.
                QCOMPARE(cell->text(QAccessible::Name), QString("row %1, column %2, %3").arg(y + 1).arg(x + 1).arg(state));
                QCOMPARE(cell->text(QAccessible::Value), state);
                QVERIFY(!cell->state().disabled);
                QCOMPARE(cell->tableCellInterface()->rowIndex(), y);
                QCOMPARE(cell->tableCellInterface()->columnIndex(), x);
                QCOMPARE(cell->tableCellInterface()->table(), grid);
                // The shape's position is relative to the board window, whereas accessibility
                // rectangles are in screen coordinates, hence the mapping.
                const TShape* shape = shapes[CellIndex(x, y)];
                QCOMPARE(cell->rect(), QRect(Board().Widget()->mapToGlobal(QPoint(shape->Left(), shape->Top())),
                                             QSize(40, 40)));
                // The reverse lookup: the screen point at the cell's centre must lead back to the
                // same cell.
                QCOMPARE(grid->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
            }
    }
}

void AccessibleTest::cursorCellHasTheFocus()
{
    // A widget has the keyboard focus only in an active window, so the window must become active
    // before the focus is checked.
    Board().Widget()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Board().Widget()));
    Board().LocBoard->Widget()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(Board().LocBoard->Widget()->hasFocus());
    QCOMPARE(Of(Board().LocBoard)->focusChild(), Cell(Board().LocBoard, 0, 0));
    QVERIFY(Cell(Board().LocBoard, 0, 0)->state().focused);

    // The key goes to the window rather than to the grid, so Qt delivers it to whichever widget
    // has the focus, as it does a real key.
    QTest::keyClick(Board().Widget()->windowHandle(), Qt::Key_Right);
    QAccessibleInterface* next = Cell(Board().LocBoard, 1, 0);
    QCOMPARE(Of(Board().LocBoard)->focusChild(), next);
    QVERIFY(next->state().focused);
    QVERIFY(!Cell(Board().LocBoard, 0, 0)->state().focused);

    // The focus action of a cell puts the cursor there.
    Cell(Board().AwayBoard, 3, 4)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    QTRY_VERIFY(Board().AwayBoard->Widget()->hasFocus());
    QCOMPARE(Board().AwayBoard->CursorX(), 3);
    QCOMPARE(Board().AwayBoard->CursorY(), 4);
}

// Plays one game that the opponent wins, 9.34 to 12.05, and leaves the peer connected for what
// follows. A failed check returns only from here, so callers must ask currentTestFailed before
// they go on.
void AccessibleTest::PlayToGameOver()
{
    peer = harness->AcceptPeer();
    QVERIFY(peer);
    QCOMPARE(Name(Board().StatusBar1), "Status: 127.0.0.1");
    QCOMPARE(Name(Board().AwayStatusLabel), "Opponent: Create a Pattern");

    // Pressed through the interface, a cell does what a click does, indicators included.
    Press(Cell(Board().LocBoard, 0, 0));
    QCOMPARE(Probe().LocPattern()[CellIndex(0, 0)], 1);
    QCOMPARE(Cell(Board().LocBoard, 0, 0)->text(QAccessible::Name), "row 1, column 1, lit");
    QCOMPARE(Name(Board().NotSolvableImg), "Not solvable: on");
    QCOMPARE(Name(Board().SolvableImg), "Solvable: off");
    QVERIFY(Of(Board().bSend)->state().disabled);
    // The corner cell alone cannot be solved; with its two neighbours it can, which turns the
    // indicators round and enables Send.
    Press(Cell(Board().LocBoard, 1, 0));
    Press(Cell(Board().LocBoard, 0, 1));
    QCOMPARE(Name(Board().NotSolvableImg), "Not solvable: off");
    QCOMPARE(Name(Board().SolvableImg), "Solvable: on");
    QVERIFY(!Of(Board().bSend)->state().disabled);
    Press(Of(Board().bSend));
    QCOMPARE(BoardHarness::ReadPeer(*peer, 25).size(), 25);
    // Sent: the pattern is locked, and pressing a cell is ignored as a click would be.
    Press(Cell(Board().LocBoard, 4, 4));
    QCOMPARE(Cell(Board().LocBoard, 4, 4)->text(QAccessible::Value), "dark");

    BoardHarness::SendFromPeer(*peer, PressAtCentre);
    // The bytes arrive through the event loop, so the label is polled rather than read once.
    QTRY_COMPARE(Name(Board().AwayStatusLabel), "Opponent: Opponent Ready!");
    QCOMPARE(Name(Board().AwayStatusLabel), "Opponent: Opponent Ready!");
    // Still hidden until the solve starts.
    QCOMPARE(Cell(Board().AwayBoard, 2, 2)->text(QAccessible::Value), "hidden");
    Press(Of(Board().bStartSolve));
    QTRY_COMPARE(Probe().Mode(), 2);
    QCOMPARE(Name(Board().NumLitLabel), "Solve: 0");
    for (int x = 0; x < BoardSize; ++x)
        for (int y = 0; y < BoardSize; ++y)
            QCOMPARE(Cell(Board().AwayBoard, x, y)->text(QAccessible::Value),
                     PressAtCentre[y * 5 + x] == 'X' ? "lit" : "dark");

    // "DO" and the time in hundredths of a second: 934 is 9.34. It comes while the player is still
    // solving, so the game is not over yet.
    BoardHarness::SendFromPeer(*peer, "DO934");
    QTRY_COMPARE(Name(Board().NumLitLabel), "Solve: They're Done!");
    QCOMPARE(Name(Board().NumLitLabel), "Solve: They're Done!");

    // The clock must move before the press, because that press finishes the solve and fixes the
    // time that is sent as DO1205.
    clock->Set(SolveStartsAt + 1205 / HundredthsPerDay);
    Press(Cell(Board().AwayBoard, 2, 2));
    QCOMPARE(BoardHarness::ReadPeer(*peer, 6), QByteArray("DO1205"));
    QCOMPARE(Cell(Board().AwayBoard, 2, 2)->text(QAccessible::Value), "dark");
    QCOMPARE(Name(Board().AwayStatusLabel), "Opponent: Game Over");
    QCOMPARE(Name(Board().LocTimeLabel), "Your time: 12.05");
    QCOMPARE(Of(Board().LocTimeLabel)->text(QAccessible::Value), "12.05");
    QCOMPARE(Name(Board().AwayTimeLabel), "Opponent's time: 9.34");
    QCOMPARE(Name(Board().NumLitLabel), "Solve");
}

void AccessibleTest::wholeGameThroughTheInterfaces()
{
    PlayToGameOver();
    if (QTest::currentTestFailed())
        return;
    Press(Of(Board().bPlayAgain));
    QCOMPARE(BoardHarness::ReadPeer(*peer, 9), QByteArray("PLAYAGAIN"));
    QCOMPARE(Name(Board().AwayStatusLabel), "Opponent: Waiting for Opponent");
    // A new game needs the wish of both sides; until this message comes, the board only waits.
    BoardHarness::SendFromPeer(*peer, "PLAYAGAIN");
    QTRY_COMPARE(Name(Board().AwayStatusLabel), "Opponent: New Game Started");
    for (int x = 0; x < BoardSize; ++x)
        for (int y = 0; y < BoardSize; ++y) {
            QCOMPARE(Cell(Board().LocBoard, x, y)->text(QAccessible::Value), "dark");
            QCOMPARE(Cell(Board().AwayBoard, x, y)->text(QAccessible::Value), "hidden");
        }
    QCOMPARE(Name(Board().LocTimeLabel), "Your time");

    // Destroying the socket ends the connection, which the board notices only once its events run.
    peer.reset();
    QTRY_COMPARE(Name(Board().StatusBar1), "Status: Session Closed");
    QCOMPARE(Name(Board().AwayStatusLabel), "Opponent");
}

void AccessibleTest::scorePanelSaysWhoWasFaster()
{
    PlayToGameOver();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(Of(Board().ScoreBox)->state().invisible);
    // Qt's own buttons press as a click does, a moment later.
    Press(Of(Board().bScores));
    QTRY_COMPARE(Name(Board().bScores), "Hide scores");
    QVERIFY(!Of(Board().ScoreBox)->state().invisible);
    QCOMPARE(Name(LocScoreLabels[0]), "Row 1, you: 12.05");
    QCOMPARE(Of(LocScoreLabels[0])->text(QAccessible::Description), "slower");
    QCOMPARE(Name(AwayScoreLabels[0]), "Row 1, opponent: 9.34");
    QCOMPARE(Of(AwayScoreLabels[0])->text(QAccessible::Description), "faster");
    // A row without a score keeps its name but has no value after it.
    QCOMPARE(Name(LocScoreLabels[1]), "Row 2, you");
    QCOMPARE(Name(AwayScoreLabels[29]), "Row 30, opponent");
    // The opponent's first label has index 1, directly after the player's own.
    QCOMPARE(Of(Board().ScoreBox)->indexOfChild(Of(AwayScoreLabels[0])), 1);

    // Another game, with the same times: both rows say so, the newest on top.
    Press(Of(Board().bPlayAgain));
    BoardHarness::SendFromPeer(*peer, "PLAYAGAIN");
    QTRY_COMPARE(Name(Board().AwayStatusLabel), "Opponent: New Game Started");
    // An all-dark pattern, sent once a cell was flipped twice.
    Press(Cell(Board().LocBoard, 3, 3));
    Press(Cell(Board().LocBoard, 3, 3));
    Press(Of(Board().bSend));
    // The nine bytes of PLAYAGAIN were not read earlier and come first, so the pattern is the last
    // 25 of 34 bytes.
    QCOMPARE(BoardHarness::ReadPeer(*peer, 25 + 9).right(25), QByteArray(25, 'O'));
    BoardHarness::SendFromPeer(*peer, PressAtCentre);
    QTRY_COMPARE(Name(Board().AwayStatusLabel), "Opponent: Opponent Ready!");
    // The clock still stands at the end of the first game, 12.05 seconds on. It goes back before
    // the solve starts, or the 934 set below would lie before the start.
    clock->Set(SolveStartsAt);
    Press(Of(Board().bStartSolve));
    QTRY_COMPARE(Probe().Mode(), 2);
    clock->Set(SolveStartsAt + 934 / HundredthsPerDay);
    // This time the player finishes first, so the game ends only when the opponent's time arrives.
    Press(Cell(Board().AwayBoard, 2, 2));
    BoardHarness::SendFromPeer(*peer, "DO934");
    QTRY_COMPARE(Name(Board().AwayStatusLabel), "Opponent: Game Over");
    QCOMPARE(Name(LocScoreLabels[0]), "Row 1, you: 9.34");
    QCOMPARE(Of(LocScoreLabels[0])->text(QAccessible::Description), "same time");
    QCOMPARE(Of(AwayScoreLabels[0])->text(QAccessible::Description), "same time");
    QCOMPARE(Name(LocScoreLabels[1]), "Row 2, you: 12.05");
    QCOMPARE(Of(LocScoreLabels[1])->text(QAccessible::Description), "slower");

    Press(Of(Board().bScores));
    QTRY_COMPARE(Name(Board().bScores), "Show scores");
}

// Supplies main, which chooses the offscreen platform before the application object is created.
BOARD_TEST_MAIN(AccessibleTest)
#include "tst_accessible.moc"
