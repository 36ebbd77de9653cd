// The solver on masks: one set of presses from precomputed tables, the other three from it.
#include "Solver.h"

#include <algorithm>
#include <bit>

namespace {

// The press equations, one per cell: the presses that flip cell j (the same cells a press of
// j flips, since flipping is symmetric), and which lit cells of the pattern the equation sums.
struct TEquation {
    TMask Presses;
    TMask Lights;
};

// For each lit cell i, a set of presses such that, for every solvable pattern, the sum of the
// sets of its lit cells solves it. Gauss-Jordan elimination over the two-element field; the
// two unknowns without a pivot are left unpressed.
constexpr std::array<TMask, CellCount> PressesPerLight()
{
    std::array<TEquation, CellCount> rows{};
    for (int j = 0; j < CellCount; ++j)
        rows[j] = {PressFlips(j / BoardSize, j % BoardSize), TMask(1) << j};

    std::array<int, CellCount> pivotRow{};
    pivotRow.fill(-1);
    int next = 0;
    for (int column = 0; column < CellCount && next < CellCount; ++column) {
        int found = -1;
        for (int r = next; r < CellCount && found < 0; ++r)
            if (rows[r].Presses & (TMask(1) << column))
                found = r;
        if (found < 0)
            continue;
        const TEquation pivot = rows[found];
        rows[found] = rows[next];
        rows[next] = pivot;
        for (int r = 0; r < CellCount; ++r)
            if (r != next && (rows[r].Presses & (TMask(1) << column))) {
                rows[r].Presses ^= pivot.Presses;
                rows[r].Lights ^= pivot.Lights;
            }
        pivotRow[column] = next++;
    }

    std::array<TMask, CellCount> perLight{};
    for (int column = 0; column < CellCount; ++column) {
        if (pivotRow[column] < 0)
            continue;
        const TMask lights = rows[pivotRow[column]].Lights;
        for (int i = 0; i < CellCount; ++i)
            if (lights & (TMask(1) << i))
                perLight[i] |= TMask(1) << column;
    }
    return perLight;
}

constexpr std::array<TMask, CellCount> PerLight = PressesPerLight();

// The same sums for each byte of a mask at once, so a pattern takes four lookups.
constexpr int ByteCount = 4;
using TByteTables = std::array<std::array<TMask, 256>, ByteCount>;

constexpr TByteTables MakeByteTables()
{
    TByteTables tables{};
    for (int k = 0; k < ByteCount; ++k)
        for (int value = 0; value < 256; ++value)
            for (int bit = 0; bit < 8; ++bit) {
                const int cell = 8 * k + bit;
                if ((value & (1 << bit)) && cell < CellCount)
                    tables[k][value] ^= PerLight[cell];
            }
    return tables;
}

constexpr TByteTables ByteTables = MakeByteTables();

constexpr std::array<TMask, CellCount> MakePressTable()
{
    std::array<TMask, CellCount> presses{};
    for (int i = 0; i < CellCount; ++i)
        presses[i] = PressFlips(i / BoardSize, i % BoardSize);
    return presses;
}

constexpr std::array<TMask, CellCount> PressTable = MakePressTable();

} // namespace

TMask PressedMask(TMask presses)
{
    TMask lit = 0;
    for (; presses != 0; presses &= presses - 1)
        lit ^= PressTable[std::countr_zero(presses)];
    return lit;
}

std::optional<TSolutions> Solve(TMask lit)
{
    if (!IsSolvableMask(lit))
        return std::nullopt;
    const TMask first = ByteTables[0][lit & 0xFF] ^ ByteTables[1][(lit >> 8) & 0xFF] ^
                        ByteTables[2][(lit >> 16) & 0xFF] ^ ByteTables[3][(lit >> 24) & 0xFF];
    TSolutions solutions{{first, first ^ ParityMaskA, first ^ ParityMaskB, first ^ ParityMaskA ^ ParityMaskB}, 0};
    solutions.Fewest = CellCount;
    for (const TMask presses : solutions.Presses)
        solutions.Fewest = std::min(solutions.Fewest, std::popcount(presses));
    return solutions;
}

std::optional<int> FewestPresses(TMask lit)
{
    const auto solutions = Solve(lit);
    if (!solutions)
        return std::nullopt;
    return solutions->Fewest;
}
