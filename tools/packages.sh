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

# What building and running LumaDuel needs (libqt6svg6 draws the window's icon).
BUILD_PACKAGES=(cmake make g++ pkgconf qt6-base-dev libavahi-client-dev fonts-liberation2 libqt6svg6)
# What building the Debian package needs besides: dpkg-shlibdeps, and file to find the programs.
PACKAGE_PACKAGES=(dpkg-dev file)
# What the tests need besides: an X server, X input, screenshots, and Xlib to close a window;
# a Wayland compositor that runs headless and Qt's Wayland plugin; for the packages, what checks
# the desktop entry, the metainfo and the whole package and grants the port; a session bus with
# the accessibility bus and Python's AT-SPI bindings to read what a screen reader does; for two
# machines in network namespaces their links, message buses and Avahi daemons, and the packet
# filter that cuts such a link.
TEST_PACKAGES=(xvfb xauth xdotool imagemagick x11-utils libx11-dev weston qt6-wayland
               "${PACKAGE_PACKAGES[@]}" desktop-file-utils appstream lintian libcap2-bin util-linux
               dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0 iproute2 dbus avahi-daemon nftables)
# What fuzzing needs: clang and its runtime libraries (libFuzzer, the sanitizers).
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# What the benchmarks need besides (tools/test.sh builds them, tools/bench.sh runs them):
# Google Benchmark, X input and repaint notices, Python to drive and tabulate, and time(1) for
# the partner's soak.
BENCH_PACKAGES=(libbenchmark-dev libxtst-dev libxdamage-dev python3 time)

# How many jobs a build or a test run starts: every core, but no more than eight, so a big
# shared machine is not taken over.
parallel_jobs() {
    local cores
    cores=$(nproc)
    echo $(( cores < 8 ? cores : 8 ))
}

# Configures and builds into build/, warnings stop this build; arguments go to CMake.
build_lumaduel() {
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMADUEL_WERROR=ON "$@"
    cmake --build build --parallel "$(parallel_jobs)"
}

# Configures a build without tests for installing under /usr, builds it into $1 (build-package/
# unless named) and makes the Debian packages there. It is built with the flags Debian builds its
# packages with and all their hardening (binding at start-up too); CMake takes no CPPFLAGS, so
# they join the compiler's, and there is no C to compile.
package_lumaduel() {
    local build=${1:-build-package} flags=(env DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get)
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
        -DCMAKE_CXX_FLAGS="$("${flags[@]}" CPPFLAGS) $("${flags[@]}" CXXFLAGS)" \
        -DCMAKE_EXE_LINKER_FLAGS="$("${flags[@]}" LDFLAGS)"
    cmake --build "$build" --parallel "$(parallel_jobs)"
    cpack --config "$build/CPackConfig.cmake" -B "$build"
}

# Runs ctest on the build directory $1 with $2 jobs; further arguments go to ctest. Each run has
# its own private runtime directory, and copies started by the tests never reach an Avahi daemon
# of this machine's own (and so never announce themselves on its network): the tests that need
# one start their own, in network namespaces, and name its bus themselves.
run_tests() (
    local build=$1 jobs=$2
    shift 2
    runtime=$(mktemp -d)
    chmod 700 "$runtime"
    trap 'rm -rf "$runtime"' EXIT
    export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$runtime/no-system-bus
    XDG_RUNTIME_DIR=$runtime ctest --test-dir "$build" --output-on-failure --parallel "$jobs" "$@"
)
