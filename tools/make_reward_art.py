#!/usr/bin/env python3
"""Draws the reward screens' art into content/pictures/rewards.

  gift_closed.png       the closed gift box the reward screen shakes: a red box tied with a
                        gold ribbon and a bow
  gift_open.png         the same box opened: the lid thrown up to the side, light and a
                        sparkle rising from inside
  glow.png              the pale rays that turn behind the open box and behind today's card
  day_card.png          a day's card of the daily reward: a blue face in a white edge;
                        drawn sliced (border 30)
  day_card_special.png  the last day's card: a gold face in a purple edge; sliced, border 30
  tick.png              the tick on a claimed day: a white check on a green disc

Shapes and painting are those of make_icons.py (4 x 4 samples a pixel, deterministic PNG
bytes); a sample takes the colour of the last layer that covers it. `--check` draws into a
temporary folder and compares.

Usage: tools/make_reward_art.py [--out DIR] [--check]
"""

import math
import os
import sys

from generated_files import generate_or_check
from make_icons import (ROOT, disc, hex_colour, paint, polygon, rect, ring, rounded_rect,
                        segment, star, write_png)

RED = "#e23d4f"
RED_DARK = "#a82335"
RED_LIGHT = "#f36a78"
GOLD = "#ffc93c"
GOLD_DARK = "#d89a1c"


def rotated(points, cx, cy, degrees):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c)
            for x, y in points]


def box_body():
    """The box below its lid, with the ribbon down its middle."""
    return [
        (rounded_rect(24, 74, 136, 152, 10), hex_colour("#000000", 60)),   # shadow
        (rounded_rect(24, 70, 136, 148, 10), hex_colour(RED_DARK)),
        (rounded_rect(28, 70, 132, 142, 8), hex_colour(RED)),
        (rect(34, 74, 56, 138), hex_colour(RED_LIGHT)),                   # light side
        (rect(70, 70, 90, 148), hex_colour(GOLD_DARK)),                   # ribbon
        (rect(72, 70, 88, 144), hex_colour(GOLD)),
    ]


def lid(angle=0.0, dx=0.0, dy=0.0):
    """The lid with its bow, turned by `angle` degrees about its centre and moved."""
    cx, cy = 80 + dx, 60 + dy

    def at(points):
        return polygon(rotated([(x + dx, y + dy) for x, y in points], cx, cy, angle))

    return [
        (at([(16, 48), (144, 48), (144, 74), (16, 74)]), hex_colour(RED_DARK)),
        (at([(18, 48), (142, 48), (142, 68), (18, 68)]), hex_colour(RED)),
        (at([(68, 48), (92, 48), (92, 74), (68, 74)]), hex_colour(GOLD_DARK)),
        (at([(70, 48), (90, 48), (90, 70), (70, 70)]), hex_colour(GOLD)),
        # the bow: two loops and a knot
        (at([(80, 48), (50, 22), (42, 34), (52, 46)]), hex_colour(GOLD_DARK)),
        (at([(80, 48), (110, 22), (118, 34), (108, 46)]), hex_colour(GOLD_DARK)),
        (at([(80, 46), (54, 26), (48, 34), (56, 44)]), hex_colour(GOLD)),
        (at([(80, 46), (106, 26), (112, 34), (104, 44)]), hex_colour(GOLD)),
        (at([(72, 38), (88, 38), (88, 50), (72, 50)]), hex_colour(GOLD_DARK)),
    ]


def gift_closed():
    return 160, 160, box_body() + lid()


def gift_open():
    light = polygon([(36, 70), (124, 70), (150, 0), (10, 0)])
    layers = [(light, hex_colour("#fff6c2", 150))]
    layers += [(polygon([(60, 70), (100, 70), (90, 10), (70, 10)]), hex_colour("#fffbe0", 200))]
    layers += box_body()
    layers += [(rect(28, 66, 132, 74), hex_colour("#6e1522"))]           # the open top
    layers += lid(-38.0, -30.0, -34.0)
    layers += [(star(112, 30, 14, 5, 4), hex_colour("#ffffff")),
               (star(64, 16, 8, 3, 4), hex_colour("#fff3a0"))]
    return 160, 160, layers


def glow():
    c = 80
    rays = []
    for k in range(12):
        a = math.radians(k * 30)
        b = math.radians(k * 30 + 13)
        rays.append((polygon([(c, c), (c + 80 * math.cos(a), c + 80 * math.sin(a)),
                              (c + 80 * math.cos(b), c + 80 * math.sin(b))]),
                     hex_colour("#fff1a6", 150)))
    return 160, 160, rays + [(disc(c, c, 46), hex_colour("#fff6c8", 120)),
                             (disc(c, c, 30), hex_colour("#fffbe6", 150))]


def card(edge, face, shine):
    return 96, 96, [
        (rounded_rect(2, 6, 94, 95, 28), hex_colour("#000000", 60)),      # shadow
        (rounded_rect(2, 2, 94, 91, 28), hex_colour(edge)),
        (rounded_rect(8, 8, 88, 85, 22), hex_colour(face)),
        (rounded_rect(14, 11, 82, 30, 10), hex_colour(shine)),            # gloss
    ]


def day_card():
    return card("#ffffff", "#3f7fd6", "#5d97e2")


def day_card_special():
    return card("#8a3fd0", "#ffc93c", "#ffdb75")


def tick():
    return 64, 64, [
        (disc(32, 34, 29), hex_colour("#1f7a2a")),
        (disc(32, 32, 29), hex_colour("#3cb84a")),
        (ring(32, 32, 25, 27), hex_colour("#7be08a")),
        (segment(18, 33, 28, 43, 4.5), hex_colour("#ffffff")),
        (segment(28, 43, 47, 22, 4.5), hex_colour("#ffffff")),
    ]


PICTURES = {
    "gift_closed.png": gift_closed,
    "gift_open.png": gift_open,
    "glow.png": glow,
    "day_card.png": day_card,
    "day_card_special.png": day_card_special,
    "tick.png": tick,
}


def generate(folder):
    os.makedirs(folder, exist_ok=True)
    for name, draw in PICTURES.items():
        width, height, layers = draw()
        write_png(os.path.join(folder, name), paint(layers, width, height))


def main():
    return generate_or_check("Draws the reward screens' art.",
                             os.path.join(ROOT, "content", "pictures", "rewards"), generate,
                             "pictures")


if __name__ == "__main__":
    sys.exit(main())
