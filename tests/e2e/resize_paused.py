#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A paused game keeps its picture through every change of the window's size.

The players pause (P), then switch to full screen and back with F11 and with
Alt+Enter, under openbox, while no frame runs: the board must fill its new
place at once, and coming back must show exactly the board shown before.

Same private X server and helpers as play_game.py; exit codes 0 passed,
1 failed, 77 skipped.
"""

import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import play_game as pg  # noqa: E402
from play_game import Deadline, Failure, log  # noqa: E402
from harness import clean_up, failed, start_openbox, start_program  # noqa: E402

SCREEN = (1024, 768)


def still_picture(screen, main, deadline, doing):
    """The window's picture once two looks in a row agree (a new size takes
    the window manager and the program a moment)."""
    limit = Deadline(min(10, deadline.left()))
    last = screen.grab(main)
    while True:
        time.sleep(0.2)
        now = screen.grab(main)
        if now.width == last.width and now.height == last.height and now.rgb == last.rgb:
            return now
        if limit.left() <= 0:
            raise Failure("the window never kept still while " + doing)
        last = now


def drawing_extent(picture, palette):
    """The box round the board's drawing of rocks: the dimmed outlines of
    the paused board, in the palette's greys darkened, anywhere left of the
    panel (the panel keeps to the right edge)."""
    left, top, right, bottom = picture.width, picture.height, -1, -1
    width = picture.width - pg.PANEL_WIDTH
    rgb = picture.rgb
    for y in range(picture.height):
        row = y * picture.width
        for x in range(width):
            i = (row + x) * 3
            r, g, b = rgb[i], rgb[i + 1], rgb[i + 2]
            # Greys of the rocks under the pause's shade: dark and even, but
            # not the black around them.
            if 8 <= r <= 150 and r == g == b:
                left, top, right, bottom = min(left, x), min(top, y), max(right, x), max(bottom, y)
    return (left, top, right, bottom) if right >= 0 else None


def wait_size(screen, main, want, keys, deadline):
    limit = Deadline(min(5, deadline.left()))
    while pg.window_size(screen, main) != want:
        if limit.left() <= 0:
            raise Failure("after %s the window is %r, not %r" % (keys, pg.window_size(screen, main), want))
        time.sleep(0.05)


def run(args):
    deadline = Deadline(args.timeout)
    procs = pg.Processes()
    work = tempfile.mkdtemp(prefix="zarnok-e2e-resize-")
    artifacts = os.path.abspath(args.artifacts or work)
    os.makedirs(artifacts, exist_ok=True)
    screen = None
    try:
        display = pg.start_xserver(procs, work, deadline)
        palette = pg.Palette(args.palette)
        program, env, _ = start_program(procs, args.program, work, display, "resize")
        screen = pg.Screen(env, program, artifacts)
        pg.answer_about(screen, deadline)
        main = pg.answer_first_wave(screen, deadline)
        start_openbox(procs, env, deadline)
        screen.focus(main, deadline)
        time.sleep(0.5)
        screen.tap("p")
        before = still_picture(screen, main, deadline, "pausing")
        if not pg.dimmed_board(pg.board_of(before)):
            raise Failure("P did not pause the game on a dimmed board")
        small = pg.window_size(screen, main)
        extent = drawing_extent(before, palette)
        if extent is None:
            raise Failure("the paused board shows no rocks to compare")
        before.save_png(os.path.join(artifacts, "paused-window.png"))
        log("paused at %dx%d, the rocks within %r" % (small + (extent,)))

        for keys in ("F11", "alt+Return"):
            screen.focus(main, deadline)
            screen.key(keys)
            wait_size(screen, main, SCREEN, keys, deadline)
            full = still_picture(screen, main, deadline, "switching to full screen")
            full.save_png(os.path.join(artifacts, "paused-full-%s.png" % keys.replace("+", "-")))
            wide = drawing_extent(full, palette)
            # The board grew to fill the screen: its rocks are spread over
            # more than the old board's place, not left in its corner.
            old_w, old_h = extent[2] - extent[0], extent[3] - extent[1]
            if wide is None or (wide[2] - wide[0]) < 1.4 * old_w and (wide[3] - wide[1]) < 1.4 * old_h:
                raise Failure("full screen by %s while paused: the rocks stay within %r (before: %r)" %
                              (keys, wide, extent))
            if not pg.dimmed_board(full.crop(0, 0, full.width - pg.PANEL_WIDTH, full.height)):
                raise Failure("full screen by %s: the board is no longer shown paused" % keys)
            log("%s: full screen, the paused board fills it (rocks within %r)" % (keys, wide))

            screen.focus(main, deadline)
            screen.key(keys)
            wait_size(screen, main, small, keys, deadline)
            back = still_picture(screen, main, deadline, "coming back from full screen")
            back.save_png(os.path.join(artifacts, "paused-back-%s.png" % keys.replace("+", "-")))
            if pg.board_of(back).rgb != pg.board_of(before).rgb:
                raise Failure("back from full screen by %s while paused, the board is not the one shown before" %
                              keys)
            log("%s again: the window as before, the same paused board" % keys)

        # Still paused throughout: both players say ready and play goes on.
        screen.tap("x")
        screen.tap("Control_L")
        limit = Deadline(min(6, deadline.left()))
        while pg.board_of(screen.grab(main)).rgb == pg.board_of(before).rgb:
            if limit.left() <= 0:
                raise Failure("the game did not go on after both players said ready")
            time.sleep(0.1)
        log("both ready: the game goes on")
        log("PASSED")
        return 0
    except Failure as failure:
        return failed(failure, screen, "failure-resize.png")
    finally:
        clean_up(procs, work, [("resize.log", "the program's output")])


def main():
    parser = pg.argument_parser(__doc__, 120)
    parser.add_argument("--artifacts", help="where to keep the pictures of the board")
    return pg.main_of(run, parser)


if __name__ == "__main__":
    sys.exit(main())
