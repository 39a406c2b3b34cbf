#!/usr/bin/env python3
"""Draws the pictures of the level overlay into content/pictures/overlay, with the shapes
of tools/make_icons.py.

  bullet.png          a bullet icon of the magazine row: a brass cartridge with a copper tip
  counter_back.png    the rounded plate behind the dead/total counter
  panel.png           the end-of-level panel: a rounded card with a light edge and a header
  button_green.png    the NEXT button: a raised pill with a highlight
  button_orange.png   the RETRY button, the same pill in orange

Each is drawn at the proportions of the rectangle the overlay stretches it over (see
tools/make_levels.py), so corners stay round. The output is deterministic; `--check` draws
into a temporary folder and compares.

Usage: tools/make_overlay_icons.py [--out DIR] [--check]
"""

import os
import sys

from generated_files import generate_or_check
from make_icons import ROOT, disc, hex_colour, minus, polygon, rect, rounded_rect, write_pictures


def bullet():
    """40 x 96: the tip on top, the case below, the rim at the bottom."""
    tip = polygon([(9, 40), (9, 28), (11, 20), (14, 14), (17, 9), (20, 7), (23, 9), (26, 14),
                   (29, 20), (31, 28), (31, 40)])
    return [
        (rounded_rect(8, 38, 34, 92, 3), hex_colour("#7a5410")),      # the case's shadow side
        (rounded_rect(6, 38, 32, 90, 3), hex_colour("#e0a82e")),      # the case
        (rect(9, 41, 13, 86), hex_colour("#ffe08a")),                 # its shine
        (rect(6, 38, 32, 42), hex_colour("#b57e1c")),                 # the crimp at the neck
        (rounded_rect(4, 84, 34, 93, 2), hex_colour("#b57e1c")),      # the rim
        (tip, hex_colour("#c8643a")),                                 # the copper tip
        (polygon([(12, 38), (12, 27), (14, 19), (17, 13), (19, 11), (16, 20), (15, 28), (15, 38)]),
         hex_colour("#f0a07a")),                                      # its shine
    ]


def counter_back():
    """150 x 58: a dark glassy plate with a faint light edge."""
    return [
        (rounded_rect(0, 0, 150, 58, 22), hex_colour("#ffffff", 70)),
        (rounded_rect(2, 2, 148, 56, 20), hex_colour("#1a2340", 185)),
        (rounded_rect(6, 4, 144, 24, 12), hex_colour("#2a3558", 185)),
    ]


def panel():
    """410 x 280: the card the end-of-level texts and buttons sit on."""
    return [
        (rounded_rect(4, 10, 410, 280, 40), hex_colour("#050812", 110)),   # the drop shadow
        (rounded_rect(0, 0, 404, 272, 40), hex_colour("#f6d26b")),         # the gold edge
        (rounded_rect(6, 6, 398, 266, 35), hex_colour("#1c2748", 240)),    # the card
        (minus(rounded_rect(6, 6, 398, 110, 35), rect(6, 92, 398, 110)),
         hex_colour("#2c3b6b", 240)),                                      # the header band
        (rect(6, 90, 398, 92), hex_colour("#b89c55", 240)),                # its lower line
        (disc(30, 48, 4), hex_colour("#f6d26b")), (disc(374, 48, 4), hex_colour("#f6d26b")),
    ]


def button(body, dark, light):
    """260 x 75: a pill raised on its darker underside, with a highlight on top. Layers
    replace what is under them (they do not blend), so every colour is given opaque."""
    return [
        (rounded_rect(0, 6, 260, 75, 34), hex_colour(dark)),
        (rounded_rect(0, 0, 260, 68, 34), hex_colour(body)),
        (rounded_rect(22, 6, 238, 24, 9), hex_colour(light)),
    ]


PICTURES = {
    "bullet.png": (bullet, 40, 96, 4),
    "counter_back.png": (counter_back, 150, 58, 4),
    "panel.png": (panel, 410, 280, 2),
    "button_green.png": (lambda: button("#4cc45a", "#2a7d35", "#7fd98a"), 260, 75, 3),
    "button_orange.png": (lambda: button("#f29432", "#a85a14", "#f7b46a"), 260, 75, 3),
}


def generate(folder):
    write_pictures(folder, PICTURES)


def main():
    return generate_or_check("Draws the level overlay's pictures.",
                             os.path.join(ROOT, "content", "pictures", "overlay"), generate, "pictures")


if __name__ == "__main__":
    sys.exit(main())
