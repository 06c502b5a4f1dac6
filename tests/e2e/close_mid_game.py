#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Leaving Zarnok in the middle of a game, the two ways a session ends.

1. The title bar's close (Alt+F4 under openbox): the program asks "End this
   game?"; No plays on after the pause's ready step, and no frame runs while
   it asks; Yes asks each player
   who scored for a name, saves the gallery and ends the program.
2. SIGTERM, as at logout, after the same players have played again: the
   program ends on its own, at once, with exit code 0; the game is kept as
   the close keeps it, its scores in the gallery under the names the players
   gave in part 1 (nobody is asked) and its record written.
3. SIGTERM at the start-up warning that the gallery cannot be read: the
   program ends there, instead of the box closing and the game starting.

Same private X server and helpers as play_game.py; exit codes 0 passed,
1 failed, 77 skipped.
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import play_game as pg  # noqa: E402
from harness import clean_up, failed, start_openbox, start_program  # noqa: E402
from play_game import Deadline, Failure, Frame, log  # noqa: E402

QUESTION = "End this game?"


def gallery_lines(config):
    """The gallery's ten lines as [key, score, name, date] (a VORLAN.INI
    check_gallery_file has found sound)."""
    with open(os.path.join(config, "VORLAN.INI"), "rb") as f:
        text = f.read().decode("latin-1")
    values = {}
    for raw in text.splitlines():
        if "=" in raw:
            key, value = raw.split("=", 1)
            values[key.strip().lower()] = value.strip()
    return [values.get("line%d" % place, "").split(";") for place in range(1, 11)]


def records_in(config):
    folder = os.path.join(os.path.dirname(config), "data", "Zarnok", "replays")
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def end_by_signal(program, doing):
    program.send_signal(signal.SIGTERM)
    try:
        rc = program.wait(10)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end within 10 s of SIGTERM %s" % doing)
    if rc != 0:
        raise Failure("after SIGTERM %s the program ended with exit code %d" % (doing, rc))


def score_some(screen, main, deadline, seconds=12):
    """Both players turn on the spot and fire, so that rocks break and both
    likely score; no thrust, so that they seldom die."""
    screen.focus(main, deadline)
    screen.hold({"a", "l"})
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        screen.program_alive("firing at the rocks")
        others = pg.boxes_over(screen, main, screen.windows())
        if others:
            # The next wave: answered as a player would.
            screen.release_all()
            screen.focus_box(others[0], deadline)
            screen.key("Return")
            screen.wait_for(lambda ws: others[0] not in ws, "waiting for the next wave's box to close", deadline)
            screen.focus(main, deadline)
            screen.hold({"a", "l"})
            continue
        screen.tap("x", "Control_L", seconds=0.06)
        time.sleep(0.15)
    screen.release_all()


def question_box(screen, main, deadline):
    def up(ws):
        boxes = pg.boxes_over(screen, main, ws)
        return boxes[0] if boxes else None
    return screen.wait_for(up, "waiting for the %r question" % QUESTION, deadline, 10)


def close_and_answer(screen, main, palette, deadline):
    screen.focus(main, deadline)
    screen.key("alt+F4")
    box = question_box(screen, main, deadline)
    first = Frame(screen.grab(main), palette)
    time.sleep(0.8)
    if Frame(screen.grab(main), palette).board.rgb != first.board.rgb:
        raise Failure("the board moved while %r was asked" % QUESTION)
    log("%r asked, the board still" % QUESTION)
    screen.focus_box(box, deadline)
    screen.key("n")
    screen.wait_for(lambda ws: box not in ws, "waiting for No to close the question", deadline, 5)
    # No: play goes on as after any stop, once both players say ready.
    screen.wait_for(lambda ws: pg.dimmed_board(Frame(screen.grab(main), palette).board),
                    "waiting for the pause after No", deadline, 5)
    screen.focus(main, deadline)
    screen.tap("x", "Control_L", seconds=0.06)
    pg.board_moves(screen, main, palette, "waiting for the game to go on after No and both players ready",
                   deadline, also=lambda f: not pg.dimmed_board(f.board))
    log("No: the pause, and the game goes on once both players are ready")

    screen.focus(main, deadline)
    screen.key("alt+F4")
    box = question_box(screen, main, deadline)
    screen.focus_box(box, deadline)
    screen.key("y")
    log("Yes: the game ends")
    asked = {}
    while screen.program.poll() is None:
        deadline.check("waiting for the program to end after Yes")
        prompts = {w: n for w, n in screen.windows().items() if n in ("Player 1", "Player 2")}
        if not prompts:
            time.sleep(0.1)
            continue
        wid, name = next(iter(prompts.items()))
        player = int(name[-1])
        if player in asked:
            raise Failure("the name prompt for player %d came twice" % player)
        asked[player] = pg.NAMES[player]
        log("name prompt %r; typing %r" % (name, asked[player]))
        screen.focus_box(wid, deadline)
        screen.key("ctrl+a")
        screen.xdotool("type", "--delay", "40", asked[player])
        screen.key("Return")
        screen.wait_for(lambda ws: wid not in ws, "waiting for the name prompt to close", deadline, 10)
    return asked


def run(args):
    deadline = Deadline(args.timeout)
    procs = pg.Processes()
    work = tempfile.mkdtemp(prefix="zarnok-e2e-close-")
    screen = None
    try:
        display = pg.start_xserver(procs, work, deadline)
        palette = pg.Palette(args.palette)

        # 1. The title bar's close, mid-game.
        program, env, config = start_program(procs, args.program, work, display, "close")
        screen = pg.Screen(env, program, work)
        pg.answer_about(screen, deadline)
        main = pg.answer_first_wave(screen, deadline)
        # The title bar's close needs a window manager; only for this part,
        # as the About box must be the only window at the start.
        wm = start_openbox(procs, env, deadline)
        score_some(screen, main, deadline)
        asked = close_and_answer(screen, main, palette, deadline)
        rc = program.wait(10)
        wm.terminate()
        wm.wait(5)
        if rc != 0:
            raise Failure("after Yes the program ended with exit code %d" % rc)
        if not asked:
            raise Failure("neither player scored in the time given, so nothing could be kept")
        pg.check_gallery_file(config, asked)

        # 2. SIGTERM, mid-game, the same players playing again.
        before, kept_before = gallery_lines(config), records_in(config)
        program, env, config = start_program(procs, args.program, work, display, "sigterm", home="close")
        screen = pg.Screen(env, program, work)
        pg.answer_about(screen, deadline)
        main = pg.answer_first_wave(screen, deadline)
        score_some(screen, main, deadline)
        end_by_signal(program, "mid-game")
        pg.check_gallery_file(config, {})
        new = [line for line in gallery_lines(config) if line not in before]
        if not new:
            raise Failure("after SIGTERM the gallery holds no line of the game in play")
        for line in new:
            # A player who did not score in part 1 gave no name to use.
            if line[2] not in asked.values() and not (line[2] in ("Player 1", "Player 2") and len(asked) < 2):
                raise Failure("after SIGTERM the gallery line %s is not under a name the players gave before (%s)"
                              % (";".join(line), ", ".join(asked.values())))
        if len(records_in(config)) != len(kept_before) + 1:
            raise Failure("after SIGTERM the game in play left no record")
        log("SIGTERM: exit code 0, the game kept (%s), its record written" % ", ".join(";".join(l) for l in new))

        # 3. SIGTERM at the start-up warning: a gallery that is not a file.
        program, env, config = start_program(procs, args.program, work, display, "warning")
        os.mkdir(os.path.join(config, "VORLAN.INI"))
        screen = pg.Screen(env, program, work)
        pg.answer_about(screen, deadline)
        screen.wait_for(lambda ws: ws, "waiting for the warning that the gallery cannot be read", deadline, 10)
        end_by_signal(program, "at the start-up warning")
        if records_in(config):
            raise Failure("after SIGTERM at the start-up warning a game was played")
        log("SIGTERM at the start-up warning: exit code 0, no game begun")
        log("PASSED")
        return 0
    except Failure as failure:
        return failed(failure, screen, "failure-close.png")
    finally:
        clean_up(procs, work, [(name + ".log", "the program's output (%s)" % name)
                               for name in ("close", "sigterm", "warning")])



def main():
    parser = pg.argument_parser(__doc__, 120)
    return pg.main_of(run, parser)


if __name__ == "__main__":
    sys.exit(main())
