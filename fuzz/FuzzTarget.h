// What every fuzz target shares: the entry point libFuzzer calls and the check of a property.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Runs one input; libFuzzer, or the replay driver in a normal build, calls it once per input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// A broken property ends the run at once, so that libFuzzer keeps the input as a finding and a
// replay fails its test.
inline void Require(bool holds, const char* property)
{
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

// Hands out the fuzzer's bytes front to back; past the end it gives zeros.
class TByteReader {
public:
    TByteReader(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    bool AtEnd() const { return position >= size; }
    std::uint8_t Byte() { return AtEnd() ? 0 : data[position++]; }
    std::uint32_t Word()
    {
        std::uint32_t word = 0;
        for (int i = 0; i < 4; ++i)
            word = word << 8 | Byte();
        return word;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};
