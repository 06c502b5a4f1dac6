#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""One whole game of Zarnok, played the way two people at one keyboard play it.

The program runs on an X server of our own (Xvfb) with an empty configuration
directory, and everything reaches it as real key presses through that server
(xdotool, with the window focused). What the program shows is read back the
same way a player reads it: window captions, and the pixels of the window
(xwd). The run goes: the About box, the first wave's box, a few seconds of
play by both players (checked from the picture), then bad play on purpose
until the game is over, with Escape (player 1's hyperspace key) held through
its end and into the boxes, which must take none of it; a name for each
player who earned a place, the gallery, where R plays the best game in a
window of its own, "Play Again?" answered No, a clean exit and the gallery
line on disk, which the replay's window, closed last, leaves as it is.

Exit codes: 0 passed, 1 failed, 77 skipped (no X server can be started here;
never on CI, where that is a failure).
"""

import os
import re
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xpointer  # noqa: E402
import xshot  # noqa: E402
# The scripts reach the harness through this module as well (pg.Failure, ...).
from harness import (SKIP, Deadline, Failure, Processes, Skipped, argument_parser, clean_up,  # noqa: E402,F401
                     desktop_env, failed, log, main_of, own_folders, start_openbox, start_xserver,
                     window_manager_up)

ABOUT_CAPTION = "About Glintwork"
GALLERY_CAPTION = "Skarnfel High Score Gallery"
REPLAY_CAPTION = "Zarnok - Replay"
WAVE_CAPTION = "Zarnok - Velmora Edition - Wave "
ABOUT_BACKGROUND = (64, 128, 128)
NAMES = {1: "Tester One", 2: "Tester Two"}

# A little longer than a box of the game shuts out presses after it opens.
BOX_GUARD = 0.45

# Where the board lies in the main window: 8 pixels in from the top left,
# the score panel (129 wide) on the right, as the window lays it out.
BOARD_MARGIN = 8
PANEL_WIDTH = 129


# ------------------------------------------------------------------ the screen

class Screen:
    """Talks to the X server the way a player's hands and eyes would."""

    def __init__(self, env, program, artifacts):
        self.env = env
        self.program = program
        self.artifacts = artifacts
        self.transient = {}
        self.held = set()

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=15)
        if check and result.returncode != 0:
            raise Failure("xdotool %s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result

    def windows(self):
        """The visible top-level windows, {id: caption}."""
        found = self.xdotool("search", "--onlyvisible", "--name", "", check=False)
        shown = {}
        for line in found.stdout.split():
            wid = int(line)
            name = self.xdotool("getwindowname", str(wid), check=False)
            caption = name.stdout.rstrip("\n")
            if name.returncode == 0 and caption:
                shown[wid] = caption
        return shown

    def transient_for(self, wid):
        """The window this one is a dialog of, or None."""
        if wid not in self.transient:
            prop = subprocess.run(["xprop", "-id", str(wid), "WM_TRANSIENT_FOR"], env=self.env,
                                  capture_output=True, text=True, timeout=15)
            match = re.search(r"window id # (0x[0-9a-fA-F]+)", prop.stdout)
            self.transient[wid] = int(match.group(1), 16) if match else None
        return self.transient[wid]

    def wm_class(self, wid):
        """The window's class as panels read it to find its menu entry."""
        prop = subprocess.run(["xprop", "-id", str(wid), "WM_CLASS"], env=self.env, capture_output=True,
                              text=True, timeout=15)
        return re.findall(r'"([^"]*)"', prop.stdout)

    def check_wm_class(self, wid, doing):
        names = self.wm_class(wid)
        if names[1:2] != ["Zarnok"]:
            raise Failure("%s: the window's WM_CLASS is %r, not the menu entry's \"Zarnok\"" % (doing, names))

    def program_alive(self, doing):
        rc = self.program.poll()
        if rc is not None:
            raise Failure("the program ended (exit code %d) while %s" % (rc, doing))

    def wait_for(self, test, doing, deadline, seconds=30):
        """Polls the windows until test(windows) gives something true."""
        limit = Deadline(min(seconds, deadline.left()))
        last = {}
        while True:
            self.program_alive(doing)
            last = self.windows()
            answer = test(last)
            if answer:
                return answer
            if limit.left() <= 0:
                raise Failure("gave up %s; windows shown: %r" % (doing, last))
            time.sleep(0.05)

    def focused(self):
        result = self.xdotool("getwindowfocus", check=False)
        return int(result.stdout) if result.returncode == 0 and result.stdout.strip().isdigit() else None

    def focus(self, wid, deadline):
        limit = Deadline(min(10, deadline.left()))
        while self.focused() != wid:
            self.xdotool("windowfocus", str(wid), check=False)
            if limit.left() <= 0:
                raise Failure("could not give window %d the keyboard focus" % wid)
            time.sleep(0.05)

    def focus_box(self, wid, deadline):
        """Gives a box of the game the keyboard, then waits out its key guard:
        the game's boxes take no press in their first moments (a key still
        held or hammered from play must not answer them)."""
        self.focus(wid, deadline)
        time.sleep(BOX_GUARD)

    def key(self, *keys):
        self.xdotool("key", *keys)

    def hold(self, keys):
        """Holds exactly these keys down (presses the new ones, lets go of the rest)."""
        keys = set(keys)
        up, down = sorted(self.held - keys), sorted(keys - self.held)
        if up:
            self.xdotool("keyup", *up)
        if down:
            self.xdotool("keydown", *down)
        self.held = keys

    def repeat(self, key):
        """Sets a held key auto-repeating, as the X server repeats a key held
        on a desktop: after its delay, a release and a press at one moment
        (one timestamp), some forty milliseconds apart. The server repeats
        only the key pressed last, so pressing another key stops it; a press
        of a key already down sends nothing itself but starts the repeat
        again. (A release and a press sent from here come a few milliseconds
        apart, and are read as the key let go and pressed afresh.)"""
        if key in self.held:
            self.xdotool("keydown", key)

    def release_all(self):
        self.hold(())

    def tap(self, *keys, seconds=0.08):
        # Held for a few frames: the game polls its keys once a frame, and a
        # press released within the same frame would never be seen.
        self.xdotool("keydown", *keys)
        time.sleep(seconds)
        self.xdotool("keyup", *keys)
        for k in keys:
            if k in self.held:
                self.xdotool("keydown", k)

    def grab(self, wid):
        return xshot.grab(wid, self.env)

    def grab_until(self, wid, test, doing, deadline, seconds=30):
        """Looks at the window until test(picture) holds, and gives that
        picture: a window is drawn some time after it is mapped, and later
        still on a busy machine."""
        limit = Deadline(min(seconds, deadline.left()))
        while True:
            self.program_alive(doing)
            picture = self.grab(wid)
            if test(picture):
                return picture
            if limit.left() <= 0:
                raise Failure("gave up %s after %.0f s" % (doing, seconds))
            time.sleep(0.05)

    def window_manager_up(self, deadline, seconds=30):
        window_manager_up(self.env, deadline, seconds=seconds)

    def geometry(self, wid):
        """Where a window lies on the screen: x, y, width, height."""
        shell = self.xdotool("getwindowgeometry", "--shell", str(wid)).stdout
        values = dict(line.split("=", 1) for line in shell.split() if "=" in line)
        try:
            return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        except (KeyError, ValueError):
            raise Failure("xdotool gave no geometry for window %d: %r" % (wid, shell))

    def save_screen(self, name):
        try:
            path = os.path.join(self.artifacts, name)
            result = subprocess.run(["xwd", "-silent", "-root"], env=self.env, capture_output=True, timeout=15)
            xshot.parse_xwd(result.stdout).save_png(path)
            return path
        except (xshot.XwdError, OSError, subprocess.SubprocessError):
            return None


# ----------------------------------------------------------- reading the board

class Palette:
    """The playfield colours, taken from the picture that gives the board its palette."""

    def __init__(self, bmp):
        entries = xshot.read_bmp_palette(bmp)
        expected = {30: (244, 180, 0), 137: (184, 188, 252), 64: (252, 252, 216), 79: (64, 64, 0),
                    84: (144, 228, 0), 88: (216, 252, 216), 99: (0, 212, 0), 225: (220, 220, 220),
                    232: (124, 124, 124)}
        for index, colour in expected.items():
            if entries[index] != colour:
                raise Failure("playfield palette entry %d is %r, not %r" % (index, entries[index], colour))
        self.ship1 = entries[137]
        self.ship2 = entries[30]
        self.yellows = set(entries[64:80])
        self.greens = set(entries[84:100])
        self.greys = set(entries[225:233])


# A missile: a filled 3 x 3 square with a point on each side, all one colour.
MISSILE = [(0, 0), (0, -1), (0, 1), (-1, 0), (1, 0), (-1, -1), (-1, 1), (1, -1), (1, 1), (0, -2), (0, 2), (-2, 0),
           (2, 0)]


def look_until(screen, main, palette, test, doing, deadline, seconds=30):
    """The first look at the board for which test(frame) holds."""
    found = []

    def seen(picture):
        found[:] = [Frame(picture, palette)]
        return test(found[0])
    try:
        screen.grab_until(main, seen, doing, deadline, seconds)
    except Failure:
        raise Failure("gave up %s (the last look: %s)" % (doing, found[0].summary() if found else "none"))
    return found[0]


def board_moves(screen, main, palette, doing, deadline, also=lambda frame: True, seconds=30):
    """Waits until the board differs from a first look (the game draws
    frames again), and gives the look that showed it."""
    first = Frame(screen.grab(main), palette)
    return look_until(screen, main, palette, lambda f: f.board.rgb != first.board.rgb and also(f),
                      doing, deadline, seconds)


def board_of(picture):
    return picture.crop(BOARD_MARGIN, BOARD_MARGIN, picture.width - BOARD_MARGIN - PANEL_WIDTH,
                        picture.height - BOARD_MARGIN)


def missiles(board, colours):
    """How many missiles drawn in one of these colours the board shows."""
    found = 0
    w, h, rgb = board.width, board.height, board.rgb
    for y in range(2, h - 2):
        row = y * w
        for x in range(2, w - 2):
            i = (row + x) * 3
            colour = (rgb[i], rgb[i + 1], rgb[i + 2])
            if colour in colours and all(board.pixel(x + dx, y + dy) == colour for dx, dy in MISSILE):
                found += 1
    return found


class Frame:
    def __init__(self, picture, palette):
        self.picture = picture
        self.board = board_of(picture)
        counts = self.board.colour_counts()
        self.ship1 = counts.get(palette.ship1, 0)
        self.ship2 = counts.get(palette.ship2, 0)
        self.rocks = sum(counts.get(c, 0) for c in palette.greys)
        has_yellow = any(counts.get(c, 0) >= 13 for c in palette.yellows)
        has_green = any(counts.get(c, 0) >= 13 for c in palette.greens)
        self.missiles1 = missiles(self.board, palette.yellows) if has_yellow else 0
        self.missiles2 = missiles(self.board, palette.greens) if has_green else 0

    # A ship's outline is some forty pixels of its colour; a few stray ones
    # can come from an explosion's random colours.
    def shows_ship(self, player):
        return (self.ship1 if player == 1 else self.ship2) >= 12

    def shows_rocks(self):
        # Three big rocks make several hundred; a saucer's picture has under a hundred.
        return self.rocks >= 150

    def score(self):
        return sum([self.shows_ship(1), self.shows_ship(2), self.shows_rocks(), self.missiles1 > 0,
                    self.missiles2 > 0])

    def summary(self):
        return "ship1 %d px, ship2 %d px, rocks %d px, missiles %d yellow %d green" % (
            self.ship1, self.ship2, self.rocks, self.missiles1, self.missiles2)


# ------------------------------------------------------------------- the game

def answer_about(screen, deadline, caption=ABOUT_CAPTION):
    def about_up(ws):
        return [w for w, n in ws.items() if n == caption]

    about = screen.wait_for(about_up, "waiting for the About box %r" % caption, deadline)[0]
    others = {w: n for w, n in screen.windows().items() if w != about}
    if others:
        raise Failure("windows shown before the About box was closed: %r" % others)
    # Mapped is not yet drawn: looked at until its background shows.
    picture = screen.grab_until(
        about, lambda p: p.colour_counts().get(ABOUT_BACKGROUND, 0) >= p.width * p.height // 20,
        "waiting for the About box to show its background colour %r" % (ABOUT_BACKGROUND,), deadline)
    log("About box shown (%dx%d); answering it with Return" % (picture.width, picture.height))
    screen.focus(about, deadline)
    screen.key("Return")
    screen.wait_for(lambda ws: about not in ws, "waiting for the About box to close", deadline, 10)


def find_main(screen, ws):
    for wid, name in ws.items():
        if name.startswith("Zarnok") and screen.transient_for(wid) is None:
            return wid
    return None


def boxes_over(screen, main, ws):
    return [w for w in ws if w != main and screen.transient_for(w) == main]


def answer_first_wave(screen, deadline, wave_caption=WAVE_CAPTION):
    def main_and_box(ws):
        main = find_main(screen, ws)
        if main is not None and boxes_over(screen, main, ws):
            return main, boxes_over(screen, main, ws)[0]
        return None

    main, box = screen.wait_for(main_and_box, "waiting for the main window and the 'Get Ready for Wave 1' box",
                                deadline)
    caption = screen.windows().get(main)
    if caption != "Zarnok":
        raise Failure("before the first wave the main window's caption reads %r, not 'Zarnok'" % caption)
    log("main window %r with a box over it; answering it with Return" % caption)
    screen.focus_box(box, deadline)
    screen.key("Return")
    wanted = wave_caption + "1"
    screen.wait_for(lambda ws: box not in ws and ws.get(main) == wanted,
                    "waiting for the box to close and the caption to read %r" % wanted, deadline, 10)
    log("caption reads %r" % wanted)
    return main


def play_both(screen, main, palette, deadline, screenshot_path):
    """A few seconds of both players turning, thrusting, firing and jumping, checked from the picture."""
    screen.focus(main, deadline)
    frames = [Frame(screen.grab(main), palette)]
    wave_start = time.monotonic()
    screen.hold({"z", "a", "Shift_L", "l"})
    for volley in range(8):
        screen.tap("x", "Control_L")
        time.sleep(0.05)
        frames.append(Frame(screen.grab(main), palette))
        time.sleep(0.15)
        frames.append(Frame(screen.grab(main), palette))
        if volley == 3:
            screen.hold({"z", "Shift_L"})
    screen.release_all()
    for frame in frames:
        log("  frame: " + frame.summary())

    problems = []
    if not any(f.shows_rocks() for f in frames):
        problems.append("no rocks (greys) on the board")
    for player, name in ((1, "pale blue"), (2, "orange")):
        if not any(f.shows_ship(player) for f in frames):
            problems.append("player %d's ship (%s) never on the board" % (player, name))
    if not any(f.missiles1 for f in frames):
        problems.append("no missile of player 1 (yellow) on the board")
    if not any(f.missiles2 for f in frames):
        problems.append("no missile of player 2 (green) on the board")
    # Rocks turn in every frame; a busy machine may still stall the game
    # between two looks now and then, so only a mostly frozen board fails.
    still = [i for i in range(1, len(frames)) if frames[i].board.rgb == frames[i - 1].board.rgb]
    if len(still) * 2 >= len(frames) - 1:
        problems.append("the board did not change between frames %r of %d" % (still, len(frames)))
    best = max(reversed(frames), key=Frame.score)
    if screenshot_path:
        os.makedirs(os.path.dirname(os.path.abspath(screenshot_path)), exist_ok=True)
        best.picture.save_png(screenshot_path)
        log("screenshot of the game in play saved to %s (%s)" % (screenshot_path, best.summary()))
    if problems:
        raise Failure("the board in play is wrong: " + "; ".join(problems))
    log("board checked: rocks, both ships, both players' missiles, and it moves")

    # Hyperspace: a ship steadily in play (not blinking) vanishes at the key
    # and stays away for a second and a half.
    for player, key in ((1, "Escape"), (2, "F12")):
        limit = Deadline(min(5, deadline.left()))
        steady = 0
        while limit.left() > 0 and steady < 4:
            steady = steady + 1 if Frame(screen.grab(main), palette).shows_ship(player) else 0
            time.sleep(0.04)
        if steady < 4:
            log("player %d's ship not steadily in play just now (hit by a rock?); its hyperspace is not checked"
                % player)
            continue
        screen.tap(key)
        jumped = time.monotonic()
        while Frame(screen.grab(main), palette).shows_ship(player):
            if time.monotonic() - jumped > 1.0:
                raise Failure("player %d's ship stayed on the board after %s (hyperspace)" % (player, key))
            time.sleep(0.02)
        gone = time.monotonic()
        seen = []
        while time.monotonic() - gone < 0.8:
            seen.append(Frame(screen.grab(main), palette).shows_ship(player))
            time.sleep(0.05)
        if any(seen):
            raise Failure("player %d's ship came back within a second of %s (hyperspace)" % (player, key))
        log("player %d's ship left the board on %s and stayed away (%d frames checked)" % (player, key, len(seen)))
    log("played %.1f s of wave 1" % (time.monotonic() - wave_start))


def dimmed_board(board):
    """True when the board is the still frame under the pause: its drawing
    dark, with the white lines of the pause over it."""
    counts = board.colour_counts()
    dark = sum(n for c, n in counts.items() if 0 < max(c) <= 110)
    white = counts.get((255, 255, 255), 0)
    return dark > 0 and white > 50


def pause_and_resume(screen, main, palette, deadline):
    """P stops the game on a dimmed, still board; play goes on only once both
    players have pressed their fire keys."""
    screen.focus(main, deadline)
    screen.tap("p")
    first = look_until(screen, main, palette,
                       lambda f: dimmed_board(f.board) and not (f.shows_ship(1) or f.shows_ship(2) or f.shows_rocks()),
                       "waiting for the dimmed board with the pause's words over it", deadline)
    # Nothing may move once the pause shows; a second look tells.
    time.sleep(1.0)
    second = Frame(screen.grab(main), palette)
    if first.board.rgb != second.board.rgb:
        raise Failure("the board changed during the pause (%s, then %s)" % (first.summary(), second.summary()))
    log("paused: two looks a second apart are the same dimmed board")

    # One player ready is not enough. The pause's words say player 1 is
    # ready; from then on the board must stay as it is.
    screen.tap("x")
    one = look_until(screen, main, palette, lambda f: f.board.rgb != first.board.rgb and dimmed_board(f.board),
                     "waiting for the pause to show player 1 ready", deadline)
    time.sleep(1.2)
    if screen.grab(main).rgb != one.picture.rgb:
        raise Failure("the game went on with only player 1 ready")
    screen.tap("Control_L")
    board_moves(screen, main, palette, "waiting for the game to go on after both players pressed fire",
                deadline, also=lambda f: f.shows_rocks() and not dimmed_board(f.board))
    log("both players ready: the game goes on")


def window_size(screen, wid):
    out = screen.xdotool("getwindowgeometry", str(wid)).stdout
    match = re.search(r"Geometry: (\d+)x(\d+)", out)
    return (int(match.group(1)), int(match.group(2))) if match else None


def pointer_out_of_the_way(screen, main, deadline):
    """While the game is played the pointer goes from over the board once it
    has stood still a second, and is back as soon as it moves."""
    display = screen.env["DISPLAY"]
    if xpointer.pointer_shown(display) is None:
        log("the pointer is not looked at: XFixes cannot tell this X server's cursor")
        return
    (x, y), (w, h) = window_position(screen, main), window_size(screen, main)
    screen.xdotool("mousemove", str(x + w // 3), str(y + h // 2))

    def gone(ws):
        if boxes_over(screen, main, ws):
            return "box"
        return "gone" if xpointer.pointer_shown(display) is False else None
    if screen.wait_for(gone, "waiting for the pointer to go while the game is played", deadline, 10) == "box":
        log("a box came up over the game; the pointer is not looked at")
        return
    screen.xdotool("mousemove_relative", "--", "9", "6")
    screen.wait_for(lambda ws: xpointer.pointer_shown(display), "waiting for the pointer back after a move",
                    deadline, 5)
    log("the pointer went from over the board while it stood still, and came back as it moved")


def window_position(screen, wid):
    out = screen.xdotool("getwindowgeometry", str(wid)).stdout
    match = re.search(r"Position: (-?\d+),(-?\d+)", out)
    return (int(match.group(1)), int(match.group(2))) if match else None


def full_screen(screen, procs, main, palette, deadline):
    """F11 fills the screen and gives the window back; a window manager is
    needed for it, so openbox looks after the windows for this part."""
    wm = start_openbox(procs, screen.env, deadline)
    try:
        before = window_size(screen, main)
        for keys, want in ((("F11",), (1024, 768)), (("F11",), before), (("alt+Return",), (1024, 768)),
                           (("alt+Return",), before)):
            screen.focus(main, deadline)
            screen.key(*keys)
            limit = Deadline(min(5, deadline.left()))
            while window_size(screen, main) != want:
                if limit.left() <= 0:
                    raise Failure("after %s the window is %r, not %r" % (keys[0], window_size(screen, main), want))
                time.sleep(0.05)
            log("%s: the window is %dx%d" % (keys[0], want[0], want[1]))
        # With the window manager gone the keyboard goes nowhere for a
        # moment, and the game pauses when it loses the keyboard, sooner or
        # later as the machine gets round to it. Paused first, it is in one
        # known state however that goes.
        screen.focus(main, deadline)
        screen.tap("p")
        look_until(screen, main, palette, lambda f: dimmed_board(f.board), "waiting for P to pause the game",
                   deadline)
    finally:
        wm.terminate()
        try:
            wm.wait(5)
        except subprocess.TimeoutExpired:
            wm.kill()
    # P plays on, as a player coming back would press it; the program has
    # by then seen the keyboard go and come back, as those came first.
    screen.focus(main, deadline)
    screen.tap("p")
    board_moves(screen, main, palette, "waiting for P to play on", deadline,
                also=lambda f: not dimmed_board(f.board))
    log("P paused the game while the window manager went away, and P plays on")


def box_stays(screen, wid, doing, deadline, seconds=2.0):
    """A box with Escape held (auto-repeating) must stay up and the program
    run. The repeats come from the X server itself, after its delay, as a
    player's would; now and then the program is handed one as a plain
    release and press, which must not answer the box either."""
    screen.repeat("Escape")
    limit = Deadline(min(seconds, deadline.left()))
    while limit.left() > 0:
        screen.program_alive(doing)
        time.sleep(0.1)
        if wid not in screen.windows():
            raise Failure("%s: the box closed while Escape was held" % doing)


def over_the_game(screen, box, main, what):
    """A box of the game is the main window's dialog and opens centred over it."""
    if screen.transient_for(box) != main:
        raise Failure("%s is not a dialog of the main window (WM_TRANSIENT_FOR %r)" %
                      (what, screen.transient_for(box)))
    bx, by, bw, bh = screen.geometry(box)
    mx, my, mw, mh = screen.geometry(main)
    off = abs((bx + bw // 2) - (mx + mw // 2)) + abs((by + bh // 2) - (my + mh // 2))
    if off > 24:
        raise Failure("%s opened at %d,%d (%dx%d), not centred over the main window at %d,%d (%dx%d)" %
                      (what, bx, by, bw, bh, mx, my, mw, mh))


def play_to_the_end(screen, main, palette, deadline, replays, games=3):
    """Plays until a game ends with Escape held through its end, and answers every box.

    Escape is player 1's hyperspace key and also the key that cancels a box,
    so the end of a game is played the way that used to lose names: player 2
    waits in hyperspace (F12 held) while player 1 flies at full thrust into
    the rocks; once player 1 is out, player 1's hand stays on Escape while
    player 2 flies on to the end. The game over box and the name prompt must
    take none of it. Should player 2 go out first, that game is not the one
    wanted and another is played. Nor is a game in which neither player
    scored (a loaded machine fires fewer shots): it has no line in the
    gallery to replay, and it does not count among the games tried. In the
    gallery of the game that ends the run, R opens a replay's window, whose
    id goes in replays."""
    game = tried = 0
    while tried < games:
        game += 1
        asked, end_view, wanted = play_one_game(screen, main, palette, deadline, game, tried == games - 1, replays)
        if wanted:
            return asked, end_view, game
        if asked:
            tried += 1
    raise Failure("in %d games player 1 never went out first, so Escape was never held through an end" % games)


def play_one_game(screen, main, palette, deadline, game, last, replays):
    waves = 1
    asked = {}
    names = NAMES if game == 1 else {p: "%s %d" % (n, game) for p, n in NAMES.items()}
    gallery_seen = False
    step = 0
    ship1_seen = time.monotonic()
    escape_phase = False
    escape_let_go = False
    held_through_end = False
    end_view = None
    while True:
        deadline.check("playing the game to its end")
        screen.program_alive("playing the game to its end")
        ws = screen.windows()
        others = {w: n for w, n in ws.items()
                  if w != main and w not in replays and screen.transient_for(w) not in replays}
        if not others:
            if gallery_seen:
                raise Failure("the gallery closed but no 'Play Again?' box followed")
            if screen.focused() != main:
                screen.release_all()
                screen.focus(main, deadline)
            # A ship away after a hit comes back within about five seconds;
            # one not seen for seven is out of play.
            now = time.monotonic()
            frame = Frame(screen.grab(main), palette)
            if dimmed_board(frame.board):
                # Paused (the window lost the keyboard a moment): both
                # players say ready, and the time away does not count.
                screen.tap("x", "Control_L", seconds=0.06)
                ship1_seen = now
                time.sleep(0.2)
                continue
            if frame.shows_ship(1):
                ship1_seen = now
            elif not escape_phase and now - ship1_seen > 7:
                escape_phase = True
                log("player 1 is out; Escape stays held from now to the end of the game")
            # Full thrust on a course that changes now and then, so that the
            # ship sweeps the field and meets the rocks.
            step += 1
            if escape_phase:
                keys = {"Escape", "Shift_L"}
                if step % 17 < 3:
                    keys.add("l")
                fire = "Control_L"
            else:
                keys = {"z", "F12"}
                if step % 12 < 2:
                    keys.add("a")
                fire = "x"
            screen.hold(keys)
            if step % 15 == 0:
                screen.tap(fire, seconds=0.06)
            time.sleep(0.05)
            continue

        wid, name = next(iter(others.items()))
        # Held until a name has to be typed; pressed again after that it would
        # be a fresh press, which rightly answers a box.
        if escape_phase and not escape_let_go and name != GALLERY_CAPTION:
            screen.hold({"Escape"})
            box_stays(screen, wid, "box %r" % name, deadline)
            log("box %r stayed up with Escape held" % name)
        if not escape_phase or escape_let_go:
            screen.release_all()
        match = re.fullmatch(r"Player ([12])", name)
        if match:
            player = int(match.group(1))
            if player in asked or (player == 1 and 2 in asked):
                raise Failure("the name prompt for player %d came again or out of order" % player)
            asked[player] = names[player]
            screen.release_all()
            escape_let_go = True
            over_the_game(screen, wid, main, "the name prompt %r" % name)
            log("name prompt %r; typing %r" % (name, names[player]))
            screen.focus_box(wid, deadline)
            screen.key("ctrl+a")
            screen.xdotool("type", "--delay", "40", names[player])
            screen.key("Return")
            screen.wait_for(lambda ws: wid not in ws, "waiting for the name prompt to close", deadline, 10)
        elif name == GALLERY_CAPTION:
            screen.release_all()
            escape_let_go = True
            gallery_seen = True
            over_the_game(screen, wid, main, "the gallery")
            picture = screen.grab(wid)
            picture.save_png(os.path.join(screen.artifacts, "gallery.png"))
            screen.focus_box(wid, deadline)
            if (held_through_end or last) and asked:
                # The top line is current: R plays its game beside this one.
                screen.key("r")
                replays.append(screen.wait_for(
                    lambda ws: [w for w, n in ws.items() if n.startswith(REPLAY_CAPTION)],
                    "waiting for R in the gallery to open a replay", deadline, 20)[0])
                log("R in the gallery opened a replay's window")
                if window_position(screen, replays[-1]) == window_position(screen, main):
                    raise Failure("the replay's window opened exactly over the game's")
                screen.focus_box(wid, deadline)
            log("gallery %r shown (%dx%d); closing it with Escape" % (name, picture.width, picture.height))
            screen.key("Escape")
            screen.wait_for(lambda ws: wid not in ws, "waiting for the gallery to close", deadline, 10)
        elif screen.transient_for(wid) == main:
            if gallery_seen:
                screen.release_all()
                wanted = held_through_end and bool(asked)
                if asked and (wanted or last):
                    log("'Play Again?' box; answering No")
                    screen.focus_box(wid, deadline)
                    screen.key("n")
                    return asked, end_view, wanted
                if asked:
                    log("player 2 went out first; 'Play Again?' answered Yes for another game")
                else:
                    log("neither player scored, so the gallery holds no line of this game; "
                        "'Play Again?' answered Yes for another game")
                screen.focus_box(wid, deadline)
                screen.key("y")
                answer_new_game(screen, main, deadline)
                return asked, end_view, False
            # The next wave's box or the game over box; which one shows in
            # what follows it: a new caption, or the names and the gallery.
            # A fresh press answers it, with Escape still held.
            # The board is taken before the answer: at the game over box it
            # shows the game's last frame, which its record must play to.
            view = View(screen, main, wid)
            screen.focus_box(wid, deadline)
            screen.key("Return")
            after = screen.wait_for(
                lambda ws: wid not in ws and (len(ws) > 1 or ws.get(main) != WAVE_CAPTION + str(waves)) and ws,
                "waiting for what follows a box", deadline, 10)
            caption = after.get(main, "")
            if len(after) == 1 and caption == WAVE_CAPTION + str(waves + 1):
                waves += 1
                log("wave %d announced and answered" % waves)
            elif len(after) > 1:
                held_through_end = escape_phase
                end_view = view
                log("game over box answered" + (" (Escape held through it)" if escape_phase else ""))
            else:
                raise Failure("after a box the caption reads %r (wave %d was in play)" % (caption, waves))
        else:
            raise Failure("an unexpected window %r showed up" % name)


def answer_new_game(screen, main, deadline):
    """After 'Play Again?' Yes: the new game's first wave box, answered."""
    box = screen.wait_for(lambda ws: (boxes_over(screen, main, ws) or [None])[0],
                          "waiting for the new game's first wave box", deadline, 10)
    screen.focus_box(box, deadline)
    screen.key("Return")
    wanted = WAVE_CAPTION + "1"
    screen.wait_for(lambda ws: box not in ws and ws.get(main) == wanted,
                    "waiting for the new game to begin (caption %r)" % wanted, deadline, 10)


class View:
    """The main window's picture with the box that is up over it, and where
    that box lies in the picture (a box covers part of the board)."""

    def __init__(self, screen, main, box):
        self.picture = screen.grab(main)
        mx, my, _, _ = screen.geometry(main)
        bx, by, bw, bh = screen.geometry(box)
        self.box = (bx - mx, by - my, bw, bh)


def board_difference(recorded, replayed):
    """Where the boards of two views differ, outside both boxes: (pixels compared, differing)."""
    a, b = recorded.picture, replayed.picture
    if (a.width, a.height) != (b.width, b.height):
        raise Failure("the replay's window is %dx%d, the game's was %dx%d" % (b.width, b.height, a.width,
                                                                             a.height))
    boxes = [recorded.box, replayed.box]
    right, bottom = a.width - BOARD_MARGIN - PANEL_WIDTH, a.height - BOARD_MARGIN
    compared = differing = 0
    for y in range(BOARD_MARGIN, bottom):
        covered = [(bx, bx + bw) for bx, by, bw, bh in boxes if by <= y < by + bh]
        for x in range(BOARD_MARGIN, right):
            if any(left <= x < end for left, end in covered):
                continue
            compared += 1
            if a.pixel(x, y) != b.pixel(x, y):
                differing += 1
    return compared, differing


def check_gallery_file(config, asked):
    path = os.path.join(config, "VORLAN.INI")
    if not os.path.exists(path):
        raise Failure("no VORLAN.INI in the configuration directory %s after the game" % config)
    with open(path, "rb") as f:
        text = f.read().decode("latin-1")
    section, values = None, {}
    for raw in text.splitlines():
        line = raw.strip()
        if line.startswith("[") and line.endswith("]"):
            section = line[1:-1].upper()
        elif "=" in line and section == "SKARNFEL":
            key, value = line.split("=", 1)
            values[key.strip().lower()] = value
    lines = []
    for place in range(1, 11):
        line = values.get("line%d" % place)
        score = values.get("score%d" % place)
        if line is None or score is None:
            raise Failure("VORLAN.INI lacks Line%d or Score%d:\n%s" % (place, place, text))
        fields = line.split(";")
        if len(fields) != 4 or fields[1] != score or int(fields[0]) != 999999999 - int(fields[1]):
            raise Failure("VORLAN.INI place %d is damaged: Score%d=%s, Line%d=%s" % (place, place, score, place,
                                                                                  line))
        lines.append(fields)
    if [f[0] for f in lines] != sorted(f[0] for f in lines):
        raise Failure("VORLAN.INI places are out of order:\n" + text)
    for player, name in asked.items():
        mine = [f for f in lines if f[2] == name]
        if len(mine) != 1 or int(mine[0][1]) <= 0 or not mine[0][3] or mine[0][3] == "???":
            raise Failure("VORLAN.INI does not hold player %d's line for %r:\n%s" % (player, name, text))
        log("VORLAN.INI holds %s" % ";".join(mine[0]))


def check_game_recorded(data, games):
    folder = os.path.join(data, "Zarnok", "replays")
    records = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    if len(records) != games:
        raise Failure("the %d games played should have left as many records in %s, not %r" % (games, folder,
                                                                                           records))
    for name in records:
        with open(os.path.join(folder, name), "rb") as f:
            if f.read(4) != b"ZREC":
                raise Failure("the game's record %s is not a record" % name)
    # Named by the time each game began: the last game's is the last.
    log("the games were recorded as %s" % ", ".join(records))
    return os.path.join(folder, records[-1])


class Detached:
    """A process the program started on its own, not ours to wait for: it
    runs while the system lists it and it is not a zombie."""

    def __init__(self, pid):
        self.pid = pid

    def poll(self):
        try:
            with open("/proc/%d/stat" % self.pid) as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except (OSError, IndexError):
            return 0
        return 0 if state in ("Z", "X") else None

    def stop(self):
        if self.poll() is None:
            os.kill(self.pid, signal.SIGKILL)


def close_gallery_replay(env, artifacts, replay, config, asked, deadline):
    """The replay R opened outlives the game's process, which saved the
    gallery as it ended: played to its end at x4 and closed, it must leave
    VORLAN.INI as the game left it."""
    pid = subprocess.run(["xdotool", "getwindowpid", str(replay)], env=env, capture_output=True, text=True,
                         timeout=15).stdout.strip()
    if not pid.isdigit():
        raise Failure("the gallery's replay window names no process")
    proc = Detached(int(pid))
    screen = Screen(env, proc, artifacts)
    try:
        screen.focus(replay, deadline)
        screen.key("4")
        box = screen.wait_for(lambda ws: boxes_over(screen, replay, ws), "waiting for the gallery replay's end",
                              deadline, max(10, deadline.left() - 15))[0]
        screen.focus_box(box, deadline)
        screen.key("Return")
        limit = Deadline(min(20, deadline.left()))
        while proc.poll() is None:
            if limit.left() <= 0:
                raise Failure("the gallery's replay did not end after its end was told")
            time.sleep(0.05)
    finally:
        proc.stop()
    log("the gallery's replay closed")
    check_gallery_file(config, asked)


def check_verify(program, env, record):
    result = subprocess.run([program, "--verify", record], env=env, capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        raise Failure("zarnok --verify on the game's own record exited %d:\n%s%s" % (
            result.returncode, result.stdout, result.stderr))
    log("zarnok --verify: " + "; ".join(result.stdout.strip().splitlines()[-2:]))


def check_replay(procs, program, env, work, record, end_view, artifacts, deadline):
    """Plays the record in the window, four times as fast, and checks that it
    ends on the board the game ended on, and that its window then closes."""
    replay_log = open(os.path.join(work, "replay.log"), "wb")
    proc = procs.start("zarnok --replay", [program, "--replay", record], cwd=work, env=env, stdout=replay_log,
                       stderr=subprocess.STDOUT)
    screen = Screen(env, proc, artifacts)
    main = screen.wait_for(lambda ws: find_main(screen, ws), "waiting for the replay's window", deadline)
    screen.wait_for(lambda ws: ws.get(main, "").startswith("Zarnok - Replay"),
                    "waiting for the replay's caption", deadline, 10)
    screen.check_wm_class(main, "the replay")
    screen.focus(main, deadline)
    screen.key("4")
    screen.wait_for(lambda ws: ws.get(main, "").endswith(" - x4"), "waiting for the replay to play at x4",
                    deadline, 10)
    started = time.monotonic()
    box = screen.wait_for(lambda ws: boxes_over(screen, main, ws), "waiting for the replay's end", deadline,
                          max(10, deadline.left() - 15))[0]
    log("the replay ended after %.1f s at x4" % (time.monotonic() - started))
    replayed = View(screen, main, box)
    compared, differing = board_difference(end_view, replayed)
    if differing:
        end_view.picture.save_png(os.path.join(artifacts, "game-end.png"))
        replayed.picture.save_png(os.path.join(artifacts, "replay-end.png"))
        raise Failure("the replay's last frame differs from the game's in %d of %d pixels of the board "
                      "(game-end.png, replay-end.png)" % (differing, compared))
    log("the replay's last frame matches the game's (%d pixels of the board compared)" % compared)
    screen.focus_box(box, deadline)
    screen.key("Return")
    try:
        rc = proc.wait(max(1, min(20, deadline.left())))
    except subprocess.TimeoutExpired:
        raise Failure("the replay's window did not close after its end was told")
    if rc != 0:
        raise Failure("zarnok --replay ended with exit code %d" % rc)
    log("the replay closed with exit code 0")


def run(args):
    if not os.access(args.program, os.X_OK):
        print("FAILED: no program to play at %s (is it built?)" % args.program, flush=True)
        return 1
    deadline = Deadline(args.timeout)
    procs = Processes()
    work = tempfile.mkdtemp(prefix="zarnok-e2e-")
    artifacts = os.path.abspath(args.artifacts or work)
    os.makedirs(artifacts, exist_ok=True)
    screen = None
    try:
        display = start_xserver(procs, work, deadline)
        log("X server on %s" % display)
        folders = own_folders(work)
        config, data = folders["XDG_CONFIG_HOME"], folders["XDG_DATA_HOME"]
        env = desktop_env(display, **folders)
        program_log = open(os.path.join(work, "program.log"), "wb")
        program = procs.start("zarnok", [args.program], cwd=work, env=env, stdout=program_log,
                              stderr=subprocess.STDOUT)
        log("started %s" % args.program)
        screen = Screen(env, program, artifacts)
        palette = Palette(args.palette)

        answer_about(screen, deadline)
        main = answer_first_wave(screen, deadline)
        screen.check_wm_class(main, "the game")
        play_both(screen, main, palette, deadline, args.screenshot)
        pointer_out_of_the_way(screen, main, deadline)
        pause_and_resume(screen, main, palette, deadline)
        full_screen(screen, procs, main, palette, deadline)
        replays = []
        asked, end_view, games = play_to_the_end(screen, main, palette, deadline, replays)
        try:
            rc = program.wait(max(1, min(20, deadline.left())))
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end after 'Play Again?' was answered No")
        if rc != 0:
            raise Failure("the program ended with exit code %d" % rc)
        log("the program ended with exit code 0")
        if not asked:
            raise Failure("neither player scored, so no name was asked and the gallery file shows nothing new")
        check_gallery_file(config, asked)
        close_gallery_replay(env, artifacts, replays[0], config, asked, deadline)
        record = check_game_recorded(data, games)
        if end_view is None:
            raise Failure("the board was not seen as the game over box came up")
        check_verify(args.program, env, record)
        check_replay(procs, args.program, env, work, record, end_view, artifacts, deadline)
        log("PASSED")
        return 0
    except Failure as failure:
        return failed(failure, screen)
    finally:
        clean_up(procs, work, [("program.log", "the program's output")], tail=4000)



def main():
    parser = argument_parser(__doc__, 180)
    parser.add_argument("--screenshot", help="where to save a screenshot of the game in play (PNG)")
    parser.add_argument("--artifacts", help="where to keep the gallery's picture and, on failure, the screen")
    return main_of(run, parser)


if __name__ == "__main__":
    sys.exit(main())
