#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The game itself, two copies of it, over the namespaces' internet of
internet.py: a host behind router a, whose router runs miniupnpd, and a
joiner behind router b.

The host's game asks its router to open its port and hosts; the joiner's
game joins at the router's outside address (the invitation's first
endpoint). Both must reach the first wave online, the host's title bar
saying "port opened by the router"; then the host's game is ended by
SIGTERM, as a logout ends it, and the router must no longer forward the
port.

Both windows are on one X server of the machine's own (Xvfb, openbox): the
games reach it through its socket in the file system, which every network
namespace shares.

    internet_game.py --program ZARNOK [--timeout SECONDS]

Exit codes: 0 passed, 1 failed, 77 skipped (no root for the namespaces, no
miniupnpd or no X server here; where CI is set, a failure).
"""

import argparse
import os
import shutil
import signal
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(os.path.dirname(here), "e2e"))
import internet  # noqa: E402
import play_game as pg  # noqa: E402
import play_online  # noqa: E402

CODE = "K7MQX2"
PORT = 27960
CAPTION = "Zarnok - Velmora Edition - Wave 1 - online, player %d, input delay "


def start(procs, net, side, program, work, name, env_base, argv):
    """The game in a player's namespace, with folders of its own (ip netns
    exec runs it in the namespace as the very process started)."""
    return play_online.start(procs, shutil.which("ip"), work, name, env_base,
                             ["netns", "exec", net.ns(side), os.path.abspath(program), *argv])


def run(args, net, router, work):
    deadline = pg.Deadline(args.timeout)
    procs = pg.Processes()
    try:
        env = play_online.start_desktop(procs, work, deadline)

        host = start(procs, net, "a", args.program, work, "host", env, ["--host", str(PORT), "--code", CODE])
        play_online.answer_about(host, deadline)
        router.wait_forwards(PORT, True, time.monotonic() + deadline.left())
        pg.log("router a forwards port %d to the host" % PORT)

        # What the host's invitation puts first: the router's outside
        # address and the port it opened.
        invitation = "zarnok:%s@%s:%d" % (CODE, net.outside["a"], PORT)
        joiner = start(procs, net, "b", args.program, work, "joiner", env, ["--join", invitation])
        play_online.answer_about(joiner, deadline)

        def host_window(ws):
            found = [(w, n) for w, n in ws.items() if n.startswith(CAPTION % 1)]
            return found[0] if found else None

        wid, title = host.wait_for(host_window, "waiting for the host's window to read %r" % (CAPTION % 1),
                                   deadline)
        joiner.wait_for(lambda ws: [w for w, n in ws.items() if n.startswith(CAPTION % 2)],
                        "waiting for the joiner's window in wave 1 online", deadline)
        pg.log("both in wave 1 online; the host's title: %s" % title)
        if not title.endswith(", port opened by the router"):
            raise pg.Failure("the host's title does not say the router opened the port: %r" % title)

        # A logout: the game ends the ordinary way, and takes the port away.
        host.program.send_signal(signal.SIGTERM)
        limit = pg.Deadline(min(30, deadline.left()))
        while host.program.poll() is None:
            if limit.left() <= 0:
                raise pg.Failure("the host's game did not end after SIGTERM")
            time.sleep(0.05)
        if host.program.returncode != 0:
            raise pg.Failure("the host's game ended with status %d after SIGTERM" % host.program.returncode)
        if router.forwards(PORT):
            raise pg.Failure("router a still forwards port %d after the host's game ended" % PORT)
        pg.log("after SIGTERM the host's game has ended and router a forwards nothing")
    finally:
        procs.stop_all()


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--program", required=True)
    p.add_argument("--timeout", type=float, default=120)
    args = p.parse_args()
    def game(work):
        with internet.Internet(public_net=internet.MAPPING_NET, let_in={"a": "ct status dnat accept;"}) as net, \
                internet.Miniupnpd(net, "a", "upnp", work) as router:
            run(args, net, router, work)
    return outcome("internet_game", game,
                   "the host's router opened port %d, the joiner came in by it, the host's title said so, "
                   "and the port was closed after SIGTERM" % PORT)


def outcome(name, game, ok):
    """Runs game(work) in a temporary folder of its own and gives the exit
    status the test reports, saying why."""
    try:
        with tempfile.TemporaryDirectory(prefix="zk-%s-" % name) as work:
            game(work)
    except (internet.Unavailable, pg.Skipped) as e:
        print("%s: skipped: %s" % (name, e), file=sys.stderr)
        return 1 if os.environ.get("CI") else internet.SKIP
    except pg.Failure as e:
        print("FAIL: %s" % e)
        return 1
    print("ok: " + ok)
    return 0


if __name__ == "__main__":
    sys.exit(main())
