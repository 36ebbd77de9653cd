// Colours, pen styles, alignments and mouse buttons of the class library.
#pragma once

#include <cstdint>

// 0x00BBGGRR; a value with 0xFF in the top byte names a system colour instead.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clGray = 0x808080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clWindowText = 0xFF000008;
// The background of text and boxes in the palette: white in a light one.
constexpr TColor clWindow = 0xFF000005;

enum class TPenStyle { psSolid, psDot };
enum class TShapeType { stRectangle, stCircle };
enum class TAlignment { taLeftJustify, taCenter, taRightJustify };
enum class TAlign { alNone, alBottom, alRight };
enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum class TUDBtnType { btNext, btPrev };

// Modifier keys and mouse buttons held during a mouse event.
struct TShiftState {
    bool Shift = false;
    bool Alt = false;
    bool Ctrl = false;
    bool Left = false;
    bool Right = false;
    bool Middle = false;
};
