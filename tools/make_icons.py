#!/usr/bin/env python3
"""Draws the game's currency icons into content/pictures/currencies.

  coin.png         currency 0, the coins: a gold coin with a star on its face
  spin_ticket.png  currency 1, the spin wheel's tickets: a red ticket with a small wheel

Each icon is drawn here from circles, polygons and rounded rectangles, 4 x 4 samples a
pixel for smooth edges, and written as a 64 x 64 RGBA PNG. The output is deterministic, so
running the tool again rewrites the same bytes; `--check` draws into a temporary folder and
compares.

Usage: tools/make_icons.py [--out DIR] [--check]
Only the Python standard library is used (zlib and struct write the PNG).
"""

import math
import os
import struct
import sys
import zlib

from generated_files import generate_or_check

SIZE = 64
SAMPLES = 4  # per axis, per pixel
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


# ---------------------------------------------------------------------------------------
# Shapes: each answers whether a point (in pixels, y down) is inside.

def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, inner, outer):
    return lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def star(cx, cy, outer, inner, spikes=5):
    points = []
    for k in range(spikes * 2):
        r = outer if k % 2 == 0 else inner
        angle = -math.pi / 2 + k * math.pi / spikes
        points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    return polygon(points)


def rounded_rect(x0, y0, x1, y1, radius):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        nx = min(max(x, x0 + radius), x1 - radius)
        ny = min(max(y, y0 + radius), y1 - radius)
        return (x - nx) ** 2 + (y - ny) ** 2 <= radius * radius
    return inside


def minus(shape, *holes):
    return lambda x, y: shape(x, y) and not any(hole(x, y) for hole in holes)


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def segment(ax, ay, bx, by, half_width):
    length2 = (bx - ax) ** 2 + (by - ay) ** 2

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / length2))
        px, py = ax + t * (bx - ax), ay + t * (by - ay)
        return (x - px) ** 2 + (y - py) ** 2 <= half_width * half_width
    return inside


# ---------------------------------------------------------------------------------------
# Painting: layers of (shape, colour) drawn in order over a transparent picture.

def hex_colour(text, alpha=255):
    return (int(text[1:3], 16), int(text[3:5], 16), int(text[5:7], 16), alpha)


def paint_field(colour_at, width=SIZE, height=SIZE, samples=SAMPLES):
    """Answers `height` rows of `width` RGBA pixels, each the average of its samples, the
    colour of a sample given by `colour_at(x, y)`."""
    rows = []
    step = 1.0 / samples
    for py in range(height):
        row = []
        for px in range(width):
            total = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(samples):
                for sx in range(samples):
                    colour = colour_at(px + (sx + 0.5) * step, py + (sy + 0.5) * step)
                    a = colour[3] / 255.0
                    total[0] += colour[0] * a
                    total[1] += colour[1] * a
                    total[2] += colour[2] * a
                    total[3] += a
            count = samples * samples
            alpha = total[3] / count
            if alpha <= 0.0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(total[c] / count / alpha)) for c in range(3))
                           + (int(round(alpha * 255)),))
        rows.append(row)
    return rows


def paint(layers, width=SIZE, height=SIZE, samples=SAMPLES):
    """The same, a sample taking the colour of the last layer that covers it."""
    def colour_at(x, y):
        colour = (0, 0, 0, 0)
        for shape, layer in layers:
            if shape(x, y):
                colour = layer
        return colour
    return paint_field(colour_at, width, height, samples)


def write_png(path, rows):
    raw = bytearray()
    for row in rows:
        raw.append(0)  # no filter
        for pixel in row:
            raw.extend(pixel)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)  # 8-bit RGBA
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as out:
        out.write(data)


def write_pictures(folder, pictures):
    """Paints every picture of `pictures` (name: (draw, width, height, samples), `draw`
    answering the layers) into `folder`."""
    os.makedirs(folder, exist_ok=True)
    for name, (draw, width, height, samples) in pictures.items():
        write_png(os.path.join(folder, name), paint(draw(), width, height, samples))


# ---------------------------------------------------------------------------------------
# The icons.

def coin():
    c = SIZE / 2
    return [
        (disc(c, c + 1.5, 29), hex_colour("#9a5f0f")),          # the edge, seen below
        (disc(c, c, 29), hex_colour("#d99520")),                # the rim
        (disc(c, c, 24.5), hex_colour("#f6c445")),              # the face
        (ring(c, c, 21, 22.5), hex_colour("#e2a830")),          # the engraved ring
        (star(c, c + 1, 14, 6), hex_colour("#c27d12")),         # the star's shadow
        (star(c, c, 14, 6), hex_colour("#fff3b0")),             # the star
        (ring(c, c, 26.5, 28.5), hex_colour("#f7d36b")),        # a bright line on the rim
    ]


def spin_ticket():
    c = SIZE / 2
    body = rounded_rect(4, 14, 60, 50, 6)
    notches = [disc(4, c, 6), disc(60, c, 6)]
    wheel_x, wheel_y = 22, c
    spokes = [segment(wheel_x + 9 * math.cos(a), wheel_y + 9 * math.sin(a),
                      wheel_x - 9 * math.cos(a), wheel_y - 9 * math.sin(a), 1.2)
              for a in (0, math.pi / 4, math.pi / 2, 3 * math.pi / 4)]
    perforation = [rect(41, y, 43, y + 3) for y in range(17, 48, 6)]
    layers = [
        (minus(rounded_rect(4, 16, 60, 52, 6), *notches), hex_colour("#8f1d2c")),  # shadow
        (minus(body, *notches), hex_colour("#e8475c")),
        (minus(rounded_rect(8, 18, 56, 46, 3), *notches), hex_colour("#f26a7c")),
        (ring(wheel_x, wheel_y, 8, 10.5), hex_colour("#ffffff")),
    ]
    layers += [(spoke, hex_colour("#ffffff")) for spoke in spokes]
    layers.append((disc(wheel_x, wheel_y, 2.5), hex_colour("#ffd54a")))
    layers += [(dash, hex_colour("#ffffff", 200)) for dash in perforation]
    layers.append((star(51, c, 6, 2.6), hex_colour("#ffd54a")))
    return layers


ICONS = {"coin.png": coin, "spin_ticket.png": spin_ticket}


def generate(folder):
    os.makedirs(folder, exist_ok=True)
    for name, draw in ICONS.items():
        write_png(os.path.join(folder, name), paint(draw()))


def main():
    return generate_or_check("Draws the game's currency icons.", os.path.join(ROOT, "content", "pictures", "currencies"), generate, "icons")


if __name__ == "__main__":
    sys.exit(main())
