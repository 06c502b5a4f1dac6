#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A game online whose other side is killed (kill -9), played on against the computer.

Two copies of Zarnok on one X server of our own play a game over the
loopback, as play_online.py starts it. One program is killed (--left says
which side is left alone: the host by default); the other's window must
ask, once the connection is lost, whether to play on against the
computer. Enter takes the level offered first; the game goes on
at this machine (the title no longer says online but still its wave, the
board still moves),
the other ship's panel naming the computer. That player then closes the
window and ends the game. Its records: the part both played, and the
whole game played on, which --verify says the computer stood in for from a
frame on, both verifying.

Exit codes: 0 passed, 1 failed, 77 skipped (no X server can be started here;
never on CI, where that is a failure).
"""

import glob
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import play_game as pg  # noqa: E402
import play_online as po  # noqa: E402
from harness import clean_up, failed  # noqa: E402

CODE = "K7MQX2"
QUESTION = "Play on against the computer?"


def box_of(screen, main, ws):
    boxes = [w for w in ws if screen.transient_for(w) == main]
    return boxes[0] if boxes else None


def verify(program, path, env):
    result = subprocess.run([os.path.abspath(program), "--verify", path], env=dict(env, QT_QPA_PLATFORM="offscreen"),
                            capture_output=True, text=True, timeout=60)
    pg.log("--verify %s:\n%s" % (os.path.basename(path), result.stdout.strip()))
    if result.returncode != 0 or "every one matched" not in result.stdout:
        raise pg.Failure("the record %s does not verify: %s%s" % (path, result.stdout, result.stderr))
    return result.stdout


def run(args):
    deadline = pg.Deadline(args.timeout)
    procs = pg.Processes()
    work = tempfile.mkdtemp(prefix="zarnok-standin-")
    host = joiner = None
    try:
        env = po.start_desktop(procs, work, deadline)
        port = str(po.free_udp_port())
        host = po.start(procs, args.program, work, "host", env, ["--host", port, "--code", CODE, "--no-port-mapping"])
        po.answer_about(host, deadline)
        host.wait_for(lambda ws: "Play online" in ws.values(), "waiting for the host's 'Play online' dialog",
                      deadline)
        joiner = po.start(procs, args.program, work, "joiner", env,
                          ["--join", "127.0.0.1:" + port, "--code", CODE])
        po.answer_about(joiner, deadline)
        main = host.wait_for(lambda ws: [w for w, n in ws.items() if (po.ONLINE_CAPTION % 1) in n],
                             "waiting for the host's window to play online", deadline)[0]
        other = joiner.wait_for(lambda ws: [w for w, n in ws.items() if (po.ONLINE_CAPTION % 2) in n],
                                "waiting for the joiner's window to play online", deadline)[0]
        host.xdotool("windowmove", str(main), "0", "0")
        host.xdotool("windowmove", str(other), "512", "0")
        palette = pg.Palette(args.palette)
        for screen, wid in ((host, main), (joiner, other)):
            po.both_ships_on(screen, wid, palette, deadline)
        pg.log("both windows play online, showing both ships")

        # The side left alone, its window, and the seat the computer takes.
        sides = {"host": (host, main, 2), "joiner": (joiner, other, 1)}
        left, window, seat = sides[args.left]
        gone = sides["joiner" if args.left == "host" else "host"][0]
        gone.program.kill()
        gone.program.wait(10)
        pg.log("the other program was killed; %s is left" % args.left)
        # The connection is called lost after 10 s of silence.
        box = left.wait_for(lambda ws: box_of(left, window, ws), "waiting for the box after the kill", deadline, 40)
        left.program_alive("asked to play on")
        left.focus_box(box, deadline)
        left.key("Return")
        left.wait_for(lambda ws: box not in ws, "waiting for the question to close", deadline, 10)
        # The title of a game at one machine, in the wave it was in.
        left.wait_for(lambda ws: ws.get(window) is not None and "online" not in ws[window]
                      and re.fullmatch(r"Zarnok - Velmora Edition - Wave [0-9]+", ws[window]),
                      "waiting for the title to say the game is no longer online, with its wave", deadline, 10)
        pg.board_moves(left, window, palette, "waiting for the game played on to move", deadline)
        pg.log("the game goes on against the computer")

        left.focus(window, deadline)
        left.key("alt+F4")
        # "End this game?" Yes; a name box if the player scored; the program
        # ends with its window.
        limit = pg.Deadline(min(30, deadline.left()))
        while left.program.poll() is None:
            wid = box_of(left, window, left.windows())
            if wid is not None:
                left.focus_box(wid, deadline)
                left.key("Return")
                left.wait_for(lambda ws: wid not in ws, "waiting for a box at the end to close", deadline, 10)
            if limit.left() <= 0:
                raise pg.Failure("the program left alone did not end with its window")
            time.sleep(0.1)
        pg.log("the program left alone ended")

        # The part both played has a record of its own unless the line went
        # before their first whole second together.
        records = sorted(glob.glob(os.path.join(work, args.left, "data", "Zarnok", "replays", "*.zrec")))
        said = [verify(args.program, path, env) for path in records]
        stood_in = [s for s in said if "the computer standing in from there" in s]
        if len(stood_in) != 1 or ("ship %d the computer (medium)" % seat) not in stood_in[0]:
            raise pg.Failure("no record says the computer stood in for player %d" % seat)
        frame = int(stood_in[0].split("played online up to frame ")[1].split()[0])
        if len(records) != (2 if frame > 0 else 1):
            raise pg.Failure("%d records kept, the computer standing in from frame %d: %s"
                             % (len(records), frame, records))
        with open(os.path.join(work, args.left, "config", "Zarnok", "zarnok.ini")) as f:
            if "StandIn=computer-medium" not in f.read():
                raise pg.Failure("the level chosen was not remembered in zarnok.ini")
        pg.log("PASSED")
        return 0
    except pg.Failure as failure:
        return failed(failure, (joiner if args.left == "joiner" and joiner else host) if host else None)
    finally:
        clean_up(procs, work, po.both_outputs(), tail=3000,
                 keep={"failure.png": os.path.join(args.artifacts, "standin-%s-failure.png" % args.left)}
                 if args.artifacts else None)


def main():
    parser = pg.argument_parser(__doc__, 150)
    parser.add_argument("--artifacts", help="where to keep the screen on failure")
    parser.add_argument("--left", choices=("host", "joiner"), default="host",
                        help="which side is left alone (the other is killed)")
    return pg.main_of(run, parser)


if __name__ == "__main__":
    sys.exit(main())
