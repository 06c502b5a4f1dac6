#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A key hammered while a box of Zarnok is up, across a stall and a focus gap.

A player who keeps hitting Escape (player 1's hyperspace) as a box comes up
must not answer it, even when the program stops for half a second (SIGSTOP,
as a loaded machine or a debugger would stop it: the presses wait in the X
server and arrive all at once) or another window has the keyboard for a
moment (the presses go there). Tried on the first wave's box and on the
gallery opened with F2 mid-game: each stays up through the hammering, and a
fresh press once the hands are off the keys answers it.

Same private X server and helpers as play_game.py, with openbox looking after
the windows; exit codes 0 passed, 1 failed, 77 skipped.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import play_game as pg  # noqa: E402
from harness import clean_up, failed, start_openbox, start_program  # noqa: E402
from play_game import Deadline, Failure, Skipped, log  # noqa: E402

HAMMER_EVERY = 0.045


class Hammer:
    """Escape pressed and let go every 45 ms, into whichever window has the
    keyboard, by one xdotool for the whole run."""

    def __init__(self, screen, seconds):
        count = max(1, int(seconds / HAMMER_EVERY))
        self.proc = subprocess.Popen(["xdotool", "key", "--delay", str(int(HAMMER_EVERY * 1000))] +
                                     ["Escape"] * count, env=screen.env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)

    def wait(self):
        try:
            self.proc.wait(30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait(5)
            raise Failure("the hammering xdotool did not finish")


def hammer_across_gaps(screen, open_box, other, doing, deadline):
    """Hammers Escape from before the box opens (open_box() brings it up and
    gives its window) through a half-second SIGSTOP and a focus gap of 0.6 s;
    the box must stay up. Gives the box."""
    def still_up(moment):
        screen.program_alive(doing)
        if box not in screen.windows():
            raise Failure("%s: Escape hammered %s answered the box" % (doing, moment))

    hammer = Hammer(screen, 3.8)
    # The players are at it before the box comes up.
    time.sleep(0.2)
    box = open_box()
    try:
        screen.focus(box, deadline)
    except Failure:
        still_up("as it opened")
        raise
    time.sleep(0.3)
    os.kill(screen.program.pid, signal.SIGSTOP)
    time.sleep(0.5)
    os.kill(screen.program.pid, signal.SIGCONT)
    time.sleep(0.3)
    still_up("across a 0.5 s stop of the program")
    screen.focus(other, deadline)
    time.sleep(0.6)
    still_up("before a focus gap")
    screen.focus(box, deadline)
    hammer.wait()
    # Whatever the program still had queued is handled within this second.
    limit = Deadline(min(1.0, deadline.left()))
    while limit.left() > 0:
        still_up("across a 0.6 s focus gap")
        time.sleep(0.1)
    log("%s: the box stayed up through the hammering, a 0.5 s stop and a 0.6 s focus gap" % doing)
    return box


def run(args):
    deadline = Deadline(args.timeout)
    procs = pg.Processes()
    work = tempfile.mkdtemp(prefix="zarnok-e2e-stall-")
    screen = None
    try:
        display = pg.start_xserver(procs, work, deadline)
        if not shutil.which("xclock"):
            raise Skipped("xclock is not installed (Debian package x11-apps; `make deps` installs it)")
        program, env, _config = start_program(procs, args.program, work, display, "stall")
        screen = pg.Screen(env, program, work)
        pg.answer_about(screen, deadline)
        # The About box must be the only window at the start; from here on a
        # window manager looks after the windows, and another program's
        # window is there to take the keyboard away for a moment.
        start_openbox(procs, env, deadline)
        procs.start("xclock", ["xclock", "-geometry", "100x100+0+0"], env=env, stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL)
        # (xclock: it takes the keyboard and ignores Escape, which quits xlogo)
        other = screen.wait_for(lambda ws: next((w for w, n in ws.items() if n == "xclock"), None),
                                "waiting for the other program's window", deadline, 10)

        def wave_box(ws):
            main = pg.find_main(screen, ws)
            boxes = pg.boxes_over(screen, main, ws) if main is not None else []
            return (main, boxes[0]) if boxes else None

        main, box = screen.wait_for(wave_box, "waiting for the 'Get Ready for Wave 1' box", deadline)
        # Found, the box has been up a while, longer than its guard on a slow
        # machine, and a press now would be a fresh one that answers it. The
        # hammering has to start before the box has the keyboard, as it does
        # before a box comes up in play: the other window has it until then.
        screen.focus(other, deadline)
        hammer_across_gaps(screen, lambda: box, other, "the first wave's box", deadline)
        if screen.windows().get(main) != "Zarnok":
            raise Failure("the first wave began under the hammering (caption %r)" % screen.windows().get(main))
        screen.focus_box(box, deadline)
        screen.key("Return")
        wanted = pg.WAVE_CAPTION + "1"
        screen.wait_for(lambda ws: box not in ws and ws.get(main) == wanted,
                        "waiting for a fresh Return to answer the box", deadline, 10)
        log("a fresh Return answered the first wave's box")

        def open_gallery():
            # Player 1 hammers hyperspace in play, and F2 comes in between.
            screen.focus(main, deadline)
            screen.key("F2")
            return screen.wait_for(lambda ws: next((w for w, n in ws.items() if n == pg.GALLERY_CAPTION), None),
                                   "waiting for F2 to open the gallery", deadline, 10)

        gallery = hammer_across_gaps(screen, open_gallery, other, "the gallery", deadline)
        screen.focus_box(gallery, deadline)
        screen.key("Escape")
        screen.wait_for(lambda ws: gallery not in ws, "waiting for a fresh Escape to close the gallery",
                        deadline, 10)
        log("a fresh Escape closed the gallery")
        screen.program_alive("after the gallery closed")
        log("PASSED")
        return 0
    except Failure as failure:
        return failed(failure, screen, "failure-stall.png")
    finally:
        if screen is not None and screen.program.poll() is None:
            try:
                os.kill(screen.program.pid, signal.SIGCONT)
            except ProcessLookupError:
                pass
        clean_up(procs, work, [("stall.log", "the program's output")])


def main():
    parser = pg.argument_parser(__doc__, 90)
    return pg.main_of(run, parser)


if __name__ == "__main__":
    sys.exit(main())
