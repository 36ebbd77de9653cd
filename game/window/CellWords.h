// The words a screen reader says for what a cell of either board shows.
#pragma once

#include "classes/UnicodeString.h"
#include "puzzle/SolveBoard.h"

// A cell's light.
UnicodeString LightText(bool lit);
// A cell of the solve board: its light, or "hidden" before the puzzle shows.
UnicodeString SolveCellText(TSolveCell cell);
