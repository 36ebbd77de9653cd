// The colours by which the score panel, and the statistics after it, mark the faster of a game.
#pragma once

#include "forms/Graphics.h"
#include "records/ScoreRows.h"

constexpr TColor FasterColor = clAqua;
constexpr TColor SlowerColor = clWhite;
constexpr TColor TieColor = clLime;

struct TRowColors {
    TColor Loc;
    TColor Away;
};

constexpr TRowColors RowColors(TFasterSide faster)
{
    switch (faster) {
    case TFasterSide::Local:
        return {FasterColor, SlowerColor};
    case TFasterSide::Away:
        return {SlowerColor, FasterColor};
    case TFasterSide::Neither:
        break;
    }
    return {TieColor, TieColor};
}
