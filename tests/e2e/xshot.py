# SPDX-License-Identifier: MIT
"""Screenshots through xwd, read with the standard library only.

An XWD dump is a big-endian header, a colour table and the pixel rows; a
TrueColor window of depth 24 comes as 32-bit pixels with channel masks. We
turn it into plain RGB rows, and can write those as a PNG (zlib is in the
standard library) for the README and for looking at a failed run.
"""

import struct
import subprocess
import zlib


class Picture:
    """An RGB picture: width, height and a bytes object of width*height*3."""

    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def crop(self, left, top, right, bottom):
        """The part from (left, top) up to but not including (right, bottom)."""
        left, top = max(0, left), max(0, top)
        right, bottom = min(self.width, right), min(self.height, bottom)
        rows = [self.rgb[(y * self.width + left) * 3:(y * self.width + right) * 3] for y in range(top, bottom)]
        return Picture(max(0, right - left), max(0, bottom - top), b"".join(rows))

    def colour_counts(self):
        counts = {}
        rgb = self.rgb
        for colour in zip(rgb[0::3], rgb[1::3], rgb[2::3]):
            counts[colour] = counts.get(colour, 0) + 1
        return counts

    def save_png(self, path):
        raw = b"".join(b"\x00" + self.rgb[y * self.width * 3:(y + 1) * self.width * 3] for y in range(self.height))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = (b"\x89PNG\r\n\x1a\n"
               + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(raw, 9))
               + chunk(b"IEND", b""))
        with open(path, "wb") as f:
            f.write(png)


class XwdError(Exception):
    pass


def _shift_of(mask):
    shift = 0
    while mask and not mask & 1:
        mask >>= 1
        shift += 1
    return shift


def parse_xwd(data):
    if len(data) < 100:
        raise XwdError("xwd output too short (%d bytes)" % len(data))
    fields = struct.unpack(">25I", data[:100])
    (header_size, version, pixmap_format, depth, width, height, _xoffset, byte_order, _unit, _bit_order,
     _pad, bits_per_pixel, bytes_per_line, _visual_class, red_mask, green_mask, blue_mask, _bits_per_rgb,
     _colormap_entries, ncolors) = fields[:20]
    if version != 7 or pixmap_format != 2:
        raise XwdError("unexpected xwd dump (version %d, format %d)" % (version, pixmap_format))
    if bits_per_pixel not in (24, 32) or depth < 24:
        raise XwdError("only true-colour dumps are read (depth %d, %d bits a pixel)" % (depth, bits_per_pixel))
    start = header_size + ncolors * 12
    if len(data) < start + bytes_per_line * height:
        raise XwdError("xwd dump cut short")
    step = bits_per_pixel // 8
    # The usual layout (32-bit pixels, least significant byte first, red in
    # bits 16..23) is rearranged with slices; anything else pixel by pixel.
    usual = (step == 4 and byte_order == 0 and red_mask == 0xFF0000 and green_mask == 0xFF00 and blue_mask == 0xFF)
    rows = []
    for y in range(height):
        row = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        if usual:
            out = bytearray(width * 3)
            out[0::3] = row[2::4]
            out[1::3] = row[1::4]
            out[2::3] = row[0::4]
        else:
            out = bytearray()
            order = "little" if byte_order == 0 else "big"
            shifts = [_shift_of(m) for m in (red_mask, green_mask, blue_mask)]
            for x in range(width):
                value = int.from_bytes(row[x * step:(x + 1) * step], order)
                out += bytes(((value & m) >> s) & 0xFF for m, s in zip((red_mask, green_mask, blue_mask), shifts))
        rows.append(bytes(out))
    return Picture(width, height, b"".join(rows))


def grab(window_id, env, timeout=10):
    """The window's current contents as a Picture."""
    result = subprocess.run(["xwd", "-silent", "-id", str(window_id)], env=env, capture_output=True,
                            timeout=timeout)
    if result.returncode != 0:
        raise XwdError("xwd failed: " + result.stderr.decode(errors="replace").strip())
    return parse_xwd(result.stdout)


def read_bmp_palette(path):
    """The 256-entry colour table of an 8-bit BMP, as (r, g, b) tuples."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        raise ValueError("%s is not a BMP file" % path)
    info_size = struct.unpack_from("<I", data, 14)[0]
    bits = struct.unpack_from("<H", data, 28)[0]
    if bits != 8:
        raise ValueError("%s is not an 8-bit BMP" % path)
    table = 14 + info_size
    return [(data[table + 4 * i + 2], data[table + 4 * i + 1], data[table + 4 * i]) for i in range(256)]
