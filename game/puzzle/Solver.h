// The solver: every set of presses that turns a pattern dark, and the fewest presses it needs.
#pragma once

#include "puzzle/Grid.h"

#include <array>
#include <optional>

// What a set of presses does to an all-dark grid: each press flips its cells.
TMask PressedMask(TMask presses);

// The four sets of presses that solve a solvable pattern. They differ by the presses of the
// two parity masks, which change nothing, and no other set solves it.
struct TSolutions {
    std::array<TMask, 4> Presses;
    // The smallest number of presses among the four.
    int Fewest;
};

// The solutions of a pattern, or nothing when it cannot be solved.
std::optional<TSolutions> Solve(TMask lit);

// The fewest presses that turn the pattern dark, or nothing when it cannot be solved.
std::optional<int> FewestPresses(TMask lit);
