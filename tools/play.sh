#!/usr/bin/env bash
# Installs what LumaDuel needs, builds it and starts it; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}"
build_lumaduel
exec build/game/lumaduel "$@"
