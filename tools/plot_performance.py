#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws docs/performance.png and the tables of docs/performance.md from the
JSON that bench_frame writes (--benchmark_out=FILE --benchmark_out_format=json),
and, when given, that of bench_sprites (one polygon sprite drawn) and of
bench_timer (tick accuracy).

    tools/plot_performance.py RESULTS.json docs/performance.png docs/performance.md [SPRITES.json [TIMER.json]]

The plot shows what one frame costs against the number of sprites, whole and
part by part, on log-log axes, with the 20 ms frame, its quarter and its
hundredth drawn across. The Markdown file keeps its prose; only the part
between the table markers is rewritten. Standard library only: the PNG is
written here with zlib, the lettering with a small built-in pixel font.
"""

import json
import math
import struct
import sys
import zlib

# ---------------------------------------------------------------------------
# Reading the results
# ---------------------------------------------------------------------------

SCENES = ["typical", "100", "1000", "10000"]
UNITS = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}


def load(path):
    """{(part, scene): (microseconds, counters)} from the fastest repetition."""
    with open(path) as f:
        data = json.load(f)
    best = {}
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "min":
            continue
        if b.get("error_occurred"):
            continue
        name = b.get("run_name", b["name"]).split("/")
        if len(name) < 2:
            continue
        key = (name[0], name[1])
        us = b["real_time"] * UNITS.get(b.get("time_unit", "ns"), 1e-3)
        if key not in best or us < best[key][0]:
            best[key] = (us, b)
    return data.get("context", {}), best


def frame_table(best):
    """Rows of (scene, sprites, {part: us}) for the scenes that were run."""
    present = best.get(("Present", "empty"), (None, {}))[0]
    rows = []
    for scene in SCENES:
        get = lambda part: best.get((part, scene), (None, {}))[0]
        frame = get("Frame")
        if frame is None:
            continue
        sprites = int(best[("Frame", scene)][1].get("sprites", 0))
        rules, passed = get("Rules"), get("Pass")
        parts = {
            "frame": frame,
            "frame, direct pass": get("FrameDirect"),
            "frame, loop after every sprite": get("FrameEverySprite"),
            "loop after every sprite": get("PumpEverySprite"),
            "draw": get("Draw"),
            "move": get("Move"),
            "pump": get("Pump"),
            "other rules": None if rules is None or passed is None else max(0.0, rules - passed),
            "collision pass": passed,
            "collision pass, direct": get("PassDirect"),
            "present": present,
        }
        rows.append((scene, sprites, parts))
    return rows


# ---------------------------------------------------------------------------
# A small raster: pixels, lines, rectangles and 5 x 7 lettering
# ---------------------------------------------------------------------------

FONT = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11111", "00010", "00100", "00010", "00001", "10001", "01110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    "a": ["00000", "00000", "01110", "00001", "01111", "10001", "01111"],
    "b": ["10000", "10000", "10110", "11001", "10001", "10001", "11110"],
    "c": ["00000", "00000", "01110", "10000", "10000", "10001", "01110"],
    "d": ["00001", "00001", "01101", "10011", "10001", "10001", "01111"],
    "e": ["00000", "00000", "01110", "10001", "11111", "10000", "01110"],
    "f": ["00110", "01001", "01000", "11100", "01000", "01000", "01000"],
    "g": ["00000", "01111", "10001", "10001", "01111", "00001", "01110"],
    "h": ["10000", "10000", "10110", "11001", "10001", "10001", "10001"],
    "i": ["00100", "00000", "01100", "00100", "00100", "00100", "01110"],
    "j": ["00010", "00000", "00110", "00010", "00010", "10010", "01100"],
    "k": ["10000", "10000", "10010", "10100", "11000", "10100", "10010"],
    "l": ["01100", "00100", "00100", "00100", "00100", "00100", "01110"],
    "m": ["00000", "00000", "11010", "10101", "10101", "10001", "10001"],
    "n": ["00000", "00000", "10110", "11001", "10001", "10001", "10001"],
    "o": ["00000", "00000", "01110", "10001", "10001", "10001", "01110"],
    "p": ["00000", "00000", "11110", "10001", "11110", "10000", "10000"],
    "q": ["00000", "00000", "01101", "10011", "01111", "00001", "00001"],
    "r": ["00000", "00000", "10110", "11001", "10000", "10000", "10000"],
    "s": ["00000", "00000", "01110", "10000", "01110", "00001", "11110"],
    "t": ["01000", "01000", "11100", "01000", "01000", "01001", "00110"],
    "u": ["00000", "00000", "10001", "10001", "10001", "10011", "01101"],
    "v": ["00000", "00000", "10001", "10001", "10001", "01010", "00100"],
    "w": ["00000", "00000", "10001", "10001", "10101", "10101", "01010"],
    "x": ["00000", "00000", "10001", "01010", "00100", "01010", "10001"],
    "y": ["00000", "00000", "10001", "10001", "01111", "00001", "01110"],
    "z": ["00000", "00000", "11111", "00010", "00100", "01000", "11111"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11100", "10010", "10001", "10001", "10001", "10010", "11100"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    ";": ["00000", "01100", "01100", "00000", "01100", "00100", "01000"],
    " ": ["00000"] * 7,
    ".": ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    ",": ["00000", "00000", "00000", "00000", "01100", "00100", "01000"],
    "%": ["11000", "11001", "00010", "00100", "01000", "10011", "00011"],
    "/": ["00000", "00001", "00010", "00100", "01000", "10000", "00000"],
    "(": ["00010", "00100", "01000", "01000", "01000", "00100", "00010"],
    ")": ["01000", "00100", "00010", "00010", "00010", "00100", "01000"],
    "-": ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    ":": ["00000", "01100", "01100", "00000", "01100", "01100", "00000"],
    "=": ["00000", "00000", "11111", "00000", "11111", "00000", "00000"],
    "+": ["00000", "00100", "00100", "11111", "00100", "00100", "00000"],
    "'": ["00100", "00100", "01000", "00000", "00000", "00000", "00000"],
}


class Canvas:
    def __init__(self, width, height, background=(255, 255, 255)):
        self.w, self.h = width, height
        self.px = bytearray(bytes(background) * (width * height))

    def dot(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = 3 * (y * self.w + x)
            self.px[i:i + 3] = bytes(c)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                self.dot(x, y, c)

    def line(self, x0, y0, x1, y1, c, width=1, dash=0):
        x0, y0, x1, y1 = int(round(x0)), int(round(y0)), int(round(x1)), int(round(y1))
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err, n = dx + dy, 0
        while True:
            if not dash or (n // dash) % 2 == 0:
                for oy in range(width):
                    for ox in range(width):
                        self.dot(x0 + ox - width // 2, y0 + oy - width // 2, c)
            n += 1
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def text(self, x, y, s, c=(0, 0, 0), scale=1, vertical=False):
        """Top-left at (x, y); vertical text reads upwards."""
        for k, ch in enumerate(s):
            glyph = FONT.get(ch, FONT.get(ch.lower(), FONT[" "]))
            for row, bits in enumerate(glyph):
                for col, bit in enumerate(bits):
                    if bit != "1":
                        continue
                    for a in range(scale):
                        for b in range(scale):
                            gx, gy = 6 * scale * k + col * scale + a, row * scale + b
                            if vertical:
                                self.dot(x + gy, y - gx, c)
                            else:
                                self.dot(x + gx, y + gy, c)

    @staticmethod
    def text_width(s, scale=1):
        return 6 * scale * len(s) - scale

    def png(self, path):
        raw = b"".join(b"\x00" + bytes(self.px[3 * self.w * y:3 * self.w * (y + 1)]) for y in range(self.h))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            f.write(chunk(b"IEND", b""))


# ---------------------------------------------------------------------------
# The plot
# ---------------------------------------------------------------------------

SERIES = [  # name, colour, line width, dash
    ("frame", (0, 0, 0), 3, 0),
    ("frame, direct pass", (120, 120, 120), 2, 6),
    ("frame, loop after every sprite", (0, 0, 0), 1, 4),
    ("pump", (31, 119, 180), 2, 0),
    ("loop after every sprite", (31, 119, 180), 1, 4),
    ("draw", (44, 160, 44), 2, 0),
    ("present", (148, 103, 189), 2, 0),
    ("collision pass", (214, 39, 40), 2, 0),
    ("collision pass, direct", (214, 39, 40), 2, 6),
    ("move", (255, 127, 14), 2, 0),
    ("other rules", (140, 86, 75), 2, 0),
]


def plot(rows, path):
    W, H = 900, 600
    left, right, top, bottom = 80, 250, 50, 70
    cv = Canvas(W, H)
    xs = [max(1, r[1]) for r in rows]
    values = [v for r in rows for v in r[2].values() if v]
    xmin, xmax = 10 ** math.floor(math.log10(min(xs))), 10 ** math.ceil(math.log10(max(xs)))
    ymin = 10 ** math.floor(math.log10(max(min(values), 0.01)))
    ymax = 10 ** math.ceil(math.log10(max(max(values), 20000) * 1.01))

    def X(v):
        return left + (math.log10(v) - math.log10(xmin)) / (math.log10(xmax) - math.log10(xmin)) * (W - left - right)

    def Y(v):
        return H - bottom - (math.log10(v) - math.log10(ymin)) / (math.log10(ymax) - math.log10(ymin)) * (H - top - bottom)

    grey, axis = (225, 225, 225), (0, 0, 0)
    # Grid and ticks, one per decade.
    d = math.log10(xmin)
    while 10 ** d <= xmax * 1.0001:
        x = X(10 ** d)
        cv.line(x, top, x, H - bottom, grey)
        label = f"{10 ** d:,.0f}"
        cv.text(int(x - Canvas.text_width(label) / 2), H - bottom + 8, label)
        d += 1
    d = math.log10(ymin)
    while 10 ** d <= ymax * 1.0001:
        y = Y(10 ** d)
        cv.line(left, y, W - right, y, grey)
        v = 10 ** d
        label = f"{v:g} us" if v < 1000 else f"{v / 1000:g} ms"
        cv.text(left - 8 - Canvas.text_width(label), int(y - 3), label)
        d += 1
    cv.line(left, top, left, H - bottom, axis)
    cv.line(left, H - bottom, W - right, H - bottom, axis)

    # The budget: the frame's slot, its quarter, its hundredth.
    for us, label in ((20000, "20 ms frame"), (5000, "a quarter"), (200, "1 % of the frame")):
        if ymin <= us <= ymax:
            y = Y(us)
            cv.line(left, y, W - right, y, (200, 160, 0), 1, 4)
            cv.text(left + 6, int(y - 10), label, (150, 110, 0))

    for name, colour, width, dash in SERIES:
        pts = [(X(max(1, r[1])), Y(r[2][name])) for r in rows if r[2].get(name)]
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            cv.line(x0, y0, x1, y1, colour, width, dash)
        for x, y in pts:
            cv.rect(int(x) - 2, int(y) - 2, int(x) + 2, int(y) + 2, colour)

    # Legend.
    ly = top + 4
    for name, colour, width, dash in SERIES:
        cv.line(W - right + 16, ly + 3, W - right + 46, ly + 3, colour, width, dash)
        cv.text(W - right + 52, ly, name)
        ly += 18

    title = "One frame of Zarnok against the number of sprites"
    cv.text(int((W - right + left) / 2 - Canvas.text_width(title, 2) / 2), 14, title, scale=2)
    xl = "sprites on the board (log scale; the first point is the typical wave)"
    cv.text(int((W - right + left) / 2 - Canvas.text_width(xl) / 2), H - bottom + 30, xl)
    cv.text(14, int((H - bottom + top) / 2 + Canvas.text_width("time per frame (log scale)") / 2),
            "time per frame (log scale)", vertical=True)
    cv.png(path)


# ---------------------------------------------------------------------------
# The table
# ---------------------------------------------------------------------------

BEGIN, END = "<!-- table:begin -->", "<!-- table:end -->"


def fmt_us(v):
    if v is None:
        return "-"
    return f"{v:,.1f}" if v < 1000 else f"{v:,.0f}"


def fmt_us2(v):
    """Microseconds with two decimals where a tenth would hide the difference."""
    return fmt_us(v) if v >= 100 else f"{v:.2f}"


def table(context, rows, best):
    out = []
    out.append("| scene | sprites | frame (us) | of 20 ms | draw | move | pump | other rules | collision pass | present "
               "| frame with the direct pass (us) | of 20 ms |")
    out.append("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for scene, sprites, p in rows:
        f = p["frame"]
        share = lambda k: "-" if p.get(k) is None else f"{100 * p[k] / f:.1f} %"
        fd = p.get("frame, direct pass")
        out.append(f"| {scene} | {sprites:,} | {fmt_us(f)} | {100 * f / 20000:.2f} % | {share('draw')} | "
                   f"{share('move')} | {share('pump')} | {share('other rules')} | {share('collision pass')} | "
                   f"{share('present')} | {fmt_us(fd)} | "
                   f"{'-' if fd is None else f'{100 * fd / 20000:.2f} %'} |")
    out.append("")
    out.append("The pump beside the loop run after every sprite, as the paint box used to (microseconds per frame; "
               "the frame with it is the same frame with the pump's slice set to nothing):")
    out.append("")
    out.append("| scene | pump | loop after every sprite | saved | frame | frame with the loop after every sprite "
               "| saved |")
    out.append("|---|---:|---:|---:|---:|---:|---:|")
    for scene, sprites, p in rows:
        pump, every = p.get("pump"), p.get("loop after every sprite")
        f, fe = p["frame"], p.get("frame, loop after every sprite")
        if None in (pump, every, fe):
            continue
        out.append(f"| {scene} | {fmt_us(pump)} | {fmt_us(every)} | {every / pump:.0f}x | {fmt_us(f)} | "
                   f"{fmt_us(fe)} | {fe / f:.1f}x |")
    out.append("")
    out.append("The collision pass on its own (microseconds): on the still scenes above, and on mixed scenes where "
               "everything is scattered over the field and hits happen (the pass then also makes the explosions "
               "and fragments). \"As played\" is the pass the game runs: the plain pass below 40 sprites, the "
               "grid from there; beside it the grid on every board, as before the plain pass, and the direct "
               "pass.")
    out.append("")
    out.append("| scene | as played | grid | direct | direct / as played | mixed, as played | mixed, grid "
               "| mixed, direct | direct / as played | sprites created |")
    out.append("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for scene in SCENES:
        g = lambda part: best.get((part, scene), (None, {}))
        a, h, b = g("Pass"), g("PassGrid"), g("PassDirect")
        c, k, e = g("PassMixed"), g("PassMixedGrid"), g("PassMixedDirect")
        if None in (a[0], h[0], b[0], c[0], k[0], e[0]):
            continue
        out.append(f"| {scene} | {fmt_us2(a[0])} | {fmt_us2(h[0])} | {fmt_us2(b[0])} | {b[0] / a[0]:.1f} | "
                   f"{fmt_us2(c[0])} | {fmt_us2(k[0])} | {fmt_us2(e[0])} | {e[0] / c[0]:.1f} | "
                   f"{int(c[1].get('created', 0))} |")
    passes = {s: best[("Pass", s)][0] for s in ("1000", "10000") if ("Pass", s) in best}
    sprites = {s: best[("Pass", s)][1].get("sprites", 0) for s in passes}
    if len(passes) == 2 and sprites["1000"] and sprites["10000"]:
        growth = math.log(passes["10000"] / passes["1000"]) / math.log(sprites["10000"] / sprites["1000"])
        out.append("")
        out.append(f"From 1,000 to 10,000 sprites the still pass grows with an exponent of {growth:.2f} "
                   "(the target is 1.1 at most).")
    ahead = [(scene, sprites_, p["frame"], best.get(("FrameAhead", scene), (None, {}))[0])
             for scene, sprites_, p in rows]
    ahead = [a for a in ahead if a[3] is not None]
    if ahead:
        out.append("")
        out.append("A frame with run-ahead (the game saved, the next frame's sprites drawn and moved, the game put "
                   "back), beside the frame without it (microseconds):")
        out.append("")
        out.append("| scene | frame | frame with run-ahead | of 20 ms | news per frame with run-ahead |")
        out.append("|---|---:|---:|---:|---:|")
        for scene, count, f, fa in ahead:
            news = best[("FrameAhead", scene)][1].get("news", 0)
            out.append(f"| {scene} | {fmt_us(f)} | {fmt_us(fa)} | {100 * fa / 20000:.2f} % | {news:.1f} |")
    out.append("")
    out.append("Allocations per frame, the most of any scene (counted by the benchmark's own `operator new` "
               "and `malloc`; every `new` is also a `malloc`):")
    out.append("")
    out.append("| part | C++ `new` | `malloc` (all, Qt's included) |")
    out.append("|---|---:|---:|")
    for label, part in (("whole frame", "Frame"), ("draw", "Draw"), ("move", "Move"), ("pump", "Pump"),
                        ("rules with the collision pass", "Rules"), ("collision pass", "Pass"),
                        ("collision pass, direct", "PassDirect")):
        found = [best[(part, s)][1] for s in SCENES if (part, s) in best]
        if found:
            out.append(f"| {label} | {max(b.get('news', 0) for b in found):.0f} | "
                       f"{max(b.get('mallocs', 0) for b in found):.0f} |")
    pres = best.get(("Present", "empty"), (None, {}))
    if pres[0] is not None:
        out.append(f"| presenting (an empty frame) | {pres[1].get('news', 0):.0f} | {pres[1].get('mallocs', 0):.0f} |")
    churn = [(s, best[("Churn", s)][0]) for s in SCENES if ("Churn", s) in best]
    if churn:
        out.append("")
        out.append("One sprite joining the board and one leaving it (a missile fired and gone), in microseconds: "
                   + ", ".join(f"{us:.2f} at {s}" for s, us in churn) + ".")
    out.append("")
    cpu = context.get("num_cpus")
    mhz = context.get("mhz_per_cpu")
    when = context.get("date", "")
    out.append(f"Measured {when} on {cpu} CPUs at {mhz} MHz, Qt's offscreen platform; the fastest of three "
               "repetitions of each benchmark. Parts are timed apart from the frame, so they need not add up "
               "to it exactly.")
    return "\n".join(out)


def sprites_table(path):
    """One polygon sprite drawn, from bench_sprites, in nanoseconds."""
    with open(path) as f:
        data = json.load(f)
    ns = {}
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate" or b.get("error_occurred"):
            continue
        ns[b["name"]] = b["real_time"] * UNITS.get(b.get("time_unit", "ns"), 1e-3) * 1000
    out = ["One big rock's outline (12 points) turned and drawn, in nanoseconds, beside the way it was done "
           "before (`bench_sprites`):", "", "| what | before | now | saved |", "|---|---:|---:|---:|"]
    pairs = (("the turn (extended precision / double where exact)", "Rotate/extended (reference)",
              "Rotate/double where exact"),
             ("the whole Draw (each edge clipped / the outline checked once)",
              "Draw/extended turn, each edge clipped (before)", "Draw/TPolygonSprite::Draw"))
    for label, before, now in pairs:
        if before in ns and now in ns:
            out.append(f"| {label} | {ns[before]:.0f} | {ns[now]:.0f} | {ns[before] / ns[now]:.1f}x |")
    return "\n".join(out)


def timer_table(path):
    """The tick runs of bench_timer, with the busy runs first."""
    with open(path) as f:
        data = json.load(f)
    runs = {}
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate" or b.get("error_occurred"):
            continue
        runs[b.get("run_name", b["name"]).split("/iterations")[0]] = b
    labels = {
        "Tick/Chronome": "Chronome through the timer component (the game's timer)",
        "Tick/ChronomeLibrary": "Chronome, the library alone (posted from the service's thread, the thread as it is: as before)",
        "Tick/TimerService": "the timer service's own thread, before any message",
        "Tick/clock_nanosleep": "a plain clock_nanosleep loop (the floor)",
        "Tick/QTimerPrecise": "QTimer, Qt::PreciseTimer",
        "Tick/Chronome16": "sixteen components at once",
    }
    out = ["| run | load | within 1 ms | jitter p99 (us) | lateness p99 (us) | lost | CPU |",
           "|---|---|---:|---:|---:|---:|---:|"]
    for load in ("busy", "idle"):
        for key, label in labels.items():
            b = runs.get(f"{key}/{load}")
            if not b:
                continue
            rt = " (real-time granted)" if b.get("real_time") else ""
            out.append(f"| {label}{rt} | {load} | {b.get('in1ms_%', 0):.2f} % | {b.get('p99_us', 0):,.0f} | "
                       f"{b.get('dly99_us', 0):,.0f} | {b.get('lost', 0):.0f} | {b.get('cpu_%', 0):.3f} % |")
    ctx = data.get("context", {})
    out.append("")
    out.append(f"Measured {ctx.get('date', '')}: one run of each, {ticks(runs)} ticks of 20 ms; busy means every "
               "processor but one kept spinning by child processes.")
    return "\n".join(out)


def ticks(runs):
    for b in runs.values():
        if "ticks" in b:
            return f"{b['ticks']:,.0f}"
    return "?"


def update_md(path, text, begin=None, end=None):
    begin, end = begin or BEGIN, end or END
    try:
        with open(path) as f:
            doc = f.read()
    except FileNotFoundError:
        doc = f"# Performance\n\n{begin}\n{end}\n"
    if begin not in doc or end not in doc:
        doc += f"\n{begin}\n{end}\n"
    head, rest = doc.split(begin, 1)
    _, tail = rest.split(end, 1)
    with open(path, "w") as f:
        f.write(f"{head}{begin}\n{text}\n{end}{tail}")


def main(argv):
    if len(argv) not in (4, 5, 6):
        print(next(l.strip() for l in __doc__.splitlines() if l.strip().startswith("tools/")), file=sys.stderr)
        return 2
    context, best = load(argv[1])
    rows = frame_table(best)
    if not rows:
        print(f"{argv[1]}: no Frame/... results", file=sys.stderr)
        return 1
    plot(rows, argv[2])
    update_md(argv[3], table(context, rows, best))
    if len(argv) > 4:
        update_md(argv[3], sprites_table(argv[4]), "<!-- sprites:begin -->", "<!-- sprites:end -->")
    if len(argv) > 5:
        update_md(argv[3], timer_table(argv[5]), "<!-- ticks:begin -->", "<!-- ticks:end -->")
    print(f"wrote {argv[2]} and the tables of {argv[3]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
