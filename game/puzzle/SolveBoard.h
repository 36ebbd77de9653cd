// TSolveBoard: the opponent's puzzle on the bottom board, its lights as the presses leave them,
// and the presses made.
#pragma once

#include "puzzle/Grid.h"

#include <cstdint>
#include <vector>

// What a cell of the bottom board shows: nothing until solving starts, then its light.
enum class TSolveCell { Hidden, Dark, Lit };

class TSolveBoard {
public:
    // A received puzzle replaces the one before and stays hidden; its lights count from now.
    void Load(const TCells& puzzle);
    // Solving starts: the puzzle shows, with no press made yet.
    void Show();
    // A new game: the board is hidden again; the last puzzle and its lights stay until the
    // next one comes.
    void Hide();

    // Presses (x, y) under the toggle rule; returns the cells it flipped.
    TMask Press(int x, int y);

    bool Shown() const { return shown; }
    TSolveCell Cell(int x, int y) const;
    TMask Puzzle() const { return puzzle; }
    TMask Lit() const { return lit; }
    // The lights still lit; the puzzle is solved when none is.
    std::int32_t NumLit() const;
    // The cells pressed since solving started, in order, by cell index.
    const std::vector<int>& Presses() const { return presses; }

private:
    TMask puzzle = 0;
    TMask lit = 0;
    bool shown = false;
    std::vector<int> presses;
};
