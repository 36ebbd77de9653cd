#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/
# and runs the whole test suite under them; the first error a sanitizer finds fails its test.
# Arguments go to ctest (e.g. -L unit).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

# -O1 keeps the build and the run quick on a small machine and the reports readable.
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
    -DCMAKE_CXX_FLAGS="$sanitizers" -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DLUMADUEL_WERROR=ON
cmake --build build-sanitize --parallel "$(parallel_jobs)"

# The options reach every program the tests start, since those inherit the environment.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
# With no session bus named, libdbus forks to start one (its "autolaunch"), and it does so on
# Qt's D-Bus thread while the window's thread runs on. This AddressSanitizer's allocator is not
# safe across a fork beside running threads: the child can spin for ever on a lock another thread
# held, and such children, orphaned, starve the tests. The programs get a bus address that names
# no bus instead (/dev/null is no directory), so their connection fails at once, as it does
# without a bus, and nothing forks. The screen-reader tests name their own bus.
export DBUS_SESSION_BUS_ADDRESS="unix:path=/dev/null/no-session-bus"

# Programs under the sanitizers run several times slower: the system tests, which start real
# copies under Xvfb, run two at a time so that a loaded machine does not starve them.
run_tests build-sanitize "$(parallel_jobs)" -LE system "$@"
run_tests build-sanitize 2 -L system "$@"
