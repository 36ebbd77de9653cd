// Mouse releases on the board window: which cell of which board a release lands on, and what
// a click on a button does before the button is drawn again.
#include "support/BoardGame.h"

#include <QAbstractButton>
#include <QImage>
#include <QScreen>

#include <sys/socket.h>

namespace {

// No release in these tables lands on a control other than the window itself.
const QPoint OutsideBothBoards(100, 240);

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// What the peer's socket holds that Qt has not read yet, without taking it.
QByteArray WaitingAt(const QTcpSocket& peer)
{
    char bytes[64];
    const ssize_t n = ::recv(int(peer.socketDescriptor()), bytes, sizeof bytes, MSG_PEEK | MSG_DONTWAIT);
    return n > 0 ? QByteArray(bytes, qsizetype(n)) : QByteArray();
}

// A puzzle that no single press solves, so a release on the bottom board never ends the solve.
const TCells OneCorner = Cells({{4, 4}});

} // namespace

class InputTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void releaseOnTheTopBoard_data();
    void releaseOnTheTopBoard();
    void releaseOnTheBottomBoard_data();
    void releaseOnTheBottomBoard();
    void everyButtonCounts_data();
    void everyButtonCounts();
    void clickedCellIsRedrawnOnTheScreen();
    void doubleClickFlipsTwice();
    void doubleClickThatSolvesPressesOnce();
    void buttonClickIsReportedBeforeTheButtonIsDrawnUp();
    void buttonReleasedOffItIsNoClick();

private:
    // Releases the button at at, pressed where it is inside the window or else beside the boards.
    void Release(Qt::MouseButton button, QPoint at);
    void DoubleClick(QPoint at);
    // Sends the pattern drawn so far, which must be drawn, takes the puzzle from the peer and
    // starts solving it.
    void StartSolving(const TCells& puzzle, const TCells& drawn = {});

    std::unique_ptr<BoardHarness> harness;
    std::unique_ptr<BoardGame> game;
    TGameBoard* board = nullptr;
    BoardProbe* probe = nullptr;
};

void InputTest::init()
{
    harness = std::make_unique<BoardHarness>();
    game = std::make_unique<BoardGame>(*harness);
    board = harness->Build();
    if (!board)
        return;
    probe = &harness->Probe();
    game->Reach(Phase::Building);
}

void InputTest::cleanup()
{
    game.reset();
    harness.reset();
}

void InputTest::Release(Qt::MouseButton button, QPoint at)
{
    const bool inside = at.x() >= 0 && at.y() >= 0 && at.x() < board->Widget()->width() &&
                        at.y() < board->Widget()->height();
    QTest::mousePress(board->Widget(), button, {}, inside ? at : OutsideBothBoards);
    if (!at.isNull()) {
        QTest::mouseRelease(board->Widget(), button, {}, at);
        return;
    }
    // QTest takes a null point for "the middle of the widget", so the origin goes by hand.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), board->Widget()->mapToGlobal(QPointF(at)), button,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(board->Widget(), &release);
}

void InputTest::DoubleClick(QPoint at)
{
    // What the system delivers for a double click: press, release, the double-click press,
    // release. QTest's double click alone brings no release.
    QTest::mouseClick(board->Widget(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(board->Widget(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(board->Widget(), Qt::LeftButton, {}, at);
}

void InputTest::StartSolving(const TCells& puzzle, const TCells& drawn)
{
    game->SendPattern(drawn);
    game->SendPuzzle(puzzle);
    game->StartSolving();
}

void InputTest::releaseOnTheTopBoard_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");

    QTest::newRow("origin") << QPoint(0, 0) << 0 << 0;
    QTest::newRow("offset 40 still on the cell") << QPoint(40, 40) << 0 << 0;
    QTest::newRow("offset 41 across") << QPoint(41, 10) << -1 << -1;
    QTest::newRow("offset 45 down") << QPoint(10, 45) << -1 << -1;
    QTest::newRow("next cell across") << QPoint(48, 0) << 1 << 0;
    QTest::newRow("next cell down") << QPoint(0, 48) << 0 << 1;
    QTest::newRow("last cell") << QPoint(232, 232) << 4 << 4;
    QTest::newRow("gap after the last column") << QPoint(233, 10) << -1 << -1;
    QTest::newRow("gap under the board") << QPoint(10, 233) << -1 << -1;
    QTest::newRow("bottom board") << QPoint(100, 300) << -1 << -1;
    QTest::newRow("left of the window") << QPoint(-1, 10) << -1 << -1;
    QTest::newRow("above the window") << QPoint(10, -1) << -1 << -1;
    QTest::newRow("far to the left") << QPoint(-47, 10) << -1 << -1;
}

void InputTest::releaseOnTheTopBoard()
{
    QFETCH(QPoint, at);
    QFETCH(int, x);
    QFETCH(int, y);
    Release(Qt::LeftButton, at);
    const TCells expected = x < 0 ? TCells{} : Cells({{x, y}});
    QCOMPARE(probe->LocPattern(), expected);
    for (int i = 0; i < CellCount; ++i)
        QCOMPARE(LocShapes[i]->BrushColor(), LightColors[expected[i]]);
    // A single lit cell is never solvable; a release off the board leaves the indicators alone.
    QCOMPARE(board->NotSolvableImg->BrushColor(), x < 0 ? clGray : clRed);
    QVERIFY(!board->bSend->Enabled() || x < 0);
}

void InputTest::releaseOnTheBottomBoard_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");

    QTest::newRow("inner cell") << QPoint(100, 300) << 2 << 1;
    QTest::newRow("first row starts at 250") << QPoint(0, 250) << 0 << 0;
    QTest::newRow("offset 40 still on the cell") << QPoint(40, 290) << 0 << 0;
    QTest::newRow("offset 41 across") << QPoint(41, 260) << -1 << -1;
    QTest::newRow("offset 41 down") << QPoint(10, 291) << -1 << -1;
    QTest::newRow("strip between the boards") << QPoint(10, 249) << -1 << -1;
    QTest::newRow("top board") << QPoint(10, 10) << -1 << -1;
    QTest::newRow("last cell") << QPoint(232, 482) << 4 << 4;
    QTest::newRow("gap after the last column") << QPoint(233, 300) << -1 << -1;
    QTest::newRow("left of the window") << QPoint(-1, 300) << -1 << -1;
}

void InputTest::releaseOnTheBottomBoard()
{
    QFETCH(QPoint, at);
    QFETCH(int, x);
    QFETCH(int, y);
    StartSolving(OneCorner);
    Release(Qt::LeftButton, at);
    const TCells expected = x < 0 ? OneCorner : Pressed(OneCorner, x, y);
    QCOMPARE(ShownLights(AwayShapes), expected);
    // The count follows every light that went on or off.
    QCOMPARE(probe->NumLit(), Lights(expected));
    QCOMPARE(probe->Mode(), 2);
    QCOMPARE(probe->LocPattern(), TCells{});
}

void InputTest::everyButtonCounts_data()
{
    QTest::addColumn<Qt::MouseButton>("button");

    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void InputTest::everyButtonCounts()
{
    QFETCH(Qt::MouseButton, button);
    Release(button, QPoint(48, 0));
    Release(button, QPoint(0, 48));
    Release(button, QPoint(10, 10));
    // The corner with its two neighbours is solvable again.
    const TCells drawn = Cells({{0, 0}, {1, 0}, {0, 1}});
    QCOMPARE(probe->LocPattern(), drawn);

    StartSolving(OneCorner, drawn);
    Release(button, QPoint(100, 300));
    QCOMPARE(ShownLights(AwayShapes), Pressed(OneCorner, 2, 1));
}

// What the window puts on the screen after each click, rather than a fresh drawing of the whole
// window: the cell the click lights shows lit, and dark again after the next click.
void InputTest::clickedCellIsRedrawnOnTheScreen()
{
    QVERIFY(QTest::qWaitForWindowExposed(board->Widget()));
    const QPoint centreCell(116, 116);
    const auto shown = [this, centreCell] {
        return board->Widget()->screen()->grabWindow(board->Widget()->winId()).toImage().pixelColor(centreCell);
    };
    QTRY_COMPARE(shown(), QColor(Qt::black));
    Release(Qt::LeftButton, centreCell);
    QTRY_COMPARE(shown(), QColor(Qt::white));
    Release(Qt::LeftButton, centreCell);
    QTRY_COMPARE(shown(), QColor(Qt::black));
}

void InputTest::doubleClickFlipsTwice()
{
    DoubleClick(QPoint(60, 60));
    QCOMPARE(probe->LocPattern(), TCells{});
    // Both releases counted: the indicators left their first look and show the empty pattern.
    QCOMPARE(board->SolvableImg->BrushColor(), clGreen);

    StartSolving(OneCorner);
    DoubleClick(QPoint(100, 300));
    QCOMPARE(ShownLights(AwayShapes), OneCorner);
    QCOMPARE(probe->NumLit(), 1);
}

void InputTest::doubleClickThatSolvesPressesOnce()
{
    StartSolving(PressedOn(2, 2));
    DoubleClick(QPoint(2 * CellPitch + 10, BottomBoardTop + 2 * CellPitch + 10));
    QCOMPARE(ShownLights(AwayShapes), TCells{});
    QCOMPARE(probe->NumLit(), 0);
    QCOMPARE(probe->Mode(), 1);
    QCOMPARE(probe->LocDone(), 1);
}

void InputTest::buttonClickIsReportedBeforeTheButtonIsDrawnUp()
{
    QWidget* send = board->bSend->Widget();
    QTRY_VERIFY(send->isVisible());
    QTest::mousePress(send, Qt::LeftButton);
    QCoreApplication::processEvents();
    const PaintCounter counter(send);
    QTest::mouseRelease(send, Qt::LeftButton);
    // The pattern is at the peer and nothing has been drawn since the release: the event loop
    // has not turned, and the button shows the click's outcome only on its next pass.
    QCOMPARE(WaitingAt(*game->peer), QByteArray(25, 'O'));
    QCOMPARE(counter.paints, 0);
    QVERIFY(!board->bSend->Enabled());
    QTRY_VERIFY(counter.paints > 0);
    QVERIFY(!static_cast<QAbstractButton*>(send)->isDown());
}

void InputTest::buttonReleasedOffItIsNoClick()
{
    QWidget* send = board->bSend->Widget();
    QTest::mousePress(send, Qt::LeftButton);
    QTest::mouseRelease(send, Qt::LeftButton, {}, QPoint(send->width() + 10, send->height() / 2));
    QVERIFY(!static_cast<QAbstractButton*>(send)->isDown());
    QVERIFY(board->bSend->Enabled());
    QTest::qWait(50);
    QCOMPARE(WaitingAt(*game->peer), QByteArray());
    QCOMPARE(probe->LocPattern(), TCells{});
}

BOARD_TEST_MAIN(InputTest)
#include "tst_input.moc"
