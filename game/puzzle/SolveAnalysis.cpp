// The presses made on a puzzle against its fewest-press solution.
#include "SolveAnalysis.h"

#include "Solver.h"

#include <bit>

TMask NetPresses(const std::vector<int>& presses)
{
    TMask net = 0;
    // Exclusive or cancels repeats in pairs: presses 3, 7, 3 leave only cell 7. Each index must
    // lie in 0..24.
    for (const int cell : presses)
        net ^= TMask(1) << cell;
    return net;
}

std::optional<TMask> FewestSolution(TMask lit, TMask near)
{
    const std::optional<TSolutions> solutions = Solve(lit);
    if (!solutions)
        return std::nullopt;
    std::optional<TMask> best;
    // The candidates all have the same number of presses, so fewer differing cells means more
    // shared ones. At equal distance the earlier in Solve's order stays, as the comparison is
    // strict.
    for (const TMask presses : solutions->Presses)
        if (std::popcount(presses) == solutions->Fewest &&
            (!best || std::popcount(presses ^ near) < std::popcount(*best ^ near)))
            best = presses;
    return best;
}

std::optional<TSolveAnalysis> AnalyseSolve(TMask puzzle, const std::vector<int>& presses)
{
    const std::optional<TMask> best = FewestSolution(puzzle, NetPresses(presses));
    if (!best)
        return std::nullopt;
    return TSolveAnalysis{int(presses.size()), std::popcount(*best), *best};
}
