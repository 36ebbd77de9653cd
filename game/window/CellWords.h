// The words a screen reader says for what a cell of either board shows.
#pragma once

#include "classes/SysUtils.h"
#include "puzzle/SolveBoard.h"

// A cell's light.
String LightText(bool lit);
// A cell of the solve board: its light, or "hidden" before the puzzle shows.
String SolveCellText(TSolveCell cell);
