// How a solve compares with the fewest presses that solve the same puzzle.
#pragma once

#include "puzzle/Grid.h"

#include <optional>
#include <vector>

struct TSolveAnalysis {
    // Every press the player made, a cell pressed twice counting twice: what the player did,
    // not what it came to.
    int Made;
    // The fewest presses that solve the puzzle.
    int Fewest;
    // The cells of a solution in that many presses; under the toggle rule the order of the
    // presses does not matter, so the cells are the whole of it.
    TMask Best;
};

// The cells pressed an odd number of times: the only presses that leave a mark on the grid.
TMask NetPresses(const std::vector<int>& presses);

// A solution of the pattern in the fewest presses, or nothing when it cannot be solved. A 5 x 5
// pattern has four solutions and two of them can tie for the fewest; then the one that
// shares more cells with near wins, so a player who solved it in the fewest sees their own.
std::optional<TMask> FewestSolution(TMask lit, TMask near = 0);

// The presses made on the puzzle (cell indices, in order) against the fewest, or nothing when
// the puzzle cannot be solved.
std::optional<TSolveAnalysis> AnalyseSolve(TMask puzzle, const std::vector<int>& presses);
