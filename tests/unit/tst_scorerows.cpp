// Score rows: the result each row shows at a scroll position, the faster side, the scroll range.
#include "records/ScoreRows.h"

#include <QtTest>

#include <cstdint>
#include <limits>

// Checks which result a score row shows, which of two times is faster and how far down the rows
// can scroll. Each _data function fills a table, and Qt Test runs the test of the matching name
// once for each row of it. The results are counted as a flat list with two items a game, and a row
// number together with a scroll position picks one item. The last test joins the two calculations:
// it takes the lowest position and checks what the rows show from there up to 0.
constexpr int NoItem = -1;

class ScoreRowsTest : public QObject {
    Q_OBJECT

private slots:
    void fasterSide_data();
    void fasterSide();
    void itemOfRow_data();
    void itemOfRow();
    void lowestPosition_data();
    void lowestPosition();
    void everyPositionInRangeShowsTheNewestOrTheOldest_data();
    void everyPositionInRangeShowsTheNewestOrTheOldest();
};

void ScoreRowsTest::fasterSide_data()
{
    QTest::addColumn<int>("local");
    QTest::addColumn<int>("away");
    QTest::addColumn<int>("faster");
    // The sides travel through the table as ints, so fasterSide casts the function's answer the
    // same way before it compares.
    const int localSide = int(TFasterSide::Local), awaySide = int(TFasterSide::Away);
    QTest::newRow("won") << 934 << 1502 << localSide;
    QTest::newRow("lost") << 1502 << 934 << awaySide;
    QTest::newRow("tie") << 1205 << 1205 << int(TFasterSide::Neither);
    QTest::newRow("by one hundredth") << 1204 << 1205 << localSide;
    QTest::newRow("a negative time is lower") << -7 << 0 << localSide;
    // The difference of these two does not fit 32 bits: it would wrap to -1 and name the local
    // side. The times have to be compared, not subtracted.
    QTest::newRow("32-bit extremes") << std::numeric_limits<std::int32_t>::max()
                                     << std::numeric_limits<std::int32_t>::min() << awaySide;
}

void ScoreRowsTest::fasterSide()
{
    QFETCH(int, local);
    QFETCH(int, away);
    QFETCH(int, faster);
    QCOMPARE(int(FasterSide(local, away)), faster);
}

void ScoreRowsTest::itemOfRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("games");
    QTest::addColumn<int>("item");
    // Two results a game, the newest first; each step of the position down is one result.
    QTest::newRow("first row, newest game") << 0 << 0 << 3 << 0;
    // Each row moves on by one game, so row 2 shows item 2 * 2 - 0 = 4. Three games have items 0
    // to 5, which is why row 3, at item 6, is empty.
    QTest::newRow("third row") << 2 << 0 << 3 << 4;
    QTest::newRow("past the last game") << 3 << 0 << 3 << NoItem;
    QTest::newRow("no games") << 0 << 0 << 0 << NoItem;
    QTest::newRow("scrolled one game down") << 0 << -2 << 31 << 2;
    // 2 * 29 + 2 = 60, the first of the oldest game's two items, 60 and 61.
    QTest::newRow("scrolled down, last row shows the oldest") << 29 << -2 << 31 << 60;
    QTest::newRow("last row of thirty games") << 29 << 0 << 30 << 58;
    QTest::newRow("last row of twenty-nine games") << 29 << 0 << 29 << NoItem;
    QTest::newRow("odd position lands on an opponent's time") << 0 << -1 << 2 << 1;
    QTest::newRow("odd position, the last result") << 1 << -1 << 2 << 3;
    // Row 2 asks for item 4 + 1 = 5, but two games end at item 3.
    QTest::newRow("odd position past the results") << 2 << -1 << 2 << NoItem;
    // 58 + 32768 = 32826 is more than a signed 16-bit number holds, so the item needs a wider type
    // than the position.
    QTest::newRow("lowest 16-bit position") << 29 << -32768 << 16500 << 32826;
}

void ScoreRowsTest::itemOfRow()
{
    QFETCH(int, row);
    QFETCH(int, position);
    QFETCH(int, games);
    QFETCH(int, item);
    // Items start at 0, so -1 can stand for an empty row.
    QCOMPARE(ScoreItemOfRow(row, std::int16_t(position), games).value_or(NoItem), item);
}

void ScoreRowsTest::lowestPosition_data()
{
    QTest::addColumn<int>("games");
    QTest::addColumn<int>("lowest");
    QTest::newRow("no games") << 0 << 0;
    QTest::newRow("three games") << 3 << 0;
    QTest::newRow("thirty games fit") << 30 << 0;
    QTest::newRow("thirty-one games") << 31 << -2;
    // 70 games do not fit in the 30 rows, and each takes two steps: -140.
    QTest::newRow("a hundred games") << 100 << -140;
    // 16384 games do not fit, which takes 32768 steps, the lowest signed 16-bit value. One game
    // more would need -32770.
    QTest::newRow("last position the 16 bits hold") << 16414 << -32768;
    QTest::newRow("one game past it: clamped") << 16415 << -32768;
    QTest::newRow("far past it: clamped") << 1'000'000 << -32768;
    // Twice this count overflows 32 bits, so the limit must take effect before such a product is
    // formed, or the product must be wider.
    QTest::newRow("most games a counter holds") << std::numeric_limits<std::int32_t>::max() << -32768;
    QTest::newRow("a negative count shows nothing to scroll") << -5 << 0;
}

void ScoreRowsTest::lowestPosition()
{
    QFETCH(int, games);
    QFETCH(int, lowest);
    QCOMPARE(int(LowestScorePosition(games, 30)), lowest);
}

void ScoreRowsTest::everyPositionInRangeShowsTheNewestOrTheOldest_data()
{
    QTest::addColumn<int>("games");
    for (const int games : {0, 1, 29, 30, 31, 57, 100})
        QTest::addRow("%d games", games) << games;
}

// At the highest position row 0 holds the newest game; at the lowest, the last row holds the
// oldest once there are more games than rows. No position in range shows a row past the end
// above a row that shows a game.
void ScoreRowsTest::everyPositionInRangeShowsTheNewestOrTheOldest()
{
    QFETCH(int, games);
    constexpr int rows = 30;
    const int lowest = LowestScorePosition(games, rows);
    QCOMPARE(ScoreItemOfRow(0, 0, games).value_or(NoItem), games > 0 ? 0 : NoItem);
    // The last row shows item 2 * 29 plus the 2 * (games - 30) steps scrolled, which is 2 * (games
    // - 1). With 31 games that is 58 + 2 = 60. With fewer than 30 games the last row is empty, so
    // the check is skipped.
    if (games > rows)
        QCOMPARE(ScoreItemOfRow(rows - 1, std::int16_t(lowest), games).value_or(NoItem), 2 * (games - 1));
    // Up to 30 games the lowest position is 0 and this runs once; 100 games give 141 positions,
    // the odd ones included.
    for (int position = lowest; position <= 0; ++position) {
        bool ended = false;
        for (int row = 0; row < rows; ++row) {
            const auto item = ScoreItemOfRow(row, std::int16_t(position), games);
            // After the first empty row, a filled one would mean a gap in the list.
            QVERIFY(!(item && ended));
            ended = ended || !item;
            if (item)
                QVERIFY(*item >= 0 && *item <= 2 * games - 1);
        }
    }
}

QTEST_APPLESS_MAIN(ScoreRowsTest)
#include "tst_scorerows.moc"
