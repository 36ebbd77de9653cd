// The board window's geometry in client pixels: the window, every control, the two boards and
// the score panel, and the hit test of a board's cells.
#pragma once

#include "puzzle/Grid.h"

#include <optional>

struct TBounds {
    int Left, Top, Width, Height;
};

// The window's client area and its designed place on the screen.
constexpr int WindowClientWidth = 329;
constexpr int WindowClientHeight = 536;
constexpr int WindowLeft = 278;
constexpr int WindowTop = 187;

// The board cells: 40 pixels with an 8-pixel gap. The top board starts at the client area's
// corner, the bottom board this far down.
constexpr int CellPitch = 48;
constexpr int CellSize = 40;
constexpr int BottomBoardTop = 250;
// A board's width and height, from its first cell's edge to its last cell's.
constexpr int BoardSpan = CellPitch * (BoardSize - 1) + CellSize;
// A release this many pixels past a cell's edge within the pitch still lies on the cell.
constexpr int LargestRemainder = 40;

// The score panel takes the right edge of a window widened by its width.
constexpr int ScorePanelWidth = 128;
constexpr int StatusBarHeight = 24;

constexpr TBounds HostLabelBounds{8, 492, 25, 13};
constexpr TBounds AwayStatusLabelBounds{240, 152, 73, 33};
constexpr TBounds NumLitLabelBounds{240, 288, 3, 13};
constexpr TBounds Label1Bounds{240, 320, 51, 13};
constexpr TBounds LocTimeLabelBounds{240, 336, 3, 13};
constexpr TBounds Label3Bounds{240, 360, 83, 13};
constexpr TBounds AwayTimeLabelBounds{240, 376, 3, 13};
constexpr TBounds Shape1Bounds{240, 8, 49, 95};
constexpr TBounds NotSolvableImgBounds{232, 16, 65, 35};
constexpr TBounds SolvableImgBounds{232, 56, 65, 35};
constexpr TBounds ScoreBoxBounds{WindowClientWidth - ScorePanelWidth, 0, ScorePanelWidth,
                                 WindowClientHeight - StatusBarHeight};
constexpr TBounds StatusBar1Bounds{0, WindowClientHeight - StatusBarHeight, WindowClientWidth, StatusBarHeight};
constexpr TBounds bConnectBounds{248, 486, 75, 25};
constexpr TBounds bSendBounds{240, 112, 81, 25};
constexpr TBounds bAcceptBounds{248, 456, 75, 25};
constexpr TBounds bPlayAgainBounds{240, 240, 81, 25};
constexpr TBounds bStartSolveBounds{240, 200, 81, 25};
constexpr TBounds eHostBounds{40, 488, 193, 21};
constexpr TBounds bScoresBounds{296, 8, 25, 33};
constexpr TBounds UpDownScoresBounds{296, 48, 25, 33};

// The cell along one axis for an offset d from the board's edge: none for a negative offset,
// past the fifth cell, or in the gap after a cell beyond the pixel line next to it.
constexpr std::optional<int> CellAlong(int d)
{
    if (d < 0)
        return std::nullopt;
    const int q = d / CellPitch;
    const int r = d % CellPitch;
    if (q > BoardSize - 1 || r > LargestRemainder)
        return std::nullopt;
    return q;
}
