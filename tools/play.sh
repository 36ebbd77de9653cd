#!/usr/bin/env bash
# Installs what LumaDuel needs, builds the program and its practice partner into build-play/
# and starts it for a player (start_lumaduel in tools/packages.sh); arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${PLAY_PACKAGES[@]}"
# A build directory of its own without the tests, so playing builds nothing else, and a later
# tools/test.sh neither inherits this configuration nor relinks the program given the port.
cmake -S . -B build-play -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMADUEL_WERROR=ON -DBUILD_TESTING=OFF
cmake --build build-play --parallel "$(parallel_jobs)" --target lumaduel lumaduel-partner
start_lumaduel build-play/game/lumaduel "$@"
