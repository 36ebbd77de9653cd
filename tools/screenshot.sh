#!/usr/bin/env bash
# Makes docs/screenshot.png: two real copies of LumaDuel under a private Xvfb, connected over
# loopback, each with a pattern sent and a solve under way, photographed side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build_lumaduel

program=$PWD/build/game/lumaduel
output=$PWD/docs/screenshot.png
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# The board is 329 × 536; two of them with a margin round each.
margin=12
width=$((2 * 329 + 3 * margin))
height=$((536 + 2 * margin))
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp -wr >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
until [ -s "$work/display" ]; do sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

# Two ports nobody listens on, above the kernel's range for outgoing connections.
free_port() {
    local port
    for port in $(shuf -i 61000-65000 -n 50); do
        if ! (exec 4<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then echo "$port"; return; fi
    done
    return 1
}
port_a=$(free_port)
port_b=$(free_port)

start_copy() { # name port: each copy in a working directory of its own
    mkdir "$work/$1"
    (cd "$work/$1" && exec "$program" --port "$2") >"$work/$1.log" 2>&1 &
    pids+=($!)
}
window_of() { # pid
    xdotool search --sync --onlyvisible --pid "$1" | head -n 1
}
start_copy a "$port_a"
a=$(window_of "${pids[-1]}")
start_copy b "$port_b"
b=$(window_of "${pids[-1]}")
xdotool windowmove --sync "$a" "$margin" "$margin"
xdotool windowmove --sync "$b" $((329 + 2 * margin)) "$margin"

click() { # window x y
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.2
}
top_cell() { # window column row
    click "$1" $((48 * $2 + 20)) $((48 * $3 + 20))
}
bottom_cell() { # window column row
    click "$1" $((48 * $2 + 20)) $((48 * $3 + 270))
}
plus() { # window column row: the lights one press makes, always solvable
    local window=$1 x=$2 y=$3
    top_cell "$window" "$x" "$y"
    top_cell "$window" $((x - 1)) "$y"
    top_cell "$window" $((x + 1)) "$y"
    top_cell "$window" "$x" $((y - 1))
    top_cell "$window" "$x" $((y + 1))
}

# B connects to A, A accepts.
click "$b" 136 498
xdotool type --delay 30 "127.0.0.1:$port_a"
click "$b" 285 498
sleep 1
click "$a" 285 468
sleep 0.5

# Each draws a pattern and sends it, then both start solving.
plus "$a" 2 2
click "$a" 280 124
plus "$b" 1 1
plus "$b" 3 3
click "$b" 280 124
sleep 0.5
click "$a" 280 212
click "$b" 280 212

# A is one press into B's puzzle; B is thinking.
bottom_cell "$a" 1 1
sleep 2.3

import -window root -depth 8 "$output"
echo "$output"
