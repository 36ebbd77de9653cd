#!/usr/bin/env bash
# Installs what the build and the tests need, builds everything (the benchmarks too, which it
# does not run) and runs every test headless. The tests that need an X server start and stop
# their own Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
build_lumaduel -DLUMADUEL_BENCH=ON
run_tests build "$(parallel_jobs)" "$@"
