#!/usr/bin/env python3
"""Draws the level categories' art into content/pictures/categories, one square picture per
category, shown on its button of the main screen's category chooser:

  street.png    the Streets: a row of houses under a day sky, the road with its dashes
  rooftops.png  the Rooftops: a roof's parapet and water tank against a dusk sky, towers
                beyond

Shapes and painting are those of make_icons.py (deterministic PNG bytes); `--check` draws
into a temporary folder and compares.

Usage: tools/make_category_art.py [--out DIR] [--check]
"""

import os
import sys

from generated_files import generate_or_check
from make_icons import ROOT, disc, hex_colour, polygon, rect, rounded_rect, write_pictures

SIZE = 160
SAMPLES = 3


def frame(layers):
    """The picture's rounded plate: its shapes clipped to it, on a white rim."""
    plate = rounded_rect(6, 6, SIZE - 6, SIZE - 6, 26)
    rim = rounded_rect(0, 0, SIZE, SIZE, 32)
    clipped = [(lambda x, y, s=shape: plate(x, y) and s(x, y), colour) for shape, colour in layers]
    return [(rim, hex_colour("#ffffff"))] + clipped


def bands(colours, top, bottom):
    """Horizontal bands from `top` to `bottom`, one per colour: a stepped gradient."""
    step = (bottom - top) / len(colours)
    return [(rect(0, top + k * step, SIZE, top + (k + 1) * step + 0.5), hex_colour(c)) for k, c in enumerate(colours)]


def street():
    layers = bands(["#6fb6ec", "#82c1f0", "#97ccf3", "#acd7f6", "#c1e2f8"], 0, 104)
    layers.append((disc(124, 30, 15), hex_colour("#ffe27a")))
    houses = [(10, 50, "#c0664d"), (42, 34, "#e0b36e"), (74, 58, "#7d93b3"), (106, 42, "#d98f7a"), (136, 54, "#c0664d")]
    for x, top, colour in houses:
        layers.append((rect(x, top, x + 30, 106), hex_colour(colour)))
        layers.append((polygon([(x - 2, top + 1), (x + 15, top - 12), (x + 32, top + 1)]), hex_colour("#4a4f5a")))
        for wy in range(top + 8, 96, 16):
            layers += [(rect(x + 5, wy, x + 12, wy + 8), hex_colour("#2d3f5c")),
                       (rect(x + 18, wy, x + 25, wy + 8), hex_colour("#2d3f5c"))]
    layers += [(rect(0, 104, SIZE, 112), hex_colour("#c9c2b4")),
               (rect(0, 112, SIZE, SIZE), hex_colour("#5f636b"))]
    layers += [(rect(8 + k * 40, 131, 30 + k * 40, 137), hex_colour("#f4efe2")) for k in range(4)]
    return frame(layers)


def rooftops():
    layers = bands(["#5d4f9a", "#7a5aa0", "#9c63a0", "#c46f94", "#e58a84", "#ffb07a"], 0, 118)
    layers.append((disc(44, 100, 24), hex_colour("#ffd27a")))
    for x, top in ((0, 70), (28, 52), (98, 62), (130, 44)):
        layers.append((rect(x, top, x + 30, 120), hex_colour("#4b4368")))
        for wy in range(top + 8, 112, 14):
            layers.append((rect(x + 8, wy, x + 13, wy + 6), hex_colour("#f6c46b")))
    layers += [(rect(0, 118, SIZE, SIZE), hex_colour("#a79a8c")),
               (rect(0, 112, SIZE, 120), hex_colour("#d7c4a6"))]
    # The water tank on its legs, and the antenna with its beacon.
    layers += [(rect(98, 84, 100, 114), hex_colour("#3b3430")), (rect(124, 84, 126, 114), hex_colour("#3b3430")),
               (rounded_rect(92, 58, 132, 88, 6), hex_colour("#8a5a3c")),
               (polygon([(90, 60), (112, 44), (134, 60)]), hex_colour("#5c3a26")),
               (rect(70, 40, 72, 112), hex_colour("#44474d")), (rect(62, 52, 80, 54), hex_colour("#44474d")),
               (disc(71, 38, 4), hex_colour("#ff5a4a"))]
    layers += [(rect(14 + k * 34, 134, 16 + k * 34, SIZE), hex_colour("#8e8172")) for k in range(5)]
    return frame(layers)


PICTURES = {"street.png": (street, SIZE, SIZE, SAMPLES), "rooftops.png": (rooftops, SIZE, SIZE, SAMPLES)}


if __name__ == "__main__":
    sys.exit(generate_or_check("Draws the level categories' art.",
                               os.path.join(ROOT, "content", "pictures", "categories"),
                               lambda folder: write_pictures(folder, PICTURES), "pictures"))
