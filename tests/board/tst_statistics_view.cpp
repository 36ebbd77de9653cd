// The statistics window on a real board: every way to open it, its table as a screen reader
// finds it, its chart, and a game recorded while it is open.
#include "support/BoardGame.h"

#include "window/StatisticsForm.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>

namespace {

// One value for each data row of opensEveryWay. The switch there performs the opening, and the
// checks after it are the same for all of them.
enum class Opening { Key, Menu, DoubleClickOnRow, DoubleClickOnPanel };

// Newest first, as the file lists them; oldest to newest the player won, tied, lost and won.
const QByteArray History = "0\r\n4\r\n0\r\n"
                           "934\r\n1502\r\n"
                           "1502\r\n934\r\n"
                           "1205\r\n1205\r\n"
                           "2000\r\n3000\r\n";

// Each figure's head and both players' values, in the table's order.
const QList<QStringList> Figures = {
    {"Games", "4", "4"},
    {"Won", "2", "1"},
    {"Lost", "1", "2"},
    {"Tied", "1", "1"},
    {"Best time", "9.34", "9.34"},
    {"Median time", "13.54", "13.54"},
    {"Mean time", "14.10", "16.60"},
    {"Current winning streak", "1", "0"},
    {"Longest winning streak", "1", "1"},
};

} // namespace

// Each test builds the board on a history text, opens the statistics and reads the form through
// the probe. Figures are compared both in the control and through the accessibility interface. The
// form belongs to the board side; the tests hold only a plain pointer to it, valid while the
// harness lives.
class StatisticsViewTest : public QObject {
    Q_OBJECT

private slots:
    void init() { harness = std::make_unique<BoardHarness>(); }
    void cleanup() { harness.reset(); }

    void opensEveryWay_data();
    void opensEveryWay();
    void tableIsReadAsATable();
    void chartShowsBothTimesAndTheFaster();
    void gameRecordedWhileOpenShowsAtOnce();
    void unreadableResultsAreCounted();

private:
    bool CreateWith(const QByteArray& history);
    TGameBoard& Board() { return harness->Board(); }
    TStatisticsForm* Open();
    void CheckFigures(const TStatisticsForm& form, const QList<QStringList>& figures);

    std::unique_ptr<BoardHarness> harness;
};

bool StatisticsViewTest::CreateWith(const QByteArray& history)
{
    harness->WriteFile("lumaduel.dat", history);
    if (!harness->Build())
        return false;
    // A key press is delivered to the active window only, so the board counts as ready once it is
    // active. False means that the board could not be built or did not become active in time.
    Board().Widget()->activateWindow();
    return QTest::qWaitForWindowActive(Board().Widget());
}

TStatisticsForm* StatisticsViewTest::Open()
{
    // The key works in the board's window, which a window system activates again when the
    // statistics close; offscreen, the test does.
    Board().Widget()->activateWindow();
    if (!QTest::qWaitForWindowActive(Board().Widget()))
        return nullptr;
    QTest::keyClick(Board().Widget()->windowHandle(), Qt::Key_I, Qt::ControlModifier);
    // Null when the board did not become active or when the key opened nothing; callers check the
    // pointer before they use it.
    return harness->Probe().StatisticsForm();
}

void StatisticsViewTest::CheckFigures(const TStatisticsForm& form, const QList<QStringList>& figures)
{
    const QAccessibleInterface* table = QAccessible::queryAccessibleInterface(form.Figures->Widget());
    QVERIFY(table);
    // tableInterface() is not a const member, hence the cast; the table is only read through it.
    QAccessibleTableInterface* cells = const_cast<QAccessibleInterface*>(table)->tableInterface();
    QVERIFY(cells);
    // The sizes are compared before any cell is read. They also catch a row too many, such as a
    // count of left out results where there should be none.
    QCOMPARE(cells->rowCount(), figures.size());
    QCOMPARE(cells->columnCount(), 2);
    QCOMPARE(form.Figures->RowCount(), figures.size());
    QCOMPARE(form.Figures->ColCount(), 2);
    for (int row = 0; row < figures.size(); ++row) {
        QCOMPARE(cells->rowDescription(row), figures[row][0]);
        for (int column = 0; column < 2; ++column) {
            QAccessibleInterface* cell = cells->cellAt(row, column);
            QVERIFY(cell);
            QCOMPARE(cell->text(QAccessible::Name), figures[row][column + 1]);
            // The control takes column before row, while cellAt above takes row before column.
            // Entry 0 of each expected line is the row's head, so the values start at column + 1.
            QCOMPARE(Text(form.Figures->Cell(column, row)), figures[row][column + 1]);
        }
    }
}

void StatisticsViewTest::opensEveryWay_data()
{
    QTest::addColumn<Opening>("opening");
    QTest::newRow("Ctrl+I") << Opening::Key;
    QTest::newRow("the status bar's menu") << Opening::Menu;
    QTest::newRow("double click on a score row") << Opening::DoubleClickOnRow;
    QTest::newRow("double click on the panel between rows") << Opening::DoubleClickOnPanel;
}

void StatisticsViewTest::opensEveryWay()
{
    QFETCH(Opening, opening);
    if (!CreateWith(History))
        return;
    // The form does not exist until it is first asked for, so finding one after the switch shows
    // that this very opening made it.
    QVERIFY(!harness->Probe().StatisticsForm());
    switch (opening) {
    case Opening::Key:
        Open();
        break;
    case Opening::Menu: {
        Board().StatusBarMenu->Popup();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // value(2) gives null when the menu has fewer than three entries, and the check below
        // reports that instead of reading past the end.
        QAction* item = menu->actions().value(2);
        QVERIFY(item);
        QCOMPARE(item->text(), "Statistics");
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        break;
    }
    case Opening::DoubleClickOnRow:
        // The panel has to be open first: its rows are made on the first opening, and a double
        // click needs a visible target.
        ClickButton(Board().bScores);
        QTest::mouseDClick(AwayScoreLabels[1]->Widget(), Qt::LeftButton);
        break;
    case Opening::DoubleClickOnPanel:
        ClickButton(Board().bScores);
        // Left of the rows' labels, inside the panel's frame.
        QTest::mouseDClick(Board().ScoreBox->Widget(), Qt::LeftButton, {}, QPoint(4, 300));
        break;
    }
    TStatisticsForm* form = harness->Probe().StatisticsForm();
    QVERIFY(form);
    QTRY_VERIFY(form->Showing());
    QCOMPARE(Text(form->Caption()), "LumaDuel Statistics");
    // Sorted, the player's times are 934, 1205, 1502 and 2000. The median is (1205 + 1502) / 2 =
    // 1353.5, shown as 13.54, and the mean 5641 / 4 = 1410.25, shown as 14.10. The opponent's sum
    // of 6641 gives 16.60.
    CheckFigures(*form, Figures);
    // The board stays as it was: nothing else opened, no box shown.
    QVERIFY(harness->messages.empty());
    QVERIFY(Board().Widget()->isVisible());

    // Opening it again brings the same window back, once closed.
    form->Widget()->close();
    QVERIFY(!form->Showing());
    // Closing only hides the form. The same pointer must come back, so a pointer kept from the
    // first opening stays good after a close.
    QCOMPARE(Open(), form);
    QVERIFY(form->Showing());
}

void StatisticsViewTest::tableIsReadAsATable()
{
    if (!CreateWith(History))
        return;
    TStatisticsForm* form = Open();
    QVERIFY(form);
    // A screen reader sees what this interface gives, so role, name and column heads are checked
    // here rather than on the control. The heads are no cells: the table still counts two columns
    // and one row for each figure.
    const QAccessibleInterface* table = QAccessible::queryAccessibleInterface(form->Figures->Widget());
    QVERIFY(table);
    QCOMPARE(table->role(), QAccessible::Table);
    QCOMPARE(table->text(QAccessible::Name), "Statistics");
    QAccessibleTableInterface* cells = const_cast<QAccessibleInterface*>(table)->tableInterface();
    QVERIFY(cells);
    QCOMPARE(cells->columnDescription(0), "You");
    QCOMPARE(cells->columnDescription(1), "Opponent");
    // The window holds the table and the chart, both named.
    const QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form->Widget());
    QVERIFY(window);
    QCOMPARE(window->text(QAccessible::Name), "LumaDuel Statistics");
    const QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(form->Times->Widget());
    QVERIFY(chart);
    QCOMPARE(chart->role(), QAccessible::Chart);
    QCOMPARE(chart->text(QAccessible::Name), "Times over the games");
    // Only the start of the description is fixed; the whole text is printed when it differs.
    QVERIFY2(chart->text(QAccessible::Description).startsWith("4 games, the oldest on the left."),
             qPrintable(chart->text(QAccessible::Description)));
}

void StatisticsViewTest::chartShowsBothTimesAndTheFaster()
{
    if (!CreateWith(History))
        return;
    TStatisticsForm* form = Open();
    QVERIFY(form);
    const std::vector<TChartSeries>& series = form->Times->Series();
    QCOMPARE(series.size(), std::size_t{4});
    // Oldest first, in seconds: the newest game is drawn on the right.
    QCOMPARE(series[0].Values, (std::vector<double>{20.00, 12.05, 15.02, 9.34}));
    QCOMPARE(series[1].Values, (std::vector<double>{30.00, 12.05, 9.34, 15.02}));
    QCOMPARE(series[0].Style, TChartStyle::Points);
    QCOMPARE(series[2].Style, TChartStyle::Line);
    // Each point is the median of the games up to it: 2000, then 1602.5, 1502 and 1353.5. The
    // halves become 16.02 and 13.54, so a half goes to the even neighbour. A running mean would
    // give 15.69 at the third game.
    QCOMPARE(series[2].Values, (std::vector<double>{20.00, 16.02, 15.02, 13.54}));
    // The faster of each game marked as the score panel marks it.
    const std::vector<TChartStrip>& strips = form->Times->Strips();
    QCOMPARE(strips.size(), std::size_t{2});
    // In the chart's order, oldest first, the player won, tied, lost and won: aqua, lime, white,
    // aqua. The opponent's strip has aqua and white exchanged, and lime where it was.
    QCOMPARE(strips[0].Colors, (std::vector<TColor>{clAqua, clLime, clWhite, clAqua}));
    QCOMPARE(strips[1].Colors, (std::vector<TColor>{clWhite, clLime, clAqua, clWhite}));
    // Drawn offscreen without a fault, at its size.
    const QImage drawn = form->Times->Widget()->grab().toImage();
    // grab() draws in device pixels, so the two sizes agree where one device pixel stands for one
    // logical pixel.
    QCOMPARE(drawn.size(), form->Times->Widget()->size());
}

void StatisticsViewTest::gameRecordedWhileOpenShowsAtOnce()
{
    if (!CreateWith(History))
        return;
    TStatisticsForm* form = Open();
    QVERIFY(form);
    // 10.99 s here against 20.99 s there: a win, and a streak of two.
    BoardGame game(*harness);
    // The statistics are neither closed nor opened again after this game, so what follows can only
    // come from the open form being brought up to date.
    game.Reach(Phase::Ended, {.SolveHundredths = 1099, .PeerFinish = "DO2099"});
    QCOMPARE(harness->Probe().NumGames(), 5);
    QCOMPARE(Text(form->Figures->Cell(0, int(TFigureRow::Games))), "5");
    QCOMPARE(Text(form->Figures->Cell(0, int(TFigureRow::Won))), "3");
    // The newest game in History was already a win, so this one makes the current streak 2, and
    // the longest rises with it from 1.
    QCOMPARE(Text(form->Figures->Cell(0, int(TFigureRow::CurrentStreak))), "2");
    QCOMPARE(Text(form->Figures->Cell(0, int(TFigureRow::LongestStreak))), "2");
    // The newest game comes last in the series, though it comes first in the file.
    QCOMPARE(form->Times->Series()[0].Values.back(), 10.99);
}

void StatisticsViewTest::unreadableResultsAreCounted()
{
    if (!CreateWith("0\r\n2\r\n0\r\n934\r\nabc\r\n1502\r\n934\r\n"))
        return;
    TStatisticsForm* form = Open();
    QVERIFY(form);
    // A game with one unreadable time is left out whole, for both sides. The player's 934 beside
    // "abc" does not count, so the best time is 15.02 from the one game left, which the player
    // lost. The last row appears only when something was left out.
    CheckFigures(*form, {{"Games", "1", "1"},
                         {"Won", "0", "1"},
                         {"Lost", "1", "0"},
                         {"Tied", "0", "0"},
                         {"Best time", "15.02", "9.34"},
                         {"Median time", "15.02", "9.34"},
                         {"Mean time", "15.02", "9.34"},
                         {"Current winning streak", "0", "1"},
                         {"Longest winning streak", "0", "1"},
                         {"Results left out, not numbers", "1", "1"}});
    // Unlike the score panel, which shows an error for such a value, the statistics count it and
    // raise no message.
    QVERIFY(harness->messages.empty());
}

BOARD_TEST_MAIN(StatisticsViewTest)
#include "tst_statistics_view.moc"
