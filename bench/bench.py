#!/usr/bin/env python3
"""Measures LumaDuel beside bare Qt anchors under a private Xvfb and prints one table.

Every round starts LumaDuel and its anchors one after the other, in an order of the round's
own, so that slow moments of the machine and a place in the round fall on each alike; each figure is the median over the rounds, with the
first and third quartile as its spread. Start-up is timed twice: with no message bus, and
as on a desktop (a session bus, a system bus and an Avahi daemon of the bench's own, where
it may start them). A second table breaks LumaDuel's start-up down step by step, from its
own trace. tools/bench.sh builds the programs and runs this.
"""
import argparse
import glob
import json
import os
import random
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

# The pattern the peer sends: the centre and its four neighbours lit, so one press on the
# centre of the bottom grid solves it. Byte k is column k mod 5, row k div 5.
PATTERN = b"".join(b"X" if k in (7, 11, 12, 13, 17) else b"O" for k in range(25))
FLOOD_BYTES = 10 << 20
# Centres of the board's controls, in window coordinates.
ACCEPT = (285, 468)
SEND = (280, 124)
START_SOLVE = (280, 212)
PLAY_AGAIN = (280, 252)
TOP_CENTRE = (116, 116)
BOTTOM_CENTRE = (116, 250 + 116)
GIVE_UP = 20.0
SETTLE = 1.0
# Games played in each run of LumaDuel, so that every click is timed this many times a round
# (the button-sender clicks as often).
GAMES = 3
# A history near the file's bound, for the window's longest wait while a save is under way.
LARGE_HISTORY = 600000
# How long the window is pinged after a save starts, longer than a save of LARGE_HISTORY.
PING_MS = 400
# Start-up's steps as LumaDuel's trace names them, each with what the time up to it holds.
STEPS = [
    ("main", "process start (exec, libraries, static set-up)"),
    ("qt", "Qt and its plugins (QApplication, the X connection)"),
    ("font", "the window's font set (its database fills beside)"),
    ("history", "the history read"),
    ("listening", "the port opened"),
    ("controls", "the window's controls (the style's first widget among them)"),
    ("boards", "the boards' 50 cells and their cursors"),
    ("shown", "the window shown (style polish, the X window made and mapped)"),
    ("first-frame", "the first paint, to the frame on the screen"),
    ("icon", "after the frame: the icon drawn (beside the window's thread) and set"),
    ("discovery", "after the frame: discovery started"),
]
# Marks of the helper threads beside the window's, each shown from the start.
SIDE_STEPS = [
    ("fonts-ready", "beside: fontconfig and the font database ready, from the start"),
]


def now():
    return time.monotonic_ns()


class Failure(Exception):
    pass


class XServer:
    """Xvfb on a display it picks itself; no window manager, as in the system tests."""

    def __init__(self):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.display = ":" + number

    def stop(self):
        self.process.terminate()
        self.process.wait()


class XProbe:
    """The xprobe program: window maps, repaints and clicks (see bench/xprobe.cpp)."""

    def __init__(self, binary, env):
        self.process = subprocess.Popen([binary], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        if self.process.stdout.readline().strip() != "ready":
            raise Failure("xprobe did not start")

    def send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()

    def answer(self, command):
        line = self.process.stdout.readline().strip()
        if line in ("", "none", "unknown command"):
            raise Failure(f"xprobe: no answer to '{command}'")
        return line

    def ask(self, command):
        self.send(command)
        return self.answer(command)

    def stop(self):
        self.process.stdin.close()
        self.process.wait()


def schedstat(pid):
    """CPU time in ns and the number of times any thread of pid was put on a CPU."""
    cpu = runs = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                fields = f.read().split()
        except OSError:
            continue
        cpu += int(fields[0])
        runs += int(fields[2])
    return cpu, runs


def resident_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise Failure(f"no VmRSS for {pid}")


def wakeups_per_second(pid, seconds):
    _, before = schedstat(pid)
    time.sleep(seconds)
    _, after = schedstat(pid)
    return (after - before) / seconds


def free_port():
    """A port below the kernel's range for outgoing connections that nothing holds now."""
    while True:
        port = random.randrange(20000, 32000)
        with socket.socket() as probe:
            probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            try:
                probe.bind(("0.0.0.0", port))
                return port
            except OSError:
                continue


def tcp_queues(local_port, remote_port):
    """The send and receive queues of the loopback socket local_port -> remote_port."""
    ends = (f":{local_port:04X}", f":{remote_port:04X}")
    with open("/proc/net/tcp") as f:
        for line in f.readlines()[1:]:
            fields = line.split()
            if fields[1].endswith(ends[0]) and fields[2].endswith(ends[1]):
                tx, rx = fields[4].split(":")
                return int(tx, 16), int(rx, 16)
    raise Failure(f"no socket {local_port} -> {remote_port}")


class Run:
    """One started program and a peer connected to it."""

    def __init__(self, bench, process, peer):
        self.bench = bench
        self.process = process
        self.pid = process.pid
        self.peer = peer
        peer.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        peer.settimeout(GIVE_UP)

    @classmethod
    def listener(cls, bench, argv, port, cwd, window=True, env=None):
        """Starts a program that listens on port; times how soon it listens, maps a window and
        has its first frame on the screen."""
        # What the previous run left to the machine (its exit, the X server's clean-up, files
        # written back) settles first, so that it does not fall on this start-up: the files are
        # written back now, a large history's save among them.
        os.sync()
        time.sleep(SETTLE)
        trace = os.path.join(cwd, "startup.trace")
        env = dict(env or bench.env, LUMADUEL_STARTUP_TRACE=trace)
        started = now()
        process = subprocess.Popen(argv, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=bench.log)
        while True:
            if process.poll() is not None:
                raise Failure(f"{argv[0]} ended with {process.returncode}")
            if now() - started > GIVE_UP * 1e9:
                process.terminate()
                raise Failure(f"{argv[0]} never listened on {port}")
            peer = socket.socket()
            try:
                peer.connect(("127.0.0.1", port))
                break
            except ConnectionRefusedError:
                peer.close()
                time.sleep(0.0002)
        run = cls(bench, process, peer)
        run.listening = now() - started
        run.started = started
        run.trace = trace
        if window:
            try:
                _, mapped, frame = bench.probe.ask(f"map {run.pid}").split()
                run.mapped = int(mapped) - started
                run.frame = int(frame) - started
                bench.probe.ask("quiet 200")
            except BaseException:
                run.stop()
                raise
        return run

    def steps(self):
        """The ns from the start to each step of the program's start-up trace; none without one."""
        steps = {}
        try:
            with open(self.trace) as f:
                for line in f:
                    name, at = line.split()
                    steps.setdefault(name, int(at) - self.started)
        except (OSError, ValueError):
            return {}
        return steps

    def longest_wait(self):
        """The longest the window's loop took to answer a window manager's ping over PING_MS
        from now."""
        return int(self.bench.probe.ask(f"ping {PING_MS}"))

    def click(self, at):
        self.bench.probe.ask(f"click {at[0]} {at[1]}")

    def click_to_wire(self, at, expected):
        """Clicks and returns the ns from the press to the first byte at the peer, which must
        receive a message starting with expected. The pointer gets there first and the window's
        hover repaints are over before the press."""
        self.bench.probe.ask(f"move {at[0]} {at[1]}")
        self.quiet()
        command = f"click {at[0]} {at[1]}"
        self.bench.probe.send(command)
        received = self.peer.recv(64)
        arrived = now()
        pressed = int(self.bench.probe.answer(command))
        while len(received) < len(expected):
            received += self.peer.recv(64)
        if not received.startswith(expected):
            raise Failure(f"{self.process.args[0]} sent {received!r}, not {expected!r}")
        return arrived - pressed

    def receive_to_screen(self, message):
        self.bench.probe.ask("watch")
        sent = now()
        self.peer.sendall(message)
        return int(self.bench.probe.ask("damage")) - sent

    def quiet(self):
        self.bench.probe.ask("quiet 100")

    def flood(self, port):
        """Sends FLOOD_BYTES and returns the ns until the program read them all, and its CPU ns."""
        own = self.peer.getsockname()[1]
        data = b"z" * FLOOD_BYTES
        cpu_before, _ = schedstat(self.pid)
        started = now()
        self.peer.sendall(data)
        while tcp_queues(own, port)[0] or tcp_queues(port, own)[1]:
            time.sleep(0.0005)
        elapsed = now() - started
        cpu_after, _ = schedstat(self.pid)
        return elapsed, cpu_after - cpu_before

    def stop(self):
        self.process.terminate()
        self.process.wait()
        self.peer.close()


class Desktop:
    """The message buses and the Avahi daemon of a desktop, the bench's own: a session bus, a
    system bus on a socket in the bench's directory, and Avahi on that bus in a mount namespace
    of its own (so its /run is private). Avahi is kept to loopback, so nothing is announced on
    the machine's network. Avahi needs root; without it the desktop has the buses alone."""

    def __init__(self, work):
        self.processes = []
        self.avahi = False
        directory = os.path.join(work, "desktop")
        os.mkdir(directory)
        try:
            session = self.start(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                                 stdout=subprocess.PIPE)
            session_address = session.stdout.readline().strip()
            socket_path = os.path.join(directory, "system_bus_socket")
            config = os.path.join(directory, "system.conf")
            with open(config, "w") as f:
                f.write(SYSTEM_BUS_CONFIG.format(socket=socket_path))
            self.start(["dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + config])
            deadline = time.monotonic() + GIVE_UP
            while not os.path.exists(socket_path):
                if time.monotonic() > deadline:
                    raise Failure("the desktop's system bus did not start")
                time.sleep(0.01)
        except OSError as error:
            self.stop()
            raise Failure(f"no desktop buses: {error}")
        if not session_address:
            self.stop()
            raise Failure("the desktop's session bus did not start")
        self.env = {"DBUS_SESSION_BUS_ADDRESS": session_address,
                    "DBUS_SYSTEM_BUS_ADDRESS": "unix:path=" + socket_path}
        if os.geteuid() == 0 and shutil.which("avahi-daemon") and shutil.which("unshare"):
            avahi_config = os.path.join(directory, "avahi.conf")
            with open(avahi_config, "w") as f:
                f.write(AVAHI_CONFIG)
            self.start(["unshare", "--mount", "--propagation", "private", "sh", "-c",
                        "mount -t tmpfs tmpfs /run && mkdir /run/avahi-daemon && exec avahi-daemon --no-drop-root "
                        "--no-chroot --no-rlimits --no-proc-title -f \"$0\"", avahi_config],
                       env=dict(os.environ, **self.env))
            self.avahi = self.wait_for_avahi()

    def start(self, argv, stdout=subprocess.DEVNULL, env=None):
        process = subprocess.Popen(argv, stdout=stdout, stderr=subprocess.DEVNULL, env=env, text=True)
        self.processes.append(process)
        return process

    def wait_for_avahi(self):
        deadline = time.monotonic() + GIVE_UP
        while time.monotonic() < deadline:
            names = subprocess.run(["dbus-send", "--system", "--print-reply", "--dest=org.freedesktop.DBus",
                                    "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"],
                                   env=dict(os.environ, **self.env), capture_output=True, text=True).stdout
            if "org.freedesktop.Avahi" in names:
                return True
            time.sleep(0.05)
        return False

    def stop(self):
        for process in reversed(self.processes):
            process.terminate()
            process.wait()


SYSTEM_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
"""

AVAHI_CONFIG = """[server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=lo
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
publish-addresses=no
publish-hinfo=no
publish-workstation=no
publish-domain=no
"""


def observe_promptly(pid=0):
    """Gives this process (or the one of pid) a real-time priority where it may have one, so
    that it takes what it waits for (a connection accepted, a byte received) as soon as it
    comes, even while the program it times keeps both cores of a small machine busy, or other
    builds share the machine. The programs it times run at the normal priority."""
    try:
        os.sched_setscheduler(pid, os.SCHED_FIFO | os.SCHED_RESET_ON_FORK, os.sched_param(1))
        return True
    except (PermissionError, AttributeError, OSError):
        return False


class Bench:
    def __init__(self, build, rounds, seconds):
        if not observe_promptly():
            print("bench: no real-time priority for the observer here (it takes one as root); on a busy "
                  "machine the timed figures spread wider", file=sys.stderr)
        self.build = build
        self.rounds = rounds
        self.seconds = seconds
        self.samples = {}
        self.lumaduel = self.binary("game/lumaduel")
        xprobe = self.binary("bench/xprobe")
        self.work = tempfile.mkdtemp(prefix="lumaduel-bench-")
        runtime = os.path.join(self.work, "runtime")
        os.mkdir(runtime, 0o700)
        self.log = open(os.path.join(self.work, "programs.log"), "w")
        self.x = XServer()
        # The programs' own files stay in the bench's directory, wherever a build keeps them.
        xdg = os.path.join(self.work, "xdg")
        self.env = dict(os.environ, DISPLAY=self.x.display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime,
                        XDG_STATE_HOME=xdg, XDG_DATA_HOME=xdg, XDG_CONFIG_HOME=xdg, XDG_CACHE_HOME=xdg)
        try:
            self.probe = XProbe(xprobe, self.env)
        except BaseException:
            self.x.stop()
            raise
        # The X server and the probe are the observer's eyes, shared by every program timed:
        # they answer at once, so that a wait the bench sees is the timed program's own.
        observe_promptly(self.x.process.pid)
        observe_promptly(self.probe.process.pid)
        help_text = subprocess.run([self.lumaduel, "--help"], env=self.env, capture_output=True, text=True).stdout
        self.history_option = "--history" in help_text
        self.history = os.path.join(self.work, "history-10000.dat")
        write_history(self.history, 10000)
        self.large_history = os.path.join(self.work, f"history-{LARGE_HISTORY}.dat")
        write_history(self.large_history, LARGE_HISTORY)
        self.steps = {}
        try:
            self.desktop = Desktop(self.work)
            self.desktop_env = dict(self.env, **self.desktop.env)
            if not self.desktop.avahi:
                print("bench: no Avahi daemon for the desktop here (it starts one as root); the desktop has the "
                      "buses alone", file=sys.stderr)
        except Failure as failure:
            print(f"bench: {failure}; the desktop's rows stay empty", file=sys.stderr)
            self.desktop = None

    def binary(self, path):
        full = os.path.join(self.build, path)
        if not os.access(full, os.X_OK):
            raise Failure(f"{full} is not built")
        return full

    def add(self, figure, side, value):
        self.samples.setdefault(figure, {"LumaDuel": [], "anchor": []})[side].append(value)

    def add_steps(self, where, run):
        """What each step of LumaDuel's start-up took in this run, and its first frame as the X
        server saw it."""
        steps = run.steps()
        column = self.steps.setdefault(where, {})
        before = 0
        # Each step takes the time since the step before it on the clock (the bare window opens
        # its port after its controls); the icon's drawing, beside the window's thread, is no
        # step of the way.
        known = {name for name, _ in STEPS}
        for name, at in sorted((step for step in steps.items() if step[0] in known), key=lambda step: step[1]):
            column.setdefault(name, []).append(at - before)
            before = at
        for name, _ in SIDE_STEPS:
            if name in steps:
                column.setdefault(name, []).append(steps[name])
        column.setdefault("frame seen", []).append(run.frame)

    def home(self, history):
        """A working directory of its own, with the history file where LumaDuel looks for it."""
        cwd = tempfile.mkdtemp(dir=self.work)
        argv = []
        if history:
            target = os.path.join(cwd, "lumaduel.dat")
            shutil.copyfile(history, target)
            if self.history_option:
                argv = ["--history", target]
        return cwd, argv

    def lumaduel_game(self):
        port = free_port()
        cwd, _ = self.home(None)
        run = Run.listener(self, [self.lumaduel, "--port", str(port)], port, cwd)
        try:
            self.add("start-up to listening", "LumaDuel", run.listening)
            self.add("start-up to window mapped", "LumaDuel", run.mapped)
            self.add("start-up to first frame", "LumaDuel", run.frame)
            self.add_steps("no bus", run)
            self.add("resident memory", "LumaDuel", resident_kb(run.pid))
            self.add("wakeups idle", "LumaDuel", wakeups_per_second(run.pid, self.seconds))
            run.click(ACCEPT)
            run.quiet()
            for game in range(GAMES):
                self.add("receive to screen", "LumaDuel", run.receive_to_screen(PATTERN))
                run.quiet()
                if game > 0:
                    # After a reset Send waits for a drawn pattern: a cell lit and put out again.
                    run.click(TOP_CENTRE)
                    run.click(TOP_CENTRE)
                    run.quiet()
                self.add("click to wire: Send", "LumaDuel", run.click_to_wire(SEND, b"O" * 25))
                run.quiet()
                run.click(START_SOLVE)
                self.probe.ask("damage")
                if game == 0:
                    self.add("wakeups while the clock runs", "LumaDuel", wakeups_per_second(run.pid, self.seconds))
                self.add("click to wire: finish", "LumaDuel", run.click_to_wire(BOTTOM_CENTRE, b"DO"))
                run.quiet()
                run.peer.sendall(b"DO150")
                run.quiet()
                run.peer.sendall(b"PLAYAGAIN")
                run.quiet()
                self.add("click to wire: Play Again with reset", "LumaDuel",
                         run.click_to_wire(PLAY_AGAIN, b"PLAYAGAIN"))
                run.quiet()
            elapsed, cpu = run.flood(port)
            self.add("10 MB flood: time", "LumaDuel", elapsed)
            self.add("10 MB flood: CPU", "LumaDuel", cpu)
        finally:
            run.stop()

    def lumaduel_history(self):
        port = free_port()
        cwd, argv = self.home(self.history)
        run = Run.listener(self, [self.lumaduel, "--port", str(port)] + argv, port, cwd)
        try:
            self.add("start-up to listening, 10,000 games", "LumaDuel", run.listening)
            self.add("start-up to first frame, 10,000 games", "LumaDuel", run.frame)
            self.add_steps("no bus, 10,000 games", run)
            self.add("resident memory, 10,000 games", "LumaDuel", resident_kb(run.pid))
        finally:
            run.stop()

    def bare_window(self):
        port = free_port()
        cwd, _ = self.home(None)
        run = Run.listener(self, [self.binary("bench/bare_window"), "--port", str(port)], port, cwd)
        try:
            for figure in ("start-up to listening", "start-up to listening, 10,000 games"):
                self.add(figure, "anchor", run.listening)
            self.add("start-up to window mapped", "anchor", run.mapped)
            for figure in ("start-up to first frame", "start-up to first frame, 10,000 games"):
                self.add(figure, "anchor", run.frame)
            self.add_steps("bare window, no bus", run)
            rss = resident_kb(run.pid)
            self.add("resident memory", "anchor", rss)
            self.add("resident memory, 10,000 games", "anchor", rss)
            self.add("wakeups idle", "anchor", wakeups_per_second(run.pid, self.seconds))
            # A click makes the window the active one, as the board's Accept does.
            run.click((100, 100))
            run.quiet()
            self.add("receive to screen", "anchor", run.receive_to_screen(PATTERN))
            self.probe.ask("damage")
            # The machine's own share of a wait, with nothing to save: twice as long a ping as
            # LumaDuel's game gets.
            self.add(f"longest wait of the window in a game, {LARGE_HISTORY:,} games", "anchor",
                     max(run.longest_wait(), run.longest_wait()))
            self.add("wakeups while the clock runs", "anchor", wakeups_per_second(run.pid, self.seconds))
        finally:
            run.stop()

    def desktop_startups(self, round_number):
        """LumaDuel with an empty history and with 10,000 games, and the bare window, each started
        as on a desktop, in an order of the round's own (the same for the same round every time
        the bench runs), so that no program always comes first."""
        if not self.desktop:
            return
        runs = [self.desktop_lumaduel(None, "start-up to first frame, desktop", "desktop"),
                self.desktop_lumaduel(self.history, "start-up to first frame, desktop, 10,000 games",
                                      "desktop, 10,000 games"),
                self.desktop_anchor]
        random.Random(round_number).shuffle(runs)
        for run in runs:
            run()

    def desktop_lumaduel(self, history, figure, where):
        def start():
            port = free_port()
            cwd, argv = self.home(history)
            run = Run.listener(self, [self.lumaduel, "--port", str(port)] + argv, port, cwd, env=self.desktop_env)
            try:
                self.add(figure, "LumaDuel", run.frame)
                self.add_steps(where, run)
            finally:
                run.stop()
        return start

    def desktop_anchor(self):
        port = free_port()
        cwd, _ = self.home(None)
        run = Run.listener(self, [self.binary("bench/bare_window"), "--port", str(port)], port, cwd,
                           env=self.desktop_env)
        try:
            for figure in ("start-up to first frame, desktop", "start-up to first frame, desktop, 10,000 games"):
                self.add(figure, "anchor", run.frame)
            self.add_steps("bare window, desktop", run)
        finally:
            run.stop()

    def lumaduel_large_history(self):
        """A game with a history near the file's bound: how long the window's loop keeps the
        window waiting while the game's saves (at Accept and at the game's end) are under way."""
        port = free_port()
        cwd, argv = self.home(self.large_history)
        run = Run.listener(self, [self.lumaduel, "--port", str(port)] + argv, port, cwd)
        try:
            run.click(ACCEPT)
            waits = [run.longest_wait()]
            run.quiet()
            run.receive_to_screen(PATTERN)
            run.quiet()
            run.click_to_wire(SEND, b"O" * 25)
            run.quiet()
            run.click(START_SOLVE)
            self.probe.ask("damage")
            run.click_to_wire(BOTTOM_CENTRE, b"DO")
            run.quiet()
            run.peer.sendall(b"DO150")
            waits.append(run.longest_wait())
            self.add(f"longest wait of the window in a game, {LARGE_HISTORY:,} games", "LumaDuel", max(waits))
        finally:
            run.stop()

    def bare_sender(self):
        with socket.socket() as listener:
            listener.bind(("127.0.0.1", 0))
            listener.listen(1)
            listener.settimeout(GIVE_UP)
            argv = [self.binary("bench/bare_sender"), "--connect", str(listener.getsockname()[1])]
            process = subprocess.Popen(argv, env=self.env, stdout=subprocess.DEVNULL, stderr=self.log)
            try:
                peer, _ = listener.accept()
            except TimeoutError:
                process.terminate()
                raise Failure("bare_sender never connected")
        run = Run(self, process, peer)
        try:
            self.probe.ask(f"map {process.pid}")
            self.probe.ask("quiet 200")
            # Its first click, untimed, as the board's Accept is.
            run.click_to_wire(SEND, b"O" * 25)
            run.quiet()
            for _ in range(GAMES):
                for figure in ("Send", "finish", "Play Again with reset"):
                    self.add("click to wire: " + figure, "anchor", run.click_to_wire(SEND, b"O" * 25))
                    run.quiet()
        finally:
            run.stop()

    def c_sink(self):
        port = free_port()
        run = Run.listener(self, [self.binary("bench/tcp_ping"), "sink", str(port)], port, self.work, window=False)
        try:
            elapsed, cpu = run.flood(port)
            self.add("10 MB flood: time", "anchor", elapsed)
            self.add("10 MB flood: CPU", "anchor", cpu)
        finally:
            run.peer.close()
            run.process.wait()

    def floor(self):
        median, low, high = (int(v) for v in subprocess.check_output(
            [self.binary("bench/tcp_ping"), "ping", "2000"], text=True).split())
        return median, low, high

    def micro(self):
        rows = []
        # One program for each source in bench/, so that a program an older tree left in the
        # build directory is not run.
        sources = glob.glob(os.path.join(os.path.dirname(os.path.abspath(__file__)), "*_bench.cpp"))
        for name in sorted(os.path.basename(source)[:-len(".cpp")] for source in sources):
            binary = self.binary(os.path.join("bench", name))
            output = subprocess.check_output([binary, "--benchmark_format=json", "--benchmark_min_time=0.2",
                                              "--benchmark_repetitions=5"], text=True, stderr=subprocess.DEVNULL)
            runs = {}
            for entry in json.loads(output)["benchmarks"]:
                if entry.get("run_type") != "iteration":
                    continue
                per = entry.get("bytes")
                value = entry["real_time"] / per if per else entry["real_time"]
                name = entry["run_name"] + (" per byte" if per else " per call")
                runs.setdefault(name, ([], entry.get("label", "")))[0].append(value)
            rows += [(name, values, label) for name, (values, label) in runs.items()]
        return rows

    def run(self):
        for round_number in range(self.rounds):
            print(f"round {round_number + 1} of {self.rounds}", file=sys.stderr)
            # The start-ups without a bus come in an order of the round's own, as the desktop's
            # do, so that whatever the place in a round costs falls on each program alike.
            runs = [self.lumaduel_game, self.bare_window, self.lumaduel_history]
            random.Random(round_number).shuffle(runs)
            for run in runs:
                run()
            memory = self.samples["resident memory"]["LumaDuel"][-1]
            memory_with_history = self.samples["resident memory, 10,000 games"]["LumaDuel"][-1]
            self.add("resident memory, 10,000 games over empty", "LumaDuel", memory_with_history - memory)
            self.desktop_startups(round_number)
            self.lumaduel_large_history()
            self.bare_sender()
            self.c_sink()
        return self.floor(), self.micro()

    def stop(self):
        self.probe.stop()
        self.x.stop()
        if self.desktop:
            self.desktop.stop()
        self.log.close()
        shutil.rmtree(self.work, ignore_errors=True)


def write_history(path, games):
    """A history file with no host, games results and an empty last section, CR LF ended."""
    generator = random.Random(games)
    lines = ["0", str(games), "0"] + [str(generator.randrange(300, 9000)) for _ in range(2 * games)]
    with open(path, "w", newline="") as f:
        f.write("".join(line + "\r\n" for line in lines))


# How each figure is shown: unit, divisor from its samples, and its goal (ratio, or an amount).
FIGURES = [
    ("start-up to listening", "ms", 1e6, None),
    ("start-up to listening, 10,000 games", "ms", 1e6, ("ratio", 1.10)),
    ("start-up to window mapped", "ms", 1e6, None),
    ("start-up to first frame", "ms", 1e6, ("ratio", 1.10)),
    ("start-up to first frame, 10,000 games", "ms", 1e6, ("ratio", 1.10)),
    ("start-up to first frame, desktop", "ms", 1e6, ("ratio", 1.10)),
    ("start-up to first frame, desktop, 10,000 games", "ms", 1e6, ("ratio", 1.10)),
    ("resident memory", "MB", 1024, None),
    ("resident memory, 10,000 games", "MB", 1024, None),
    ("resident memory, 10,000 games over empty", "MB", 1024, ("at most", 0.7)),
    ("wakeups idle", "/s", 1, None),
    ("wakeups while the clock runs", "/s", 1, None),
    ("receive to screen", "µs", 1e3, None),
    ("click to wire: Send", "µs", 1e3, ("ratio", 1.10)),
    ("click to wire: finish", "µs", 1e3, ("ratio", 1.10)),
    ("click to wire: Play Again with reset", "µs", 1e3, ("ratio", 1.10)),
    ("10 MB flood: time", "ms", 1e6, None),
    ("10 MB flood: CPU", "ms", 1e6, None),
    (f"longest wait of the window in a game, {LARGE_HISTORY:,} games", "ms", 1e6, ("over the anchor", 5.0, "ms")),
]


def quartiles(values):
    if len(values) < 2:
        return values[0], values[0]
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], q[2]


def shown(values, unit, divisor):
    if not values:
        return "—"
    scaled = [v / divisor for v in values]
    low, high = quartiles(scaled)
    digits = 0 if unit == "/s" and max(scaled) >= 10 else (1 if unit in ("ms", "µs", "/s") else 2)
    return f"{statistics.median(scaled):.{digits}f} {unit} ({low:.{digits}f}–{high:.{digits}f})"


def verdict(goal, ours, theirs, ratio):
    """A ratio to the anchor, an amount, or an amount over the anchor's figure (for a wait, of
    which the machine's own share is what the anchor waits)."""
    if not goal:
        return ""
    kind, limit = goal[:2]
    unit = goal[2] if len(goal) > 2 else "MB"
    if kind == "ratio":
        return f"≤{limit}× {'ok' if ratio is not None and ratio <= limit else 'MISSED'}"
    if kind == "over the anchor":
        met = theirs is not None and ours - theirs <= limit
        return f"≤ anchor + {limit:g} {unit} {'ok' if met else 'MISSED'}"
    return f"≤ {limit} {unit} {'ok' if ours <= limit else 'MISSED'}"


def table(bench, floor, micro):
    header = ("figure", "LumaDuel (quartiles)", "anchor (quartiles)", "ratio", "goal")
    rows = []
    for figure, unit, divisor, goal in FIGURES:
        sides = bench.samples.get(figure, {"LumaDuel": [], "anchor": []})
        ours, theirs = sides["LumaDuel"], sides["anchor"]
        ratio = None
        if ours and theirs and statistics.median(theirs) > 0:
            ratio = statistics.median(ours) / statistics.median(theirs)
        ours_median = statistics.median(ours) / divisor if ours else 0
        theirs_median = statistics.median(theirs) / divisor if theirs else None
        rows.append((figure, shown(ours, unit, divisor), shown(theirs, unit, divisor),
                     f"{ratio:.2f}×" if ratio is not None else "—", verdict(goal, ours_median, theirs_median, ratio)))
    median, low, high = floor
    rows.append(("loopback round trip (raw C ping, floor)", "—",
                 f"{median / 1e3:.1f} µs ({low / 1e3:.1f}–{high / 1e3:.1f})", "—", ""))
    for name, values, label in micro:
        low, high = quartiles(values)
        goal = ""
        if label.startswith("goal < ") and label.endswith(" ns"):
            limit = float(label[len("goal < "):-len(" ns")])
            goal = f"< {limit:g} ns {'ok' if statistics.median(values) < limit else 'MISSED'}"
        rows.append((name, f"{statistics.median(values):.2f} ns ({low:.2f}–{high:.2f})", "—", "—", goal))
    widths = [max(len(row[i]) for row in rows + [header]) for i in range(len(header))]
    line = lambda row: "  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip()
    print(f"LumaDuel against a bare Qt 6 window, a bare Qt button-sender (click to wire) and a C reader of "
          f"50-byte reads (flood): medians of {bench.rounds} interleaved runs, quartiles in brackets")
    print(line(header))
    print(line(tuple("-" * w for w in widths)))
    for row in rows:
        print(line(row))
    steps_table(bench)


def steps_table(bench):
    """LumaDuel's start-up step by step, the median ms of each step in each setting, beside the
    bare window's. The bare window marks fewer steps: its font is found in its first paint, and
    its "controls" are its first widget and label."""
    if not bench.steps:
        return
    places = [where for where in ("no bus", "no bus, 10,000 games", "bare window, no bus", "desktop",
                                  "desktop, 10,000 games", "bare window, desktop")
              if where in bench.steps]
    header = ("step of LumaDuel's start-up (ms each, medians)",) + tuple(places)
    rows = []
    for name, meaning in STEPS + SIDE_STEPS + [("frame seen", "the first frame as the X server saw it, from the start")]:
        cells = []
        for where in places:
            values = bench.steps[where].get(name)
            cells.append(f"{statistics.median(values) / 1e6:.1f}" if values else "—")
        rows.append((meaning,) + tuple(cells))
    widths = [max(len(row[i]) for row in rows + [header]) for i in range(len(header))]
    line = lambda row: "  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip()
    print()
    print(line(header))
    print(line(tuple("-" * w for w in widths)))
    for row in rows:
        print(line(row))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="the build directory (default: build)")
    parser.add_argument("--rounds", type=int, default=7, help="runs of each program (default: 7)")
    parser.add_argument("--seconds", type=float, default=1.5, help="length of each wakeup count (default: 1.5)")
    arguments = parser.parse_args()
    try:
        bench = Bench(os.path.abspath(arguments.build), arguments.rounds, arguments.seconds)
    except (Failure, OSError) as failure:
        print(f"bench: {failure}", file=sys.stderr)
        return 1
    try:
        floor, micro = bench.run()
        table(bench, floor, micro)
    except (Failure, OSError) as failure:
        print(f"bench: {failure}", file=sys.stderr)
        return 1
    finally:
        bench.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
