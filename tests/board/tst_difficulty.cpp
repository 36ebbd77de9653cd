// The indicators' tooltip: how many presses the drawn pattern needs at the fewest.
#include "support/BoardGame.h"

#include <QHelpEvent>
#include <QToolTip>

// Plays a board up to the building phase, clicks cells on the top board and checks what the two
// indicators then say. The table-driven test compares hint, colours and Send button for each
// pattern; the last test checks that the hint really appears as a tooltip. Every test gets a fresh
// harness and game.
class DifficultyTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tooltipFollowsThePattern_data();
    void tooltipFollowsThePattern();
    void shownWhenTheMouseRests();

private:
    TGameBoard& Board() { return harness->Board(); }

    std::unique_ptr<BoardHarness> harness;
    std::unique_ptr<BoardGame> game;
};

void DifficultyTest::init()
{
    harness = std::make_unique<BoardHarness>();
    game = std::make_unique<BoardGame>(*harness);
    // Clicks draw a pattern only in the building phase, so the game is brought there first, and
    // only on a board that was built.
    if (harness->Build())
        game->Reach(Phase::Building);
}

void DifficultyTest::cleanup()
{
    // The game was made on the harness, so it goes first.
    game.reset();
    harness.reset();
}

void DifficultyTest::tooltipFollowsThePattern_data()
{
    QTest::addColumn<QList<QPoint>>("clicks");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("solvable");

    // A press toggles a cell and its side neighbours, so at a corner it covers just these three.
    QTest::newRow("one press at a corner") << QList<QPoint>{{0, 0}, {1, 0}, {0, 1}} << "Solvable in 1 press" << true;
    QTest::newRow("presses at two corners")
        << QList<QPoint>{{0, 0}, {1, 0}, {0, 1}, {4, 4}, {3, 4}, {4, 3}} << "Solvable in 2 presses" << true;
    QTest::newRow("the centre alone") << QList<QPoint>{{2, 2}} << "Solvable in 11 presses" << true;
    // No set of presses lights a corner alone: every press changes an even number of the cells in
    // columns 0, 2 and 4 of rows 0, 1, 3 and 4, and the corner is one of them.
    QTest::newRow("a corner alone") << QList<QPoint>{{0, 0}} << "Cannot be solved" << false;
    // The second click undoes the first, leaving an empty pattern, which counts as solvable,
    // unlike the untouched board with its empty hint.
    QTest::newRow("a cell lit and dark again") << QList<QPoint>{{3, 3}, {3, 3}} << "Solvable in 0 presses" << true;
}

void DifficultyTest::tooltipFollowsThePattern()
{
    QFETCH(QList<QPoint>, clicks);
    QFETCH(QString, hint);
    QFETCH(bool, solvable);
    // Nothing to say before the first click, as the indicators say nothing yet.
    QCOMPARE(Text(Board().SolvableImg->Hint()), "");
    for (const QPoint& cell : clicks)
        ClickTop(Board(), cell.x(), cell.y());
    // Both indicators carry the same text, whichever of them is lit.
    QCOMPARE(Text(Board().SolvableImg->Hint()), hint);
    QCOMPARE(Text(Board().NotSolvableImg->Hint()), hint);
    QCOMPARE(Board().bSend->Enabled(), solvable);
    // The indicators themselves look as they always did.
    QCOMPARE(Board().SolvableImg->BrushColor(), solvable ? clGreen : clGray);
    QCOMPARE(Board().NotSolvableImg->BrushColor(), solvable ? clGray : clRed);
}

void DifficultyTest::shownWhenTheMouseRests()
{
    ClickTop(Board(), 2, 2);
    for (TShape* indicator : {Board().SolvableImg, Board().NotSolvableImg}) {
        QWidget* widget = indicator->Widget();
        const QPoint centre = widget->rect().center();
        // Sent directly, so the test needs no resting mouse or tooltip delay.
        QHelpEvent rest(QEvent::ToolTip, centre, widget->mapToGlobal(centre));
        QCoreApplication::sendEvent(widget, &rest);
        QTRY_COMPARE(QToolTip::text(), QString("Solvable in 11 presses"));
        QToolTip::hideText();
    }
}

BOARD_TEST_MAIN(DifficultyTest)
#include "tst_difficulty.moc"
