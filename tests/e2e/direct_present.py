#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The board put on screen through the game's own shared memory, as players
meet it: in the window and full screen in each view, under openbox.

In each view the game plays through the presenter (its shared image is
mapped), goes on after a stop of the whole program (SIGSTOP, SIGCONT) with
no frame stuck on screen, pauses on a whole dimmed board that a minimise
and a restore leave exactly as it was (the window's own copy of the board,
which Qt shows after an expose, is not an older frame), plays on, and
killed leaves no shared memory behind. With
ZARNOK_NO_DIRECT_PRESENT set Qt paints every frame and the game plays as
well.

Same private X server and helpers as play_game.py; exit codes 0 passed,
1 failed, 77 skipped.
"""

import os
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import play_game as pg  # noqa: E402
from play_game import Deadline, Failure, log  # noqa: E402
from harness import clean_up, failed, start_openbox, start_program  # noqa: E402
from resize_paused import still_picture  # noqa: E402

SCREEN = (1024, 768)
RUNS = (("window, Stretch", "Stretch", False, True), ("full screen, Stretch", "Stretch", True, True),
        ("full screen, KeepShape", "KeepShape", True, True), ("full screen, WholePixels", "WholePixels", True, True),
        ("window, Qt painting", "Stretch", False, False))


def shared_images(pid):
    """How many System V shared memory segments the program has mapped: the
    presenter's images (Qt's own backing store shares memory by descriptor)."""
    with open("/proc/%d/maps" % pid) as f:
        return sum("/SYSV" in line for line in f)


def segments_of(pid):
    """The System V shared memory segments a process made that still exist."""
    with open("/proc/sysvipc/shm") as f:
        rows = [line.split() for line in f.readlines()[1:]]
    return [row[1] for row in rows if len(row) > 4 and row[4] == str(pid)]


def wait_shown(screen, main, deadline):
    limit = Deadline(min(10, deadline.left()))
    while screen.xdotool("search", "--onlyvisible", "--name", "Zarnok", check=False).stdout.split().count(
            str(main)) == 0:
        if limit.left() <= 0:
            raise Failure("the window did not come back")
        time.sleep(0.05)


def play_in(procs, program, work, display, name, view, full, direct, palette, deadline):
    config = os.path.join(work, name, "config")
    os.makedirs(os.path.join(config, "Zarnok"))
    with open(os.path.join(config, "Zarnok", "zarnok.ini"), "w") as f:
        f.write("[View]\nMode=%s\n" % view)
    saved = os.environ.pop("ZARNOK_NO_DIRECT_PRESENT", None)
    if not direct:
        os.environ["ZARNOK_NO_DIRECT_PRESENT"] = "1"
    try:
        proc, env, _ = start_program(procs, program, work, display, name)
    finally:
        os.environ.pop("ZARNOK_NO_DIRECT_PRESENT", None)
        if saved is not None:
            os.environ["ZARNOK_NO_DIRECT_PRESENT"] = saved
    screen = pg.Screen(env, proc, work)
    pg.answer_about(screen, deadline)
    main = pg.answer_first_wave(screen, deadline)
    wm = start_openbox(procs, env, deadline)
    screen.focus(main, deadline)
    if full:
        screen.key("F11")
        limit = Deadline(min(10, deadline.left()))
        while pg.window_size(screen, main) != SCREEN:
            if limit.left() <= 0:
                raise Failure("%s: F11 did not fill the screen" % name)
            time.sleep(0.05)
        screen.focus(main, deadline)
        # Losing the keyboard for a moment to the window manager pauses the
        # game; both players say ready.
        screen.tap("x")
        screen.tap("Control_L")
    pg.board_moves(screen, main, palette, "%s: waiting for the game to be played" % name, deadline)
    # The first image is made at the first frame presented once the window
    # has settled in the window manager's frame.
    limit = Deadline(min(10, deadline.left()))
    while direct and shared_images(proc.pid) == 0:
        if limit.left() <= 0:
            raise Failure("%s: the game plays, but not through its own shared memory" % name)
        time.sleep(0.05)
    images = shared_images(proc.pid)
    if not direct and images:
        raise Failure("%s: switched off, the presenter still maps %d images" % (name, images))

    proc.send_signal(signal.SIGSTOP)
    stopped = still_picture(screen, main, deadline, "%s: the program stopped" % name)
    proc.send_signal(signal.SIGCONT)
    pg.look_until(screen, main, palette, lambda f: f.picture.rgb != stopped.rgb,
                  "%s: waiting for the board to move after the stop" % name, deadline)
    log("%s: plays, and goes on after SIGSTOP and SIGCONT" % name)

    screen.focus(main, deadline)
    screen.tap("p")
    paused = still_picture(screen, main, deadline, "%s: paused" % name)
    if not pg.dimmed_board(pg.board_of(paused)):
        raise Failure("%s: P did not pause the game on a dimmed board" % name)
    screen.xdotool("windowminimize", str(main))
    limit = Deadline(min(10, deadline.left()))
    while str(main) in screen.xdotool("search", "--onlyvisible", "--name", "Zarnok", check=False).stdout.split():
        if limit.left() <= 0:
            raise Failure("%s: the window was not minimised" % name)
        time.sleep(0.05)
    screen.xdotool("windowactivate", str(main), check=False)
    wait_shown(screen, main, deadline)
    back = still_picture(screen, main, deadline, "%s: restored" % name)
    if back.rgb != paused.rgb:
        paused.save_png(os.path.join(work, "paused-%s.png" % name))
        back.save_png(os.path.join(work, "restored-%s.png" % name))
        raise Failure("%s: restored, the paused window is not the picture it showed before" % name)
    screen.focus(main, deadline)
    screen.tap("x")
    screen.tap("Control_L")
    pg.board_moves(screen, main, palette, "%s: waiting for play to go on" % name, deadline,
                   also=lambda f: f.shows_rocks())
    log("%s: paused whole, minimised and restored as it was, plays on" % name)
    # Killed, the program leaves no shared memory behind: its segments were
    # marked for removal as soon as the server had them.
    proc.send_signal(signal.SIGKILL)
    proc.wait(10)
    limit = Deadline(min(10, deadline.left()))
    while segments_of(proc.pid):
        if limit.left() <= 0:
            raise Failure("%s: killed, the program left shared memory behind: %r" % (name, segments_of(proc.pid)))
        time.sleep(0.05)
    wm.terminate()
    wm.wait(5)


def run(args):
    deadline = Deadline(args.timeout)
    procs = pg.Processes()
    work = tempfile.mkdtemp(prefix="zarnok-e2e-present-")
    try:
        display = pg.start_xserver(procs, work, deadline)
        palette = pg.Palette(args.palette)
        for name, view, full, direct in RUNS:
            play_in(procs, os.path.abspath(args.program), work, display, name.replace(", ", "-").replace(" ", "_"),
                    view, full, direct, palette, deadline)
        log("PASSED")
        return 0
    except Failure as failure:
        return failed(failure)
    finally:
        clean_up(procs, work)


def main():
    parser = pg.argument_parser(__doc__, 200)
    return pg.main_of(run, parser)


if __name__ == "__main__":
    sys.exit(main())
