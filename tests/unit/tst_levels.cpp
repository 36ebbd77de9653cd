// The partner's difficulty levels and solving pace: ranges, puzzles drawn from a seed, times.
#include "partner/Strategy.h"
#include "puzzle/Solver.h"

#include <QtTest>

#include <algorithm>
#include <vector>

Q_DECLARE_METATYPE(TLevel)

class LevelsTest : public QObject {
    Q_OBJECT

private slots:
    void rangesFollowOneAnother();
    void puzzlesLieInTheirRange_data();
    void puzzlesLieInTheirRange();
    void aSeedRepeatsPuzzlesAndTimes();
    void timesGrowWithPressesAndPace();
};

void LevelsTest::rangesFollowOneAnother()
{
    // From one press to the most any pattern needs, each level taking up where the last ended.
    int next = 1;
    for (const TLevel level : {TLevel::Easy, TLevel::Medium, TLevel::Hard}) {
        const TPressRange range = LevelRange(level);
        QCOMPARE(range.Least, next);
        QVERIFY(range.Most >= range.Least);
        next = range.Most + 1;
        QCOMPARE(LevelNamed(LevelName(level)), std::optional<TLevel>(level));
    }
    QCOMPARE(next, 16);
    QCOMPARE(FewestPresses(AllCells), std::optional<int>(15));
    QCOMPARE(LevelNamed("Easy"), std::nullopt);
    QCOMPARE(LevelNamed(""), std::nullopt);
}

void LevelsTest::puzzlesLieInTheirRange_data()
{
    QTest::addColumn<TLevel>("level");
    QTest::newRow("easy") << TLevel::Easy;
    QTest::newRow("medium") << TLevel::Medium;
    QTest::newRow("hard") << TLevel::Hard;
}

void LevelsTest::puzzlesLieInTheirRange()
{
    QFETCH(TLevel, level);
    const TPressRange range = LevelRange(level);
    std::mt19937 random(7);
    std::vector<int> seen(CellCount + 1, 0);
    for (int i = 0; i < 2000; ++i) {
        const TMask puzzle = RandomPuzzle(level, random);
        QVERIFY((puzzle & ~AllCells) == 0);
        const auto fewest = FewestPresses(puzzle);
        QVERIFY(fewest);
        QVERIFY2(*fewest >= range.Least && *fewest <= range.Most, qPrintable(QString::number(*fewest)));
        ++seen[*fewest];
    }
    // Every count of presses in the range comes up.
    for (int presses = range.Least; presses <= range.Most; ++presses)
        QVERIFY2(seen[presses] > 0, qPrintable(QString("%1 presses never drawn").arg(presses)));
}

void LevelsTest::aSeedRepeatsPuzzlesAndTimes()
{
    const auto draw = [](std::uint32_t seed) {
        std::mt19937 random(seed);
        std::vector<std::int64_t> drawn;
        for (int i = 0; i < 50; ++i) {
            drawn.push_back(RandomPuzzle(TLevel::Medium, random));
            drawn.push_back(SolveHundredths(8, 1.0, random));
        }
        return drawn;
    };
    QVERIFY(draw(42) == draw(42));
    QVERIFY(draw(42) != draw(43));
}

void LevelsTest::timesGrowWithPressesAndPace()
{
    const auto sorted = [](int fewest, double pace) {
        std::mt19937 random(1);
        std::vector<std::int32_t> times;
        for (int i = 0; i < 501; ++i)
            times.push_back(SolveHundredths(fewest, pace, random));
        std::sort(times.begin(), times.end());
        return times;
    };
    const auto median = [&](int fewest, double pace) { return sorted(fewest, pace)[250]; };
    // Spread, as a person's times have.
    QVERIFY(sorted(7, 1.0).front() * 3 / 2 < sorted(7, 1.0).back());
    // A steady player: a few seconds to look, then a second or two a press.
    QVERIFY(median(1, 1.0) >= 300 && median(1, 1.0) <= 600);
    QVERIFY(median(15, 1.0) >= 2000 && median(15, 1.0) <= 3500);
    for (int fewest = 1; fewest < 15; ++fewest)
        QVERIFY(median(fewest, 1.0) < median(fewest + 1, 1.0));
    QVERIFY(std::abs(median(7, 0.5) * 2 - median(7, 1.0)) <= 2);
    std::mt19937 random(1);
    QCOMPARE(SolveHundredths(15, 0.0, random), 0);
    for (int i = 0; i < 1000; ++i)
        QVERIFY(SolveHundredths(15, MostPace, random) < 24 * 60 * 60 * 100);
}

QTEST_APPLESS_MAIN(LevelsTest)
#include "tst_levels.moc"
