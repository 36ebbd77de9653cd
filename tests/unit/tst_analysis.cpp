// The presses made on a puzzle against its fewest: what counts as a press, and which of the
// fewest-press solutions is the one shown.
#include "puzzle/SolveAnalysis.h"
#include "puzzle/Solver.h"

#include <QtTest>

#include <bit>
#include <random>
#include <vector>

namespace {

// What the presses do to a dark grid, worked out here from the grid's geometry alone.
TMask Flipped(const std::vector<int>& presses)
{
    // Cells toggle by XOR, so a cell flipped an even number of times ends dark and the order of
    // the presses does not matter. Index 7 is x 1, y 2 on this board of five by five. A press on
    // index 0 flips just (0, 0), (1, 0) and (0, 1), because the bounds check drops the two
    // neighbours off the grid.
    TMask lit = 0;
    for (const int i : presses) {
        const int x = i / BoardSize;
        const int y = i % BoardSize;
        for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            if (x + dx >= 0 && x + dx < BoardSize && y + dy >= 0 && y + dy < BoardSize)
                lit ^= CellBit(x + dx, y + dy);
    }
    return lit;
}

// Gives one press for each set bit, in rising index order: mask 0b101 gives {0, 2} and mask 0
// gives an empty list. A mask cannot hold a repeated press, so rows that need one build their list
// by hand or with Joined.
std::vector<int> CellsIn(TMask mask)
{
    std::vector<int> cells;
    for (int i = 0; i < CellCount; ++i)
        if (mask & (TMask(1) << i))
            cells.push_back(i);
    return cells;
}

// Takes the first list by value, so the caller's own list stays as it was. Repeats are kept rather
// than cancelled, which matters because the tests count list entries as presses made.
std::vector<int> Joined(std::vector<int> first, const std::vector<int>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// One press in the middle. Three rows below build their puzzle from it, so their fewest is 1
// however many presses the row makes.
const std::vector<int> Centre{CellIndex(2, 2)};

} // namespace

class AnalysisTest : public QObject {
    Q_OBJECT

private slots:
    void pressesAgainstTheFewest_data();
    void pressesAgainstTheFewest();
    void unsolvablePuzzleHasNoAnalysis();
    void tiedSolutionsGoToTheOneNearerThePresses();
    void anySolveMadeAtLeastTheFewest();
};

// Rows hold the puzzle, the presses made on it and the expected analysis. The presses of a new row
// must really solve its puzzle, since the test checks that before it calls AnalyseSolve.
void AnalysisTest::pressesAgainstTheFewest_data()
{
    QTest::addColumn<TMask>("puzzle");
    QTest::addColumn<std::vector<int>>("presses");
    QTest::addColumn<int>("made");
    QTest::addColumn<int>("fewest");
    QTest::addColumn<TMask>("best");

    const std::vector<int> corners{CellIndex(0, 0), CellIndex(4, 4)};
    QTest::newRow("solved in the fewest") << Flipped(corners) << corners << 2 << 2 << (CellBit(0, 0) | CellBit(4, 4));
    // The two presses on (1, 1) cancel and leave the grid as one press on (2, 2) would, so 3
    // presses were made where 1 is enough.
    const std::vector<int> backAndForth{CellIndex(1, 1), CellIndex(2, 2), CellIndex(1, 1)};
    QTest::newRow("a cell pressed twice counts twice") << Flipped(Centre) << backAndForth << 3 << 1 << CellBit(2, 2);
    // Pressing all the cells of ParityMaskA changes nothing on the grid, so toggling the centre in
    // that mask gives a longer set of presses with the same effect as the centre alone.
    const std::vector<int> otherSolution = CellsIn(ParityMaskA ^ CellBit(2, 2));
    QTest::newRow("another of the four solutions")
        << Flipped(Centre) << otherSolution << int(otherSolution.size()) << 1 << CellBit(2, 2);
    // The lists are joined, not combined by XOR, so a cell found in more than one of them is
    // pressed, and counted, more than once. The lights still come out as for the centre alone.
    const std::vector<int> quietAdded = Joined(CellsIn(ParityMaskB), Joined(Centre, CellsIn(ParityMaskA)));
    QTest::newRow("both quiet patterns' presses added")
        << Flipped(Centre) << quietAdded << int(quietAdded.size()) << 1 << CellBit(2, 2);
    // A dark puzzle needs no presses, so the fewest is 0 and the best is the empty mask, yet the
    // two presses that undo each other still count as made.
    QTest::newRow("a dark puzzle, one cell pressed twice")
        << TMask(0) << std::vector<int>{CellIndex(3, 1), CellIndex(3, 1)} << 2 << 0 << TMask(0);
}

void AnalysisTest::pressesAgainstTheFewest()
{
    QFETCH(TMask, puzzle);
    QFETCH(std::vector<int>, presses);
    QFETCH(int, made);
    QFETCH(int, fewest);
    QFETCH(TMask, best);

    // Each row's presses solve its puzzle.
    QCOMPARE(Flipped(presses), puzzle);
    const std::optional<TSolveAnalysis> analysis = AnalyseSolve(puzzle, presses);
    // QVERIFY leaves the function when it fails, so the lines below can dereference the optional.
    QVERIFY(analysis);
    QCOMPARE(analysis->Made, made);
    QCOMPARE(analysis->Fewest, fewest);
    QCOMPARE(analysis->Best, best);
    QCOMPARE(Flipped(CellsIn(analysis->Best)), puzzle);
    // The fewest must agree with FewestPresses as well as with the table. The -1 stands for no
    // answer and matches no row, so a missing value fails here.
    QCOMPARE(analysis->Fewest, FewestPresses(puzzle).value_or(-1));
}

// No set of presses leaves just a corner lit, so both calls must come back empty. The press handed
// to AnalyseSolve does not solve the puzzle either.
void AnalysisTest::unsolvablePuzzleHasNoAnalysis()
{
    QVERIFY(!AnalyseSolve(CellBit(0, 0), {CellIndex(0, 0)}));
    QVERIFY(!FewestSolution(CellBit(0, 0)));
}

void AnalysisTest::tiedSolutionsGoToTheOneNearerThePresses()
{
    // A puzzle whose fewest presses come in two ways; each way, pressed, is the one shown.
    int tied = 0;
    // Press sets are tried as bit masks over cells 0 to 11, starting at 1 because 0 is the dark
    // puzzle. The walk stops once ten tied puzzles are found.
    for (TMask presses = 1; presses < (TMask(1) << 12) && tied < 10; ++presses) {
        // Making the puzzle from presses guarantees that it can be solved, so Solve must return a
        // value.
        const TMask puzzle = Flipped(CellsIn(presses));
        const std::optional<TSolutions> solutions = Solve(puzzle);
        QVERIFY(solutions);
        std::vector<TMask> fewest;
        for (const TMask solution : solutions->Presses)
            if (std::popcount(solution) == solutions->Fewest)
                fewest.push_back(solution);
        // With a single shortest solution there is no choice to test.
        if (fewest.size() < 2)
            continue;
        ++tied;
        // Each tied solution is handed in as the presses made. It differs from itself in no cell,
        // so it must win over the others of the same length, whichever of them the solver lists
        // first.
        for (const TMask solution : fewest) {
            QCOMPARE(FewestSolution(puzzle, solution), solution);
            QCOMPARE(AnalyseSolve(puzzle, CellsIn(solution))->Best, solution);
        }
    }
    // Without this count the test would pass even if no tied puzzle had turned up and nothing had
    // been compared.
    QCOMPARE(tied, 10);
}

void AnalysisTest::anySolveMadeAtLeastTheFewest()
{
    // Random presses on random solvable puzzles, then the presses that finish each solve: the
    // count is never below the fewest, and what is shown always solves the puzzle.
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> cell(0, CellCount - 1);
    for (int round = 0; round < 2000; ++round) {
        // A puzzle comes from 0 to 5 presses and the player's opening from 0 to 9. Both may repeat
        // a cell or be empty.
        std::vector<int> start(std::size_t(cell(random) % 6));
        for (int& press : start)
            press = cell(random);
        const TMask puzzle = Flipped(start);
        std::vector<int> presses(std::size_t(cell(random) % 10));
        for (int& press : presses)
            press = cell(random);
        // The XOR leaves the lights still on after the random presses, and the shortest solution
        // of that remainder finishes the solve. Puzzle and opening both come from presses, so the
        // remainder is solvable too and the optional holds a value.
        presses = Joined(presses, CellsIn(*FewestSolution(puzzle ^ Flipped(presses))));
        QCOMPARE(Flipped(presses), puzzle);

        const std::optional<TSolveAnalysis> analysis = AnalyseSolve(puzzle, presses);
        QVERIFY(analysis);
        // Made is the length of the whole list, so random presses that undo each other count in
        // full.
        QCOMPARE(analysis->Made, int(presses.size()));
        QVERIFY(analysis->Made >= analysis->Fewest);
        QCOMPARE(analysis->Fewest, std::popcount(analysis->Best));
        QCOMPARE(analysis->Fewest, *FewestPresses(puzzle));
        QCOMPARE(Flipped(CellsIn(analysis->Best)), puzzle);
    }
}

// The tests need no application object, so this main creates none. The moc file is included after
// the class because Q_OBJECT is used in a source file rather than in a header.
QTEST_APPLESS_MAIN(AnalysisTest)
#include "tst_analysis.moc"
