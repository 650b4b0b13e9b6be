#!/usr/bin/env python3
"""Writes nameplate.pdf, the sample document of the Orvale laser driver.

A name plate of 100 x 50 mm: engraved text with a wide underline, a filled
logo, a photo-like greyscale area, and hairline cut outlines in two
colours: the red outline of the plate with two blue mounting holes inside
it. Hairlines have line width 0 (the thinnest the device can draw), so
the print host hands them to the driver as vectors; everything else is
engraved as raster.

Run: python3 data/samples/make_nameplate.py  (writes next to this script)
"""
import math
import os
import zlib

MM = 72.0 / 25.4  # points per millimetre
WIDTH_MM, HEIGHT_MM = 100.0, 50.0


def rounded_rect(x0, y0, x1, y1, r):
    """Path of a rectangle with round corners (Bezier quarter circles)."""
    k = 0.5523 * r
    return "\n".join([
        f"{x0 + r:.3f} {y0:.3f} m",
        f"{x1 - r:.3f} {y0:.3f} l",
        f"{x1 - r + k:.3f} {y0:.3f} {x1:.3f} {y0 + r - k:.3f} {x1:.3f} {y0 + r:.3f} c",
        f"{x1:.3f} {y1 - r:.3f} l",
        f"{x1:.3f} {y1 - r + k:.3f} {x1 - r + k:.3f} {y1:.3f} {x1 - r:.3f} {y1:.3f} c",
        f"{x0 + r:.3f} {y1:.3f} l",
        f"{x0 + r - k:.3f} {y1:.3f} {x0:.3f} {y1 - r + k:.3f} {x0:.3f} {y1 - r:.3f} c",
        f"{x0:.3f} {y0 + r:.3f} l",
        f"{x0:.3f} {y0 + r - k:.3f} {x0 + r - k:.3f} {y0:.3f} {x0 + r:.3f} {y0:.3f} c",
        "h",
    ])


def circle(cx, cy, r):
    k = 0.5523 * r
    return "\n".join([
        f"{cx + r:.3f} {cy:.3f} m",
        f"{cx + r:.3f} {cy + k:.3f} {cx + k:.3f} {cy + r:.3f} {cx:.3f} {cy + r:.3f} c",
        f"{cx - k:.3f} {cy + r:.3f} {cx - r:.3f} {cy + k:.3f} {cx - r:.3f} {cy:.3f} c",
        f"{cx - r:.3f} {cy - k:.3f} {cx - k:.3f} {cy - r:.3f} {cx:.3f} {cy - r:.3f} c",
        f"{cx + k:.3f} {cy - r:.3f} {cx + r:.3f} {cy - k:.3f} {cx + r:.3f} {cy:.3f} c",
        "h",
    ])


def star(cx, cy, r_out, r_in, points=5):
    parts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.pi / 2 + i * math.pi / points
        parts.append(f"{cx + r * math.cos(a):.3f} {cy + r * math.sin(a):.3f} {'m' if i == 0 else 'l'}")
    parts.append("h")
    return "\n".join(parts)


def photo(width, height):
    """A smooth greyscale picture: a lit sphere over a soft horizon."""
    rows = bytearray()
    for y in range(height):
        for x in range(width):
            u, v = x / (width - 1), y / (height - 1)
            sky = 200 - 120 * v
            dx, dy = (u - 0.55) / 0.32, (v - 0.42) / 0.32 * height / width * 1.6
            d = dx * dx + dy * dy
            if d < 1:
                light = max(0.0, 1 - ((dx + 0.4) ** 2 + (dy + 0.4) ** 2) / 2.2)
                value = 40 + 200 * light
            else:
                value = sky + 18 * math.sin(u * 9 + v * 4)
            if v > 0.78:
                value = 90 - 60 * (v - 0.78) / 0.22 + 10 * math.sin(u * 40)
            rows.append(max(0, min(255, int(value))))
    return bytes(rows)


def content():
    c = [f"{MM:.6f} 0 0 {MM:.6f} 0 0 cm"]  # millimetres from here on
    # Filled logo: a black disc with a white star in it.
    c += ["0 g", circle(18, 25, 10), "f", "1 g", star(18, 25, 7.5, 3.2), "f"]
    # Engraved text, and a wide underline that is rendered like a fill.
    c += ["0 g", "BT /F1 7 Tf 32 28 Td (ORVALE) Tj ET",
          "BT /F1 3.2 Tf 32 21.5 Td (Quarne Works, Bay 4) Tj ET",
          "0 G 0.8 w 32 18 m 64 18 l S"]
    # Photo-like greyscale area.
    c += ["q 22 0 0 30 68 10 cm /Im1 Do Q"]
    # Hairline cut outlines: the plate in red, its mounting holes in blue.
    c += ["0 w", "1 0 0 RG", rounded_rect(2, 2, 98, 48, 4), "S",
          "0 0 1 RG", circle(94, 6, 1.6), "S", circle(94, 44, 1.6), "S"]
    return "\n".join(c).encode("ascii")


def pdf():
    w, h = 88, 120
    image = zlib.compress(photo(w, h))
    body = zlib.compress(content())
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        (f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {WIDTH_MM * MM:.3f} {HEIGHT_MM * MM:.3f}] "
         "/Resources << /Font << /F1 5 0 R >> /XObject << /Im1 6 0 R >> >> /Contents 4 0 R >>").encode("ascii"),
        b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(body) + body + b"\nendstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
        (b"<< /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceGray "
         b"/BitsPerComponent 8 /Filter /FlateDecode /Length %d >>\nstream\n" % (w, h, len(image))) + image + b"\nendstream",
    ]
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for i, obj in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % i + obj + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for off in offsets:
        out += b"%010d 00000 n \n" % off
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


if __name__ == "__main__":
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "nameplate.pdf")
    with open(path, "wb") as f:
        f.write(pdf())
    print(path)
