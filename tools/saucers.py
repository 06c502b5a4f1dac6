#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the three saucer pictures and the playfield palette.

    tools/saucers.py [OUTDIR] [--png PREVIEWDIR]

writes ovalith.bmp (40 x 47), brasko.bmp (40 x 45) and hallow.bmp (52 x 48)
into OUTDIR (default shell/resources). All three share one 256-colour palette;
the first picture's palette becomes the playfield's, so the indices the game
draws with (ship outlines, missiles, flames, debris, rocks) must hold exactly
the colours the game was designed around. They are pinned in FIXED below and
the script refuses to write pictures whose palette disagrees.

The files are what the bitmap component reads: uncompressed 8-bit bottom-up
BMPs with a 40-byte information header, a full 256-entry colour table and the
pixels at offset 1078. Index 0 is the background around each figure (drawn as
transparent). The figures use only indices 10..245: the board replaces 0..9 and
246..255 with the screen's static colours.

--png also writes enlarged PNG previews, for looking at the art.

Plain Python 3, standard library only; the output is byte-for-byte the same on
every run.
"""

import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------- palette ---

def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def ramp(start, end, n):
    """n colours from start to end inclusive."""
    if n == 1:
        return [start]
    return [lerp(start, end, i / (n - 1)) for i in range(n)]


def build_palette():
    p = []
    # 0..15 near-blacks; entry 0 is the background. The board shows the
    # screen's static colours at 0..9, so no figure uses this ramp.
    p += ramp((0, 0, 0), (60, 60, 72), 16)
    # 16..31 oranges, from pale to a deep red-orange, then turning back to
    # amber; 30 is player 2's ship outline.
    p += ramp((255, 224, 176), (232, 96, 0), 12) + [(236, 132, 0), (240, 156, 0), (244, 180, 0), (248, 204, 24)]
    # 32..47 reds.
    p += ramp((255, 176, 168), (88, 0, 0), 16)
    # 48..63 golds.
    p += ramp((255, 236, 160), (112, 80, 0), 16)
    # 64..79 the yellow ramp: missiles of player 1, flames, debris.
    p += ramp((252, 252, 216), (64, 64, 0), 16)
    # 80..95: yellow-greens (84..87 pinned), then greens from pale to bright.
    p += ramp((208, 252, 96), (160, 240, 24), 4)
    p += ramp((144, 228, 0), (96, 156, 0), 4)
    p += ramp((216, 252, 216), (0, 252, 0), 8)
    # 96..111 greens darkening from bright (96..99 pinned).
    p += ramp((0, 252, 0), (0, 212, 0), 4) + ramp((0, 192, 0), (0, 48, 0), 12)
    # 112..127 cyans.
    p += ramp((216, 255, 255), (0, 72, 88), 16)
    # 128..143: sky blues, then periwinkles from pale (137, player 1's ship).
    p += ramp((200, 232, 255), (16, 96, 176), 9)
    p += ramp((184, 188, 252), (32, 36, 132), 7)
    # 144..159 deep blues.
    p += ramp((160, 176, 255), (0, 0, 96), 16)
    # 160..175 violets.
    p += ramp((228, 200, 255), (56, 0, 104), 16)
    # 176..191 magentas.
    p += ramp((255, 200, 255), (104, 0, 96), 16)
    # 192..207 steel: greys with a blue cast, for saucer hulls.
    p += ramp((240, 244, 252), (28, 32, 48), 16)
    # 208..223 skin tones.
    p += ramp((255, 232, 208), (112, 64, 40), 16)
    # 224..239 greys (225..232 pinned: the rock outlines).
    p += [(236, 236, 236)] + ramp((220, 220, 220), (124, 124, 124), 8) + ramp((110, 110, 110), (28, 28, 28), 7)
    # 240..255 browns; the board shows the static colours at 246..255.
    p += ramp((232, 196, 148), (40, 24, 8), 16)
    p[0] = (0, 0, 0)
    assert len(p) == 256
    return p


FIXED = {
    30: (244, 180, 0),
    137: (184, 188, 252),
    64: (252, 252, 216), 79: (64, 64, 0),
    84: (144, 228, 0), 87: (96, 156, 0),
    88: (216, 252, 216), 95: (0, 252, 0),
    96: (0, 252, 0), 99: (0, 212, 0),
    225: (220, 220, 220), 232: (124, 124, 124),
}


def check_palette(p):
    for i, c in FIXED.items():
        if p[i] != c:
            raise SystemExit("palette entry %d is %r, must be %r" % (i, p[i], c))
    # The ramps the game steps through must darken steadily.
    for lo, hi in ((64, 79), (84, 87), (96, 99), (225, 232)):
        sums = [sum(p[i]) for i in range(lo, hi + 1)]
        if sums != sorted(sums, reverse=True):
            raise SystemExit("ramp %d..%d does not darken" % (lo, hi))
    for i in range(88, 96):
        if p[i][1] != 252:
            raise SystemExit("green %d must keep full green" % i)


# Ramp starts by name (entry 0 of a ramp is its lightest).
ORANGE, RED, GOLD, YELLOW = 16, 32, 48, 64
CYAN, SKY, PERI, BLUE, VIOLET, MAGENTA, STEEL, SKIN, GREY = (
    112, 128, 137, 144, 160, 176, 192, 208, 224)
GREEN = 88          # pale to bright, 8 entries
LIME = 80           # yellow-greens, 8 entries

# ----------------------------------------------------------------- canvas ---

class Canvas:
    """A picture of palette indices, row 0 at the top."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x] if 0 <= x < self.w and 0 <= y < self.h else 0

    def fill(self, inside, colour, samples=4):
        """Sets every pixel that inside() covers for at least half of its
        samples x samples points; colour(x, y) gives its index (or None to
        leave it)."""
        n = samples * samples
        for y in range(self.h):
            for x in range(self.w):
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        if inside(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples):
                            hits += 1
                if hits * 2 >= n:
                    c = colour(x + 0.5, y + 0.5)
                    if c is not None:
                        self.px[y][x] = c

    def outline(self, colour, over=None):
        """Gives every background pixel next to the figure the colour, so
        the figure keeps a dark edge on any backdrop."""
        edge = []
        for y in range(self.h):
            for x in range(self.w):
                if self.px[y][x] != 0:
                    continue
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    c = self.get(x + dx, y + dy)
                    if c != 0 and (over is None or c in over):
                        edge.append((x, y))
                        break
        for x, y in edge:
            self.px[y][x] = colour


LIGHT = (-0.45, -0.75, 0.48)
_ln = math.sqrt(sum(v * v for v in LIGHT))
LIGHT = tuple(v / _ln for v in LIGHT)


def ellipsoid_shade(x, y, cx, cy, rx, ry, ambient=0.22, shine=0.55):
    """Brightness 0..1 of an ellipsoid's surface seen from the front, lit
    from the upper left, with a highlight."""
    nx = (x - cx) / rx
    ny = (y - cy) / ry
    r2 = nx * nx + ny * ny
    nz = math.sqrt(max(0.0, 1.0 - r2))
    d = max(0.0, nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2])
    # Reflection of the light about the normal, against a viewer at +z.
    rz = 2 * d * nz - LIGHT[2]
    specular = max(0.0, rz) ** 12
    return min(1.0, ambient + (1 - ambient) * d * 0.85 + shine * specular)


def tone(base, brightness, length=16, lightest=0, darkest=None):
    """The ramp entry for a brightness: 1 is the ramp's lightest."""
    if darkest is None:
        darkest = length - 1
    k = int(round(lightest + (1.0 - brightness) * (darkest - lightest)))
    return base + max(lightest, min(darkest, k))


def in_ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


# ---------------------------------------------------------------- saucers ---

def draw_ovalith():
    """The everyday saucer: a silver disc under a glass dome with a pilot,
    a band of running lights, and a pale tractor beam beneath."""
    w, h = 40, 47
    c = Canvas(w, h)
    cx = w / 2

    # Tractor beam: a cone of light widening downward, in dithered stripes so
    # the playfield shows through.
    def beam(x, y):
        if y < 27 or y > 46:
            return False
        half = 4 + (y - 27) * 0.55
        return abs(x - cx) <= half

    def beam_colour(x, y):
        ix, iy = int(x), int(y)
        if (ix + iy) % 2:
            return None
        fade = (y - 27) / 20
        return tone(YELLOW, 1 - fade * 0.6, lightest=0, darkest=9)
    c.fill(beam, beam_colour)

    # Lower hull: a shallow bowl under the disc.
    c.fill(lambda x, y: in_ellipse(x, y, cx, 25, 11, 5) and y > 22,
           lambda x, y: tone(STEEL, 0.55 * ellipsoid_shade(x, y, cx, 22, 11, 7)))
    # The disc.
    c.fill(lambda x, y: in_ellipse(x, y, cx, 21, 19.5, 5.5),
           lambda x, y: tone(GREY, ellipsoid_shade(x, y, cx, 19, 19.5, 8.5),
                             lightest=0, darkest=15))
    # Rim band.
    c.fill(lambda x, y: in_ellipse(x, y, cx, 21, 19.5, 5.5) and 21 <= y < 23.2,
           lambda x, y: tone(BLUE, 0.35 + 0.5 * (1 - abs(x - cx) / 20), lightest=6, darkest=15))
    # Glass dome with a pilot inside.
    def dome(x, y):
        return in_ellipse(x, y, cx, 16, 9.5, 9) and y <= 17.5

    def dome_colour(x, y):
        s = ellipsoid_shade(x, y, cx, 16, 9.5, 9, ambient=0.3, shine=0.9)
        return tone(CYAN, s, lightest=0, darkest=11)
    c.fill(dome, dome_colour)
    # Pilot: a green head with two big eyes.
    c.fill(lambda x, y: in_ellipse(x, y, cx, 12.5, 3.6, 3.8),
           lambda x, y: tone(LIME, ellipsoid_shade(x, y, cx, 12.5, 3.6, 3.8), length=8))
    c.fill(lambda x, y: in_ellipse(x, y, cx, 17.5, 5, 3) and y <= 17.5,
           lambda x, y: tone(LIME, 0.5 * ellipsoid_shade(x, y, cx, 17, 5, 3), length=8))
    for ex in (cx - 2, cx + 1):
        c.put(int(ex), 12, STEEL + 15)             # big dark eyes
        c.put(int(ex), 13, STEEL + 15)
    # Dome highlight.
    c.put(int(cx) - 5, 10, CYAN)
    c.put(int(cx) - 4, 9, CYAN)
    # Running lights along the rim: yellow and red alternately.
    for i, lx in enumerate(range(4, 37, 5)):
        col = YELLOW + 1 if i % 2 == 0 else RED + 4
        c.put(lx, 22, col)
        c.put(lx + 1, 22, col + 3)
    # Antenna with a red tip.
    for y in range(4, 7):
        c.put(int(cx), y, GREY + 6)
    c.put(int(cx), 3, RED + 5)
    c.put(int(cx) - 1, 3, RED + 8)
    c.put(int(cx), 2, RED + 2)
    c.outline(GREY + 15)
    return c


def draw_brasko():
    """The dangerous one: a red war saucer with a violet canopy, horns and
    three gun pods hanging from the hull."""
    w, h = 40, 45
    c = Canvas(w, h)
    cx = w / 2

    # Three gun barrels under the hull.
    for gx, top, bottom in ((cx - 11, 26, 36), (cx, 27, 41), (cx + 11, 26, 36)):
        c.fill(lambda x, y, gx=gx, top=top, bottom=bottom: abs(x - gx) <= 1.6 and top <= y <= bottom,
               lambda x, y, gx=gx: tone(STEEL, 0.9 - abs(x - gx) * 0.35, darkest=13))
        c.fill(lambda x, y, gx=gx, bottom=bottom: in_ellipse(x, y, gx, bottom, 2.4, 1.6),
               lambda x, y: RED + 12)
        c.put(int(gx), bottom + 1, YELLOW + 3)       # muzzle glow
        c.put(int(gx), bottom + 2, YELLOW + 8)
    # Lower hull.
    c.fill(lambda x, y: in_ellipse(x, y, cx, 25, 14, 5.5) and y > 21,
           lambda x, y: tone(RED, 0.5 * ellipsoid_shade(x, y, cx, 21, 14, 8), lightest=4))
    # Disc: a wide red lens.
    c.fill(lambda x, y: in_ellipse(x, y, cx, 20.5, 19.5, 6),
           lambda x, y: tone(RED, ellipsoid_shade(x, y, cx, 18.5, 19.5, 9), lightest=1))
    # Orange stripe around the disc.
    c.fill(lambda x, y: in_ellipse(x, y, cx, 20.5, 19.5, 6) and 20.5 <= y < 22.5,
           lambda x, y: tone(ORANGE, 0.4 + 0.6 * (1 - abs(x - cx) / 20), lightest=4, darkest=11))
    # Horns on both sides of the canopy.
    for side in (-1, 1):
        for i in range(6):
            x = cx + side * (7 + i * 0.9)
            y = 13 - i * 1.4
            c.put(int(x), int(y), tone(GOLD, 1 - i / 8, lightest=2, darkest=11))
            c.put(int(x), int(y) + 1, tone(GOLD, 0.6 - i / 10, lightest=2, darkest=13))
    # Violet canopy with a slit visor.
    c.fill(lambda x, y: in_ellipse(x, y, cx, 16.5, 9, 8) and y <= 16.5,
           lambda x, y: tone(VIOLET, ellipsoid_shade(x, y, cx, 16.5, 9, 8, ambient=0.3, shine=0.9),
                             lightest=0, darkest=13))
    for x in range(int(cx) - 5, int(cx) + 5):
        c.put(x, 12, RED + 6 if abs(x - cx + 0.5) > 2 else YELLOW + 1)
    c.put(int(cx) - 5, 10, MAGENTA)
    # Spiked lights along the rim.
    for i, lx in enumerate(range(3, 38, 4)):
        c.put(lx, 19, YELLOW)
        c.put(lx, 18, YELLOW + 6 if i % 2 else YELLOW + 2)
    c.outline(RED + 15)
    return c


def draw_hallow():
    """The big one: a blue ring saucer whose disc carries a glowing hollow
    core, with a white dome, a halo of lights and landing feet."""
    w, h = 52, 48
    c = Canvas(w, h)
    cx = w / 2

    # Landing legs and feet.
    for side in (-1, 1):
        for i in range(9):
            x = cx + side * (12 + i * 0.9)
            y = 29 + i
            c.put(int(x), int(y), STEEL + 4 + i // 2)
            c.put(int(x) + side, int(y), STEEL + 8 + i // 2)
        fx = int(cx + side * 20)
        for dx in range(-2, 3):
            c.put(fx + dx, 38, STEEL + 5 + abs(dx))
            c.put(fx + dx, 39, STEEL + 9 + abs(dx))
    # A soft ring of light hanging below: the halo.
    def halo(x, y):
        return in_ellipse(x, y, cx, 39, 16, 5.5) and not in_ellipse(x, y, cx, 39, 12.5, 3.2)
    c.fill(halo, lambda x, y: tone(SKY, 0.9 - abs(x - cx) / 40, length=9, lightest=0, darkest=6))
    # Lower hull.
    c.fill(lambda x, y: in_ellipse(x, y, cx, 28, 17, 6.5) and y > 25,
           lambda x, y: tone(BLUE, 0.55 * ellipsoid_shade(x, y, cx, 24, 17, 9), lightest=3))
    # Disc.
    c.fill(lambda x, y: in_ellipse(x, y, cx, 24, 25.5, 7.5),
           lambda x, y: tone(BLUE, ellipsoid_shade(x, y, cx, 22, 25.5, 11), lightest=0, darkest=14))
    # The hollow: a bright cyan core seen through the disc's rim, and a
    # white band around it.
    c.fill(lambda x, y: in_ellipse(x, y, cx, 26, 25.5, 7.5) and 24.5 <= y < 27,
           lambda x, y: tone(STEEL, 0.45 + 0.55 * (1 - abs(x - cx) / 26), darkest=12))
    c.fill(lambda x, y: in_ellipse(x, y, cx, 25.5, 6.5, 2.2),
           lambda x, y: tone(CYAN, 1 - abs(x - cx) / 9, lightest=0, darkest=6))
    # White dome.
    c.fill(lambda x, y: in_ellipse(x, y, cx, 19, 12, 11) and y <= 19.5,
           lambda x, y: tone(STEEL, ellipsoid_shade(x, y, cx, 19, 12, 11, ambient=0.3, shine=0.8),
                             darkest=10))
    # Dome windows.
    for wx in (cx - 7, cx - 3, cx + 1, cx + 5):
        c.fill(lambda x, y, wx=wx: wx <= x < wx + 2 and 13 <= y < 16,
               lambda x, y: BLUE + 11)
    c.put(int(cx) - 6, 9, STEEL)
    c.put(int(cx) - 5, 9, STEEL + 1)
    # Lights round the rim, white and cyan.
    for i, lx in enumerate(range(3, 50, 4)):
        c.put(lx, 22 + (1 if 8 < lx < 44 else 0) - (1 if lx < 5 or lx > 47 else 0),
              STEEL if i % 2 else CYAN)
    # Beacon on top.
    c.put(int(cx), 7, GREY + 8)
    c.put(int(cx), 6, GREY + 8)
    c.put(int(cx), 5, CYAN + 4)
    c.put(int(cx), 4, CYAN)
    c.outline(BLUE + 15)
    return c


# ---------------------------------------------------------------- writers ---

def bmp_bytes(canvas, palette):
    w, h = canvas.w, canvas.h
    row = (w + 3) & ~3
    image = bytearray()
    for y in range(h - 1, -1, -1):          # bottom row first
        line = bytes(canvas.px[y])
        image += line + bytes(row - w)
    table = bytearray()
    for r, g, b in palette:
        table += bytes((b, g, r, 0))
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 8, 0, len(image), 2835, 2835, 256, 256)
    offset = 14 + len(info) + len(table)
    assert offset == 1078
    header = struct.pack('<2sIHHI', b'BM', offset + len(image), 0, 0, offset)
    return header + info + bytes(table) + bytes(image)


def png_bytes(canvas, palette, scale):
    w, h = canvas.w * scale, canvas.h * scale
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        src = canvas.px[y // scale]
        for x in range(w):
            i = src[x // scale]
            # Show the background as a dark blue-grey checker so the
            # figure's own black is visible.
            if i == 0:
                raw += bytes((24, 24, 40)) if ((x // 4 + y // 4) % 2) else bytes((40, 40, 56))
            else:
                raw += bytes(palette[i])

    def chunk(tag, data):
        return (struct.pack('>I', len(data)) + tag + data
                + struct.pack('>I', zlib.crc32(tag + data) & 0xffffffff))
    return (b'\x89PNG\r\n\x1a\n'
            + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(bytes(raw), 9))
            + chunk(b'IEND', b''))


PICTURES = (
    ('ovalith.bmp', draw_ovalith, (40, 47)),
    ('brasko.bmp', draw_brasko, (40, 45)),
    ('hallow.bmp', draw_hallow, (52, 48)),
)


def main(argv):
    args = list(argv[1:])
    preview = None
    if '--png' in args:
        k = args.index('--png')
        preview = args[k + 1]
        del args[k:k + 2]
    here = os.path.dirname(os.path.abspath(__file__))
    out = args[0] if args else os.path.join(here, '..', 'shell', 'resources')

    palette = build_palette()
    check_palette(palette)
    os.makedirs(out, exist_ok=True)
    for name, draw, size in PICTURES:
        canvas = draw()
        assert (canvas.w, canvas.h) == size
        used = {i for r in canvas.px for i in r} - {0}
        stray = sorted(i for i in used if i < 10 or i > 245)
        if stray:
            raise SystemExit("%s uses the screen's static entries %r" % (name, stray))
        with open(os.path.join(out, name), 'wb') as f:
            f.write(bmp_bytes(canvas, palette))
        if preview:
            os.makedirs(preview, exist_ok=True)
            with open(os.path.join(preview, name[:-4] + '.png'), 'wb') as f:
                f.write(png_bytes(canvas, palette, 8))


if __name__ == '__main__':
    main(sys.argv)
