// Grids as masks, and the solvability test on them.
#include "Grid.h"

#include <bit>
#include <cstring>

TMask MaskOf(const TCells& cells)
{
    // Eight cells at a time: the multiplication gathers the low bit of each of eight bytes into
    // its top byte, byte i to bit i, without carries between them.
    static_assert(std::endian::native == std::endian::little);
    constexpr std::uint64_t LowBits = 0x0101010101010101;
    constexpr std::uint64_t Gather = 0x0102040810204080;
    constexpr int Bytes = 8;
    TMask lit = 0;
    int i = 0;
    for (; i + Bytes <= CellCount; i += Bytes) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, cells.data() + i, Bytes);
        lit |= TMask(((eight & LowBits) * Gather) >> 56) << i;
    }
    for (; i < CellCount; ++i)
        lit |= TMask(cells[i] & 1) << i;
    return lit;
}

TCells CellsOf(TMask lit)
{
    TCells cells{};
    for (int i = 0; i < CellCount; ++i)
        cells[i] = (lit >> i) & 1;
    return cells;
}

bool IsSolvablePattern(const TCells& cells)
{
    return IsSolvableMask(MaskOf(cells));
}
