#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""One person at the keyboard: a game alone, then against the computer.

The program runs on an X server of our own, and everything reaches it as a
player's key presses. Over the first wave's "Get Ready" box F4 opens the
"New game" dialog; ship 2 is given to nobody and Start begins a game of one
ship: the board shows player 1's ship and never player 2's, and player 1's
shots fly. Then F4 in play, ship 2 to the computer at its hardest, Start:
the game in play ends (its score offered), the next one begins, and the
computer flies ship 2 and fires, with no key pressed for it. The seats are
in zarnok.ini afterwards. Pictures of the window (by its id) are kept.

Exit codes: 0 passed, 1 failed, 77 skipped (no X server can be started here;
never on CI, where that is a failure).
"""

import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import play_game as pg  # noqa: E402
from play_game import Deadline, Failure, log  # noqa: E402
from harness import clean_up, failed, start_program  # noqa: E402

DIALOG_CAPTION = "New game"
WAVE_BOX = "Get Ready for Wave 1"


def box_over(screen, main, ws):
    boxes = pg.boxes_over(screen, main, ws)
    return boxes[0] if boxes else None


def new_game(screen, main, over, choose, deadline):
    """F4 (to the box over the window, or to the window), then the dialog's
    ship 2 list moved by the keys in choose, and Start (its default button,
    Return)."""
    screen.focus_box(over, deadline)
    screen.key("F4")
    dialog = screen.wait_for(lambda ws: next((w for w, n in ws.items() if n == DIALOG_CAPTION), None),
                             "waiting for the New game dialog after F4", deadline, 15)
    screen.focus_box(dialog, deadline)
    # The first list (ship 1) has the keyboard; Tab goes to ship 2's.
    screen.key("Tab")
    for key in choose:
        screen.key(key)
    screen.key("Return")
    screen.wait_for(lambda ws: dialog not in ws, "waiting for the dialog to close on Start", deadline, 10)
    log("New game: ship 2 moved by %s, Start" % " ".join(choose))


def begin_wave(screen, main, deadline, names=("Player 1",)):
    """Answers what comes before the first wave's box (a name box for a score
    the game that ended made), then the box itself."""
    limit = Deadline(min(30, deadline.left()))
    while True:
        limit.check("waiting for the first wave's box")
        ws = screen.windows()
        box = box_over(screen, main, ws)
        caption = ws.get(box) if box else None
        if caption in names:
            log("a name box %r: typing a name" % caption)
            screen.focus_box(box, deadline)
            screen.xdotool("type", "--delay", "20", "Alone")
            screen.key("Return")
            screen.wait_for(lambda w: box not in w, "waiting for the name box to close", deadline, 10)
            continue
        if box and ws.get(main) in ("Zarnok", pg.WAVE_CAPTION + "1") and caption not in names:
            screen.focus_box(box, deadline)
            screen.key("Return")
            screen.wait_for(lambda w: box not in w and w.get(main) == pg.WAVE_CAPTION + "1",
                            "waiting for wave 1 to begin", deadline, 10)
            return
        time.sleep(0.05)


def run(args):
    deadline = Deadline(args.timeout)
    procs = pg.Processes()
    work = tempfile.mkdtemp(prefix="zarnok-e2e-alone-")
    artifacts = os.path.abspath(args.artifacts or work)
    os.makedirs(artifacts, exist_ok=True)
    screen = None
    try:
        display = pg.start_xserver(procs, work, deadline)
        palette = pg.Palette(args.palette)
        program, env, config = start_program(procs, args.program, work, display, "alone")
        screen = pg.Screen(env, program, artifacts)
        pg.answer_about(screen, deadline)

        def main_and_box(ws):
            main = pg.find_main(screen, ws)
            return (main, box_over(screen, main, ws)) if main is not None and box_over(screen, main, ws) else None

        main, box = screen.wait_for(main_and_box, "waiting for the first wave's box", deadline)
        new_game(screen, main, box, ["End"], deadline)
        begin_wave(screen, main, deadline)

        # Alone: player 1's ship, never player 2's, and player 1's shots.
        screen.focus(main, deadline)

        # A press is one missile, which may be gone (into a rock) before the
        # next look on a busy machine: fire is pressed afresh between looks.
        def shot_seen(frame):
            if frame.shows_ship(1) and frame.missiles1 > 0:
                return True
            screen.tap("x")
            return False

        seen = pg.look_until(screen, main, palette, shot_seen, "waiting for player 1's ship and shots", deadline, 20)
        seen.picture.save_png(os.path.join(artifacts, "alone.png"))
        for _ in range(10):
            frame = pg.Frame(screen.grab(main), palette)
            if frame.shows_ship(2) or frame.missiles2:
                raise Failure("a game alone shows player 2's ship or shots: %s" % frame.summary())
        log("alone: %s; player 2's ship never shown" % seen.summary())

        # Against the computer, chosen in play.
        new_game(screen, main, main, ["Up"], deadline)
        begin_wave(screen, main, deadline)
        screen.focus(main, deadline)
        against = pg.look_until(screen, main, palette, lambda f: f.shows_ship(2) and f.missiles2 > 0,
                                "waiting for the computer's ship 2 to fire, no key pressed", deadline, 30)
        against.picture.save_png(os.path.join(artifacts, "against-computer.png"))
        log("against the computer: %s" % against.summary())

        with open(os.path.join(config, "Zarnok", "zarnok.ini"), encoding="utf-8") as f:
            settings = f.read()
        if "Seat1=player" not in settings or "Seat2=computer-hard" not in settings:
            raise Failure("zarnok.ini does not hold the seats chosen:\n" + settings)
        log("zarnok.ini keeps the seats")
        log("PASSED")
        return 0
    except Failure as failure:
        return failed(failure, screen, "failure-alone.png")
    finally:
        clean_up(procs, work, [("alone.log", "the program's output")])


def main():
    parser = pg.argument_parser(__doc__, 120)
    parser.add_argument("--artifacts", help="where to keep the pictures of the window")
    return pg.main_of(run, parser)


if __name__ == "__main__":
    sys.exit(main())
