#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer into build-fuzz/ and fuzzes each one for a
# bounded time (FUZZ_SECONDS, 60 by default), all at once. An input that breaks a property is
# saved in fuzz/corpus/<target>/findings/ and the script fails; commit it with the fix, and every
# test run replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"

seconds=${FUZZ_SECONDS:-60}

CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
    -DLUMADUEL_FUZZ=ON -DLUMADUEL_WERROR=ON -DBUILD_TESTING=OFF
# The targets are those fuzz/CMakeLists.txt names.
mapfile -t targets <build-fuzz/fuzz/targets.txt
cmake --build build-fuzz --parallel "$(parallel_jobs)" --target "${targets[@]}"

# The corpus each run grows and the history target's files stay in a folder of this run's own
# (in memory where there is /dev/shm, so the history file's fsync costs nothing).
work=$(mktemp -d -p "$([ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")")
trap 'rm -rf "$work"' EXIT
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

pids=()
for target in "${targets[@]}"; do
    corpus=fuzz/corpus/$target
    mkdir -p "$work/$target/corpus" "$work/$target/tmp"
    TMPDIR=$work/$target/tmp build-fuzz/fuzz/$target -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$corpus/findings/" \
        "$work/$target/corpus" "$corpus/seed" "$corpus/findings" >"$work/$target.log" 2>&1 &
    pids+=($!)
done

failed=()
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    if wait "${pids[$i]}"; then
        echo "$target: $(awk '/^stat::number_of_executed_units/ {print $2}' "$work/$target.log") inputs in ${seconds} s, no finding"
    else
        failed+=("$target")
        echo "$target: FAILED" >&2
        tail -n 60 "$work/$target.log" >&2
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing found inputs that break ${failed[*]}; they are in fuzz/corpus/<target>/findings/" >&2
    exit 1
fi
