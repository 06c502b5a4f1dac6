#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Two copies of Zarnok playing one game over the loopback, as two players would.

Both run on one X server of our own (Xvfb, with openbox), each with its own
empty configuration and data folders. One hosts (--host PORT --code CODE),
the other joins (--join 127.0.0.1:PORT --code CODE). Both must reach the
first wave online, each window showing both ships; then the joining player
closes their window and says yes to leaving, and the host's window must
say so in a box while the joining program ends by itself.

Exit codes: 0 passed, 1 failed, 77 skipped (no X server can be started here;
never on CI, where that is a failure).
"""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import play_game as pg  # noqa: E402
# start_desktop: the scripts of tests/net take it from here.
from harness import clean_up, failed, own_folders, start_desktop  # noqa: E402,F401

CODE = "K7MQX2"
ONLINE_CAPTION = "Zarnok - Velmora Edition - Wave 1 - online, player %d, input delay "


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start(procs, program, work, name, env_base, argv):
    home = os.path.join(work, name)
    env = dict(env_base, **own_folders(home))
    log_file = open(os.path.join(work, name + ".log"), "wb")
    proc = procs.start(name, [os.path.abspath(program), *argv], cwd=home, env=env, stdout=log_file, stderr=subprocess.STDOUT)
    pg.log("started %s: %s" % (name, " ".join(argv)))
    return pg.Screen(env, proc, work)


def answer_about(screen, deadline):
    about = screen.wait_for(lambda ws: [w for w, n in ws.items() if n == pg.ABOUT_CAPTION],
                            "waiting for the About box", deadline)[0]
    screen.focus(about, deadline)
    screen.key("Return")
    screen.wait_for(lambda ws: about not in ws, "waiting for the About box to close", deadline, 10)


def both_outputs(names=("host", "joiner")):
    """The headings clean_up() shows each side's output under."""
    return [(name + ".log", "%s's output" % name) for name in names]


def both_ships_on(screen, main, palette, deadline):
    """The ships blink at the start of a wave: a few looks until each was seen."""
    seen = {1: False, 2: False}
    limit = pg.Deadline(min(15, deadline.left()))
    while not all(seen.values()):
        frame = pg.Frame(screen.grab(main), palette)
        for player in (1, 2):
            seen[player] |= frame.shows_ship(player)
        if limit.left() <= 0:
            raise pg.Failure("window %d never showed both ships (last: %s)" % (main, frame.summary()))
        time.sleep(0.05)


def run(args):
    deadline = pg.Deadline(args.timeout)
    procs = pg.Processes()
    work = tempfile.mkdtemp(prefix="zarnok-online-")
    host = joiner = None
    try:
        env = start_desktop(procs, work, deadline)
        palette = pg.Palette(args.palette)
        port = str(free_udp_port())

        # Over the loopback: the router of the machine running the test is
        # none of its business.
        host = start(procs, args.program, work, "host", env, ["--host", port, "--code", CODE, "--no-port-mapping"])
        answer_about(host, deadline)
        host.wait_for(lambda ws: "Play online" in ws.values(), "waiting for the host's 'Play online' dialog",
                      deadline)
        pg.log("the host waits for the other player")

        joiner = start(procs, args.program, work, "joiner", env,
                       ["--join", "127.0.0.1:" + port, "--code", CODE.lower()])
        answer_about(joiner, deadline)

        def mains(ws):
            # Both windows show the one delay the two agreed on.
            found = {p: (w, n[len(ONLINE_CAPTION % p):]) for w, n in ws.items() for p in (1, 2)
                     if n.startswith(ONLINE_CAPTION % p)}
            if len(found) != 2 or found[1][1] != found[2][1]:
                return None
            return {p: w for p, (w, _) in found.items()}

        found = host.wait_for(mains, "waiting for both windows to read %r" % (ONLINE_CAPTION % 1), deadline)
        host.program_alive("playing online")
        joiner.program_alive("playing online")
        pg.log("both windows are in wave 1 online")
        host.xdotool("windowmove", str(found[1]), "0", "0")
        host.xdotool("windowmove", str(found[2]), "512", "0")
        for player in (1, 2):
            both_ships_on(host, found[player], palette, deadline)
        pg.log("each window shows both ships")
        if args.screenshot:
            shot = host.save_screen(os.path.basename(args.screenshot))
            if shot:
                os.makedirs(os.path.dirname(os.path.abspath(args.screenshot)), exist_ok=True)
                shutil.copy(shot, args.screenshot)

        # The joining player leaves: a question, yes, and the program ends.
        joiner.focus(found[2], deadline)
        joiner.key("alt+F4")
        box = joiner.wait_for(lambda ws: [w for w in ws if joiner.transient_for(w) == found[2]],
                              "waiting for the question on leaving", deadline, 10)[0]
        joiner.focus_box(box, deadline)
        joiner.key("Return")
        # Its player scored nothing, so no name is asked: the box, then the gallery.
        limit = pg.Deadline(min(30, deadline.left()))
        while joiner.program.poll() is None:
            for w in [w for w in joiner.windows() if joiner.transient_for(w) == found[2]]:
                joiner.xdotool("windowfocus", str(w), check=False)
                time.sleep(pg.BOX_GUARD)
                joiner.key("Return")
            if limit.left() <= 0:
                raise pg.Failure("the joining program did not end after its player left")
            time.sleep(0.2)
        pg.log("the joining program ended (exit code %d)" % joiner.program.returncode)
        host.wait_for(lambda ws: [w for w in ws if host.transient_for(w) == found[1]],
                      "waiting for the host to say the other player left", deadline, 30)
        pg.log("the host says the game is over")
        pg.log("PASSED")
        return 0
    except pg.Failure as failure:
        screen = host or joiner
        if screen is not None:
            tree = subprocess.run(["xwininfo", "-root", "-tree"], env=screen.env, capture_output=True, text=True)
            print("the windows at that moment:\n" + tree.stdout[-3000:], flush=True)
        return failed(failure, screen)
    finally:
        clean_up(procs, work, both_outputs(), tail=3000,
                 keep={"failure.png": os.path.join(args.artifacts, "online-failure.png")} if args.artifacts else None)



def main():
    parser = pg.argument_parser(__doc__, 120)
    parser.add_argument("--screenshot", help="where to save a screenshot of the two windows (PNG)")
    parser.add_argument("--artifacts", help="where to keep the screen on failure")
    return pg.main_of(run, parser)


if __name__ == "__main__":
    sys.exit(main())
