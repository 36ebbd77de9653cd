#!/usr/bin/env bash
# Builds LumaDuel, its anchors and micro-benchmarks, and prints one table of LumaDuel's figures
# beside the anchors' under a private Xvfb, then the practice partner's cost per game.
# Arguments go to bench/bench.py (--rounds N, --seconds S).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
# Only what the bench runs; the build directory is the one tools/test.sh uses.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMADUEL_BENCH=ON >&2
cmake --build build --parallel "$(parallel_jobs)" --target benchmarks >&2
python3 bench/bench.py --build build "$@"
# The practice partner's memory and CPU per game, over a thousand games against another one.
bench/partner_soak.sh
