// A board played with the keyboard alone, from typing the host to Play Again.
#include "support/BoardFixture.h"
#include "support/BoardPlay.h"
#include "support/Clock.h"
#include "support/Patterns.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QTcpServer>

#include <optional>

namespace {

// Drives one board with key events delivered to its window, so what a key does depends on which
// control holds the focus at that moment. Tests tab to a control first, move the board's cursor
// with the arrows, then press; Alt with a letter reaches a button from wherever the focus is. The
// opponent is a plain socket whose bytes the test reads and writes, and the solving time comes
// from a clock set by hand. Each test starts with a fresh board in an active window, since a
// window that is not active has no focus to follow.
constexpr double SolveStartsAt = 0.5;

// The 25 bytes a peer sends or receives for a pattern, here the cells that one press on the middle
// of a blank board lights. Pressing the same cell again clears them, so this puzzle is solved in
// one key.
const QByteArray PressAtCentre = PatternBytes(PressedOn(2, 2));
const QByteArray PressAtCorner = PatternBytes(PressedOn(0, 0));

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tabReachesTheBoardsAfterTheHostBox();
    void arrowsMoveTheCursorWithinTheBoard();
    void focusFrameLeavesTheCellsColourInSight();
    void keysOnTheBoardsKeepTheirGuards();
    void wholeGameByKeyboard_data();
    void wholeGameByKeyboard();
    void returnPressesTheFocusedButton();
    void clickOnAButtonLeavesTheFocusWhereItWas();
    void quitKeyClosesTheWindow();

private:
    TGameBoard& Board() { return harness->Board(); }
    BoardProbe& Probe() { return harness->Probe(); }
    // Keys go to the window as the window system delivers them, to whatever has the focus.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void Type(const QString& text);
    bool HasFocus(const TControl* control) const;
    // Presses Tab until control has the focus, at most once round every control.
    bool TabTo(const TControl* control);
    void MoveCursor(TCellGrid* board, int x, int y);

    std::unique_ptr<BoardHarness> harness;
    std::optional<HandClock> clock;
    std::unique_ptr<QTcpServer> listener;
    std::unique_ptr<QTcpSocket> peer;
};

void KeyboardTest::init()
{
    harness = std::make_unique<BoardHarness>();
    clock.emplace(SolveStartsAt);
    if (!harness->Build())
        return;
    // Qt reports no focus widget while the window is inactive, so HasFocus would fail for every
    // control without this wait.
    Board().Widget()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Board().Widget()));
}

void KeyboardTest::cleanup()
{
    peer.reset();
    listener.reset();
    clock.reset();
    harness.reset();
}

void KeyboardTest::Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // The window handle is the target, not a widget: a widget given the key directly would receive
    // it without having the focus, and the tests would prove nothing about the focus.
    QTest::keyClick(Board().Widget()->windowHandle(), key, modifiers);
}

// Only Latin-1 text can be typed, as toLatin1 turns any other character into 0.
void KeyboardTest::Type(const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(Board().Widget()->windowHandle(), c.toLatin1());
}

// A composite control hands the focus to a widget inside it, so a focused descendant counts as
// well as the control's own widget. With no focus anywhere the answer is false.
bool KeyboardTest::HasFocus(const TControl* control) const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == control->Widget() || control->Widget()->isAncestorOf(focus));
}

bool KeyboardTest::TabTo(const TControl* control)
{
    // A control that already has the focus gets no Tab at all. The limit of 20 ends the search for
    // one that is disabled or out of the tab order, and the last check then reports false.
    for (int i = 0; i < 20 && !HasFocus(control); ++i)
        Key(Qt::Key_Tab);
    return HasFocus(control);
}

// The board must have the focus and the target must lie within 0 to 4 both ways, because each loop
// ends only when the cursor arrives. From (0, 0) to (2, 2) it presses Right twice, then Down
// twice.
void KeyboardTest::MoveCursor(TCellGrid* board, int x, int y)
{
    while (board->CursorX() < x)
        Key(Qt::Key_Right);
    while (board->CursorX() > x)
        Key(Qt::Key_Left);
    while (board->CursorY() < y)
        Key(Qt::Key_Down);
    while (board->CursorY() > y)
        Key(Qt::Key_Up);
}

void KeyboardTest::tabReachesTheBoardsAfterTheHostBox()
{
    // Only Connect, the host box, the two boards and the scores button take the focus at
    // the start; the order is the buttons', then the host box, the boards and the scores.
    const std::vector<const TControl*> order{Board().bConnect, Board().eHost, Board().LocBoard, Board().AwayBoard,
                                             Board().bScores};
    QVERIFY(TabTo(Board().bConnect));
    // The index wraps: step 5 gives 5 % 5 = 0, so the last Tab has to come from the scores button
    // back to Connect.
    for (std::size_t i = 1; i <= order.size(); ++i) {
        Key(Qt::Key_Tab);
        QVERIFY2(HasFocus(order[i % order.size()]), qPrintable(QString("step %1").arg(i)));
    }
    Key(Qt::Key_Backtab);
    QVERIFY(HasFocus(Board().bScores));
    Key(Qt::Key_Backtab);
    QVERIFY(HasFocus(Board().AwayBoard));
}

void KeyboardTest::arrowsMoveTheCursorWithinTheBoard()
{
    QVERIFY(TabTo(Board().LocBoard));
    TCellGrid* board = Board().LocBoard;
    QCOMPARE(board->CursorX(), 0);
    QCOMPARE(board->CursorY(), 0);
    Key(Qt::Key_Left);
    Key(Qt::Key_Up);
    QCOMPARE(board->CursorX(), 0);
    QCOMPARE(board->CursorY(), 0);
    // Seven steps are more than the board's five cells, so the cursor has to stop at 4 rather than
    // wrap or run off.
    for (int i = 0; i < 7; ++i) {
        Key(Qt::Key_Right);
        Key(Qt::Key_Down);
    }
    QCOMPARE(board->CursorX(), 4);
    QCOMPARE(board->CursorY(), 4);
    Key(Qt::Key_Home);
    QCOMPARE(board->CursorX(), 0);
    // Leaving the bottom row first shows that End changes the column alone: the cursor goes from
    // (0, 3) to (4, 3).
    Key(Qt::Key_Up);
    Key(Qt::Key_End);
    QCOMPARE(board->CursorX(), 4);
    QCOMPARE(board->CursorY(), 3);
    // Each board keeps its own cursor.
    Key(Qt::Key_Tab);
    QVERIFY(HasFocus(Board().AwayBoard));
    QCOMPARE(Board().AwayBoard->CursorX(), 0);
    QCOMPARE(Board().AwayBoard->CursorY(), 0);
}

void KeyboardTest::focusFrameLeavesTheCellsColourInSight()
{
    const auto frameColour = Board().Widget()->palette().color(QPalette::Highlight).rgb();
    // Taken while neither board has the focus; both the cell's inside and the last comparison are
    // measured against it.
    const QImage before = Board().Widget()->grab().toImage();
    QVERIFY(TabTo(Board().AwayBoard));
    MoveCursor(Board().AwayBoard, 1, 2);
    const QImage after = Board().Widget()->grab().toImage();

    // Cells are 40 pixels wide and 48 apart, and the bottom board starts 250 down, so cell (1, 2)
    // covers x 48 to 87 and y 346 to 385. The side points at x 47 and 88 therefore lie in the gap.
    const QRect cell(48 * 1, 48 * 2 + 250, 40, 40);
    // The frame lies on the cell's edge and the gap beside it, all round...
    for (const QPoint at : {QPoint(cell.left() - 1, cell.center().y()), QPoint(cell.right() + 1, cell.center().y()),
                            QPoint(cell.center().x(), cell.top()), QPoint(cell.center().x(), cell.bottom())})
        QCOMPARE(QColor(after.pixel(at)).name(), QColor(frameColour).name());
    // ...and the cell's colour shows inside it, as without the frame.
    for (int y = cell.top() + 2; y <= cell.bottom() - 2; ++y)
        for (int x = cell.left() + 2; x <= cell.right() - 2; ++x)
            QCOMPARE(after.pixel(x, y), before.pixel(x, y));
    QCOMPARE(QColor(after.pixel(cell.center())).name(), QColor(128, 128, 128).name());

    // Without the focus, the boards look as they did.
    Key(Qt::Key_Tab);
    // The bottom board's last cell ends at 4 * 48 + 40 = 232 across and 250 + 232 = 482 down. The
    // rest of the window is left out, since the control that has the focus now may look different.
    const QRect boards(0, 0, 236, 484);
    QCOMPARE(Board().Widget()->grab().toImage().copy(boards), before.copy(boards));
}

void KeyboardTest::keysOnTheBoardsKeepTheirGuards()
{
    // No peer yet: the top board is locked.
    QVERIFY(TabTo(Board().LocBoard));
    Key(Qt::Key_Space);
    QCOMPARE(Probe().LocPattern(), TCells{});
    QCOMPARE(LocShapes[0]->BrushColor(), clBlack);

    // Connected and building: the top board flips, the bottom one does nothing.
    peer = harness->AcceptPeer();
    QVERIFY(peer);
    QVERIFY(TabTo(Board().LocBoard));
    Key(Qt::Key_Space);
    QCOMPARE(Probe().LocPattern()[CellIndex(0, 0)], 1);
    QCOMPARE(LocShapes[CellIndex(0, 0)]->BrushColor(), clWhite);
    // One lit corner does not enable Send, whereas the blank pattern left by the second flip does.
    QVERIFY(!Board().bSend->Enabled());
    Key(Qt::Key_Return);
    QCOMPARE(Probe().LocPattern(), TCells{});
    QVERIFY(Board().bSend->Enabled());
    Key(Qt::Key_Tab);
    QVERIFY(HasFocus(Board().AwayBoard));
    Key(Qt::Key_Space);
    QCOMPARE(AwayShapes[0]->BrushColor(), clGray);
    QCOMPARE(Probe().NumLit(), 0);

    // Sent: the top board is locked again.
    Key(Qt::Key_S, Qt::AltModifier);
    // A blank pattern still goes out as 25 bytes, one 'O' for each cell.
    QCOMPARE(BoardHarness::ReadPeer(*peer, 25), QByteArray(25, 'O'));
    QVERIFY(TabTo(Board().LocBoard));
    Key(Qt::Key_Space);
    QCOMPARE(Probe().LocPattern(), TCells{});
}

void KeyboardTest::wholeGameByKeyboard_data()
{
    QTest::addColumn<bool>("typeTheHost");
    QTest::newRow("typing the host and pressing Return") << true;
    QTest::newRow("accepting the opponent with Alt+A") << false;
}

void KeyboardTest::wholeGameByKeyboard()
{
    QFETCH(bool, typeTheHost);
    if (typeTheHost) {
        listener = std::make_unique<QTcpServer>();
        // Port 0 lets the system pick a free port, which is then typed after the address.
        QVERIFY(listener->listen(QHostAddress::LocalHost, 0));
        QVERIFY(TabTo(Board().eHost));
        Type(QString("127.0.0.1:%1").arg(listener->serverPort()));
        Key(Qt::Key_Return);
        QTRY_VERIFY(listener->hasPendingConnections());
        peer.reset(listener->nextPendingConnection());
        // A server owns the connections it hands out and deletes them with itself. Detaching this
        // one leaves peer its only owner.
        peer->setParent(nullptr);
        // The listener can see the connection before the board does, so the board's own status is
        // awaited before more keys go out.
        QTRY_COMPARE(Text(Board().StatusBar1->SimpleText()), "Connected to host");
    } else {
        peer = harness->ConnectPeer();
        QVERIFY(peer);
        Key(Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(Text(Board().AwayStatusLabel->Caption()), "Create a Pattern");
    }

    // The pattern one press of the corner makes, drawn with the cursor.
    QVERIFY(TabTo(Board().LocBoard));
    MoveCursor(Board().LocBoard, 0, 0);
    // Space flips (0, 0) and (1, 0), and Return flips (0, 1): the three cells that one press of
    // the corner lights.
    Key(Qt::Key_Space);
    Key(Qt::Key_Right);
    Key(Qt::Key_Space);
    Key(Qt::Key_Left);
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    QVERIFY(Board().bSend->Enabled());
    Key(Qt::Key_S, Qt::AltModifier);
    QCOMPARE(BoardHarness::ReadPeer(*peer, 25), PressAtCorner);

    BoardHarness::SendFromPeer(*peer, PressAtCentre);
    // Start does nothing until the puzzle is in, so Alt+T has to wait for this text.
    QTRY_COMPARE(Text(Board().AwayStatusLabel->Caption()), "Opponent Ready!");
    Key(Qt::Key_T, Qt::AltModifier);
    QTRY_COMPARE(Probe().Mode(), 2);

    QVERIFY(TabTo(Board().AwayBoard));
    MoveCursor(Board().AwayBoard, 2, 2);
    // The clock counts in days, so 1205 hundredths of a second are scaled to a fraction of one. It
    // is set before the solving key because the finish takes its time from it: 12.05 s goes out as
    // DO1205.
    clock->Set(SolveStartsAt + 1205 / HundredthsPerDay);
    Key(Qt::Key_Space);
    QCOMPARE(BoardHarness::ReadPeer(*peer, 6), QByteArray("DO1205"));
    BoardHarness::SendFromPeer(*peer, "DO934");
    QTRY_COMPARE(Text(Board().AwayStatusLabel->Caption()), "Game Over");
    QCOMPARE(Text(Board().LocTimeLabel->Caption()), "12.05");
    QCOMPARE(Text(Board().AwayTimeLabel->Caption()), "9.34");

    Key(Qt::Key_P, Qt::AltModifier);
    QCOMPARE(BoardHarness::ReadPeer(*peer, 9), QByteArray("PLAYAGAIN"));
    BoardHarness::SendFromPeer(*peer, "PLAYAGAIN");
    QTRY_COMPARE(Text(Board().AwayStatusLabel->Caption()), "New Game Started");
    QCOMPARE(Probe().LocPattern(), TCells{});
}

void KeyboardTest::returnPressesTheFocusedButton()
{
    peer = harness->ConnectPeer();
    QVERIFY(peer);
    QVERIFY(TabTo(Board().bAccept));
    Key(Qt::Key_Return);
    QTRY_COMPARE(Text(Board().AwayStatusLabel->Caption()), "Create a Pattern");
    // Connect is disabled now: neither Return in the host box nor its keys press it.
    QVERIFY(TabTo(Board().eHost));
    Type("elsewhere");
    // With Connect enabled this would dial the typed host; the status and the empty message list
    // below show that nothing was tried.
    Key(Qt::Key_Return);
    // A button's key presses it down at once and lets it up a moment later, which clicks it.
    Key(Qt::Key_C, Qt::AltModifier);
    QVERIFY(!static_cast<QAbstractButton*>(Board().bConnect->Widget())->isDown());
    Key(Qt::Key_S, Qt::AltModifier);
    QVERIFY(static_cast<QAbstractButton*>(Board().bSend->Widget())->isDown());
    // The bytes arriving prove that the button was also let up and clicked, beyond being pressed
    // down.
    QCOMPARE(BoardHarness::ReadPeer(*peer, 25), QByteArray(25, 'O'));
    QCOMPARE(Text(Board().StatusBar1->SimpleText()), "127.0.0.1");
    QVERIFY(harness->messages.empty());
}

void KeyboardTest::clickOnAButtonLeavesTheFocusWhereItWas()
{
    QVERIFY(TabTo(Board().eHost));
    Type("host");
    ClickButton(Board().bScores);
    QVERIFY(Board().ScoreBox->Visible());
    QVERIFY(HasFocus(Board().eHost));
    // The text continues where it stopped. Had the focus left and come back with the text
    // selected, this would have replaced "host".
    Type("name");
    QCOMPARE(Text(Board().eHost->Text()), "hostname");
}

void KeyboardTest::quitKeyClosesTheWindow()
{
    QVERIFY(Board().Widget()->isVisible());
    Key(Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!Board().Widget()->isVisible());
}

BOARD_TEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
