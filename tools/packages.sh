# Installs the Debian packages named as arguments that are not installed yet: as root
# directly, otherwise through sudo.
ensure_packages() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing ${missing[*]}" >&2
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

# What building LumaDuel needs.
BUILD_PACKAGES=(cmake make g++ qt6-base-dev fonts-liberation2 libbenchmark-dev)
# What the tests need besides: an X server, X input, screenshots, and Xlib to close a window.
TEST_PACKAGES=(xvfb xauth xdotool imagemagick x11-utils libx11-dev)

# Configures and builds into build/, using every core.
build_lumaduel() {
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build --parallel "$(nproc)"
}
