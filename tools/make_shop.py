#!/usr/bin/env python3
"""Writes the shop: its screens, the looks of its items and their pictures.

  content/templates/shop/shop_panel.json   the body of the main screen's "Shop" panel: the
                                           coin balance, unlock-random and video buttons,
                                           the turning 3D preview of the hero, the picked
                                           item's details, the category tabs and the list
  content/templates/shop/shop_tab.json     one category tab
  content/templates/shop/shop_item.json    one entry of the item list
  content/templates/shop/preview_*.json    the rows of the details: icon, label, level, bar
  content/templates/shop/looks/*.json      each item's look, worn by the hero in a level
                                           (PlayerPreview) and in the shop's preview: an
                                           outfit is the body, head and hat below the hero's
                                           "Outfit" root; a gun is the shape below the gun's
                                           "Look" root (the muzzle stays the gun's own)
  content/pictures/shop/*.png              item icons and tab pictures

Looks are built from the renderer's primitive meshes. The stage of the 3D preview (the hero
on a pad, turning, with its own camera and sun) lies below the panel, far behind the main
scene's camera, so only its own camera sees it. `--check` compares instead of writing.
"""
import os
import pathlib
import sys

from generated_files import draw_or_check_pictures
from generated_json import write_or_check
from make_icons import (disc, hex_colour, paint, polygon, rect as box, rounded_rect, star,
                        write_png)
from make_screens import (INK, NEUTRAL, NO, RIBBON, WHITE, YES, button, group, image, label,
                          localized, obj, rect, stretch)

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "content" / "templates" / "shop"
PICTURES = ROOT / "content" / "pictures" / "shop"
SKIN = "#ffd7b0"
GOLD_TEXT = "#ffd24a"
DARK = "#263049"

# ---------------------------------------------------------------------------------------
# The looks. An outfit: shirt, cap or hat; a gun: its parts, along +z from the grip.


def mesh(name, shape, position, scale, colour, rotation=None, lit=True):
    made = {"name": name, "position": position, "scale": scale,
            "components": [{"type": "MeshRenderer", "fields": {"mesh": shape, "color": colour}}]}
    if rotation:
        made["rotation"] = rotation
    if not lit:
        made["components"][0]["fields"]["lit"] = False
    return made


def body_and_head(shirt):
    return [mesh("Body", "Capsule", [0, 0.75, 0], [0.75, 0.55, 0.6], shirt),
            mesh("Head", "Sphere", [0, 1.62, 0], [0.5, 0.5, 0.5], SKIN)]


OUTFITS = {
    # the look the hero always had: a blue jacket and a dark blue cap
    "outfit_basic": ("Field Jacket", "#2f7fe0", "#1d4f9c", [
        mesh("Cap", "Sphere", [0, 1.83, -0.02], [0.52, 0.16, 0.52], "#1d4f9c")]),
    # a red jacket, a white headband with its knot's tails behind
    "outfit_red": ("Red Raider", "#d8343f", "#ffffff", [
        mesh("Headband", "Cylinder", [0, 1.7, 0], [0.53, 0.04, 0.53], "#ffffff"),
        mesh("Tail", "Box", [0.06, 1.62, -0.28], [0.06, 0.2, 0.03], "#ffffff", [20, 0, -15])]),
    # a navy ranger with a wide-brimmed tan hat
    "outfit_blue": ("Blue Ranger", "#24449a", "#c89b5a", [
        mesh("Brim", "Cylinder", [0, 1.84, 0], [0.9, 0.02, 0.9], "#c89b5a"),
        mesh("Crown", "Cylinder", [0, 1.94, 0], [0.48, 0.1, 0.48], "#b0844a"),
        mesh("Band", "Cylinder", [0, 1.88, 0], [0.49, 0.025, 0.49], "#5a3b1f")]),
    # gold armour with a helmet and a red crest
    "outfit_gold": ("Golden Guard", "#f2b632", "#d8343f", [
        mesh("Helmet", "Sphere", [0, 1.7, 0], [0.56, 0.42, 0.56], "#f5c84a"),
        mesh("Crest", "Box", [0, 1.98, -0.02], [0.08, 0.16, 0.46], "#d8343f"),
        mesh("Shoulders", "Capsule", [0, 1.3, 0], [0.95, 0.16, 0.5], "#e0a524", [0, 0, 90])]),
}

GUNS = {
    "gun_pistol": ("#33363d", [
        mesh("Barrel", "Box", [0, 0, 0.2], [0.14, 0.16, 0.55], "#33363d"),
        mesh("Grip", "Box", [0, -0.12, 0.02], [0.1, 0.2, 0.12], "#33363d")]),
    # a long barrel with a scope on a wooden stock
    "gun_rifle": ("#8a5a2b", [
        mesh("Barrel", "Cylinder", [0, 0.02, 0.3], [0.07, 0.3, 0.07], "#2b2d33", [90, 0, 0]),
        mesh("Body", "Box", [0, 0, 0.02], [0.12, 0.15, 0.4], "#3a3d45"),
        mesh("Stock", "Box", [0, -0.04, -0.26], [0.11, 0.17, 0.3], "#8a5a2b"),
        mesh("Scope", "Cylinder", [0, 0.13, 0.05], [0.07, 0.13, 0.07], "#1c1d22", [90, 0, 0]),
        mesh("Grip", "Box", [0, -0.13, 0.0], [0.08, 0.16, 0.1], "#6b4420")]),
    # a chunky teal blaster with glowing rings
    "gun_blaster": ("#39c6d6", [
        mesh("Body", "Box", [0, 0, 0.14], [0.2, 0.22, 0.46], "#2a9fb0"),
        mesh("Nose", "Cylinder", [0, 0, 0.42], [0.13, 0.09, 0.13], "#39c6d6", [90, 0, 0]),
        mesh("Ring 1", "Cylinder", [0, 0, 0.24], [0.24, 0.02, 0.24], "#8ff8ff", [90, 0, 0], lit=False),
        mesh("Ring 2", "Cylinder", [0, 0, 0.05], [0.24, 0.02, 0.24], "#8ff8ff", [90, 0, 0], lit=False),
        mesh("Grip", "Box", [0, -0.15, 0.0], [0.1, 0.2, 0.12], "#1f6f7a")]),
    # a double-barrelled hunting gun, dark green with a wooden stock
    "gun_hunter": ("#3c5a34", [
        mesh("Barrel L", "Cylinder", [-0.04, 0.02, 0.28], [0.07, 0.28, 0.07], "#2e4528", [90, 0, 0]),
        mesh("Barrel R", "Cylinder", [0.04, 0.02, 0.28], [0.07, 0.28, 0.07], "#2e4528", [90, 0, 0]),
        mesh("Body", "Box", [0, 0, -0.02], [0.16, 0.14, 0.24], "#3c5a34"),
        mesh("Stock", "Box", [0, -0.05, -0.28], [0.12, 0.18, 0.32], "#9a6634"),
        mesh("Grip", "Box", [0, -0.13, -0.05], [0.08, 0.14, 0.1], "#7a4c24")]),
}


def outfit_look(name):
    title, shirt, _, hat = OUTFITS[name]
    return {"comment": f"{title}: an outfit of the hero, below its Outfit root. Generated by "
                       "tools/make_shop.py.",
            "object": {"name": title, "children": body_and_head(shirt) + hat}}


def gun_look(name):
    return {"comment": "A gun's look, below the gun's Look root (the muzzle is the gun's own, "
                       "0.5 ahead). Generated by tools/make_shop.py.",
            "object": {"name": name.replace("_", " ").title(), "children": GUNS[name][1]}}


# ---------------------------------------------------------------------------------------
# Pictures: 96 x 96 icons (a figure in the outfit, a side view of the gun).

ICON = 96


def outfit_icon(name):
    _, shirt, accent, _ = OUTFITS[name]
    c = ICON / 2
    layers = [
        (rounded_rect(24, 46, 72, 92, 18), hex_colour(shirt)),
        (rounded_rect(30, 50, 66, 58, 4), hex_colour("#ffffff", 60)),
        (disc(c, 32, 17), hex_colour(SKIN)),
        (disc(c - 6, 31, 2.2), hex_colour("#3b2a1e")),
        (disc(c + 6, 31, 2.2), hex_colour("#3b2a1e")),
    ]
    if name == "outfit_basic":
        layers.append((rounded_rect(30, 12, 66, 24, 8), hex_colour(accent)))
    elif name == "outfit_red":
        layers.append((box(30, 21, 66, 26), hex_colour(accent)))
    elif name == "outfit_blue":
        layers += [(rounded_rect(16, 18, 80, 23, 2), hex_colour(accent)),
                   (rounded_rect(34, 6, 62, 20, 5), hex_colour("#b0844a"))]
    else:
        layers += [(rounded_rect(30, 10, 66, 26, 10), hex_colour("#f5c84a")),
                   (rounded_rect(44, 3, 52, 14, 3), hex_colour(accent))]
    return layers


def gun_icon(name):
    colour = hex_colour(GUNS[name][0])
    dark = hex_colour("#2b2d33")
    if name == "gun_pistol":
        return [(box(18, 34, 80, 50), colour), (polygon([(24, 48), (40, 48), (36, 76), (22, 76)]), colour),
                (box(74, 36, 82, 42), hex_colour("#55585f"))]
    if name == "gun_rifle":
        return [(box(36, 40, 92, 46), dark), (box(30, 38, 64, 52), hex_colour("#3a3d45")),
                (polygon([(4, 44), (32, 40), (32, 56), (8, 62)]), colour),
                (rounded_rect(40, 28, 62, 36, 3), hex_colour("#1c1d22")),
                (polygon([(40, 50), (50, 50), (46, 68), (38, 68)]), hex_colour("#6b4420"))]
    if name == "gun_blaster":
        return [(rounded_rect(16, 30, 70, 56, 8), hex_colour("#2a9fb0")),
                (rounded_rect(66, 36, 86, 50, 4), colour),
                (box(34, 28, 38, 58), hex_colour("#8ff8ff")), (box(52, 28, 56, 58), hex_colour("#8ff8ff")),
                (polygon([(22, 54), (38, 54), (34, 80), (20, 80)]), hex_colour("#1f6f7a"))]
    return [(box(40, 36, 92, 41), hex_colour("#2e4528")), (box(40, 43, 92, 48), hex_colour("#2e4528")),
            (box(30, 34, 48, 50), colour), (polygon([(4, 44), (32, 38), (32, 54), (8, 62)]), hex_colour("#9a6634")),
            (polygon([(30, 48), (40, 48), (36, 66), (28, 66)]), hex_colour("#7a4c24"))]


def damage_icon():
    c = ICON / 2
    return [(star(c, c + 3, 44, 20, 8), hex_colour("#a8281f")),
            (star(c, c, 44, 20, 8), hex_colour("#f05a3c")),
            (star(c, c, 24, 11, 8), hex_colour("#ffd24a"))]


def speed_icon():
    chevron = lambda x: polygon([(x, 14), (x + 26, 14), (x + 56, 48), (x + 26, 82), (x, 82), (x + 30, 48)])
    return [(chevron(6), hex_colour("#2f7fe0")), (chevron(36), hex_colour("#6fb3ff"))]


ICONS = {f"{name}.png": (lambda n=name: outfit_icon(n)) for name in OUTFITS}
ICONS["attribute_damage.png"] = damage_icon
ICONS["attribute_speed.png"] = speed_icon
ICONS["attribute_style.png"] = lambda: [(star(ICON / 2, ICON / 2 + 3, 44, 19), hex_colour("#c27d12")),
                                        (star(ICON / 2, ICON / 2, 44, 19), hex_colour("#ffc93a"))]
ICONS.update({f"{name}.png": (lambda n=name: gun_icon(n)) for name in GUNS})
ICONS["tab_outfits.png"] = lambda: outfit_icon("outfit_basic")
ICONS["tab_guns.png"] = lambda: gun_icon("gun_pistol")


def draw_pictures(folder):
    os.makedirs(folder, exist_ok=True)
    for name, layers in ICONS.items():
        write_png(os.path.join(folder, name), paint(layers(), ICON, ICON))


# ---------------------------------------------------------------------------------------
# The panel. The canvas reference is 1080 x 1920; the body is a column 1040 wide at the
# panel's centre, below the panel's heading and back button (made by tools/make_screens.py).

PANEL = "ShopPanel"


def at(anchor, pivot, position, size):
    return rect(anchor, anchor, pivot, position, size)


def text_label(text, size, colour, alignment="MiddleCenter", font="DejaVu Sans Bold"):
    made = label(text, size, colour, font, alignment)
    made["fields"]["wrap"] = True
    return made


def picture(path, keep=True):
    shown = {"type": "Image", "fields": {"picture": path, "color": WHITE, "raycastTarget": False}}
    if keep:
        shown["fields"]["keepAspect"] = True
    return shown


def top_row():
    """The balance and the two currency actions."""
    # The CurrencyLabel gives the balance its bounce when it changes (docs/rewards.md).
    bounce = {"type": "CurrencyLabel", "fields": {"currencyIcon": f"{PANEL}/Column/Top/Balance/Coin",
                                                   "currencyLabel": "#balance"}}
    balance = obj("Balance", [at([0, 1], [0, 1], [20, 0], [330, 110]),
                              image("button.png", DARK, 36, raycast=False), bounce], [
        obj("Coin", [at([0, 0.5], [0, 0.5], [18, 4], [80, 80]),
                     picture("pictures/currencies/coin.png")]),
        obj("Amount", [rect([0, 0], [1, 1], [0.5, 0.5], [50, 6], [-130, -10]),
                       text_label("0", 56, GOLD_TEXT, "MiddleLeft")], id_="balance"),
    ])
    random = button("Unlock Random", "SHOP_UNLOCK_RANDOM", [0, 0], [0, 0], RIBBON, PANEL,
                    "UnlockRandom")
    random["components"][0] = at([1, 1], [1, 1], [-350, 0], [330, 110])
    caption = random["children"][0]
    caption["components"][0] = rect([0, 0], [1, 1], [0.5, 0.5], [-40, 6], [-110, -16])
    caption["components"][1]["fields"]["fontSize"] = 40
    random["children"].append(obj("Price", [at([1, 0.5], [1, 0.5], [-14, 6], [110, 60]),
                                            text_label("200", 40, WHITE, "MiddleRight")]))
    video = button("Watch Video", "SHOP_WATCH_VIDEO", [0, 0], [0, 0], YES, PANEL, "WatchVideo")
    video["components"][0] = at([1, 1], [1, 1], [-20, 0], [310, 110])
    video["components"][2]["fields"]["onClick"][0]["argument"] = 0
    caption = video["children"][0]
    caption["components"][0] = rect([0, 0], [1, 1], [0.5, 0.5], [30, 6], [-90, -16])
    caption["components"][1]["fields"]["fontSize"] = 40
    video["children"].insert(0, obj("Mark", [at([0, 0.5], [0, 0.5], [18, 6], [60, 60]),
                                             label("\uf144", 52, WHITE, "FontAwesome")]))
    return obj("Top", [at([0.5, 1], [0.5, 1], [0, -340], [1040, 110])], [balance, random, video])


def stage():
    """What the preview's camera sees: the hero on a pad, turning, lit by its own sun."""
    hero = {"name": "Hero", "components": [
        {"type": "Animator", "fields": {"baseClip": "Turn", "clips": [{
            "name": "Turn", "duration": 8, "loop": True, "tracks": [{"path": "", "keys": [
                {"time": 2 * k, "rotation": [0, 90 * k - 30, 0]} for k in range(5)]}]}]}}],
        "children": [
            {"name": "Outfit", "id": "stageOutfit",
             "components": [{"type": "ItemPreview", "fields": {
                 "itemRoot": "#stageOutfit", "categoryName": "SHOP_OUTFITS"}}]},
            {"name": "Gun", "position": [0.38, 1.1, 0.3], "children": [
                {"name": "Look", "id": "stageGun",
                 "components": [{"type": "ItemPreview", "fields": {
                     "itemRoot": "#stageGun", "categoryName": "SHOP_GUNS"}}]}]},
        ]}
    pad = mesh("Pad", "Cylinder", [0, -0.02, 0], [1.6, 0.02, 1.6], "#f2d7a0")
    camera = {"name": "Camera", "id": "stageCamera", "position": [0, 1.4, 5.0],
              "rotation": [8, 180, 0], "components": [{"type": "Camera", "fields": {
                  "isMain": False, "fieldOfView": 36,
                  "backgroundBottom": "#f6dfb0", "backgroundTop": "#fdf3dc"}}]}
    sun = {"name": "Sun", "rotation": [40, 200, 0],
           "components": [{"type": "DirectionalLight", "fields": {
               "color": "#fff6e8", "intensity": 1.0, "ambient": [0.62, 0.62, 0.68, 1.0],
               "shadows": True, "shadowStrength": 0.3}}]}
    return {"name": "Stage", "position": [0, -200, -400], "children": [pad, hero, camera, sun]}


def preview_frame():
    return obj("Preview", [at([0, 1], [0, 1], [20, -470], [470, 700]),
                           image("button.png", "#d9932e", 36, raycast=False)], [
        obj("View", [rect([0, 0], [1, 1], [0.5, 0.5], [0, 4], [-28, -36]),
                     {"type": "RawImage", "fields": {"raycastTarget": False}},
                     {"type": "RenderTextureConsumer", "fields": {"m_OffscreenCam": "#stageCamera"}}]),
    ])


def column(name, x, width, alignment):
    return obj(name, [at([0, 1], [0, 1], [x, -110], [width, 300]),
                      {"type": "VerticalLayout", "fields": {"spacing": 14,
                                                            "childAlignment": alignment}}],
               id_=name.lower())


def details():
    cost = obj("Cost", [at([0.5, 0], [0.5, 0], [-150, 190], [220, 90]), group(),
                        image("button.png", DARK, 30, raycast=False)], [
        obj("Coin", [at([0, 0.5], [0, 0.5], [12, 4], [60, 60]),
                     picture("pictures/currencies/coin.png")]),
        obj("Amount", [rect([0, 0], [1, 1], [0.5, 0.5], [36, 4], [-86, -10]),
                       text_label("", 46, WHITE)], id_="cost"),
    ], id_="costGroup")
    action = button("Action", "ACTIVATE", [0, 0], [0, 0], YES, PANEL, "Activate")
    action["components"][0] = at([0.5, 0], [0.5, 0], [0, 40], [480, 130])
    action["components"][2]["fields"]["onClick"] = []
    action["id"] = "action"
    caption = action["children"][0]
    caption["components"] = [caption["components"][0], text_label("", 54, WHITE)]
    caption["id"] = "actionLabel"
    controller = {"type": "PreviewController", "fields": {
        "iconRoot": "#icons", "labelRoot": "#labels", "valueRoot": "#values",
        "iconTemplate": "templates/shop/preview_icon.json",
        "nameLabelTemplate": "templates/shop/preview_label.json",
        "levelLabelTemplate": "templates/shop/preview_level.json",
        "valueFillBarTemplate": "templates/shop/preview_bar.json",
        "costGroup": "#costGroup", "costLabel": "#cost", "button": "#action",
        "buttonLabel": "#actionLabel", "titleLabel": "#itemName", "hintLabel": "#hint",
        "clipUpgrade": "sounds/reward.wav", "clipUnlock": "sounds/coin.wav",
        "clipActivate": "sounds/click.wav"}}
    return obj("Details", [at([1, 1], [1, 1], [-20, -470], [540, 700]), group(),
                           image("panel.png", WHITE, 44), controller], [
        obj("Name", [at([0.5, 1], [0.5, 1], [0, -24], [500, 80]),
                     text_label("", 52, INK)], id_="itemName"),
        column("Icons", 30, 60, "UpperCenter"),
        column("Labels", 100, 170, "UpperLeft"),
        column("Values", 280, 230, "UpperLeft"),
        cost,
        obj("Hint", [at([0.5, 0], [0.5, 0], [0, 190], [500, 110]),
                     text_label("", 38, "#8a5a1e")], id_="hint"),
        action,
    ])


def tabs():
    return obj("Tabs", [at([0.5, 1], [0.5, 1], [0, -1200], [1040, 120]),
                        {"type": "HorizontalLayout", "fields": {"spacing": 30,
                                                                "childAlignment": "MiddleCenter"}}],
               id_="tabs")


def item_grid():
    return obj("Items", [at([0.5, 1], [0.5, 1], [0, -1360], [1040, 340]),
                         {"type": "GridLayout", "fields": {"cellSize": [240, 330], "spacing": [26, 26],
                                                           "columns": 4, "childAlignment": "UpperCenter"}}],
               id_="items")


def shop_panel():
    controller = {"type": "ShopController", "fields": {
        "categoryRoot": "#tabs", "categoryControllerTemplate": "templates/shop/shop_tab.json",
        "listRoot": "#items", "itemControllerTemplate": "templates/shop/shop_item.json",
        "unlockRandomPrice": 200, "watchVideoAward": 100}}
    made = obj(PANEL, [stretch(), controller], [
        obj("Column", [at([0.5, 0.5], [0.5, 0.5], [0, 0], [1080, 1920])], [
            top_row(), preview_frame(), details(), tabs(), item_grid()]),
        stage()])
    # The details' buttons act on the details' controller, not on the panel.
    return {"comment": "The shop panel's body: balance, unlock-random and video buttons, the "
                       "turning preview, the picked item's details, tabs and list. Generated by "
                       "tools/make_shop.py.", "object": made}


def shop_tab():
    root = "ShopTab"
    controller = {"type": "Shop.CategoryController", "fields": {
        "image": f"{root}/Picture", "button": root, "selectMark": f"{root}/Selected",
        "notableMark": f"{root}/Notable"}}
    return {"comment": "One tab of the shop: its picture and name; gold while selected, a red "
                       "dot while it has something new. Generated by tools/make_shop.py.",
            "object": obj(root, [at([0, 1], [0.5, 0.5], [0, 0], [440, 120]),
                                 image("button.png", NEUTRAL, 36),
                                 {"type": "Button", "fields": {
                                     "onClick": [{"target": root, "operation": "Select"}],
                                     "pressedColor": [0.85, 0.85, 0.85, 1],
                                     "disabledColor": [1, 1, 1, 1]}},
                                 controller], [
                obj("Selected", [rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
                                 image("button.png", RIBBON, 36, raycast=False)]),
                obj("Picture", [at([0, 0.5], [0, 0.5], [24, 4], [84, 84]),
                                {"type": "Image", "fields": {"color": WHITE, "raycastTarget": False,
                                                             "keepAspect": True}}]),
                obj("Name", [rect([0, 0], [1, 1], [0.5, 0.5], [50, 6], [-140, -20]),
                             text_label("", 50, WHITE)]),
                obj("Notable", [at([1, 1], [0.5, 0.5], [-16, -16], [40, 40]),
                                image("button.png", NO, 12, raycast=False)]),
            ])}


def shop_item():
    root = "ShopItem"
    controller = {"type": "ItemController", "fields": {
        "icon": f"{root}/Icon", "activeMark": f"{root}/InUse", "lockedMark": f"{root}/Locked",
        "notableMark": f"{root}/Notable", "selectMark": f"{root}/Picked",
        "levelLabel": f"{root}/Level", "nameLabel": f"{root}/Name"}}
    return {"comment": "One entry of the shop's list: icon, name and level; a gold rim on the "
                       "entry picked, a green check on the item in use, a lock on a locked one, "
                       "a red dot on what deserves a look. Generated by tools/make_shop.py.",
            "object": obj(root, [at([0, 1], [0.5, 0.5], [0, 0], [240, 330]),
                                 image(colour="#ffffff00"),
                                 {"type": "Button", "fields": {
                                     "onClick": [{"target": root, "operation": "Select"}],
                                     "pressedColor": [0.85, 0.85, 0.85, 1]}},
                                 controller], [
                obj("Picked", [rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [16, 16]),
                               image("button.png", GOLD_TEXT, 36, raycast=False)]),
                obj("Plate", [stretch(), image("panel.png", WHITE, 44, raycast=False)]),
                obj("Icon", [at([0.5, 1], [0.5, 1], [0, -22], [170, 170]),
                             {"type": "Image", "fields": {"color": WHITE, "raycastTarget": False,
                                                          "keepAspect": True}}]),
                obj("Name", [at([0.5, 0], [0.5, 0], [0, 58], [226, 90]),
                             text_label("", 32, INK)]),
                obj("Level", [at([0.5, 0], [0.5, 0], [0, 20], [220, 44]),
                              text_label("", 30, "#c27d12")]),
                obj("Locked", [rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-12, -12]),
                               image("button.png", "#1b2235a8", 36, raycast=False)], [
                    obj("Icon", [at([0.5, 1], [0.5, 0.5], [0, -105], [120, 120]),
                                 label("\uf023", 90, "#e8eefc", "FontAwesome")])]),
                obj("InUse", [at([1, 1], [0.5, 0.5], [-26, -26], [64, 64]),
                              image("button.png", YES, 20, raycast=False)], [
                    obj("Check", [stretch(), label("\uf00c", 36, WHITE, "FontAwesome")])]),
                obj("Notable", [at([0, 1], [0.5, 0.5], [22, -22], [40, 40]),
                                image("button.png", NO, 12, raycast=False)]),
            ])}


def preview_icon():
    return {"comment": "A row's picture in the shop's details. Generated by tools/make_shop.py.",
            "object": obj("Icon", [at([0, 1], [0.5, 0.5], [0, 0], [56, 56]),
                                   {"type": "Image", "fields": {"color": WHITE, "raycastTarget": False,
                                                                "keepAspect": True}}])}


def preview_label():
    return {"comment": "A row's label in the shop's details. Generated by tools/make_shop.py.",
            "object": obj("Label", [at([0, 1], [0.5, 0.5], [0, 0], [170, 56]),
                                    text_label("", 36, INK, "MiddleLeft")])}


def preview_level():
    return {"comment": "The level row's value in the shop's details. Generated by "
                       "tools/make_shop.py.",
            "object": obj("Level", [at([0, 1], [0.5, 0.5], [0, 0], [230, 56]),
                                    text_label("", 40, "#c27d12", "MiddleLeft")])}


def preview_bar():
    return {"comment": "A row's bar in the shop's details: the attribute's value as a fill. "
                       "Generated by tools/make_shop.py.",
            "object": obj("Bar", [at([0, 1], [0.5, 0.5], [0, 0], [230, 56]),
                                  {"type": "FillBar", "fields": {"fill": "Bar/Track/Fill"}}], [
                obj("Track", [rect([0, 0.5], [1, 0.5], [0.5, 0.5], [0, 0], [0, 30]),
                              image(colour="#e6d3b0", raycast=False)], [
                    obj("Fill", [stretch(),
                                 {"type": "Image", "fields": {"color": YES, "raycastTarget": False,
                                                              "fillMethod": "Horizontal",
                                                              "fillAmount": 0.5}}])])])}


def main():
    files = {
        "shop_panel.json": shop_panel(),
        "shop_tab.json": shop_tab(),
        "shop_item.json": shop_item(),
        "preview_icon.json": preview_icon(),
        "preview_label.json": preview_label(),
        "preview_level.json": preview_level(),
        "preview_bar.json": preview_bar(),
    }
    looks = {f"{name}.json": outfit_look(name) for name in OUTFITS}
    looks.update({f"{name}.json": gun_look(name) for name in GUNS})
    status = write_or_check(OUT, files, "tools/make_shop.py")
    status |= write_or_check(OUT / "looks", looks, "tools/make_shop.py")
    status |= draw_or_check_pictures(draw_pictures, PICTURES, "--check" in sys.argv[1:])
    return status


if __name__ == "__main__":
    sys.exit(main())
