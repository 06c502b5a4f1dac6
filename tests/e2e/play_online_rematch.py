#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Two players on two machines play an online game of Zarnok to its end, then
another on the same connection.

Each copy of the game has an X server of its own (Xvfb, with openbox), as two
machines would, and its own empty configuration and data folders; they meet
over the loopback (--host PORT / --join 127.0.0.1:PORT). On each machine its
player flies into the rocks, firing, until both are out. Each machine then
asks its own player's name (when the score earned a place), says the game is
over, shows the gallery and asks "Play again online?": both say Yes and the
second game begins in both windows. That one is played to its end as well;
the names given in the first game are offered this time and taken as they
stand. Then the joining player says No: the host's question goes away by
itself, the host is told, and both machines are back at a game of their
own. Each machine has kept both games' records, which verify, and its
gallery holds its player's name from both games.

Exit codes: 0 passed, 1 failed, 77 skipped (no X server can be started here;
never on CI, where that is a failure).
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import play_game as pg  # noqa: E402
import play_online as po  # noqa: E402
from harness import clean_up, keep_screen, start_desktop  # noqa: E402

CODE = "K7MQX2"
ONLINE = " - online, player "
QUESTION_CAPTION = "Play online"
LOCAL_CAPTION = "Zarnok - Velmora Edition"
NAMES = {1: "Host Player", 2: "Joining Player"}
# The network overlay's text colour, and where it lies: the board's top left
# corner (the board is 8 pixels in from the window's).
OVERLAY_TEXT = (200, 255, 200)
OVERLAY_AREA = (8, 8, 260, 120)


def overlay_shown(picture):
    left, top, right, bottom = OVERLAY_AREA
    return sum(1 for y in range(top, min(bottom, picture.height)) for x in range(left, min(right, picture.width))
               if picture.pixel(x, y) == OVERLAY_TEXT) >= 20


class Side:
    """One machine: its X server, window manager, program and player."""

    def __init__(self, procs, program, work, name, player, argv, deadline):
        self.name, self.player = name, player
        xdir = os.path.join(work, name + "-x")
        os.makedirs(xdir)
        env = start_desktop(procs, xdir, deadline, whose=name)
        self.home = os.path.join(work, name)
        self.screen = po.start(procs, program, work, name, env, argv)
        self.config = os.path.join(self.home, "config")
        self.data = os.path.join(self.home, "data")
        self.main = None
        self.step = 0
        self.asked = []       # the games whose end asked this player's name
        self.gallery = False  # the gallery of the game that ended has been shown
        self.answered = False  # "Play again online?" answered for the game that ended

    def caption(self):
        return self.screen.windows().get(self.main, "")

    def online(self):
        return ONLINE in self.caption()

    def box(self):
        """The box up over the main window (the name box, the gallery, a
        message, the question), with its caption, or (None, None)."""
        for wid, caption in self.screen.windows().items():
            if wid != self.main and (caption == pg.GALLERY_CAPTION or self.screen.transient_for(wid) == self.main):
                return wid, caption
        return None, None

    def play(self):
        """A few frames of a player who flies into the rocks, firing."""
        if self.screen.focused() != self.main:
            self.screen.release_all()
            self.screen.xdotool("windowfocus", str(self.main), check=False)
            return
        self.step += 1
        keys = {"z"}
        if self.step % 10 < 3:
            keys.add("a")
        self.screen.hold(keys)
        if self.step % 4 == 0:
            self.screen.tap("x", seconds=0.06)


def answer_end_boxes(side, game, wid, caption, deadline, answer):
    """One box of a game's end on this side; answer(side) says what to do with
    the question: "y", "n" or None (leave it)."""
    screen = side.screen
    screen.release_all()
    if caption == "Player %d" % side.player:
        screen.focus_box(wid, deadline)
        if game == 1:
            screen.key("ctrl+a")
            screen.xdotool("type", "--delay", "40", NAMES[side.player])
        pg.log("%s: name box of game %d%s" % (side.name, game, " (the offered name taken)" if game > 1 else ""))
        side.asked.append(game)
        screen.key("Return")
    elif caption == pg.GALLERY_CAPTION:
        side.gallery = True
        screen.focus_box(wid, deadline)
        pg.log("%s: the gallery of game %d" % (side.name, game))
        screen.key("Escape")
    elif caption == QUESTION_CAPTION:
        if not side.gallery:
            raise pg.Failure("%s: a %r box came before the gallery of game %d" % (side.name, caption, game))
        key = answer(side)
        if key and not side.answered:
            screen.focus_box(wid, deadline)
            pg.log("%s: 'Play again online?' answered %r" % (side.name, key))
            screen.key(key)
            side.answered = True
        return
    else:
        # The game over message.
        screen.focus_box(wid, deadline)
        pg.log("%s: message box %r at the end of game %d" % (side.name, caption, game))
        screen.key("Return")
    screen.wait_for(lambda ws: wid not in ws, "waiting for %s's box %r to close" % (side.name, caption), deadline, 10)


def play_a_game(sides, game, deadline, answer):
    """Both play until their game is over and each has answered its question
    (or, with answer giving None, until that side's gallery has closed)."""
    for side in sides:
        side.gallery = side.answered = False

    def done(side):
        # A side left to be asked is through with its game once its gallery
        # has gone: what comes up there after that (its question, or straight
        # away the words of the other's No when that came first) is the
        # caller's, and no box of the game's end, however the two machines'
        # answers and boxes interleave.
        return side.answered or (answer(side) is None and side.gallery)

    while True:
        deadline.check("playing game %d online" % game)
        waiting = 0
        for side in sides:
            if done(side):
                continue
            side.screen.program_alive("playing game %d online" % game)
            wid, caption = side.box()
            waiting += 1
            if wid is not None:
                answer_end_boxes(side, game, wid, caption, deadline, answer)
            elif side.online() and not side.gallery:
                side.play()
        if not waiting:
            return
        time.sleep(0.03)


def run(args):
    deadline = pg.Deadline(args.timeout)
    procs = pg.Processes()
    work = tempfile.mkdtemp(prefix="zarnok-rematch-")
    sides = []
    try:
        port = str(po.free_udp_port())
        # Over the loopback: the router of the machine running the test is
        # none of its business.
        host = Side(procs, args.program, work, "host", 1, ["--host", port, "--code", CODE, "--no-port-mapping"],
                    deadline)
        sides.append(host)
        po.answer_about(host.screen, deadline)
        host.screen.wait_for(lambda ws: "Play online" in ws.values(), "waiting for the host's dialog", deadline)
        joiner = Side(procs, args.program, work, "joiner", 2, ["--join", "127.0.0.1:" + port, "--code", CODE],
                      deadline)
        sides.append(joiner)
        po.answer_about(joiner.screen, deadline)

        def start_online(game):
            for side in sides:
                side.main = side.screen.wait_for(
                    lambda ws: [w for w, n in ws.items() if ONLINE + str(side.player) in n],
                    "waiting for %s's window to play game %d online" % (side.name, game), deadline)[0]
            pg.log("game %d: both windows play online" % game)

        start_online(1)
        # F8 shows the network overlay in the host's window, and only there.
        host.screen.focus(host.main, deadline)
        host.screen.key("F8")
        host.screen.grab_until(host.main, overlay_shown, "waiting for F8 to show the network overlay", deadline, 10)
        if overlay_shown(joiner.screen.grab(joiner.main)):
            raise pg.Failure("the joiner's window shows a network overlay nobody asked for")
        pg.log("F8 shows the network overlay on the host")
        play_a_game(sides, 1, deadline, lambda side: "y")
        # Both said Yes: the second game, on the same connection; the
        # overlay is still wanted.
        start_online(2)
        host.screen.grab_until(host.main, overlay_shown, "waiting for the overlay in the second game", deadline, 10)
        pg.log("the host's second game shows the overlay again")
        play_a_game(sides, 2, deadline, lambda side: "n" if side is joiner else None)

        # The joiner said No: the host's question goes by itself, the host
        # is told, and both are back at a game of their own.
        def told(ws):
            boxes = [(w, n) for w, n in ws.items() if host.screen.transient_for(w) == host.main]
            if any(n == QUESTION_CAPTION for _, n in boxes):
                return None
            return boxes[0][0] if boxes else None

        box = host.screen.wait_for(told, "waiting for the host to be told there is no other game", deadline, 30)
        host.screen.focus_box(box, deadline)
        host.screen.key("Return")
        for side in sides:
            side.screen.wait_for(lambda ws: ws.get(side.main, "").startswith(LOCAL_CAPTION) and
                                 ONLINE not in ws[side.main],
                                 "waiting for %s to be back at a game of its own" % side.name, deadline, 30)
        pg.log("both machines are back at a game of their own")
        # The galleries are written as the programs end: a termination
        # signal ends them as a closed window would.
        for side in sides:
            side.screen.program.terminate()
        for side in sides:
            side.screen.program.wait(30)

        for side in sides:
            folder = os.path.join(side.data, "Zarnok", "replays")
            limit = pg.Deadline(min(20, deadline.left()))
            while len(os.listdir(folder) if os.path.isdir(folder) else []) < 2 and limit.left() > 0:
                time.sleep(0.05)
            records = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
            if len(records) != 2:
                raise pg.Failure("%s kept %r, not the two games' records" % (side.name, records))
            for record in records:
                verified = subprocess.run([os.path.abspath(args.program), "--verify", os.path.join(folder, record)],
                                          env=dict(side.screen.env, QT_QPA_PLATFORM="offscreen"),
                                          capture_output=True, text=True, timeout=120)
                if verified.returncode != 0:
                    raise pg.Failure("%s's record %s does not verify:\n%s%s" % (side.name, record,
                                                                                verified.stdout, verified.stderr))
            pg.log("%s kept and verified %s" % (side.name, ", ".join(records)))
            with open(os.path.join(side.config, "Zarnok", "zarnok.ini"), encoding="utf-8") as f:
                settings = f.read()
            if ("NetOverlay=true" in settings) != (side is host):
                raise pg.Failure("%s's settings keep the overlay wrongly:\n%s" % (side.name, settings))
            # Asked in both games, the player took the name offered the
            # second time: the one given the first.
            if side.asked == [1, 2]:
                with open(os.path.join(side.config, "VORLAN.INI"), "rb") as f:
                    text = f.read().decode("latin-1")
                if text.count(";%s;" % NAMES[side.player]) != 2:
                    raise pg.Failure("%s's gallery lacks %r from both games:\n%s" % (side.name, NAMES[side.player],
                                                                                    text))
                pg.log("%s's gallery holds %r from both games" % (side.name, NAMES[side.player]))
            else:
                pg.log("%s's player was asked a name in games %r only" % (side.name, side.asked))
        pg.log("PASSED")
        return 0
    except pg.Failure as failure:
        print("FAILED: %s" % failure, flush=True)
        for side in sides:
            keep_screen(side.screen, "failure-%s.png" % side.name, "%s's screen" % side.name)
        return 1
    finally:
        names = [side.name for side in sides]
        clean_up(procs, work, po.both_outputs(names), tail=3000,
                 keep={"failure-%s.png" % name: os.path.join(args.artifacts, "rematch-failure-%s.png" % name)
                       for name in names} if args.artifacts else None)


def main():
    parser = pg.argument_parser(__doc__, 400)
    parser.add_argument("--artifacts", help="where to keep the screens on failure")
    return pg.main_of(run, parser)


if __name__ == "__main__":
    sys.exit(main())
