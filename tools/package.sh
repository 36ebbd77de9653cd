#!/usr/bin/env bash
# Installs what building the Debian packages needs and builds them:
# build-package/lumaduel_<version>_amd64.deb and build-package/twinkler_<version>_amd64.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
package_lumaduel
ls build-package/lumaduel_*_amd64.deb build-package/twinkler_*_amd64.deb
