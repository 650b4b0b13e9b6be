#!/usr/bin/env python3
"""Draws the driver's icon (resource 501): a steel plate with an engraved
line and the laser beam striking it. Writes a 32 x 32 RGBA PNG.

    python3 ui/art/draw_icon.py ui/art/orvale_icon.png
"""
import math
import struct
import sys
import zlib

SIZE = 32


def pixel(x, y):
    # Background: transparent outside a rounded plate.
    cx, cy = x + 0.5, y + 0.5
    inside = 3 <= cx <= 29 and 14 <= cy <= 29
    r = g = b = a = 0
    if inside:
        shade = int(150 + 60 * (29 - cy) / 15)
        r, g, b, a = shade, shade, shade + 10, 255
        if cx < 4 or cx > 28 or cy < 15 or cy > 28:
            r, g, b = 70, 70, 80
        # The engraved groove, dark, from the left to the beam's spot.
        if 20.5 <= cy <= 22.5 and 6 <= cx <= 19:
            r, g, b = 40, 40, 48
    # The beam: a red line from the top right corner to the spot (19, 21).
    x0, y0, x1, y1 = 27.0, 2.0, 19.0, 21.0
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((cx - x0) * dx + (cy - y0) * dy) / (dx * dx + dy * dy)))
    dist = math.hypot(cx - (x0 + t * dx), cy - (y0 + t * dy))
    if dist < 1.6:
        glow = 1.0 - dist / 1.6
        r = int(r * (1 - glow) + 235 * glow)
        g = int(g * (1 - glow) + 30 * glow)
        b = int(b * (1 - glow) + 20 * glow)
        a = max(a, int(255 * min(1.0, glow * 1.6)))
    # The spot where it strikes: a bright halo.
    spot = math.hypot(cx - x1, cy - y1)
    if spot < 3.2:
        glow = 1.0 - spot / 3.2
        r = int(r * (1 - glow) + 255 * glow)
        g = int(g * (1 - glow) + 220 * glow)
        b = int(b * (1 - glow) + 120 * glow)
        a = max(a, int(255 * glow))
    return r, g, b, a


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    with open(sys.argv[1], "wb") as out:
        out.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
