#!/usr/bin/env python3
"""Floods loopback with TCP connections from other 127.x addresses, for a bounded time.

It plays the other programs of a busy machine: listeners on 127.0.16.50 and its neighbours
on ports the kernel picks (the range the tests' own ports come from), and a churn of
connections to them from sources such as 127.0.16.51, each bound to a port the kernel picks
as well. Nothing leaves 127.0.0.0/8. Run it beside the suite:

    tests/tools/loopback-flood.py --seconds 600 &
    ctest --test-dir build --repeat until-fail:10
"""

import argparse
import errno
import random
import selectors
import socket
import sys
import time

FIRST_SOURCE = (127, 0, 16, 50)


def address(offset):
    a, b, c, d = FIRST_SOURCE
    return f"{a}.{b}.{c}.{d + offset}"


def listener(host):
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    # As most servers do, so that a restart does not wait for TIME_WAIT.
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind((host, 0))
    sock.listen(128)
    sock.setblocking(False)
    return sock


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seconds", type=float, default=300, help="stop after this long (at most 3600)")
    parser.add_argument("--connections", type=int, default=2_000_000, help="stop after this many connections")
    parser.add_argument("--rate", type=float, default=3000, help="new connections a second, at most")
    parser.add_argument("--open", type=int, default=1000, help="connections held open at a time")
    parser.add_argument("--listeners", type=int, default=40, help="listening sockets, renewed as they go")
    parser.add_argument("--addresses", type=int, default=8, help="127.0.16.50 and this many after it")
    args = parser.parse_args()
    seconds = min(args.seconds, 3600)
    randomness = random.Random(1650)

    hosts = [address(i) for i in range(args.addresses + 1)]
    selector = selectors.DefaultSelector()
    listeners = []
    for i in range(args.listeners):
        sock = listener(hosts[i % len(hosts)])
        selector.register(sock, selectors.EVENT_READ, "listener")
        listeners.append(sock)

    held = []
    made = 0
    failed = 0
    start = time.monotonic()
    deadline = start + seconds
    while time.monotonic() < deadline and made < args.connections:
        if made > args.rate * (time.monotonic() - start):
            time.sleep(0.001)
        # Take what is waiting on the listeners, and close what was taken.
        for key, _ in selector.select(timeout=0):
            try:
                accepted, _ = key.fileobj.accept()
                accepted.close()
            except OSError:
                pass
        # A new connection from one of the other addresses to one of the listeners.
        target = randomness.choice(listeners)
        client = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        try:
            client.bind((randomness.choice(hosts), 0))
            client.connect(target.getsockname())
            made += 1
            held.append(client)
        except OSError as error:
            client.close()
            failed += 1
            if error.errno not in (errno.EADDRINUSE, errno.EADDRNOTAVAIL, errno.ECONNREFUSED, errno.EAGAIN):
                raise
        while len(held) > args.open:
            held.pop(randomness.randrange(len(held))).close()
        # Now and then a listener goes and another takes a new port.
        if made % 500 == 0:
            index = randomness.randrange(len(listeners))
            selector.unregister(listeners[index])
            listeners[index].close()
            listeners[index] = listener(hosts[index % len(hosts)])
            selector.register(listeners[index], selectors.EVENT_READ, "listener")

    for sock in held + listeners:
        sock.close()
    print(f"loopback-flood: {made} connections, {failed} refused or failed, in {seconds:.0f} s at most",
          file=sys.stderr)


if __name__ == "__main__":
    main()
