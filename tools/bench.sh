#!/usr/bin/env bash
# Builds LumaDuel, its anchors and micro-benchmarks, and prints one table of LumaDuel's figures
# beside the anchors' under a private Xvfb. Arguments go to bench/bench.py (--rounds N, --seconds S).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
build_lumaduel -DLUMADUEL_BENCH=ON >&2
exec python3 bench/bench.py --build build "$@"
