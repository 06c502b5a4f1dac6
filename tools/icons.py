#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the game's icon: player 1's ship on the night of the playfield.

    tools/icons.py OUTDIR [--ship game/ship.cpp]

writes OUTDIR/<size>x<size>/zarnok.png for 16, 32, 48, 64, 128 and 256 pixels
and OUTDIR/scalable/zarnok.svg, the layout of share/icons/hicolor/<...>/apps
(the build names the files after the desktop id when it installs them).

The outline is the ship's own: its vertices are read from TShip::BuildShape in
game/ship.cpp, so the icon follows the ship if the ship ever changes. It is
drawn turned as the game turns its ships (0 degrees up, growing clockwise),
stroked in player 1's colour over a faint fill, with the thrust flame behind
the rear notch. Small sizes get a proportionally thicker stroke, so that the
outline still reads at 16 pixels.

Plain Python 3, standard library only; the same input gives the same pixels.
"""

import math
import os
import re
import struct
import sys
import zlib

SIZES = (16, 32, 48, 64, 128, 256)
ANGLE = 35               # degrees, clockwise from up, as the game counts
BACKGROUND = (14, 16, 34)
STARS = (198, 204, 255)
OUTLINE = (184, 188, 252)  # player 1's ship (playfield palette entry 137)
FILL = (44, 48, 104)
FLAME = (252, 220, 96)   # the flame's yellow ramp, a warm step of it
# The icon in a 256-unit square: the rounded tile and where the ship goes.
MARGIN, RADIUS = 8.0, 44.0
SHIP_HEIGHT = 184.0      # nose to tail of the unturned outline
STROKE = 13.0            # at 256 pixels; never thinner than MIN_STROKE_PX
MIN_STROKE_PX = 1.5
STAR_POINTS = ((46, 62, 3.0), (206, 52, 2.5), (58, 200, 2.5), (214, 188, 3.0), (176, 222, 2.0),
               (30, 130, 2.0), (124, 30, 2.0))


def ship_outline(source):
    """The ship's vertices, in the order BuildShape adds them."""
    with open(source, encoding='utf-8') as f:
        text = f.read()
    body = re.search(r'void TShip::BuildShape\([^)]*\)\s*\{(.*?)\n\}', text, re.S)
    if not body:
        raise SystemExit('icons.py: no TShip::BuildShape in %s' % source)
    points = [(int(x), int(y)) for x, y in
              re.findall(r'Point\(\s*(-?\d+)\s*,\s*(-?\d+)\s*\)', body.group(1))]
    if len(points) < 3:
        raise SystemExit('icons.py: the ship outline in %s has fewer than three points' % source)
    return points


def layout(points):
    """The outline and the flame in 256 units, turned and centred."""
    ys = [y for _, y in points]
    scale = SHIP_HEIGHT / (max(ys) - min(ys))
    # The flame: a point behind the rear notch (the third vertex, where the
    # game lights its flame), between the two tail tips' base.
    notch = points[2] if len(points) > 3 else points[-1]
    tail = max(ys)
    flame = [(notch[0] - 2.4, notch[1] + 1.6), (notch[0], tail + 3.2), (notch[0] + 2.4, notch[1] + 1.6)]
    a = math.radians(ANGLE)
    ca, sa = math.cos(a), math.sin(a)

    def place(p):
        x, y = p
        # Screen coordinates, y down: a clockwise turn by a.
        return (x * ca - y * sa, x * sa + y * ca)

    turned = [place(p) for p in points]
    turned_flame = [place(p) for p in flame]
    xs = [x for x, _ in turned + turned_flame]
    ys = [y for _, y in turned + turned_flame]
    cx, cy = (max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2

    def final(p):
        return (128 + (p[0] - cx) * scale, 128 + (p[1] - cy) * scale)

    return [final(p) for p in turned], [final(p) for p in turned_flame]


def inside(poly, x, y):
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def near_outline(poly, x, y, half):
    h2 = half * half
    j = len(poly) - 1
    for i in range(len(poly)):
        ax, ay = poly[j]
        bx, by = poly[i]
        dx, dy = bx - ax, by - ay
        t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)
        t = 0.0 if t < 0 else 1.0 if t > 1 else t
        ex, ey = ax + t * dx - x, ay + t * dy - y
        if ex * ex + ey * ey <= h2:
            return True
        j = i
    return False


def in_tile(x, y):
    lo, hi = MARGIN, 256 - MARGIN
    if x < lo or x > hi or y < lo or y > hi:
        return False
    cx = min(max(x, lo + RADIUS), hi - RADIUS)
    cy = min(max(y, lo + RADIUS), hi - RADIUS)
    return (x - cx) ** 2 + (y - cy) ** 2 <= RADIUS * RADIUS


def render(size, ship, flame):
    """RGBA rows of the icon at size x size, four by four samples a pixel."""
    unit = 256.0 / size
    half = max(STROKE, MIN_STROKE_PX * unit) / 2
    stars = [(sx, sy, max(r, 0.9 * unit)) for sx, sy, r in STAR_POINTS] if size >= 48 else []
    xs = [x for x, _ in ship + flame]
    ys = [y for _, y in ship + flame]
    box = (min(xs) - half, max(xs) + half, min(ys) - half, max(ys) + half)
    n = 4
    offsets = [(i + 0.5) / n for i in range(n)]
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0.0
            for oy in offsets:
                y = (py + oy) * unit
                for ox in offsets:
                    x = (px + ox) * unit
                    if not in_tile(x, y):
                        continue
                    colour = BACKGROUND
                    if box[0] <= x <= box[1] and box[2] <= y <= box[3]:
                        if near_outline(ship, x, y, half):
                            colour = OUTLINE
                        elif inside(ship, x, y):
                            colour = FILL
                        elif inside(flame, x, y):
                            colour = FLAME
                    if colour is BACKGROUND:
                        for sx, sy, sr in stars:
                            if (x - sx) ** 2 + (y - sy) ** 2 <= sr * sr:
                                colour = STARS
                                break
                    r += colour[0]
                    g += colour[1]
                    b += colour[2]
                    a += 1
            if a:
                row += bytes((int(r / a + 0.5), int(g / a + 0.5), int(b / a + 0.5), int(255 * a / (n * n) + 0.5)))
            else:
                row += b'\0\0\0\0'
        rows.append(bytes(row))
    return rows


def png_bytes(rows, size):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    raw = b''.join(b'\0' + row for row in rows)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def svg_text(ship, flame):
    def pts(poly):
        return ' '.join('%.2f,%.2f' % p for p in poly)
    hex_ = '#%02x%02x%02x'
    stars = ''.join('  <circle cx="%g" cy="%g" r="%g" fill="%s"/>\n' % (x, y, r, hex_ % STARS)
                    for x, y, r in STAR_POINTS)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">\n'
            '  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>\n' %
            (MARGIN, MARGIN, 256 - 2 * MARGIN, 256 - 2 * MARGIN, RADIUS, hex_ % BACKGROUND)
            + stars
            + '  <polygon points="%s" fill="%s"/>\n' % (pts(flame), hex_ % FLAME)
            + '  <polygon points="%s" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round"/>\n' %
            (pts(ship), hex_ % FILL, hex_ % OUTLINE, STROKE)
            + '</svg>\n')


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def main(argv):
    args = argv[1:]
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'game', 'ship.cpp')
    if '--ship' in args:
        k = args.index('--ship')
        source = args[k + 1]
        del args[k:k + 2]
    if len(args) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = args[0]
    ship, flame = layout(ship_outline(source))
    for size in SIZES:
        write(os.path.join(out, '%dx%d' % (size, size), 'zarnok.png'), png_bytes(render(size, ship, flame), size))
    write(os.path.join(out, 'scalable', 'zarnok.svg'), svg_text(ship, flame).encode('ascii'))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
