#!/usr/bin/env python3
"""Draws the home-screen icons of the browser build as PNG files: a moon over a row of roofs at night.

    tools/web/make_icons.py OUT_DIR

Writes icon-192.png and icon-512.png (a rounded square on a clear ground), icon-maskable-512.png (full
bleed, the picture inside the central safe circle that launchers may crop to) and icon-180.png (the full
square that iOS rounds itself). Plain Python: polygons filled with 4 x 4 samples per pixel.
"""

import math
import struct
import sys
import zlib
from pathlib import Path

NIGHT_TOP = (0x1A, 0x2A, 0x40)
NIGHT_BOTTOM = (0x10, 0x18, 0x22)
MOON = (0xF2, 0xD7, 0x86)
ROOFS = (0x08, 0x0C, 0x12)
WINDOW = (0xE2, 0xB8, 0x4A)

SAMPLES = 4  # sample rows and columns per pixel


def circle(cx, cy, r, steps=96):
    return [(cx + r * math.cos(2 * math.pi * i / steps), cy + r * math.sin(2 * math.pi * i / steps))
            for i in range(steps)]


def rounded_square(radius, steps=24):
    points = []
    for cx, cy, start in ((1 - radius, radius, -90), (1 - radius, 1 - radius, 0),
                          (radius, 1 - radius, 90), (radius, radius, 180)):
        for i in range(steps + 1):
            a = math.radians(start + 90 * i / steps)
            points.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
    return points


def skyline():
    """The roofs' outline in the unit square (y down), from the left edge to the right."""
    return [(0.00, 0.70), (0.10, 0.62), (0.20, 0.70), (0.20, 0.60), (0.27, 0.60), (0.27, 0.52),
            (0.31, 0.52), (0.31, 0.58), (0.42, 0.46), (0.54, 0.58), (0.54, 0.66), (0.62, 0.66),
            (0.62, 0.55), (0.72, 0.55), (0.72, 0.50), (0.76, 0.50), (0.76, 0.55), (0.86, 0.55),
            (0.86, 0.64), (0.93, 0.58), (1.00, 0.64)]


def windows():
    return [[(x, y), (x + 0.045, y), (x + 0.045, y + 0.06), (x, y + 0.06)]
            for x, y in ((0.38, 0.60), (0.44, 0.60), (0.66, 0.62), (0.78, 0.70), (0.12, 0.76))]


def coverage(size, polygon):
    """Fraction of each pixel inside the polygon (given in pixels), as rows of floats."""
    rows = [[0.0] * size for _ in range(size)]
    edges = list(zip(polygon, polygon[1:] + polygon[:1]))
    weight = 1.0 / SAMPLES
    for py in range(size):
        row = rows[py]
        for s in range(SAMPLES):
            y = py + (s + 0.5) / SAMPLES
            xs = sorted(x0 + (y - y0) * (x1 - x0) / (y1 - y0)
                        for (x0, y0), (x1, y1) in edges if (y0 <= y < y1) or (y1 <= y < y0))
            for left, right in zip(xs[0::2], xs[1::2]):
                left, right = max(left, 0.0), min(right, float(size))
                if right <= left:
                    continue
                first, last = int(left), min(int(right), size - 1)
                if first == last:
                    row[first] += (right - left) * weight
                    continue
                row[first] += (first + 1 - left) * weight
                for x in range(first + 1, last):
                    row[x] += weight
                if last < size:
                    row[last] += (right - last) * weight
    return rows


def draw(size, inset, rounded):
    """The picture at size x size pixels, its scene scaled into the central (1 - 2 inset) of the square."""
    def place(points):
        scale = size * (1 - 2 * inset)
        return [(size * inset + x * scale, size * inset + y * scale) for x, y in points]

    pixels = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]

    def paint(polygon, colour_at):
        cover = coverage(size, polygon)
        for y in range(size):
            row, cover_row = pixels[y], cover[y]
            for x in range(size):
                a = min(cover_row[x], 1.0)
                if a <= 0:
                    continue
                r, g, b = colour_at(y)
                pr, pg, pb, pa = row[x]
                out = a + pa * (1 - a)
                row[x] = ((r * a + pr * pa * (1 - a)) / out, (g * a + pg * pa * (1 - a)) / out,
                          (b * a + pb * pa * (1 - a)) / out, out)

    def sky(y):
        t = y / (size - 1)
        return tuple(top + (bottom - top) * t for top, bottom in zip(NIGHT_TOP, NIGHT_BOTTOM))

    paint([(0, 0), (size, 0), (size, size), (0, size)], sky)
    paint(place(circle(0.66, 0.30, 0.15)), lambda y: MOON)
    paint(place(circle(0.72, 0.25, 0.13)), sky)  # the dark side of a crescent
    # The roofs run on to the picture's edges and bottom, however far in the scene is placed.
    roofs = place(skyline())
    paint([(0, roofs[0][1])] + roofs + [(size, roofs[-1][1]), (size, size), (0, size)], lambda y: ROOFS)
    for w in windows():
        paint(place(w), lambda y: WINDOW)
    if rounded:
        mask = coverage(size, [(x * size, y * size) for x, y in rounded_square(0.18)])
        for y in range(size):
            pixels[y] = [(r, g, b, a * min(m, 1.0)) for (r, g, b, a), m in zip(pixels[y], mask[y])]
    return pixels


def png(pixels):
    size = len(pixels)
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for r, g, b, a in row:
            raw += bytes((round(r), round(g), round(b), round(255 * a)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icons.py OUT_DIR")
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    # name: (size, inset of the scene, rounded ground)
    icons = {
        "icon-192.png": (192, 0.0, True),
        "icon-512.png": (512, 0.0, True),
        # Launchers may crop a maskable icon to the circle of 80% of its width: the scene stays inside.
        "icon-maskable-512.png": (512, 0.12, False),
        "icon-180.png": (180, 0.0, False),
    }
    for name, (size, inset, rounded) in icons.items():
        (out / name).write_bytes(png(draw(size, inset, rounded)))


if __name__ == "__main__":
    main()
