#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How long a key takes to show: from a key going down to player 1's ship
changing on screen, on a private X server (Xvfb, openbox looking after the
windows), with the board shown a frame ahead and without it, in one run.

    tools/latency.py --program build/default/bin/zarnok [--program other/zarnok] [--tries 30] [--cpus 2,3]

The game plays its first wave in its window at the designed size, where the
board lies unscaled at its designed place. Each try waits until the picture
round player 1's ship has held still, presses player 1's turn key (A and S
by turns) through XTEST and grabs that part of the window in a tight loop
(XGetImage, a fraction of a millisecond a grab) until it changes; then lets
go and waits for the ship to be still again. Tries start at random moments
within a frame, so that the figures cover the whole wait for the next tick.
Min / median / max are printed for each setting, and whether the targets
(median <= 15 ms, max <= 25 ms with run-ahead at 50 frames a second) hold.
"""

import argparse
import ctypes
import os
import random
import shutil
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)
import play_game as pg  # noqa: E402
from harness import start_openbox  # noqa: E402
from idle_cost import measured_run, start_measured  # noqa: E402
from play_game import Deadline, Failure, Skipped, log  # noqa: E402

DESIGNED = (513, 321)          # the window as designed: the board unscaled at (8, 8)
BOARD_AT = (8, 8)
SHIP1 = (368 // 2 - 100, 305 // 2)  # player 1's start on the board
AROUND = 20                     # half the side of the square watched round it
TARGET_MEDIAN_MS, TARGET_MAX_MS = 15.0, 25.0


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Xlib:
    """The few Xlib and XTEST calls a tight loop needs, straight from the
    libraries (xdotool and xwd start a process a call)."""

    ZPixmap = 2

    def __init__(self, display):
        try:
            self.x11 = ctypes.CDLL("libX11.so.6")
            self.xtst = ctypes.CDLL("libXtst.so.6")
        except OSError as error:
            raise Skipped("libX11 and libXtst are needed (Debian packages libx11-6, libxtst6): %s" % error)
        x11, xtst = self.x11, self.xtst
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XStringToKeysym.restype = ctypes.c_ulong
        x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XGetImage.restype = ctypes.POINTER(XImage)
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.dpy = x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise Failure("cannot open the display %s" % display)

    def close(self):
        self.x11.XCloseDisplay(self.dpy)

    def keycode(self, name):
        return self.x11.XKeysymToKeycode(self.dpy, self.x11.XStringToKeysym(name.encode()))

    def key(self, code, down):
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 1 if down else 0, 0)
        self.x11.XSync(self.dpy, 0)

    def grab(self, wid, x, y, w, h):
        image = self.x11.XGetImage(self.dpy, wid, x, y, w, h, 0xFFFFFFFF, self.ZPixmap)
        if not image:
            return None
        data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * h)
        self.x11.XDestroyImage(image)
        return data


def start_game(procs, program, work, name, display, run_ahead, cpus):
    ini = ("[View]\nMode=Stretch\nWindowSize=@Size(%d %d)\nRunAhead=%s\n"
           % (DESIGNED + ("true" if run_ahead else "false",)))
    os.makedirs(os.path.join(work, name))
    # The terminal's lines go to a file: a pipe nobody reads could stall the game.
    with open(os.path.join(work, name, "terminal.txt"), "wb") as terminal:
        proc, screen, main, env = start_measured(procs, program, work, name, display, ini,
                                                 [shutil.which("taskset"), "-c", cpus] if cpus else [], terminal)
    # The window manager comes once the game's first boxes are answered (the
    # helpers that find them would take its own window for one of them).
    deadline = Deadline(60)
    wm = start_openbox(procs, env, deadline)
    time.sleep(1.0)
    screen.focus(main, deadline)
    if pg.window_size(screen, main) != DESIGNED:
        raise Failure("the window is %s, not the designed %s" % (pg.window_size(screen, main), DESIGNED))
    return proc, wm, screen, main


def still(x, wid, box, seconds=0.06):
    """The watched square once it has not changed for `seconds`."""
    limit = time.monotonic() + 5
    last, since = x.grab(wid, *box), time.monotonic()
    while time.monotonic() < limit:
        now = x.grab(wid, *box)
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= seconds:
            return last
        time.sleep(0.002)
    return None


def measure(x, wid, tries):
    box = (BOARD_AT[0] + SHIP1[0] - AROUND, BOARD_AT[1] + SHIP1[1] - AROUND, 2 * AROUND, 2 * AROUND)
    keys = [x.keycode("a"), x.keycode("s")]
    times, attempts = [], 0
    while len(times) < tries and attempts < 3 * tries:
        attempts += 1
        base = still(x, wid, box)
        if base is None:
            continue
        time.sleep(random.uniform(0, 0.02))
        key = keys[attempts % 2]
        start = time.perf_counter()
        x.key(key, True)
        seen = None
        while time.perf_counter() - start < 0.5:
            if x.grab(wid, *box) != base:
                seen = time.perf_counter()
                break
        x.key(key, False)
        if seen is not None:
            times.append(1000.0 * (seen - start))
    if len(times) < tries:
        raise Failure("only %d of %d tries saw the ship turn" % (len(times), tries))
    return times


def run(procs, program, work, display, run_ahead, tries, cpus, label="this"):
    name = label + ("-ahead" if run_ahead else "-plain")
    proc, wm, screen, main = start_game(procs, program, work, name, display, run_ahead, cpus)
    # Past the ships' blinking start (five seconds at 50 frames a second).
    time.sleep(6.0)
    screen.focus(main, Deadline(10))
    x = Xlib(screen.env["DISPLAY"])
    try:
        times = measure(x, main, tries)
    finally:
        x.close()
    proc.terminate()
    proc.wait(10)
    wm.terminate()
    wm.wait(5)
    with open(os.path.join(work, name, "terminal.txt"), "rb") as f:
        said = [line for line in f.read().decode(errors="replace").splitlines() if "run-ahead" in line.lower()]
    return times, said


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", action="append", required=True,
                        help="a built zarnok (give two to compare them in one run)")
    parser.add_argument("--label", action="append", help="a name for each program, in the same order")
    parser.add_argument("--tries", type=int, default=30)
    parser.add_argument("--cpus", help="run the game on these processors only (taskset's list)")
    args = parser.parse_args()
    labels = args.label or [os.path.relpath(p) for p in args.program]

    def measure(procs, work, display):
        results = {}
        for label, program in zip(labels, args.program):
            for ahead in (False, True):
                log("measuring %s with run-ahead %s" % (label, "on" if ahead else "off"))
                results[label, ahead] = run(procs, os.path.abspath(program), work, display, ahead, args.tries,
                                            args.cpus, label.replace("/", "_"))
        print("\nkey to screen, ms, %d tries each   %8s %8s %8s" % (args.tries, "min", "median", "max"))
        for (label, ahead), (times, said) in results.items():
            print("%-36s %8.1f %8.1f %8.1f" % ("%s, run-ahead %s" % (label, "on" if ahead else "off"), min(times),
                                              statistics.median(times), max(times)))
            for line in said:
                print("    the game said: %s" % line)
        for label in labels:
            times = results[label, True][0]
            met = statistics.median(times) <= TARGET_MEDIAN_MS and max(times) <= TARGET_MAX_MS
            print("\n%s: target with run-ahead: median <= %.0f ms, max <= %.0f ms: %s"
                  % (label, TARGET_MEDIAN_MS, TARGET_MAX_MS, "met" if met else "not met"))
    return measured_run("zarnok-latency-", measure)


if __name__ == "__main__":
    sys.exit(main())
