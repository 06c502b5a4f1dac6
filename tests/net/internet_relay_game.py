#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The game itself, two copies of it, through a relay: a host behind router
a and a joiner behind router b, both routers mapping a new port for every
destination, coturn in the public namespace of internet.py, both games
naming it on the command line (the password in a file).

The host's Play online dialog shows the invitation with its relayed
address; the test takes it as a player would, with the dialog's Copy (the
X clipboard, read with xclip), and starts the joiner with it. Both must
reach the first wave online, both title bars saying "relayed"; when both
games end, both let their allocations go.

    internet_relay_game.py --program ZARNOK [--timeout SECONDS]

Exit codes: 0 passed, 1 failed, 77 skipped (no root for the namespaces, no
coturn, xclip or X server here; where CI is set, a failure).
"""

import argparse
import os
import shutil
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(os.path.dirname(here), "e2e"))
import internet  # noqa: E402
import internet_game  # noqa: E402
import play_game as pg  # noqa: E402
import play_online  # noqa: E402

CODE = "K7MQX2"
PORT = 27960
CAPTION = internet_game.CAPTION


def copied_invitation(host, env, deadline):
    """Copy in the host's dialog until the invitation carries the relay (it
    is there once the relay has allocated and permitted)."""
    dialog = host.wait_for(lambda ws: [w for w, n in ws.items() if n == "Play online"],
                           "waiting for the host's Play online dialog", deadline)[0]
    limit = pg.Deadline(min(60, deadline.left()))
    while True:
        host.focus(dialog, deadline)
        host.key("alt+c")
        text = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=env, capture_output=True,
                              text=True).stdout.strip()
        if ";relay=" in text:
            return text
        if limit.left() <= 0:
            raise pg.Failure("the host's invitation never named the relay (last copied: %r)" % text)
        time.sleep(0.1)


def released(log, deadline):
    limit = pg.Deadline(min(30, deadline.left()))
    while True:
        with open(log) as f:
            n = sum(1 for line in f if "refreshed" in line and "lifetime=0" in line)
        if n >= 2 or limit.left() <= 0:
            return n
        time.sleep(0.05)


def run(args, net, work, options):
    deadline = pg.Deadline(args.timeout)
    procs = pg.Processes()
    try:
        env = play_online.start_desktop(procs, work, deadline)
        host = internet_game.start(procs, net, "a", args.program, work, "host", env,
                                   ["--host", str(PORT), "--code", CODE, "--no-port-mapping", *options])
        play_online.answer_about(host, deadline)
        invitation = copied_invitation(host, env, deadline)
        pg.log("the host's invitation: %s" % invitation)
        joiner = internet_game.start(procs, net, "b", args.program, work, "joiner", env,
                                     ["--join", invitation, *options])
        play_online.answer_about(joiner, deadline)

        def titles(ws):
            found = {p: n for n in ws.values() for p in (1, 2) if n.startswith(CAPTION % p)}
            return found if len(found) == 2 else None

        found = host.wait_for(titles, "waiting for both windows in wave 1 online", deadline)
        pg.log("both in wave 1 online: %s" % found)
        for p, title in found.items():
            if not title.endswith(", relayed"):
                raise pg.Failure("player %d's title does not say the game is relayed: %r" % (p, title))
    finally:
        procs.stop_all()
    n = released(os.path.join(work, "turn.log"), deadline)
    if n < 2:
        raise pg.Failure("the games let %d of their 2 allocations go as they ended" % n)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--program", required=True)
    p.add_argument("--timeout", type=float, default=120)
    args = p.parse_args()
    def game(work):
        if not shutil.which("xclip"):
            raise internet.Unavailable("xclip is not installed (scripts/install-deps test installs it)")
        with internet.Internet(nat_a="random", nat_b="random") as net:
            server, options = internet.coturn(net, work)
            try:
                run(args, net, work, options)
            finally:
                server.kill()
                server.wait()
    return internet_game.outcome("internet_relay_game", game,
                                 "both games relayed through coturn from one copied invitation, both titles "
                                 "said so, and both allocations were let go at the end")


if __name__ == "__main__":
    sys.exit(main())
