// What a board sends, read strictly: whole messages one after the other, and nothing else.
#pragma once

#include "classes/SysUtils.h"
#include "puzzle/Grid.h"

#include <cstddef>
#include <cstdint>

enum class TPieceKind {
    Pattern,    // 25 marks, X or O
    Replay,     // PLAYAGAIN
    Finish,     // DO and the time in hundredths, as IntToStr writes it
    Unfinished, // the front of a message whose rest has not come yet
    Invalid,    // bytes that no board sends
};

struct TPiece {
    TPieceKind Kind;
    // The bytes the message takes at the front of the text.
    std::size_t Length = 0;
    TMask Lit = 0;
    std::int32_t Hundredths = 0;
};

// The message at the front of text, which must not be empty. A finish has no end of its own:
// it ends where another message starts, or where text ends.
TPiece FirstMessage(const String& text);
