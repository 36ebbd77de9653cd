#!/usr/bin/env bash
# The partner's memory and CPU per game: two partners play GAMES games (default 1000) at a fast
# pace, and each one's peak resident memory and CPU time are printed per game.
set -euo pipefail
cd "$(dirname "$0")/.."
games=${1:-1000}
partner=build/game/lumaduel-partner
[ -x "$partner" ] || { echo "build first: tools/test.sh or cmake --build build" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
fast=(--pace 0.0005 --level hard)

/usr/bin/time -f "%M %U %S" -o "$work/listener.time" \
    "$partner" --listen 127.0.0.1:0 --seed 1 "${fast[@]}" >"$work/listener.out" 2>"$work/listener.err" &
for _ in $(seq 100); do
    grep -q "waiting for a board" "$work/listener.err" 2>/dev/null && break
    sleep 0.05
done
address=$(sed -n 's/.*waiting for a board on //p' "$work/listener.err")
start=$(date +%s.%N)
/usr/bin/time -f "%M %U %S" -o "$work/connector.time" \
    "$partner" --connect "$address" --games "$games" --seed 2 "${fast[@]}" >"$work/connector.out"
wait
end=$(date +%s.%N)

printf '%-10s %8s %12s %14s %14s\n' partner games "peak RSS KiB" "CPU ms total" "CPU us / game"
for side in listener connector; do
    read -r rss user system <"$work/$side.time"
    played=$(wc -l <"$work/$side.out")
    awk -v side="$side" -v games="$played" -v rss="$rss" -v cpu="$user + $system" 'BEGIN {
        split(cpu, parts, " + "); total = (parts[1] + parts[2]) * 1000;
        printf "%-10s %8d %12d %14.0f %14.1f\n", side, games, rss, total, total * 1000 / games }'
done
awk -v s="$start" -v e="$end" -v g="$games" 'BEGIN { printf "wall time %.2f s for %d games (%.1f ms a game, pace included)\n", e - s, g, (e - s) * 1000 / g }'
