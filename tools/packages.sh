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
BUILD_PACKAGES=(cmake make g++ pkgconf qt6-base-dev libfontconfig-dev libavahi-client-dev fonts-liberation2 libqt6svg6)
# What the languages need besides: lupdate and lrelease for the catalogues, and Qt's own
# translations, which the program loads for Qt's texts.
BUILD_PACKAGES+=(qt6-l10n-tools qt6-translations-l10n)
# The clients of a router's port mapping: UPnP IGD and NAT-PMP.
BUILD_PACKAGES+=(libminiupnpc-dev libnatpmp-dev)
# What playing from a build needs besides: setcap, to let the program listen on port 19.
PLAY_PACKAGES=(libcap2-bin)
# What building the Debian package needs besides: dpkg-shlibdeps, and file to find the programs.
PACKAGE_PACKAGES=(dpkg-dev file)
# What the tests need besides: an X server, X input, screenshots, the X clipboard, and Xlib to
# close a window;
# a Wayland compositor that runs headless and Qt's Wayland plugin; for the packages, what checks
# the desktop entry, the metainfo and the whole package and grants the port, and sudo for
# tools/play.sh to grant it with; a session bus with the accessibility bus and Python's AT-SPI
# bindings to read what a screen reader does; for two machines in network namespaces their
# links, message buses and Avahi daemons, and the packet filter that cuts such a link.
TEST_PACKAGES=(xvfb xauth xdotool imagemagick xclip x11-utils libx11-dev weston qt6-wayland
               "${PACKAGE_PACKAGES[@]}" desktop-file-utils appstream lintian libcap2-bin util-linux sudo
               dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0 iproute2 dbus avahi-daemon nftables)
# For a home router in network namespaces: its UPnP IGD and NAT-PMP daemon on nftables, and the
# clients that list what it maps.
TEST_PACKAGES+=(miniupnpd-nftables miniupnpc natpmpc)
# For the screen reader as its users have it: Orca, with its speech bindings, the desktop's
# settings schemas and pgrep (it looks for another Orca at start), speaking through
# speech-dispatcher and espeak-ng into libao, whose null driver plays nothing on a machine
# without sound.
TEST_PACKAGES+=(orca python3-speechd gsettings-desktop-schemas procps speech-dispatcher
                speech-dispatcher-espeak-ng espeak-ng libao4)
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

# Starts the LumaDuel program $1 for a player, further arguments going to it: with its history
# in the XDG state directory, as the menu entry keeps it, and on the game's port 19 when the
# program may listen there, given that right first when it lacks it; otherwise it says why in
# one line and listens on a free port, named there. A port or help asked for needs none of it.
start_lumaduel() {
    local program=$1 argument refused port
    shift
    for argument in "$@"; do
        case $argument in
            --port | --port=* | -h | --help | --help-all | -v | --version) exec "$program" --state-dir "$@" ;;
        esac
    done
    if refused=$(allow_port_19 "$program"); then
        exec "$program" --state-dir "$@"
    fi
    port=$(free_port_from 4019)
    echo "play.sh: $program may not listen on port 19 ($refused), so it listens on port $port:" \
        "other players connect to $(uname -n):$port" >&2
    exec "$program" --state-dir --port "$port" "$@"
}

# Succeeds when the program $1 will be let listen on port 19, first giving it the right to, as
# the package's post-install step does, where it needs that and lacks it; otherwise prints why not.
allow_port_19() {
    local program=$1 setcap unprivileged
    # Root needs no right, nor does anyone where the kernel keeps no port below 20 privileged.
    unprivileged=$(cat /proc/sys/net/ipv4/ip_unprivileged_port_start 2>/dev/null || echo 1024)
    if [ "$(id -u)" -eq 0 ] || [ "$unprivileged" -le 19 ]; then
        return 0
    fi
    # Where the kernel would ignore the program file's capabilities, giving them is no use.
    if [[ ,$(findmnt -n -o OPTIONS --target "$program"), == *,nosuid,* ]]; then
        echo "its file system is mounted nosuid, which ignores file capabilities"
        return 1
    fi
    if [ "$(awk '/^NoNewPrivs:/ { print $2 }' /proc/self/status)" = 1 ]; then
        echo "this session may gain no privileges (no_new_privs), so file capabilities are ignored"
        return 1
    fi
    # setcap and getcap lie in sbin, which a normal user's PATH may lack.
    if ! setcap=$(PATH=$PATH:/usr/sbin:/sbin command -v setcap); then
        echo "setcap is not installed (Debian's libcap2-bin)"
        return 1
    fi
    [[ $("${setcap%/*}/getcap" "$program") == *cap_net_bind_service* ]] && return 0
    if ! command -v sudo >/dev/null; then
        echo "there is no sudo to give it that right with"
        return 1
    fi
    echo "play.sh: letting $program listen on port 19: sudo setcap cap_net_bind_service=+ep $program" >&2
    if ! sudo "$setcap" cap_net_bind_service=+ep "$program" >&2; then
        echo "sudo setcap failed"
        return 1
    fi
}

# The first port from $1 up that nothing on this machine listens on.
free_port_from() {
    local port=$1
    while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
        port=$((port + 1))
    done
    echo "$port"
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
