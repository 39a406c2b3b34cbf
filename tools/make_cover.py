#!/usr/bin/env python3
"""Draws the loading screen's cover picture into content/pictures/loading/cover.png.

A square picture of the game in one look: a dusk sky over a rooftop, the hero at the left,
the curved path of a bullet drawn as a dotted trail, and two enemies at the right, the
first one hit. Shapes come from tools/make_icons.py; each pixel is the average of 2 x 2
samples, and the corners are rounded. The output is deterministic; `--check` draws into a temporary folder and compares.

Usage: tools/make_cover.py [--out DIR] [--check]
"""

import math
import os
import struct
import sys
import zlib

from generated_files import generate_or_check
from make_icons import disc, hex_colour, polygon, rect, ring, rounded_rect, segment, star

SIZE = 320
SAMPLES = 2
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def sky(x, y):
    top, bottom = hex_colour("#27325a"), hex_colour("#f08a5d")
    return mix(top, bottom, min(1.0, max(0.0, y / (SIZE * 0.72))))


def person(cx, foot_y, scale):
    """A figure standing with its feet at foot_y: head, body, two legs."""
    head = disc(cx, foot_y - 62 * scale, 11 * scale)
    body = rounded_rect(cx - 13 * scale, foot_y - 50 * scale, cx + 13 * scale,
                        foot_y - 18 * scale, 7 * scale)
    legs = [segment(cx - 6 * scale, foot_y - 20 * scale, cx - 8 * scale, foot_y, 4.5 * scale),
            segment(cx + 6 * scale, foot_y - 20 * scale, cx + 8 * scale, foot_y, 4.5 * scale)]
    return [head, body] + legs


def bullet_path():
    """Points of the curved shot from the hero's gun to the first enemy."""
    points = []
    for k in range(15):
        t = k / 14
        x = 92 + (238 - 92) * t
        y = 168 - 120 * math.sin(math.pi * t) * (1 - 0.35 * t) + 10 * t
        points.append((x, y))
    return points


def layers():
    ground_y = 236
    out = [
        (lambda x, y: True, sky),
        (disc(236, 92, 34), hex_colour("#ffd27a", 90)),                  # the low sun's glow
        (disc(236, 92, 22), hex_colour("#ffe3a3")),                      # the sun
        (polygon([(0, 196), (38, 196), (38, 168), (70, 168), (70, 186), (118, 186),
                  (118, 150), (150, 150), (150, 192), (206, 192), (206, 160), (262, 160),
                  (262, 182), (320, 182), (320, 240), (0, 240)]), hex_colour("#3b3357")),
        (rect(0, ground_y, SIZE, SIZE), hex_colour("#2a2440")),          # the rooftop
        (rect(0, ground_y, SIZE, ground_y + 5), hex_colour("#574a7a")),  # its edge
    ]
    for part in person(70, ground_y, 1.0):                               # the hero
        out.append((part, hex_colour("#3fa7f5")))
    out.append((segment(80, ground_y - 42, 100, ground_y - 44, 4), hex_colour("#1d2a3a")))  # gun
    for i, (x, y) in enumerate(bullet_path()[1:-1]):                      # the drawn path
        out.append((disc(x, y, 3.2 + 0.08 * i), hex_colour("#fff6c8", 235)))
    out.append((disc(238, 178, 6), hex_colour("#ffffff")))                # the bullet
    for part in person(238, ground_y, 0.95):                              # the enemy hit
        out.append((part, hex_colour("#e5484d")))
    out.append((ring(238, 178, 10, 13), hex_colour("#ffd23f", 220)))      # the hit's flash
    for part in person(284, ground_y, 0.85):                              # the next enemy
        out.append((part, hex_colour("#b83a4b")))
    out.append((star(44, 40, 16, 7), hex_colour("#ffd23f")))
    out.append((star(44, 40, 8, 3.5), hex_colour("#fff3b0")))
    return out


def paint(drawing, outline):
    """Rows of RGBA pixels; what lies outside `outline` is transparent."""
    rows = []
    step = 1.0 / SAMPLES
    count = SAMPLES * SAMPLES
    for py in range(SIZE):
        row = bytearray([0])  # no filter
        for px in range(SIZE):
            total = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) * step
                    y = py + (sy + 0.5) * step
                    if not outline(x, y):
                        continue
                    total[3] += 1
                    colour = (0, 0, 0, 255)
                    for shape, paint_with in drawing:
                        if shape(x, y):
                            layer = paint_with(x, y) if callable(paint_with) else paint_with
                            a = layer[3] / 255.0
                            colour = tuple(colour[c] + (layer[c] - colour[c]) * a
                                           for c in range(3)) + (255,)
                    for c in range(3):
                        total[c] += colour[c]
            if total[3] == 0:
                row.extend((0, 0, 0, 0))
            else:
                row.extend(int(round(total[c] / total[3])) for c in range(3))
                row.append(int(round(255 * total[3] / count)))
        rows.append(bytes(row))
    return b"".join(rows)


def write_png(path, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                  + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def generate(folder):
    os.makedirs(folder, exist_ok=True)
    outline = rounded_rect(0, 0, SIZE, SIZE, 26)
    write_png(os.path.join(folder, "cover.png"), paint(layers(), outline))


def main():
    return generate_or_check("Draws the loading screen's cover.",
                             os.path.join(ROOT, "content", "pictures", "loading"), generate, "pictures")


if __name__ == "__main__":
    sys.exit(main())
