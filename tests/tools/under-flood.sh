#!/usr/bin/env bash
# Runs the whole suite repeatedly while loopback-flood.py floods loopback beside it.
#   tests/tools/under-flood.sh [--repeat N] [--parallel J] [--seconds S] [build-dir]
# As root, suite and flood run in a network namespace of their own, so the flood disturbs no
# other program on this machine; otherwise they share the machine's loopback.
set -euo pipefail
repeat=10 parallel=$(nproc) seconds=3600 build=build
while [ $# -gt 0 ]; do
    case "$1" in
    --repeat) repeat=$2; shift 2 ;;
    --parallel) parallel=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    *) build=$1; shift ;;
    esac
done
here=$(cd "$(dirname "$0")" && pwd)

if [ "$(id -u)" -eq 0 ] && [ -z "${LUMADUEL_FLOOD_NETNS:-}" ]; then
    exec env LUMADUEL_FLOOD_NETNS=1 unshare --net -- "$0" --repeat "$repeat" --parallel "$parallel" \
        --seconds "$seconds" "$build"
fi
if [ -n "${LUMADUEL_FLOOD_NETNS:-}" ]; then
    ip link set lo up
fi

runtime=$(mktemp -d)
chmod 700 "$runtime"
"$here/loopback-flood.py" --seconds "$seconds" &
flood=$!
stop() {
    kill "$flood" 2>/dev/null || true
    wait "$flood" 2>/dev/null || true
    rm -rf "$runtime"
}
trap stop EXIT
# Let the flood's listeners and first connections stand before the suite starts.
while [ "$(ss -Htan state listening src 127.0.16.0/24 | wc -l)" -lt 10 ]; do sleep 0.1; done
start=$(date +%s)
status=0
XDG_RUNTIME_DIR=$runtime ctest --test-dir "$build" --parallel "$parallel" --repeat "until-fail:$repeat" \
    --output-on-failure || status=$?
echo "under-flood: $repeat runs at --parallel $parallel: exit $status after $(($(date +%s) - start)) s;" \
    "$(ss -Htan src 127.0.16.0/24 | wc -l) flood sockets standing"
kill -0 "$flood" 2>/dev/null || { echo "under-flood: the flood had ended before the suite" >&2; status=1; }
stop
trap - EXIT
exit "$status"
