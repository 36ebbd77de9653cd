// After a game: the presses made against the fewest, from the status bar's menu by keys and by
// mouse, and the fewest marked on the bottom board until the next game.
#include "support/BoardGame.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>

#include <memory>

namespace {

enum class NextGame { PlayAgain, PeerLeaves };

const QString AnalysisCaption = "Game Analysis";
const QString BestSolutionCaption = "Show the Best Solution";

using Presses = std::vector<std::pair<int, int>>;

// The peer's puzzle is the centre's press.
const TCells Puzzle = PressedOn(2, 2);
// The player's own puzzle for the peer takes two presses, at opposite corners.
const TCells SentPattern = Pressed(PressedOn(0, 0), 4, 4);

constexpr std::int32_t SolveHundredths = 1234;
// How far inside its left edge a cell shows its own colour, past its pen and the cursor's frame.
constexpr int EdgeInset = 5;

// The menu that is open, or null.
QMenu* OpenMenu()
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QAction* Item(QMenu* menu, const QString& caption)
{
    for (QAction* action : menu->actions())
        if (action->text() == caption)
            return action;
    return nullptr;
}

QAccessibleInterface* Of(const TControl* control)
{
    return QAccessible::queryAccessibleInterface(control->Widget());
}

} // namespace

class GameAnalysisTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void offeredOnlyOnceTheGameHasEnded();
    void analysisAndBestSolutionUntilTheNextGame_data();
    void analysisAndBestSolutionUntilTheNextGame();

private:
    TGameBoard& Board() { return harness->Board(); }
    void ActivateWindow();
    // Opens the menu from the keyboard, as Shift+F10 does.
    QMenu* OpenByKeys();
    // Opens the menu with a right click on the status bar.
    QMenu* OpenByMouse();
    // The player solves the peer's puzzle with these presses, and the peer finishes after.
    void PlayToTheEnd(const Presses& presses);

    std::unique_ptr<BoardHarness> harness;
    std::unique_ptr<BoardGame> game;
};

void GameAnalysisTest::init()
{
    harness = std::make_unique<BoardHarness>();
    if (!harness->Build())
        return;
    game = std::make_unique<BoardGame>(*harness);
    ActivateWindow();
}

void GameAnalysisTest::cleanup()
{
    game.reset();
    harness.reset();
}

void GameAnalysisTest::ActivateWindow()
{
    // A window system gives the window back its activation when a menu closes; offscreen, the
    // test does.
    Board().Widget()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Board().Widget()));
}

QMenu* GameAnalysisTest::OpenByKeys()
{
    QTest::keyClick(Board().Widget()->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
    return OpenMenu();
}

QMenu* GameAnalysisTest::OpenByMouse()
{
    const QPoint onStatusBar(StatusBar1Bounds.Left + StatusBar1Bounds.Width / 2,
                             StatusBar1Bounds.Top + StatusBar1Bounds.Height / 2);
    QTest::mouseClick(Board().Widget()->windowHandle(), Qt::RightButton, {}, onStatusBar);
    return OpenMenu();
}

void GameAnalysisTest::PlayToTheEnd(const Presses& presses)
{
    GamePlan plan;
    plan.Pattern = SentPattern;
    plan.Puzzle = Puzzle;
    game->Reach(Phase::Solving, plan);
    game->ClockAt(SolveHundredths);
    for (const auto& [x, y] : presses)
        ClickBottom(Board(), x, y);
    QCOMPARE(harness->Probe().NumLit(), 0);
    QCOMPARE(game->Receive(6), QByteArray("DO1234"));
    game->Send("DO999");
    QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "Game Over");
}

void GameAnalysisTest::offeredOnlyOnceTheGameHasEnded()
{
    // Before any game, and while the peer has yet to finish, both items are gray and a click
    // on them does nothing.
    for (const bool finished : {false, true}) {
        if (finished)
            game->Reach(Phase::Finished);
        QMenu* menu = OpenByKeys();
        QVERIFY(menu);
        for (const QString& caption : {AnalysisCaption, BestSolutionCaption}) {
            QAction* item = Item(menu, caption);
            QVERIFY2(item, qPrintable(caption));
            QVERIFY2(!item->isEnabled(), qPrintable(caption));
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        }
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!OpenMenu());
        ActivateWindow();
        QVERIFY(harness->messages.empty());
        for (int x = 0; x < BoardSize; ++x)
            for (int y = 0; y < BoardSize; ++y)
                QVERIFY(!Board().AwayBoard->Marked(x, y));
    }
}

void GameAnalysisTest::analysisAndBestSolutionUntilTheNextGame_data()
{
    QTest::addColumn<Presses>("presses");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<NextGame>("next");
    QTest::newRow("two cells pressed twice, then both play again")
        << Presses{{1, 1}, {3, 3}, {1, 1}, {3, 3}, {2, 2}} << "You pressed 5 cells; 1 would have done.\n"
        << NextGame::PlayAgain;
    QTest::newRow("in the fewest, then the peer leaves")
        << Presses{{2, 2}} << "You pressed 1 cell, the fewest that solve it.\n" << NextGame::PeerLeaves;
}

void GameAnalysisTest::analysisAndBestSolutionUntilTheNextGame()
{
    QFETCH(Presses, presses);
    QFETCH(QString, verdict);
    QFETCH(NextGame, next);
    PlayToTheEnd(presses);

    // The analysis, by keys.
    QMenu* menu = OpenByKeys();
    QVERIFY(menu);
    QAction* analysis = Item(menu, AnalysisCaption);
    QVERIFY(analysis);
    QVERIFY(analysis->isEnabled());
    for (qsizetype step = 0; step < menu->actions().size() && menu->activeAction() != analysis; ++step)
        QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->activeAction(), analysis);
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(!OpenMenu());
    ActivateWindow();
    QCOMPARE(harness->messages.size(), std::size_t{1});
    const QString text = Text(harness->messages.front().Text);
    QVERIFY2(text.startsWith(verdict), qPrintable(text));
    QVERIFY2(text.contains("The puzzle you sent can be solved in 2 presses."), qPrintable(text));
    harness->messages.clear();

    // The best solution, by mouse: marked on the bottom board, whose colours stay as the solve
    // left them.
    const TCells before = ShownLights(AwayShapes);
    QCOMPARE(before, TCells{});
    menu = OpenByMouse();
    QVERIFY(menu);
    QAction* best = Item(menu, BestSolutionCaption);
    QVERIFY(best);
    QVERIFY(best->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(best).center());
    QTRY_VERIFY(!OpenMenu());
    ActivateWindow();
    QVERIFY(harness->messages.empty());
    QCOMPARE(ShownLights(AwayShapes), before);

    // The marked cells, pressed on the puzzle under the toggle rule, leave it all dark, and
    // there are as few of them as the analysis said.
    TCells lights = Puzzle;
    int marked = 0;
    const QImage shown = Board().Widget()->grab().toImage();
    for (int x = 0; x < BoardSize; ++x)
        for (int y = 0; y < BoardSize; ++y) {
            const bool mark = Board().AwayBoard->Marked(x, y);
            QAccessibleInterface* cell = Of(Board().AwayBoard)->tableInterface()->cellAt(y, x);
            QCOMPARE(cell->text(QAccessible::Description), mark ? QString("in the best solution") : QString());
            // A mark is drawn in the cell's middle, and the cell's edge keeps its colour.
            const QPoint centre = BottomCellCentre(x, y);
            QCOMPARE(shown.pixelColor(centre) != QColor(Qt::black), mark);
            QCOMPARE(shown.pixelColor(centre.x() - CellSize / 2 + EdgeInset, centre.y()), QColor(Qt::black));
            if (mark) {
                lights = Pressed(lights, x, y);
                ++marked;
            }
        }
    QCOMPARE(marked, 1);
    QCOMPARE(lights, TCells{});
    QCOMPARE(Of(Board().AwayBoard)->text(QAccessible::Description), "The best solution is marked: 1 cell");

    // The next game takes the marks and the items away.
    if (next == NextGame::PlayAgain) {
        game->Send("PLAYAGAIN");
        ClickButton(Board().bPlayAgain);
        QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "New Game Started");
    } else {
        game->peer.reset();
        QTRY_COMPARE(Board().StatusBar1->SimpleText(), String("Session Closed"));
    }
    for (int x = 0; x < BoardSize; ++x)
        for (int y = 0; y < BoardSize; ++y) {
            QVERIFY(!Board().AwayBoard->Marked(x, y));
            QCOMPARE(Of(Board().AwayBoard)->tableInterface()->cellAt(y, x)->text(QAccessible::Description), QString());
        }
    QCOMPARE(Of(Board().AwayBoard)->text(QAccessible::Description), QString());
    const QImage cleared = Board().Widget()->grab().toImage();
    const QPoint centre = BottomCellCentre(2, 2);
    QCOMPARE(cleared.pixelColor(centre), cleared.pixelColor(centre.x() - CellSize / 2 + EdgeInset, centre.y()));
    menu = OpenByKeys();
    QVERIFY(menu);
    QVERIFY(!analysis->isEnabled());
    QVERIFY(!best->isEnabled());
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!OpenMenu());
}

BOARD_TEST_MAIN(GameAnalysisTest)
#include "tst_game_analysis.moc"
