// Micro-benchmark of the message splitter: one receive's text cut into whole messages, the way
// the board's data handler cuts it. bench.py reports it per byte received.
#include "net/Messages.h"

#include <benchmark/benchmark.h>

#include <cstddef>

namespace {

void Split(benchmark::State& state, const String& received)
{
    for (auto _ : state) {
        String rest = received;
        std::size_t messages = 0;
        while (!rest.empty()) {
            const String T = rest.substr(0, MessageLength(rest));
            rest.erase(0, T.size());
            benchmark::DoNotOptimize(T.data());
            ++messages;
        }
        benchmark::DoNotOptimize(messages);
    }
    state.counters["bytes"] = double(received.size());
}

// A pattern, a finish and a replay request that arrived together.
void SplitterCoalesced(benchmark::State& state)
{
    Split(state, "XOOOOOOOOOOOXOOOOOOOOOOOODO1205PLAYAGAIN");
}
BENCHMARK(SplitterCoalesced);

// A full receive of bytes that start no message, as a flood brings them.
void SplitterFlood(benchmark::State& state)
{
    Split(state, String(50, 'z'));
}
BENCHMARK(SplitterFlood);

} // namespace
