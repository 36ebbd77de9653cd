// The board window right after start, and mouse releases reaching the window's handler.
#include "support/BoardFixture.h"
#include "support/BoardPlay.h"

#include <QApplication>
#include <QPalette>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace {

// The relative luminance of a colour, as contrast ratios are reckoned.
double Luminance(QColor colour)
{
    // A channel runs from 0 to 1. Small values are divided and the rest go through the power
    // curve: 0x35 is about 0.208, which becomes ((0.208 + 0.055) / 1.055) ^ 2.4, about 0.036.
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    // The three weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// Symmetric in its arguments, since the lighter colour is put on top. The 0.05 keeps the divisor
// above zero for black; the result runs from 1 for equal luminances to 21 for black and white.
double Contrast(QColor a, QColor b)
{
    const double first = Luminance(a);
    const double second = Luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// A dark theme's palette, as Fusion's dark variants and the desktops' dark themes give it.
QPalette DarkPalette()
{
    QPalette dark;
    // Called without a colour group, setColor sets the role for active, inactive and disabled
    // widgets alike. The contrast test reads back Window and Base as expected colours, so a change
    // here moves its expectations too.
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, Qt::white);
    return dark;
}

// What the handler was given for one release. The tests collect these and check them after the
// event has been delivered.
struct Release {
    TMouseButton Button;
    int X;
    int Y;
};

} // namespace

// Qt Test runs init and cleanup around each test function and each of its data rows, so a row
// starts with a newly built board and may click, resize or destroy it without touching the next.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    // Runs after a failed check as well, since a failing QCOMPARE or QVERIFY just returns from the
    // test function.
    void cleanup() { harness.reset(); }

    void startsEmptyAndUnconnected();
    void cellsAndIndicatorsStartAsDesigned();
    void startWritesNoHistoryFile();
    void releasesReachTheWindowInClientCoordinates_data();
    void releasesReachTheWindowInClientCoordinates();
    void releaseOutsideTheWindowAfterPressInside();
    void releaseOverAControlStaysWithTheControl();
    void closingTheWindowDestroysTheBoard();
    void windowIsNoSmallerThanItsDesignedSize();
    void boardsKeepTheirContrastInAnyPalette_data();
    void boardsKeepTheirContrastInAnyPalette();

private:
    std::unique_ptr<BoardHarness> harness;
};

void WindowTest::init()
{
    // Making the harness and building the board are separate steps, so a test can destroy the
    // board and build another in the same harness.
    harness = std::make_unique<BoardHarness>();
    harness->Build();
}

void WindowTest::startsEmptyAndUnconnected()
{
    TGameBoard& board = harness->Board();
    QCOMPARE(board.Caption(), String("LumaDuel"));
    QCOMPARE(board.ClientWidth(), 329);
    QCOMPARE(board.ClientHeight(), 536);
    for (const TLabel* label : {board.AwayStatusLabel, board.NumLitLabel, board.LocTimeLabel, board.AwayTimeLabel})
        QCOMPARE(label->Caption(), String());
    QCOMPARE(board.StatusBar1->SimpleText(), String());
    QCOMPARE(board.eHost->Text(), String());
    QCOMPARE(board.eHost->Items().Count(), 0);

    QVERIFY(board.bConnect->Enabled());
    QVERIFY(board.bScores->Enabled());
    QVERIFY(board.eHost->Enabled());
    for (const TButton* button : {board.bSend, board.bAccept, board.bPlayAgain, board.bStartSolve})
        QVERIFY(!button->Enabled());
    QVERIFY(!board.ScoreBox->Visible());
    QVERIFY(!board.UpDownScores->Visible());
    QVERIFY(!board.Timer->Enabled());
    QCOMPARE(board.bScores->Caption(), String(">>>"));
    QCOMPARE(board.ScoreBox->Caption(), String("  You       Opponent"));
    QCOMPARE(board.UpDownScores->Min(), -20000);
    QCOMPARE(board.UpDownScores->Max(), 0);
    // Zero is the upper end of the range, so the control starts at its maximum.
    QCOMPARE(board.UpDownScores->Position(), 0);

    BoardProbe& probe = harness->Probe();
    QCOMPARE(probe.Mode(), 1);
    QCOMPARE(probe.InSession(), 0);
    QCOMPARE(probe.PatternSent(), 0);
    QCOMPARE(probe.AwayReady(), 0);
    QCOMPARE(probe.LocDone(), 0);
    QCOMPARE(probe.AwayDone(), 0);
    QCOMPARE(probe.NumGames(), 0);
    QCOMPARE(probe.NumHosts(), 0);
    // A value-initialized TCells is the expected start for both patterns.
    QCOMPARE(probe.LocPattern(), TCells{});
    QCOMPARE(probe.AwayPattern(), TCells{});
}

void WindowTest::cellsAndIndicatorsStartAsDesigned()
{
    for (int x = 0; x < BoardSize; ++x)
        for (int y = 0; y < BoardSize; ++y) {
            // Cells are 40 wide at a pitch of 48, which leaves gaps of 8. The lower board is the
            // same grid moved down by 250: its cell (1, 1) starts at 48, 298. The points used by
            // the mouse and contrast tests are worked out from these numbers.
            const TShape* top = LocShapes[CellIndex(x, y)];
            const TShape* bottom = AwayShapes[CellIndex(x, y)];
            QCOMPARE(top->Left(), 48 * x);
            QCOMPARE(top->Top(), 48 * y);
            QCOMPARE(bottom->Left(), 48 * x);
            QCOMPARE(bottom->Top(), 48 * y + 250);
            for (const TShape* cell : {top, bottom}) {
                QCOMPARE(cell->Width(), 40);
                QCOMPARE(cell->Height(), 40);
                QCOMPARE(cell->PenColor(), clBlack);
                QVERIFY(cell->Shape() == TShapeType::stRectangle);
                // The cells are disabled, and the release tests expect a click at 10, 10, inside
                // the first cell, to arrive at the window's handler.
                QVERIFY(!cell->Enabled());
            }
            QCOMPARE(top->BrushColor(), TColor{0x000000});
            QCOMPARE(bottom->BrushColor(), TColor{0x808080});
        }

    const TGameBoard& board = harness->Board();
    // Both indicators share the grey fill and the pen width; what tells them apart is the pen's
    // colour and its solid or dotted style.
    QCOMPARE(board.SolvableImg->BrushColor(), TColor{0x808080});
    QCOMPARE(board.SolvableImg->PenColor(), TColor{0x008000});
    QVERIFY(board.SolvableImg->PenStyle() == TPenStyle::psSolid);
    QCOMPARE(board.SolvableImg->PenWidth(), 2);
    QCOMPARE(board.NotSolvableImg->BrushColor(), TColor{0x808080});
    QCOMPARE(board.NotSolvableImg->PenColor(), TColor{0x0000FF});
    QVERIFY(board.NotSolvableImg->PenStyle() == TPenStyle::psDot);
    QCOMPARE(board.NotSolvableImg->PenWidth(), 2);
    QCOMPARE(board.Shape1->PenColor(), TColor{0xFF0000});
}

void WindowTest::startWritesNoHistoryFile()
{
    // init has already built the board, so a file written by the start would be there by now.
    QVERIFY(!QFile::exists(harness->FilePath("lumaduel.dat")));
}

void WindowTest::releasesReachTheWindowInClientCoordinates_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("at");
    const std::pair<const char*, Qt::MouseButton> buttons[] = {
        {"left", Qt::LeftButton}, {"right", Qt::RightButton}, {"middle", Qt::MiddleButton}};
    // By the cell layout, 100, 300 lies in column 2 (96 to 135) and row 1 (298 to 337) of the
    // lower board, x 44 in the gap from 40 to 47, and y 240 between the upper board's last row and
    // the lower board's top at 250.
    const std::pair<const char*, QPoint> places[] = {
        {"top cell", {10, 10}}, {"bottom cell", {100, 300}}, {"gap", {44, 20}}, {"between the boards", {20, 240}}};
    // Three buttons by four places give twelve rows. The button travels as an int to match its
    // column's type.
    for (const auto& [buttonName, button] : buttons)
        for (const auto& [placeName, at] : places)
            QTest::addRow("%s, %s", buttonName, placeName) << int(button) << at;
}

void WindowTest::releasesReachTheWindowInClientCoordinates()
{
    QFETCH(int, button);
    QFETCH(QPoint, at);
    TGameBoard& board = harness->Board();
    std::vector<Release> releases;
    board.OnMouseUp = [&](TObject* sender, TMouseButton pressed, TShiftState, int x, int y) {
        // A failing QCOMPARE in here leaves the lambda, not the test. The release is then not
        // recorded, and the count check below fails the test.
        QCOMPARE(sender, static_cast<TObject*>(&board));
        releases.push_back({pressed, x, y});
    };

    // The click goes to the native window and not to a widget, so Qt itself finds what lies under
    // the point, as it does for a real mouse.
    QTest::mouseClick(board.Widget()->windowHandle(), Qt::MouseButton(button), {}, at);
    QCOMPARE(releases.size(), std::size_t{1});
    // Left is the fallback, which is enough for the three buttons in the data.
    const TMouseButton expected = button == Qt::RightButton    ? TMouseButton::mbRight
                                  : button == Qt::MiddleButton ? TMouseButton::mbMiddle
                                                               : TMouseButton::mbLeft;
    QVERIFY(releases[0].Button == expected);
    QCOMPARE(releases[0].X, at.x());
    QCOMPARE(releases[0].Y, at.y());
}

void WindowTest::releaseOutsideTheWindowAfterPressInside()
{
    TGameBoard& board = harness->Board();
    std::vector<Release> releases;
    board.OnMouseUp = [&](TObject*, TMouseButton pressed, TShiftState, int x, int y) {
        releases.push_back({pressed, x, y});
    };
    QWindow* window = board.Widget()->windowHandle();
    // The press inside comes first, so the release outside ends a drag that began in this window.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(-15, -30));
    QCOMPARE(releases.size(), std::size_t{1});
    // Coordinates stay relative to the client area's corner and are not clamped, so left of it and
    // above it they are negative.
    QCOMPARE(releases[0].X, -15);
    QCOMPARE(releases[0].Y, -30);
}

void WindowTest::releaseOverAControlStaysWithTheControl()
{
    TGameBoard& board = harness->Board();
    int releases = 0;
    board.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++releases; };
    // All three points lie to the right of the boards, whose column 4 ends before x 232.
    QTest::mouseClick(board.Widget()->windowHandle(), Qt::LeftButton, {}, QPoint(300, 20));
    QTest::mouseClick(board.Widget()->windowHandle(), Qt::LeftButton, {}, QPoint(250, 325));
    QTest::mouseClick(board.Widget()->windowHandle(), Qt::LeftButton, {}, QPoint(260, 30));
    QCOMPARE(releases, 0);
}

void WindowTest::closingTheWindowDestroysTheBoard()
{
    // cleanup still resets the harness afterwards, so that has to work with the board already
    // destroyed.
    harness->Destroy();
    QVERIFY(!QFile::exists(harness->FilePath("lumaduel.dat")));
}

void WindowTest::windowIsNoSmallerThanItsDesignedSize()
{
    TGameBoard& board = harness->Board();
    QWidget* window = board.Widget();
    const QSize designed(329, 536);
    QCOMPARE(window->windowHandle()->minimumSize(), designed);
    // The size is asked for on the native window and on the widget, two separate ways in; neither
    // may get below the minimum.
    window->windowHandle()->resize(100, 100);
    window->resize(100, 100);
    QCOMPARE(window->size(), designed);

    // With the score panel the window is wider, and no narrower than that.
    ClickButton(board.bScores);
    const QSize withScores(329 + 128, 536);
    QCOMPARE(window->size(), withScores);
    QCOMPARE(window->windowHandle()->minimumSize(), withScores);
    // The designed width of 329 is now below the minimum of 457, so this request must change
    // nothing.
    window->resize(designed);
    QCOMPARE(window->size(), withScores);
    ClickButton(board.bScores);
    QCOMPARE(window->size(), designed);
    // The minimum has to fall back together with the panel, or the window could not return to its
    // narrower size.
    QCOMPARE(window->windowHandle()->minimumSize(), designed);
}

void WindowTest::boardsKeepTheirContrastInAnyPalette_data()
{
    QTest::addColumn<QPalette>("palette");
    // The palette does not say which kind it is, so this column chooses the expectations in the
    // test.
    QTest::addColumn<bool>("dark");
    QTest::newRow("light palette") << QApplication::palette() << false;
    QTest::newRow("dark palette") << DarkPalette() << true;
}

void WindowTest::boardsKeepTheirContrastInAnyPalette()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, dark);
    // A theme's palette is in place before the window is built.
    harness->Destroy();
    const QPalette before = QApplication::palette();
    // Restores the palette on an early return from a failed check too; otherwise later rows and
    // tests would be built with this one's.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    QApplication::setPalette(palette);
    QVERIFY(harness->Build());
    TGameBoard& board = harness->Board();
    const QImage shot = board.Widget()->grab().toImage();
    // Reads image pixels, which match client coordinates at a device pixel ratio of 1.
    const auto at = [&](int x, int y) { return QColor(shot.pixel(x, y)); };

    // The window around the boards takes the palette's colour.
    const QColor window = palette.color(QPalette::Window);
    QCOMPARE(at(260, 420).name(), window.name());

    // The cells keep their colours, and the ground around them stands out from the black
    // ones: in the gaps, between the boards and along their outer edges.
    QCOMPARE(at(20, 20).name(), QColor(Qt::black).name());
    QCOMPARE(at(20, 270).name(), QColor(0x80, 0x80, 0x80).name());
    // The last two points sit just outside the boards: column 4 covers x 192 to 231, and row 4 of
    // the lower board covers y 442 to 481.
    for (const QPoint ground : {QPoint(44, 20), QPoint(20, 44), QPoint(20, 240), QPoint(233, 20), QPoint(20, 483)}) {
        // Against black, a ratio of 7 needs a luminance of at least 0.30. The dark palette's
        // window colour has about 0.036 and reaches just (0.036 + 0.05) / 0.05, about 1.7, so in
        // the dark row the ground must be lighter than the window.
        QVERIFY2(Contrast(at(ground.x(), ground.y()), Qt::black) >= 7,
                 qPrintable(QString("%1 at %2,%3").arg(at(ground.x(), ground.y()).name()).arg(ground.x()).arg(ground.y())));
        // In a light palette the ground is the window's own colour, as it always was.
        if (!dark)
            QCOMPARE(at(ground.x(), ground.y()).name(), window.name());
    }

    // The indicator box is white in a light palette and no white glare in a dark one.
    const QColor inside = at(Shape1Bounds.Left + 2, Shape1Bounds.Top + 2);
    QCOMPARE(inside.name(), dark ? palette.color(QPalette::Base).name() : QColor(Qt::white).name());
}

BOARD_TEST_MAIN(WindowTest)
#include "tst_window.moc"
