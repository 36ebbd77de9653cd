// The partner's difficulty levels and solving pace: ranges, puzzles even over their presses and
// drawn from a seed, times.
#include "partner/Strategy.h"
#include "puzzle/Solver.h"

#include <QtTest>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

Q_DECLARE_METATYPE(TLevel)

namespace {

// How many of a pattern's solutions have its fewest presses; more than one is a tie.
int FewestSolutionCount(const TSolutions& solutions)
{
    return int(std::count_if(solutions.Presses.begin(), solutions.Presses.end(),
                             [&](TMask presses) { return std::popcount(presses) == solutions.Fewest; }));
}

// Of all solvable patterns, how many need each count of presses, and how many of those tie.
struct TPatternCounts {
    std::array<int, CellCount + 1> Patterns{};
    std::array<int, CellCount + 1> Tied{};
};

// Counted over every pattern once, the first time a test asks (a few tenths of a second).
const TPatternCounts& PatternCounts()
{
    static const TPatternCounts counts = [] {
        TPatternCounts all;
        for (TMask lit = 0; lit <= AllCells; ++lit)
            if (const auto solutions = Solve(lit)) {
                ++all.Patterns[solutions->Fewest];
                all.Tied[solutions->Fewest] += FewestSolutionCount(*solutions) > 1;
            }
        return all;
    }();
    return counts;
}

// Puzzles drawn per level, and how far a share may lie from what it should be, in standard
// deviations of a binomial share over as many draws. A share lies beyond six by chance about
// once in 500 million; of the table's checks 23 can miss (no pattern of five presses or fewer
// has tied solutions, every one of 14 or 15 has), so with the seed given the table holds or
// fails for good, and with another random stream (another library, another seed) it fails by
// chance about once in 20 million runs. Faults lie far beyond: the draw by random presses put
// medium's 8 presses 15 deviations away and hard's 11 over 150, and a draw that favours tied
// puzzles puts hard's 11-press ones 29 away.
constexpr int Draws = 30000;
constexpr double Deviations = 6.0;

double Deviation(double share, int draws)
{
    return std::sqrt(share * (1.0 - share) / draws);
}

} // namespace

class LevelsTest : public QObject {
    Q_OBJECT

    // One row per level.
    void everyLevel();

private slots:
    void rangesFollowOneAnother();
    void puzzlesSpreadEvenlyOverTheirRange_data() { everyLevel(); }
    void puzzlesSpreadEvenlyOverTheirRange();
    void aSeedRepeatsPuzzlesAndTimes_data() { everyLevel(); }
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

void LevelsTest::everyLevel()
{
    QTest::addColumn<TLevel>("level");
    for (const TLevel level : Levels)
        QTest::newRow(LevelName(level)) << level;
}

void LevelsTest::puzzlesSpreadEvenlyOverTheirRange()
{
    QFETCH(TLevel, level);
    const TPressRange range = LevelRange(level);
    std::mt19937 random(7);
    std::vector<int> drawn(CellCount + 1, 0);
    std::vector<int> tied(CellCount + 1, 0);
    for (int i = 0; i < Draws; ++i) {
        const TMask puzzle = RandomPuzzle(level, random);
        QVERIFY((puzzle & ~AllCells) == 0);
        const auto solutions = Solve(puzzle);
        QVERIFY(solutions);
        const int fewest = solutions->Fewest;
        QVERIFY2(fewest >= range.Least && fewest <= range.Most, qPrintable(QString::number(fewest)));
        ++drawn[fewest];
        tied[fewest] += FewestSolutionCount(*solutions) > 1;
    }
    const int counts = range.Most - range.Least + 1;
    const double even = 1.0 / counts;
    for (int presses = range.Least; presses <= range.Most; ++presses) {
        // Each count of presses as often as every other: for easy, the 25 one-press puzzles a
        // sixth of the time, as each other count.
        const double share = double(drawn[presses]) / Draws;
        QVERIFY2(std::abs(share - even) <= Deviations * Deviation(even, Draws),
                 qPrintable(QString("%1 presses: %2 of the puzzles").arg(presses).arg(share)));
        // Each puzzle of that count as often as every other: the puzzles with several fewest
        // solutions come up in their share of all the count's patterns, neither more nor less.
        const TPatternCounts& all = PatternCounts();
        const double tiedShare = double(all.Tied[presses]) / all.Patterns[presses];
        const double drawnTiedShare = double(tied[presses]) / drawn[presses];
        QVERIFY2(std::abs(drawnTiedShare - tiedShare) <= Deviations * Deviation(tiedShare, drawn[presses]),
                 qPrintable(QString("%1 presses: %2 tied, of all patterns %3").arg(presses).arg(drawnTiedShare).arg(tiedShare)));
    }
}

void LevelsTest::aSeedRepeatsPuzzlesAndTimes()
{
    QFETCH(TLevel, level);
    const auto draw = [level](std::uint32_t seed) {
        std::mt19937 random(seed);
        std::vector<std::int64_t> drawn;
        for (int i = 0; i < 50; ++i) {
            drawn.push_back(RandomPuzzle(level, random));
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
