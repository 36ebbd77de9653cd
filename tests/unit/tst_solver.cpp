// The solver and the solvability test on masks, against every combination of presses.
#include "puzzle/Solver.h"

#include <QtTest>

#include <algorithm>
#include <bit>
#include <vector>

namespace {

// Checks the puzzle solver on single patterns and then on the whole space of 2^25 patterns.
// Patterns and sets of presses are both bit masks with one bit a cell, and pressing a set XORs
// together the cells that each press flips. The flips are worked out here apart from the solver,
// so an error in its own masks shows up as a mismatch. The named patterns give quick cases with
// known answers, and the last test compares the solver with a table built by trying each set of
// presses.
constexpr std::uint32_t PatternCount = std::uint32_t(1) << CellCount;

// The cells a press of cell i flips, worked out here from the grid's geometry alone.
std::uint32_t PressOf(int i)
{
    // Undoes the numbering index = x * BoardSize + y: cell 8 is x = 1, y = 3.
    const int x = i / BoardSize;
    const int y = i % BoardSize;
    std::uint32_t mask = 0;
    // The bounds test keeps a press at the edge from wrapping: from cell 4, at (0, 4), a step to y
    // = 5 would otherwise give index 5, which is cell (1, 0). A corner press flips three cells, a
    // middle one five.
    for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        if (x + dx >= 0 && x + dx < BoardSize && y + dy >= 0 && y + dy < BoardSize)
            mask |= 1u << CellIndex(x + dx, y + dy);
    return mask;
}

TMask Cells(std::initializer_list<std::pair<int, int>> lit)
{
    TMask mask = 0;
    for (const auto& [x, y] : lit)
        mask |= CellBit(x, y);
    return mask;
}

} // namespace

class SolverTest : public QObject {
    Q_OBJECT

private slots:
    void namedPatterns_data();
    void namedPatterns();
    void masksAndCellsAgree();
    void parityMasksChangeNothing();
    void agreesWithEveryCombinationOfPresses();
};

void SolverTest::namedPatterns_data()
{
    QTest::addColumn<TMask>("lit");
    QTest::addColumn<int>("fewest"); // -1: cannot be solved

    QTest::newRow("all dark") << TMask(0) << 0;
    QTest::newRow("one press at a corner") << Cells({{0, 0}, {1, 0}, {0, 1}}) << 1;
    QTest::newRow("one press in the middle") << Cells({{2, 2}, {1, 2}, {3, 2}, {2, 1}, {2, 3}}) << 1;
    // The two corners' flips share no cell, so six cells are lit.
    QTest::newRow("presses at two corners") << (PressOf(CellIndex(0, 0)) ^ PressOf(CellIndex(4, 4))) << 2;
    QTest::newRow("all lit") << AllCells << 15;
    QTest::newRow("single corner") << Cells({{0, 0}}) << -1;
    QTest::newRow("top row") << Cells({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}) << -1;
    QTest::newRow("single centre") << Cells({{2, 2}}) << 11;
}

void SolverTest::namedPatterns()
{
    QFETCH(TMask, lit);
    QFETCH(int, fewest);
    const auto solutions = Solve(lit);
    QCOMPARE(IsSolvableMask(lit), fewest >= 0);
    QCOMPARE(solutions.has_value(), fewest >= 0);
    QCOMPARE(FewestPresses(lit).value_or(-1), fewest);
    // Without a solution there are no presses to check, and reading through the empty optional
    // would be undefined.
    if (!solutions)
        return;
    // Each set offered must produce the pattern, not just the shortest one.
    for (const TMask presses : solutions->Presses)
        QCOMPARE(PressedMask(presses), lit);
    QCOMPARE(solutions->Fewest, fewest);
}

void SolverTest::masksAndCellsAgree()
{
    TCells cells{};
    cells[CellIndex(0, 0)] = 1;
    cells[CellIndex(4, 4)] = 1;
    cells[CellIndex(1, 3)] = 1;
    const TMask mask = MaskOf(cells);
    QCOMPARE(mask, CellBit(0, 0) | CellBit(4, 4) | CellBit(1, 3));
    // The same mask with its bits written out, which pins the numbering: (4, 4) is bit 24 and (1,
    // 3) is bit 1 * 5 + 3 = 8.
    QCOMPARE(mask, TMask(1u << 0 | 1u << 24 | 1u << 8));
    QVERIFY(CellsOf(mask) == cells);
    QCOMPARE(IsSolvablePattern(cells), IsSolvableMask(mask));
}

void SolverTest::parityMasksChangeNothing()
{
    // Two different non-empty sets that flip nothing, together with their XOR and the empty set,
    // make four ways to leave the board as it is. Adding each to one solution gives the four
    // solutions that the next test counts on.
    QVERIFY(ParityMaskA != 0);
    QVERIFY(ParityMaskB != 0);
    QVERIFY(ParityMaskA != ParityMaskB);
    QCOMPARE(PressedMask(ParityMaskA), TMask(0));
    QCOMPARE(PressedMask(ParityMaskB), TMask(0));
}

void SolverTest::agreesWithEveryCombinationOfPresses()
{
    // Walk all 2^25 sets of presses in Gray-code order, one press apart, noting for every
    // pattern reached the fewest presses that reach it; each set must be one of the four the
    // solver gives for its pattern.
    constexpr std::uint8_t NotReached = 0xFF;
    // One byte for each pattern, 32 MiB a table. A set has at most 25 presses, so 0xFF cannot be
    // mistaken for a count.
    std::vector<std::uint8_t> fewest(PatternCount, NotReached);
    std::vector<std::uint8_t> ways(PatternCount, 0);
    std::uint32_t presses = 0;
    std::uint32_t lit = 0;
    // The empty set reaches the dark board. It is entered by hand because the walk starts at step
    // 1.
    fewest[0] = 0;
    ways[0] = 1;
    int misses = 0;
    for (std::uint32_t step = 1; step < PatternCount; ++step) {
        // The lowest set bit of the step number names the one cell to toggle: steps 1, 2, 3 toggle
        // cells 0, 1, 0, giving the sets 1, 3, 2. The pattern can then be updated with a single
        // XOR.
        const int cell = std::countr_zero(step);
        presses ^= 1u << cell;
        lit ^= PressOf(cell);
        fewest[lit] = std::min<std::uint8_t>(fewest[lit], std::uint8_t(std::popcount(presses)));
        ++ways[lit];
        const auto solutions = Solve(lit);
        if (!solutions || std::find(solutions->Presses.begin(), solutions->Presses.end(), presses) ==
                              solutions->Presses.end())
            ++misses;
    }
    QCOMPARE(misses, 0);

    std::uint32_t solvable = 0;
    int wrongTest = 0, wrongFewest = 0, wrongCount = 0;
    for (std::uint32_t pattern = 0; pattern < PatternCount; ++pattern) {
        const bool reached = fewest[pattern] != NotReached;
        solvable += reached;
        wrongTest += IsSolvableMask(pattern) != reached;
        // An unsolvable pattern yields NotReached on both sides, so this also checks that no count
        // is given for it.
        wrongFewest += FewestPresses(pattern).value_or(NotReached) != fewest[pattern];
        wrongCount += reached && ways[pattern] != 4;
    }
    QCOMPARE(wrongTest, 0);
    QCOMPARE(wrongFewest, 0);
    // Each solvable pattern is reached by exactly four sets, so the solver's four are all.
    QCOMPARE(wrongCount, 0);
    // 2^25 sets shared out four to a pattern leave 2^23 = 8388608 solvable patterns.
    QCOMPARE(solvable, PatternCount / 4);
}

QTEST_APPLESS_MAIN(SolverTest)
#include "tst_solver.moc"
