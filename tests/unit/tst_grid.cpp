// The solvability test: named patterns, and every one of the 2^25 patterns against presses.
#include "puzzle/Grid.h"
#include "support/Patterns.h"

#include <QtTest>

#include <algorithm>
#include <bit>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using Cell = std::pair<int, int>;

// Bit i becomes cell i, as 0 or 1, and bits from CellCount up are ignored. Bits 0b100001 light
// cells 0 and 5, which are (0, 0) and (1, 0).
TCells FromBits(std::uint32_t bits)
{
    TCells cells{};
    for (int i = 0; i < CellCount; ++i)
        cells[i] = (bits >> i) & 1;
    return cells;
}

// The cells a press of (x, y) flips, as bits by cell index.
std::uint32_t PressMask(int x, int y)
{
    std::uint32_t mask = 0;
    // The five cells are all different, so OR is enough within one press. XOR comes in later, when
    // presses are combined.
    for (const auto& [dx, dy] : {Cell{0, 0}, Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
        const int nx = x + dx;
        const int ny = y + dy;
        if (nx >= 0 && nx < BoardSize && ny >= 0 && ny < BoardSize)
            mask |= 1u << CellIndex(nx, ny);
    }
    return mask;
}

} // namespace

class GridTest : public QObject {
    Q_OBJECT

private slots:
    void namedPatterns_data();
    void namedPatterns();
    void leavesThePatternAlone();
    void agreesWithEveryCombinationOfPresses();
};

void GridTest::namedPatterns_data()
{
    QTest::addColumn<TCells>("cells");
    QTest::addColumn<bool>("solvable");

    // TCells{} is all zeros, the dark pattern, so the lit one has to be filled in.
    TCells all{};
    all.fill(1);
    QTest::newRow("all dark") << TCells{} << true;
    QTest::newRow("all lit") << all << true;
    QTest::newRow("one press at a corner") << Cells({{0, 0}, {1, 0}, {0, 1}}) << true;
    QTest::newRow("one press in the middle") << Cells({{2, 2}, {1, 2}, {3, 2}, {2, 1}, {2, 3}}) << true;
    QTest::newRow("top row") << Cells({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}) << false;
    QTest::newRow("left column") << Cells({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}) << false;

    // A single lit cell can be solved only at five places.
    const std::vector<Cell> solvableSingles{{1, 1}, {1, 3}, {2, 2}, {3, 1}, {3, 3}};
    for (int x = 0; x < BoardSize; ++x)
        for (int y = 0; y < BoardSize; ++y) {
            // True for 5 of the 25 cells, so the loop adds five solvable rows and twenty that are
            // not.
            const bool expected = std::find(solvableSingles.begin(), solvableSingles.end(), Cell{x, y}) !=
                                  solvableSingles.end();
            QTest::addRow("single cell (%d, %d)", x, y) << Cells({{x, y}}) << expected;
        }
}

void GridTest::namedPatterns()
{
    QFETCH(TCells, cells);
    QFETCH(bool, solvable);
    QCOMPARE(IsSolvablePattern(cells), solvable);
}

// The argument is a non-const copy, so a change made through a reference would show in the first
// comparison. The second call shows that the answer does not depend on an earlier one.
void GridTest::leavesThePatternAlone()
{
    const TCells cells = Cells({{0, 0}, {4, 4}, {2, 3}});
    TCells copy = cells;
    const bool first = IsSolvablePattern(copy);
    QCOMPARE(copy, cells);
    QCOMPARE(IsSolvablePattern(copy), first);
}

void GridTest::agreesWithEveryCombinationOfPresses()
{
    // Walk all 2^25 sets of presses in Gray-code order, one press toggled per step, and mark
    // every pattern they make.
    constexpr std::uint32_t patternCount = 1u << CellCount;
    // One bit for each pattern, about 4 MiB in the usual packed vector<bool>.
    std::vector<bool> reachable(patternCount);
    std::vector<std::uint32_t> presses;
    for (int i = 0; i < CellCount; ++i)
        presses.push_back(PressMask(i / BoardSize, i % BoardSize));
    std::uint32_t pattern = 0;
    // The empty set of presses makes the dark pattern. It is marked here because the walk starts
    // at step 1: countr_zero(0) is 32, past the end of the table.
    reachable[0] = true;
    for (std::uint32_t step = 1; step < patternCount; ++step) {
        // The number of trailing zero bits picks the press to toggle. Steps 1, 2, 3, 4 toggle
        // presses 0, 1, 0, 2, which visits the sets {0}, {0, 1}, {1}, {1, 2}. Steps stay below
        // 2^25, so the index never passes 24.
        pattern ^= presses[std::countr_zero(step)];
        reachable[pattern] = true;
    }

    std::uint32_t solvable = 0;
    for (std::uint32_t bits = 0; bits < patternCount; ++bits) {
        const bool answer = IsSolvablePattern(FromBits(bits));
        // The first disagreement ends the test and names the pattern in hexadecimal, its lowest
        // bit being cell 0.
        if (answer != reachable[bits])
            QFAIL(qPrintable(QString("pattern %1: test says %2").arg(bits, 7, 16, QChar('0')).arg(answer)));
        solvable += answer;
    }
    // Four sets of presses lead to each pattern that can be made, so a quarter of them are
    // solvable: 33554432 / 4 = 8388608.
    QCOMPARE(solvable, patternCount / 4);
}

QTEST_APPLESS_MAIN(GridTest)
#include "tst_grid.moc"
