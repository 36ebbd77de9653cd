#!/usr/bin/env bash
# Installs what the build and the tests need, builds everything (the benchmarks too, which it
# does not run) and runs every test headless. The tests that need an X server start and stop
# their own Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
build_lumaduel -DLUMADUEL_BENCH=ON
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
# Copies started by the tests never reach an Avahi daemon of this machine's own (and so never
# announce themselves on its network); the tests that need one start their own, in network
# namespaces, and name its bus themselves.
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$runtime/no-system-bus
XDG_RUNTIME_DIR=$runtime ctest --test-dir build --output-on-failure --parallel "$(parallel_jobs)" "$@"
