#!/usr/bin/env python3
"""Draws the sound toggles of the settings panel into content/pictures/audio.

  music_on.png   the music is on: a white pair of beamed notes
  music_off.png  the music is muted: the notes greyed, struck through in red
  sfx_on.png     the effects are on: a white speaker with two sound waves
  sfx_off.png    the effects are muted: the speaker greyed, a red cross where the waves were

Drawn with the shapes and the painter of make_icons.py (64 x 64 RGBA PNG, 4 x 4 samples a
pixel), so the output is deterministic; `--check` draws into a temporary folder and compares.

Usage: tools/make_audio_icons.py [--out DIR] [--check]
Only the Python standard library is used.
"""

import math
import os
import sys

from generated_files import generate_or_check
from make_icons import ROOT, disc, hex_colour, minus, paint, polygon, rect, ring, segment, write_png

WHITE = hex_colour("#ffffff")
GREY = hex_colour("#9aa3ad")
SHADOW = hex_colour("#1c2230", 110)
RED = hex_colour("#e8475c")


def shifted(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


def either(*shapes):
    return lambda x, y: any(shape(x, y) for shape in shapes)


def tilted_head(cx, cy, rx, ry, angle):
    """A note head: an ellipse turned by `angle` radians."""
    c, s = math.cos(angle), math.sin(angle)

    def inside(x, y):
        u = (x - cx) * c + (y - cy) * s
        v = -(x - cx) * s + (y - cy) * c
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0
    return inside


def notes():
    heads = either(tilted_head(19, 47, 8, 5.8, -0.35), tilted_head(45, 41, 8, 5.8, -0.35))
    stems = either(rect(24.5, 14, 28, 46), rect(50.5, 8, 54, 40))
    beam = polygon([(24.5, 14), (54, 8), (54, 16), (24.5, 22)])
    return either(heads, stems, beam)


def speaker():
    body = rect(8, 24, 20, 40)
    cone = polygon([(18, 24), (34, 12), (34, 52), (18, 40)])
    return either(body, cone)


def waves():
    right_of_cone = lambda x, y: x >= 38
    return either(lambda x, y: right_of_cone(x, y) and ring(34, 32, 8, 12)(x, y),
                  lambda x, y: right_of_cone(x, y) and ring(34, 32, 16, 20)(x, y))


def with_shadow(shape, colour):
    return [(shifted(shape, 1.5, 2), SHADOW), (shape, colour)]


def struck(shape):
    """`shape` greyed, with a red stroke from corner to corner that cuts a gap into it."""
    stroke = segment(10, 10, 54, 54, 3.5)
    gap = segment(10, 10, 54, 54, 6.5)
    return with_shadow(minus(shape, gap), GREY) + with_shadow(stroke, RED)


def music_on():
    return with_shadow(notes(), WHITE)


def music_off():
    return struck(notes())


def sfx_on():
    return with_shadow(either(speaker(), waves()), WHITE)


def sfx_off():
    cross = either(segment(42, 24, 56, 40, 3), segment(42, 40, 56, 24, 3))
    return with_shadow(speaker(), GREY) + with_shadow(cross, RED)


ICONS = {"music_on.png": music_on, "music_off.png": music_off,
         "sfx_on.png": sfx_on, "sfx_off.png": sfx_off}


def generate(folder):
    os.makedirs(folder, exist_ok=True)
    for name, draw in ICONS.items():
        write_png(os.path.join(folder, name), paint(draw()))


def main():
    return generate_or_check("Draws the sound toggles of the settings panel.",
                             os.path.join(ROOT, "content", "pictures", "audio"), generate, "icons")


if __name__ == "__main__":
    sys.exit(main())
