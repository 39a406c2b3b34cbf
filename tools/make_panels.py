#!/usr/bin/env python3
"""Draws the framework's interface art into content/pictures/ui.

  panel.png        the card behind every dialog: a cream face in a warm gold edge, with a
                   soft shadow below; drawn sliced (border 44 on every side)
  button.png       a light grey button with a darker lip and a gloss, meant to be tinted by
                   the image colour (green yes, coral no...); sliced, border 36
  title.png        the ribbon a dialog's title sits on, tinted by the layout; sliced, border 40
  toast.png        the dark rounded plate of a toast; sliced, border 44
  spinner.png      the mask's wait mark: a ring of dots fading round
  tutorial_press.png, tutorial_draw.png, tutorial_magazine.png
                   the tutorial's three pictures: press the hero, draw a path around the
                   hostage to the enemy, bullets are counted by the magazine
  wheel.png        the spin wheel's face: eight coloured segments of 45 degrees in a gold rim
                   with studs; the segment boundaries lie on the axes and the diagonals
  wheel_pointer.png, wheel_hub.png
                   the red pointer over the wheel's top (its tip points down) and the gold
                   cap at its centre

Shapes and painting are those of make_icons.py (4 x 4 samples a pixel, deterministic PNG
bytes). A sample takes the colour of the last layer that covers it, alpha included (layers
are not blended), so highlights are given as opaque colours. `--check` draws into a
temporary folder and compares.

Usage: tools/make_panels.py [--out DIR] [--check]
"""

import math
import os
import sys

from generated_files import generate_or_check
from make_icons import (ROOT, disc, hex_colour, minus, paint, paint_field, polygon, rect,
                        ring, rounded_rect, segment, star, write_png)


def panel():
    return 128, 128, [
        (rounded_rect(3, 9, 125, 127, 40), hex_colour("#000000", 60)),   # shadow
        (rounded_rect(3, 3, 125, 121, 40), hex_colour("#d9932e")),        # edge
        (rounded_rect(9, 8, 119, 114, 34), hex_colour("#ffe7a8")),        # bevel light
        (rounded_rect(10, 12, 118, 114, 33), hex_colour("#fff8ea")),      # face
    ]


def button():
    return 96, 96, [
        (rounded_rect(4, 14, 92, 94, 30), hex_colour("#000000", 50)),    # shadow
        (rounded_rect(4, 10, 92, 90, 30), hex_colour("#8a8a8a")),         # lip
        (rounded_rect(4, 4, 92, 80, 30), hex_colour("#e6e6e6")),          # face
        (rounded_rect(14, 9, 82, 38, 15), hex_colour("#f8f8f8")),         # gloss
    ]


def title():
    return 128, 96, [
        (rounded_rect(4, 10, 124, 94, 34), hex_colour("#7a7a7a")),        # lip
        (rounded_rect(4, 4, 124, 86, 34), hex_colour("#ececec")),         # face
        (rounded_rect(16, 10, 112, 36, 13), hex_colour("#ffffff")),       # gloss
    ]


def toast():
    return 96, 96, [
        (rounded_rect(2, 2, 94, 94, 44), hex_colour("#141b29", 230)),
        (minus(rounded_rect(2, 2, 94, 94, 44), rounded_rect(5, 5, 91, 91, 41)),
         hex_colour("#3a414f", 230)),
    ]


def spinner():
    c = 64
    layers = []
    for k in range(10):
        angle = -math.pi / 2 + k * 2 * math.pi / 10
        alpha = int(255 * (0.25 + 0.75 * k / 9))
        layers.append((disc(c + 46 * math.cos(angle), c + 46 * math.sin(angle), 6 + k * 0.6),
                       hex_colour("#ffd23f", alpha)))
    return 128, 128, layers


def hero(cx, cy):
    """A round blue hero seen from above, his gun pointing right."""
    return [
        (disc(cx, cy + 4, 30), hex_colour("#000000", 60)),
        (rect(cx + 12, cy - 6, cx + 50, cy + 6), hex_colour("#3b3f48")),
        (disc(cx, cy, 30), hex_colour("#2f6fd6")),
        (disc(cx, cy, 22), hex_colour("#5a98f2")),
        (disc(cx - 7, cy - 8, 7), hex_colour("#a9cdfb")),
    ]


def tutorial_press():
    cx, cy = 112, 128
    layers = [(ring(cx, cy, 42, 48), hex_colour("#ffd23f", 200)),
              (ring(cx, cy, 58, 62), hex_colour("#ffd23f", 110))]
    layers += hero(cx, cy)
    # A fingertip pressing from below right.
    tip = (150, 162)
    layers += [
        (segment(tip[0], tip[1], 205, 230, 17), hex_colour("#000000", 50)),
        (segment(tip[0] - 2, tip[1] - 3, 203, 226, 16), hex_colour("#f5c9a4")),
        (disc(tip[0] + 2, tip[1] + 3, 8), hex_colour("#ffe3cf")),
    ]
    return 256, 256, layers


def tutorial_draw():
    # The hero bottom left, the enemy top right and the hostage on the straight line between
    # them; the drawn path bends round below the hostage and rises into the enemy.
    layers = hero(44, 212)
    start, bend, end = (84, 214), (250, 250), (212, 80)
    for k in range(2, 24):
        t = k / 24
        x = (1 - t) ** 2 * start[0] + 2 * (1 - t) * t * bend[0] + t * t * end[0]
        y = (1 - t) ** 2 * start[1] + 2 * (1 - t) * t * bend[1] + t * t * end[1]
        layers.append((disc(x, y, 5), hex_colour("#3d7be0")))
    layers += [
        (disc(128, 128, 26), hex_colour("#f2b418")),
        (disc(128, 128, 18), hex_colour("#ffd96a")),
        (star(128, 128, 11, 4.5), hex_colour("#ffffff")),
        (disc(212, 44, 26), hex_colour("#d83c3c")),
        (disc(212, 44, 18), hex_colour("#f06a5f")),
        (segment(200, 32, 224, 56, 3.5), hex_colour("#ffffff")),
        (segment(224, 32, 200, 56, 3.5), hex_colour("#ffffff")),
    ]
    return 256, 256, layers


def tutorial_magazine():
    layers = [(rounded_rect(18, 70, 238, 186, 22), hex_colour("#3b3f48")),
              (rounded_rect(26, 78, 230, 178, 16), hex_colour("#555b66"))]
    for k in range(5):
        x = 40 + k * 40
        full = k < 3
        case = hex_colour("#f2b418") if full else hex_colour("#7d8490")
        head = hex_colour("#c9782a") if full else hex_colour("#6b717c")
        layers += [
            (rounded_rect(x, 104, x + 24, 166, 4), case),
            (polygon([(x, 106), (x + 12, 86), (x + 24, 106)]), head),
            (rect(x + 4, 112, x + 8, 160), hex_colour("#ffffff", 90 if full else 30)),
        ]
    return 256, 256, layers


# ---------------------------------------------------------------------------------------
# The spin wheel. Its face is painted from polar rules rather than layers (a layer test per
# sample would take minutes at this size): a sample's radius and angle pick its colour.

# Segment k is centred on -67.5 + 45 k degrees (counter-clockwise from the right, y up), so
# with the wheel turned to 157.5 - 45 k degrees segment k stands under the pointer at the top.
WHEEL_COLOURS = ["#e8475c", "#f29a2e", "#f5c731", "#5cc94a", "#2ec4b6", "#4f9bea",
                 "#8e6be0", "#e86bb5"]
WHEEL_SIZE = 512


def wheel_colour(x, y):
    c = WHEEL_SIZE / 2
    dx, dy = x - c, c - y
    r = math.hypot(dx, dy)
    if r > 255:
        return (0, 0, 0, 0)
    angle = math.degrees(math.atan2(dy, dx))
    if r > 226:
        # The rim, with a stud on every segment's middle and boundary.
        nearest = round((angle + 90) / 22.5) * 22.5 - 90
        sx = c + 240 * math.cos(math.radians(nearest))
        sy = c - 240 * math.sin(math.radians(nearest))
        if (x - sx) ** 2 + (y - sy) ** 2 <= 7.5 ** 2:
            return hex_colour("#fff3b0")
        return hex_colour("#c47d1c") if r > 250 else hex_colour("#e9a93a")
    if r > 220:
        return hex_colour("#8a4f10")
    # A thin white line on each boundary, then the segment's colour, lighter near the rim.
    offset = (angle + 90) % 45
    across = r * math.sin(math.radians(min(offset, 45 - offset)))
    if across < 2.5:
        return hex_colour("#fff8ea")
    k = int(((angle + 90) % 360) // 45)
    base = hex_colour(WHEEL_COLOURS[k])
    if r > 200:
        return tuple(min(255, int(v + (255 - v) * 0.25)) for v in base[:3]) + (255,)
    return base


def wheel_pointer():
    # A drop pointing down: a round head at the top and a tip at the bottom.
    head, tip = (48, 44), (48, 124)
    outline = [(14, 52), (48, 126), (82, 52)]
    return 96, 128, [
        (disc(head[0], head[1] + 4, 38), hex_colour("#000000", 60)),
        (disc(head[0], head[1], 38), hex_colour("#fff8ea")),
        (polygon(outline), hex_colour("#fff8ea")),
        (disc(head[0], head[1], 31), hex_colour("#d63447")),
        (polygon([(20, 54), (48, tip[1] - 10), (76, 54)]), hex_colour("#d63447")),
        (disc(head[0] - 9, head[1] - 11, 9), hex_colour("#f27a88")),
        (disc(head[0], head[1], 11), hex_colour("#ffd23f")),
    ]


def wheel_hub():
    c = 64
    return 128, 128, [
        (disc(c, c + 4, 60), hex_colour("#000000", 70)),
        (disc(c, c, 60), hex_colour("#c47d1c")),
        (disc(c, c, 52), hex_colour("#f6c445")),
        (ring(c, c, 44, 47), hex_colour("#e2a830")),
        (star(c, c + 2, 30, 13), hex_colour("#c27d12")),
        (star(c, c, 30, 13), hex_colour("#fff3b0")),
    ]


PICTURES = {
    "panel.png": panel,
    "button.png": button,
    "title.png": title,
    "toast.png": toast,
    "spinner.png": spinner,
    "tutorial_press.png": tutorial_press,
    "tutorial_draw.png": tutorial_draw,
    "tutorial_magazine.png": tutorial_magazine,
    "wheel_pointer.png": wheel_pointer,
    "wheel_hub.png": wheel_hub,
}


def generate(folder):
    os.makedirs(folder, exist_ok=True)
    for name, draw in PICTURES.items():
        width, height, layers = draw()
        write_png(os.path.join(folder, name), paint(layers, width, height))
    write_png(os.path.join(folder, "wheel.png"),
              paint_field(wheel_colour, WHEEL_SIZE, WHEEL_SIZE, 2))


def main():
    return generate_or_check("Draws the framework's interface art.",
                             os.path.join(ROOT, "content", "pictures", "ui"), generate,
                             "pictures")


if __name__ == "__main__":
    sys.exit(main())
