#!/usr/bin/env python3
"""Draws the built-in pictures of the packaged promotion entry into content/pictures/spread,
and writes the promotion's widget and view templates into content/templates/framework.

The packaged settings promote the maker's other game, Orbit Garden, with built-in pictures
only, so the promotion shows without any server:

  spread_icon.png   the app's icon: a small green planet with sprouts and a ring, on a
                    night-blue rounded square
  spread_cover.png  its cover: the planet rising in a starry sky, a rocket on its way
  spread_rays.png   the view's backdrop: soft golden rays behind the cover
  spread_icon_rover.png  the icon of Ring Rover, the app the local stand-in of the maker's
                    server names next (tools/stand_in/spread_update.json): an orange planet
                    on teal

  spread_icon_button.json  a bobbing icon that opens the full-screen view (SpreadIconButton
                           with a SpreadButton), for the main screen
  spread_widget.json       a bobbing icon with an inline cover panel (SpreadController),
                           for the game screen's end panels
  spread_view_screen.json  the full-screen view (SpreadViewController): the cover over the
                           rays, the "play now" button and a close button

Shapes and painting are those of make_icons.py (deterministic PNG bytes); the templates use
make_screens.py's parts. `--check` compares instead of writing.

Usage: tools/make_spread.py [--check]
"""

import math
import os
import pathlib
import sys

from generated_files import draw_or_check_pictures
from generated_json import write_or_check
from make_levels import label
from make_icons import (ROOT, disc, hex_colour, paint, polygon, rect, ring, rounded_rect,
                        segment, star, write_png)
from make_screens import (NEUTRAL, NO, RIBBON, WHITE, YES, button, group, image, localized,
                          obj, rect as layout_rect, stretch, text)

PICTURES = pathlib.Path(ROOT) / "content" / "pictures" / "spread"
TEMPLATES = pathlib.Path(ROOT) / "content" / "templates" / "framework"
SAMPLES = 2


# ---------------------------------------------------------------------------------------
# Pictures

def sky_bands(x0, y0, x1, y1, top, bottom, bands, clip):
    """A vertical gradient from `top` to `bottom` in `bands` steps, inside `clip`."""
    a, b = hex_colour(top), hex_colour(bottom)
    layers = []
    for k in range(bands):
        t = k / (bands - 1)
        colour = tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))
        band_top = y0 + (y1 - y0) * k / bands
        band = rect(x0, band_top, x1, y1)
        layers.append((lambda x, y, band=band: band(x, y) and clip(x, y), colour))
    return layers


GARDEN = ("#2f9e5a", "#49c172", "#8ee6a6", "#24804a")
ROVER = ("#c8602f", "#e8844a", "#ffc08a", "#9a4422")


def planet(cx, cy, r, colours=GARDEN):
    """A planet: a globe with a lit side and craters, three sprouts on top, a tilted ring."""
    body, lit, shine, crater = colours
    layers = [
        (disc(cx, cy + r * 0.06, r), hex_colour("#000000", 70)),
        (disc(cx, cy, r), hex_colour(body)),
        (disc(cx - r * 0.22, cy - r * 0.2, r * 0.72), hex_colour(lit)),
        (disc(cx - r * 0.38, cy - r * 0.38, r * 0.22), hex_colour(shine)),
        (disc(cx + r * 0.35, cy + r * 0.3, r * 0.16), hex_colour(crater)),
        (disc(cx - r * 0.1, cy + r * 0.5, r * 0.11), hex_colour(crater)),
    ]
    for k, lean in enumerate((-0.5, 0.0, 0.45)):
        angle = -math.pi / 2 + lean
        bx, by = cx + r * 0.97 * math.cos(angle), cy + r * 0.97 * math.sin(angle)
        tip_x, tip_y = cx + r * 1.32 * math.cos(angle), cy + r * 1.32 * math.sin(angle)
        layers += [
            (segment(bx, by, tip_x, tip_y, r * 0.045), hex_colour("#6b4a2a")),
            (disc(tip_x - r * 0.09, tip_y, r * 0.11), hex_colour("#7fdc5a")),
            (disc(tip_x + r * 0.09, tip_y - r * 0.04, r * 0.11), hex_colour("#a6ee72")),
        ]
        if k == 1:
            layers.append((disc(tip_x, tip_y - r * 0.14, r * 0.07), hex_colour("#ffd23f")))
    # The ring: an ellipse band, drawn in front only below the planet's centre line.
    def band(x, y, inner=r * 1.18, outer=r * 1.42, squash=0.32):
        dx, dy = (x - cx), (y - cy) / squash
        d2 = dx * dx + dy * dy
        return inner * inner <= d2 <= outer * outer and y >= cy - r * 0.02
    layers.append((band, hex_colour("#f2b632")))
    layers.append((lambda x, y: band(x, y, r * 1.26, r * 1.32), hex_colour("#ffe08a")))
    return layers


def stars(points, size, colour="#fff6d8"):
    return [(star(x, y, size * s, size * s * 0.42), hex_colour(colour)) for x, y, s in points]


def spread_icon(colours=GARDEN, top="#1d2a5c", bottom="#4a3f8f"):
    side = 192
    plate = rounded_rect(4, 4, side - 4, side - 4, 42)
    layers = [(rounded_rect(4, 8, side - 4, side - 2, 42), hex_colour("#000000", 70))]
    layers += sky_bands(4, 4, side - 4, side - 4, top, bottom, 8, plate)
    layers += stars([(38, 40, 1.0), (156, 52, 0.7), (150, 150, 0.6), (34, 146, 0.55)], 9)
    layers += planet(96, 108, 44, colours)
    layers.append((lambda x, y: plate(x, y) and not rounded_rect(10, 10, side - 10, side - 10,
                                                                 36)(x, y),
                   hex_colour("#ffffff", 70)))
    return side, side, layers


def rocket(cx, cy, scale):
    """A small rocket climbing to the right, with its flame."""
    c, s = math.cos(-0.7), math.sin(-0.7)

    def at(px, py):
        return cx + (px * c - py * s) * scale, cy + (px * s + py * c) * scale
    body = polygon([at(-18, -9), at(14, -9), at(30, 0), at(14, 9), at(-18, 9)])
    fin = polygon([at(-18, -9), at(-8, -9), at(-24, -20)])
    fin2 = polygon([at(-18, 9), at(-8, 9), at(-24, 20)])
    flame = polygon([at(-18, -6), at(-40, 0), at(-18, 6)])
    window = disc(*at(6, 0), 4.5 * scale)
    return [(flame, hex_colour("#ff9a3c")), (fin, hex_colour("#d83c3c")),
            (fin2, hex_colour("#d83c3c")), (body, hex_colour("#f4f1ea")),
            (window, hex_colour("#4f9bea"))]


def spread_cover():
    width, height = 360, 480
    frame = rounded_rect(0, 0, width, height, 36)
    layers = sky_bands(0, 0, width, height, "#141f4a", "#6a4a9a", 12, frame)
    layers += stars([(40, 50, 1.0), (300, 70, 0.8), (210, 36, 0.5), (70, 190, 0.6),
                     (320, 210, 0.55), (150, 110, 0.45), (28, 320, 0.5), (330, 330, 0.7)], 10)
    layers += [(disc(290, 140, 30), hex_colour("#fff1c9")),
               (disc(302, 132, 26), hex_colour("#2a2f6a"))]  # a crescent moon
    layers += rocket(96, 120, 1.3)
    layers += planet(180, 330, 96)
    layers.append((lambda x, y: frame(x, y) and not rounded_rect(7, 7, width - 7, height - 7,
                                                                 30)(x, y),
                   hex_colour("#ffffff", 90)))
    return width, height, layers


def spread_rays():
    side = 256
    c = side / 2
    layers = [(disc(c, c, 120), hex_colour("#ffe08a", 40)),
              (disc(c, c, 80), hex_colour("#ffe08a", 70))]
    for k in range(12):
        angle = k * 2 * math.pi / 12
        half = math.pi / 28
        tip = [(c + 126 * math.cos(angle + d), c + 126 * math.sin(angle + d))
               for d in (-half, half)]
        layers.append((polygon([(c, c)] + tip), hex_colour("#ffd23f", 110)))
    return side, side, layers


PICTURE_MAKERS = {
    "spread_icon.png": spread_icon,
    "spread_icon_rover.png": lambda: spread_icon(ROVER, "#0f3a4a", "#2a7a8a"),
    "spread_cover.png": spread_cover,
    "spread_rays.png": spread_rays,
}


def draw_pictures(folder):
    os.makedirs(folder, exist_ok=True)
    for name, draw in PICTURE_MAKERS.items():
        width, height, layers = draw()
        write_png(os.path.join(folder, name), paint(layers, width, height, SAMPLES))


# ---------------------------------------------------------------------------------------
# Templates

def icon(size, actions):
    """The bobbing icon: a rectangle that moves, the icon picture with its button and a
    small star badge."""
    picture = image(None, WHITE)
    picture["fields"]["keepAspect"] = True
    return obj("Icon", [layout_rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [size, size]),
                        picture] + actions, [
        obj("Badge", [layout_rect([1, 1], [1, 1], [0.5, 0.5], [-12, -12], [64, 64]),
                      image("button.png", NO, 20, raycast=False)],
            [obj("Mark", [stretch(), label("\uf005", 30, WHITE, "FontAwesome")])]),
    ])


def spread_icon_button():
    root = "SpreadIconButton"
    return {"comment": "The promoted app's bobbing icon; a tap opens the full-screen view. "
                       "Generated by tools/make_spread.py.",
            "object": obj(root, [
                layout_rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [190, 190]),
                {"type": "SpreadIconButton", "fields": {"spreadIconRoot": f"{root}/Icon",
                                                        "spreadIcon": f"{root}/Icon"}},
                {"type": "SpreadButton"},
            ], [icon(170, [{"type": "Button", "fields": {
                "pressedColor": [0.85, 0.85, 0.85, 1]}}])])}


def spread_widget():
    """Stretched over its panel: the icon sits in the bottom left corner, the cover panel fills
    the panel when shown; only the icon and the shown panel catch touches."""
    root = "SpreadWidget"
    holder = obj("IconHolder", [layout_rect([0, 0], [0, 0], [0.5, 0.5], [150, 190],
                                            [190, 190])],
                 [icon(170, [{"type": "Button", "fields": {
                     "onClick": [{"target": root, "operation": "DoView"}],
                     "pressedColor": [0.85, 0.85, 0.85, 1]}}])])
    cover_picture = image(None, WHITE)
    cover_picture["fields"]["keepAspect"] = True
    close = button("Close", None, [300, 400], [120, 120], NO, root, "HideCover", icon="\uf00d")
    cover = obj("Cover", [stretch(), image(colour="#0b1020c8")], [
        obj("Picture", [layout_rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 60], [540, 720]),
                        cover_picture,
                        {"type": "Button", "fields": {
                            "onClick": [{"target": root, "operation": "DoSpread"}],
                            "pressedColor": [0.85, 0.85, 0.85, 1]}}]),
        button("Go", "LOCALIZATION_KEY_SPREAD_GO", [0, -400], [480, 150], YES, root, "DoSpread"),
        close,
    ])
    cover["active"] = False
    return {"comment": "The promoted app's bobbing icon with an inline cover panel: a tap on "
                       "the icon shows the cover, a tap on the cover or on play now follows "
                       "the promotion. Generated by tools/make_spread.py.",
            "object": obj(root, [stretch(), {"type": "SpreadController", "fields": {
                "spreadIconRoot": f"{root}/IconHolder/Icon",
                "spreadIcon": f"{root}/IconHolder/Icon",
                "coverRoot": f"{root}/Cover",
                "spreadCover": f"{root}/Cover/Picture"}}], [holder, cover])}


def spread_view_screen():
    root = "SpreadViewScreen"
    rays = image(None, WHITE, raycast=False)
    rays["fields"]["picture"] = "pictures/spread/spread_rays.png"
    cover_picture = image(None, WHITE, raycast=False)
    cover_picture["fields"]["keepAspect"] = True
    close = button("Close", None, [400, 760], [130, 130], NO, root, "Close", icon="\uf00d")
    go = button("Go", "LOCALIZATION_KEY_SPREAD_GO", [0, -640], [620, 180], YES, root, "DoSpread")
    return {"comment": "The promotion's full-screen view: the promoted app's cover pops in over "
                       "golden rays, then the texts and buttons fade in and play now pulses. "
                       "Generated by tools/make_spread.py.",
            "object": obj(root, [stretch(), {"type": "SpreadViewController", "fields": {
                "interfaceCanvasGroup": f"{root}/Interface",
                "spreadCover": f"{root}/Cover",
                "spreadButton": f"{root}/Interface/Go"}}], [
                obj("Dimmer", [stretch(), image(colour="#0b1020e0")]),
                obj("Rays", [layout_rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 40],
                                         [1000, 1000]), rays]),
                obj("Cover", [layout_rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 40],
                                          [660, 880]), cover_picture]),
                obj("Interface", [stretch(), group()], [
                    text("Title", "LOCALIZATION_KEY_SPREAD_TITLE", [0, 620], [900, 130], 70,
                         WHITE),
                    go, close,
                ]),
            ])}


def main():
    check = "--check" in sys.argv[1:]
    status = write_or_check(TEMPLATES, {
        "spread_icon_button.json": spread_icon_button(),
        "spread_widget.json": spread_widget(),
        "spread_view_screen.json": spread_view_screen(),
    }, "tools/make_spread.py")
    status |= draw_or_check_pictures(draw_pictures, PICTURES, check)
    return status


if __name__ == "__main__":
    sys.exit(main())
