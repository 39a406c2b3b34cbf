#!/usr/bin/env python3
"""Writes the levels from the shared rig and each level's own pieces:

  content/templates/levels/NAME.json  each level's pieces and characters, one template: what
                                      the game scene creates under its level root
  content/scenes/game.json            the game scene ("Game"): the rig once, the level
                                      overlay without its end panel (the game screen's win
                                      and lose panels end a level there), the referee, the
                                      GameAgent that creates the hub's level, the game screen
  content/levels/NAME.json            each level as a standalone scene (the rig, the overlay
                                      with its end panel, a referee that starts by itself,
                                      the template's pieces under "Level"), playable by name
  content/levels/order.json           the level scenes in play order, which the standalone
                                      next-level button follows and the stored level number
                                      counts in

The rig (tools/levels/rig.json: camera, light, ground, hero, zone, trail, canvas) is the same
in every scene. `--check` compares instead."""
import copy
import json
import math
import pathlib
import sys

from generated_json import write_or_check

ROOT = pathlib.Path(__file__).resolve().parent.parent
RIG = ROOT / "tools" / "levels" / "rig.json"
OUT = ROOT / "content" / "levels"
TEMPLATES = ROOT / "content" / "templates" / "levels"
SCENES = ROOT / "content" / "scenes"
GAME_SCREEN = "templates/framework/game_screen.json"

ENEMY = "templates/characters/enemy.json"
HOSTAGE = "templates/characters/hostage.json"
BOSS = "templates/characters/boss.json"
GUNNER = "templates/characters/shooting_enemy.json"
ENEMIES = (ENEMY, BOSS, GUNNER)
COIN = "templates/pickups/coin.json"
OVERLAY = "pictures/overlay/"  # drawn by tools/make_overlay_icons.py
MUZZLE_HEIGHT = 1.1  # the hero's muzzle, hence the plane every drawn path lies in
ORDER_FILE = "levels/order.json"

GOLD = [1.0, 0.8, 0.25, 1.0]
WHITE = [1, 1, 1, 1]


def rect(anchor_min, anchor_max, pivot, position, size):
    return {"type": "LayoutRect", "fields": {"anchorMin": anchor_min, "anchorMax": anchor_max,
                                             "pivot": pivot, "anchoredPosition": position, "size": size}}


def label(text, size, colour=WHITE, font="DejaVu Sans Bold", alignment="MiddleCenter"):
    return {"type": "TextLabel", "fields": {"text": text, "font": font, "fontSize": size,
                                            "color": colour, "alignment": alignment}}


def popper(bool_name):
    """An animator that pops its element in (scale 0 to 1) while its bool is set."""
    hidden = {"name": "Hidden", "duration": 1, "loop": True,
              "tracks": [{"path": "", "animateScale": True, "keys": [{"time": 0, "scale": [0, 0, 1]}]}]}
    shown = {"name": "Shown", "duration": 0.25, "loop": False,
             "tracks": [{"path": "", "animateScale": True,
                         "keys": [{"time": 0, "scale": [0.2, 0.2, 1]}, {"time": 0.18, "scale": [1.1, 1.1, 1]},
                                  {"time": 0.25, "scale": [1, 1, 1]}]}]}
    return {"type": "Animator", "fields": {"clips": [hidden, shown], "baseClip": "Hidden",
                                           "states": [{"clip": "Shown", "whileBool": bool_name}]}}


def overlay(enemies, has_referee, with_end_panel=True):
    bullets = []
    for k in range(1, 6):
        bullets.append({"name": f"Bullet {k}", "id": f"bullet{k}", "components": [
            rect([0, 1], [0, 1], [0, 1], [40 + (k - 1) * 58, -40], [40, 96]),
            {"type": "Image", "fields": {"picture": OVERLAY + "bullet.png", "raycastTarget": False}}]})
    end_panel = {"name": "End Panel", "components": [rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0])], "children": [
        {"name": "Complete Panel", "id": "completePanel", "components": [
            rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 60], [820, 560]),
            {"type": "Image", "fields": {"picture": OVERLAY + "panel.png"}}, popper("CompletePanel")]},
        {"name": "Victory Text", "id": "victoryText", "components": [
            rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 200], [800, 140]), label("LEVEL COMPLETE!", 70, GOLD),
            popper("VictoryTextAppear")]},
        {"name": "Loss Text", "id": "lossText", "components": [
            rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 200], [800, 140]), label("HOSTAGE DOWN", 70, [1, 0.42, 0.36, 1]),
            popper("LossTextAppear")]},
        {"name": "Next Button", "id": "nextButton", "components": [
            rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, -60], [520, 150]),
            {"type": "Image", "fields": {"picture": OVERLAY + "button_green.png"}},
            {"type": "Button", "fields": {"onClick": [{"target": "#overlay", "operation": "NextLevel"}]}},
            popper("ButtonAppear")], "children": [
            {"name": "Caption", "components": [rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]), label("NEXT", 64)]}]},
        {"name": "Retry Button", "id": "retryButton", "components": [
            rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, -60], [520, 150]),
            {"type": "Image", "fields": {"picture": OVERLAY + "button_orange.png"}},
            {"type": "Button", "fields": {"onClick": [{"target": "#overlay", "operation": "Replay"}]}},
            popper("ButtonAppear")], "children": [
            {"name": "Caption", "components": [rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]), label("RETRY", 64)]}]},
    ]}
    manager = {"_tapToDrawTip": "#tapHint", "_fingerTip": "#fingerHint", "_countOfEnemies": "#counter",
               "_nextLevelButton": "#nextButton", "_retryLevelButton": "#retryButton",
               "_CompletePanel": "#completePanel", "_victoryLevelText": "#victoryText", "_lossLevelText": "#lossText",
               "_gunMagazineScript": "#gun",
               "_bullet5": "#bullet5", "_bullet4": "#bullet4", "_bullet3": "#bullet3", "_bullet2": "#bullet2",
               "_bullet1": "#bullet1", "m_levelOrder": ORDER_FILE,
               "m_winSound": "sounds/win.wav", "m_loseSound": "sounds/lose.wav",
               "m_settledSpeed": 0.35, "m_settledSeconds": 0.3, "m_settleCapSeconds": 2.0}
    if has_referee:
        manager["observer"] = "#referee"
    if not with_end_panel:
        for end_field in ("_nextLevelButton", "_retryLevelButton", "_CompletePanel", "_victoryLevelText",
                          "_lossLevelText", "m_levelOrder"):
            del manager[end_field]
    return [
        {"name": "HUD", "components": [rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0])], "children": bullets + [
            {"name": "Counter Back", "components": [rect([1, 1], [1, 1], [1, 1], [-36, -36], [300, 116]),
                                                    {"type": "Image", "fields": {"picture": OVERLAY + "counter_back.png",
                                                                                 "raycastTarget": False}}]},
            {"name": "Counter Icon", "components": [rect([1, 1], [1, 1], [1, 1], [-232, -36], [90, 116]),
                                                    label("\uf05b", 58, [1, 0.45, 0.4, 1], "FontAwesome")]},
            {"name": "Counter", "id": "counter", "components": [rect([1, 1], [1, 1], [1, 1], [-46, -36], [190, 116]),
                                                                label(f"0/{enemies}" if has_referee else "-", 60)]},
        ]},
        {"name": "Finger Hint", "id": "fingerHint", "active": False, "components": [
            rect([0.5, 0.25], [0.5, 0.25], [0.5, 0], [60, 40], [200, 200]),
            label("\uf0a7", 150, WHITE, "FontAwesome")]},
        {"name": "Start Overlay", "id": "overlay", "components": [
            rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
            {"type": "Image", "fields": {"color": [0.05, 0.08, 0.16, 0.35]}},
            {"type": "Button", "fields": {"onClick": [{"target": "#overlay", "operation": "InitialBlock"}],
                                          "pressedColor": [1, 1, 1, 1]}},
            {"type": "UIManager", "fields": manager},
            {"type": "AudioSource", "fields": {"mixer": "audio/mixer.json", "outputGroup": "SFX"}}], "children": [
            {"name": "Tap To Draw", "id": "tapHint", "components": [
                rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, -80], [960, 260]),
                label("TAP TO START\nthen press the hero\nand draw a path", 62)]}]},
    ] + ([end_panel] if with_end_panel else [])


def placed(name, template, position, yaw=180):
    return {"name": name, "position": position, "rotation": [0, yaw, 0],
            "components": [{"type": "PlacedTemplate", "fields": {"template": template}}]}


def coin(name, x, z):
    """A coin on the muzzle's plane (the height the bullet flies at), where a path drawn to
    an enemy passes; the solver ignores coins, so they change no level's outcome."""
    return {"name": name, "position": [x, MUZZLE_HEIGHT, z],
            "components": [{"type": "PlacedTemplate", "fields": {"template": COIN}}]}


def block(name, position, scale, colour="#e9dcc7", yaw=0):
    return {"name": name, "position": position, "rotation": [0, yaw, 0], "scale": scale,
            "components": [{"type": "BoxCollider"},
                           {"type": "MeshRenderer", "fields": {"mesh": "Box", "color": colour}}]}


def target(name, position):
    return {"name": name, "position": position, "scale": [0.7, 0.6, 0.7],
            "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.5, "height": 2}},
                           {"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "color": "#ff7a59"}}]}


# The level scenes in play order: file, then (scene name in content/manifest.json, comment,
# whether it has a referee, its pieces). A scene without a referee is left out of the order.
LEVELS = {
    "sandbox.json": ("Sandbox", "A standalone practice level: draw paths around the walls to the targets.", False, [
        block("Wall Left", [-1.8, 0.7, 5.5], [2.6, 1.4, 0.4]), block("Wall Right", [2.2, 0.7, 9.5], [2.4, 1.4, 0.4]),
        block("Crate", [-2.6, 0.45, 10.5], [0.9, 0.9, 0.9], "#d9a066", 20),
        target("Target Near", [1.6, 0.6, 4.0]), target("Target Middle", [-1.2, 0.6, 8.2]),
        target("Target Far", [1.4, 0.6, 12.5])]),
    "rescue.json": ("Rescue", "Three enemies and a hostage between them: bend the path around the hostage.", True, [
        placed("Enemy Left", ENEMY, [-2.2, 0, 6.5]), placed("Enemy Right", ENEMY, [2.3, 0, 8.5], 200),
        placed("Enemy Far", ENEMY, [0.4, 0, 12.5], 170), placed("Hostage", HOSTAGE, [0.2, 0, 8.0]),
        block("Wall", [0.0, 0.7, 4.6], [2.6, 1.4, 0.4]), block("Crate", [-2.8, 0.45, 10.5], [0.9, 0.9, 0.9], "#d9a066", 20),
        coin("Coin Left", -1.0, 3.9), coin("Coin Right", 1.6, 5.7), coin("Coin Far", 1.6, 11.2)]),
    "boss.json": ("Boss", "A boss that takes three passages, behind two guards.", True, [
        placed("Boss", BOSS, [0.0, 0, 11.0]), placed("Guard Left", ENEMY, [-2.4, 0, 7.0], 160),
        placed("Guard Right", ENEMY, [2.4, 0, 7.0], 200),
        block("Wall Left", [-1.2, 0.7, 9.0], [1.6, 1.4, 0.4]), block("Wall Right", [1.6, 0.7, 9.0], [1.2, 1.4, 0.4]),
        coin("Coin Gap", 0.3, 9.0), coin("Coin Left", -1.2, 4.0), coin("Coin Right", 1.4, 4.0)]),
    "gunfight.json": ("Gunfight", "Two shooting enemies: one has a clear line to the hero, the other stands behind a wall that"
                      " blocks its shots.", True, [
        placed("Gunner Open", GUNNER, [2.4, 0, 9.0]), placed("Gunner Covered", GUNNER, [-2.2, 0, 8.0]),
        block("Cover", [-2.2, 0.9, 6.6], [2.0, 1.8, 0.4]), placed("Enemy", ENEMY, [0.3, 0, 12.5]),
        block("Crate", [1.0, 0.45, 5.0], [0.8, 0.9, 0.8], "#d9a066", 15),
        coin("Coin Bend", -0.5, 7.4), coin("Coin Open", 1.7, 6.6), coin("Coin Far", 0.3, 10.6)]),
}



# ---- the categories' levels ----
# Each category has its own look (LOOKS: the sky, the sun and the pieces that dress the ground
# around the play) and fifteen levels that grow harder: a level's own pieces are its enemies,
# hostages, walls and coins, its magazine (the bullets a careful player needs plus a margin) and
# whether it teaches a curve (then `stravo --check-levels` proves straight lines cannot win it).
# Positions are (x, z) on the ground; the hero's muzzle is near (0.4, 0.8) and the drawing
# zone spans x -4.3 to 4.3, z -3.3 to 15.7.

MUZZLE = (0.38, 0.8)


def in_line(enemy, share):
    """The point `share` of the way from the muzzle to `enemy`: a hostage there stands in
    every straight line to it."""
    return (round(MUZZLE[0] + (enemy[0] - MUZZLE[0]) * share, 2), round(MUZZLE[1] + (enemy[1] - MUZZLE[1]) * share, 2))


def beyond(first, distance):
    """A point on the line from the muzzle through `first`, `distance` farther on."""
    dx, dz = first[0] - MUZZLE[0], first[1] - MUZZLE[1]
    length = (dx * dx + dz * dz) ** 0.5
    return (round(first[0] + dx / length * distance, 2), round(first[1] + dz / length * distance, 2))


def facing(at):
    """The yaw that turns a character at `at` towards the hero, in whole degrees (a yaw of a
    turns the forward axis to (sin a, cos a))."""
    return round(math.degrees(math.atan2(MUZZLE[0] - at[0], MUZZLE[1] - at[1]))) % 360


def deco(name, position, scale, colour, mesh="Box", yaw=0, rotation=None):
    """A piece of the look: drawn, with no collider, so it takes part in no contact, no ray
    and no path; it stands outside the play or lies flat on the ground."""
    return {"name": name, "position": position, "rotation": rotation or [0, yaw, 0], "scale": scale,
            "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "color": colour}}]}


def flat(name, x, z, width, depth, colour, lift=0.004, yaw=0):
    return {"name": name, "position": [x, lift, z], "rotation": [0, yaw, 0], "scale": [width, 0.004, depth],
            "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "color": colour, "castShadow": False}}]}


def group(name, children):
    return {"name": name, "children": children}


def street_look():
    pieces = [flat("Asphalt", 0, 6, 9.02, 22.02, "#5f636b", 0.003),
              flat("Sidewalk Left", -4.05, 6, 0.95, 22.04, "#c9c2b4", 0.006),
              flat("Sidewalk Right", 4.05, 6, 0.95, 22.04, "#c9c2b4", 0.006),
              flat("Curb Left", -3.55, 6, 0.08, 22.04, "#efe9dc", 0.008),
              flat("Curb Right", 3.55, 6, 0.08, 22.04, "#efe9dc", 0.008)]
    pieces += [flat(f"Lane Dash {k + 1}", 0.0, -3.0 + k * 2.6, 0.14, 1.3, "#f4efe2", 0.007) for k in range(8)]
    pieces += [flat(f"Crossing {k + 1}", -2.6 + k * 0.75, 2.4, 0.42, 1.6, "#eeeae0", 0.007) for k in range(8)]
    pieces += [flat(f"Slab Left {k + 1}", -4.05, -4.5 + k * 1.5, 0.9, 0.04, "#a9a294", 0.008) for k in range(15)]
    pieces += [flat(f"Slab Right {k + 1}", 4.05, -4.5 + k * 1.5, 0.9, 0.04, "#a9a294", 0.008) for k in range(15)]
    # Lamp posts and hydrants on the sidewalks, houses beyond them and across the far end.
    for side, x in (("Left", -4.25), ("Right", 4.25)):
        for k, z in enumerate((3.0, 9.5, 15.5)):
            pieces.append(group(f"Lamp {side} {k + 1}", [
                deco("Post", [x, 1.6, z], [0.12, 1.6, 0.12], "#3b3f46", "Cylinder"),
                deco("Arm", [x * 0.93, 3.15, z], [0.6, 0.08, 0.1], "#3b3f46"),
                deco("Light", [x * 0.87, 3.05, z], [0.32, 0.14, 0.22], "#fff1b8")]))
        pieces.append(deco(f"Hydrant {side}", [x * 0.97, 0.3, 6.4 if side == "Left" else 12.2], [0.26, 0.3, 0.26],
                           "#e0413a", "Cylinder"))
    houses = [("#c0664d", 7.5), ("#e0b36e", 5.5), ("#7d93b3", 9.0), ("#d98f7a", 6.5)]
    for side, sign in (("Left", -1), ("Right", 1)):
        for k in range(6):
            colour, height = houses[(k + (0 if sign < 0 else 2)) % len(houses)]
            z = -4.0 + k * 4.0
            pieces.append(group(f"House {side} {k + 1}", [
                deco("Wall", [sign * 6.9, height / 2, z], [4.4, height, 3.9], colour),
                deco("Roof", [sign * 6.9, height + 0.15, z], [4.5, 0.3, 4.0], "#4a4f5a")]
                + [deco(f"Window {r + 1}-{c + 1}", [sign * 4.68, 1.6 + r * 1.7, z - 1.0 + c * 2.0], [0.05, 0.9, 0.8], "#2d3f5c")
                   for r in range(int(height // 1.9)) for c in range(2)]))
    for k, (colour, height) in enumerate(houses * 2):
        x = -7.5 + k * 2.2
        pieces.append(deco(f"Far House {k + 1}", [x, height / 2, 19.5], [2.1, height, 3.0], colour))
    pieces.append(group("Parked Car", [
        deco("Body", [-5.2, 0.45, 11.0], [1.6, 0.7, 3.6], "#2f7fd0"),
        deco("Cabin", [-5.2, 1.05, 10.8], [1.4, 0.55, 2.0], "#a9d4f5")]))
    return pieces


def rooftop_look():
    pieces = [flat("Roof", 0, 6, 9.02, 22.02, "#a79a8c", 0.003)]
    pieces += [flat(f"Seam {k + 1}", 0, -4.0 + k * 2.0, 9.0, 0.05, "#8e8172", 0.006) for k in range(11)]
    pieces += [flat(f"Joint {k + 1}", -3.0 + k * 3.0, 6, 0.05, 22.0, "#8e8172", 0.006) for k in range(3)]
    # The building falls away under the roof, its parapet runs round the edge.
    pieces.append(deco("Facade", [0, -12.2, 6], [9.0, 24.0, 22.0], "#7a5e58"))
    for k in range(10):
        pieces.append(deco(f"Facade Windows {k + 1}", [0, -1.6 - k * 2.3, -5.02], [8.0, 1.0, 0.05], "#f6c46b"))
    pieces += [deco("Parapet Left", [-4.4, 0.3, 6], [0.25, 0.6, 22.0], "#d7c4a6"),
               deco("Parapet Right", [4.4, 0.3, 6], [0.25, 0.6, 22.0], "#d7c4a6"),
               deco("Parapet Far", [0, 0.3, 16.9], [9.0, 0.6, 0.25], "#d7c4a6")]
    # The neighbours' lower roofs on either side, with what stands on them.
    left, right = -1.2, -2.0  # their tops
    pieces += [deco("Neighbour Left", [-7.0, left - 6.0, 6], [4.8, 12.0, 22.0], "#8f7f86"),
               deco("Neighbour Right", [7.0, right - 6.0, 6], [4.8, 12.0, 22.0], "#7e8a95"),
               deco("Neighbour Left Edge", [-9.3, left + 0.25, 6], [0.25, 0.5, 22.0], "#c9b7a8"),
               deco("Neighbour Right Edge", [9.3, right + 0.25, 6], [0.25, 0.5, 22.0], "#b7c0c9")]
    for k, (x, top, z) in enumerate(((-5.8, left, 1.0), (5.9, right, 7.5), (-6.0, left, 13.5))):
        pieces.append(group(f"Air Unit {k + 1}", [
            deco("Case", [x, top + 0.55, z], [1.4, 1.1, 1.4], "#c8ccd2"),
            deco("Fan", [x, top + 1.12, z], [0.9, 0.03, 0.9], "#5d636b", "Cylinder")]))
    pieces.append(group("Water Tank", [
        deco("Tank", [6.6, right + 2.8, 15.0], [2.0, 1.2, 2.0], "#8a5a3c", "Cylinder"),
        deco("Lid", [6.6, right + 4.1, 15.0], [1.6, 0.35, 1.6], "#5c3a26", "Sphere")]
        + [deco(f"Leg {k + 1}", [6.6 + dx, right + 0.8, 15.0 + dz], [0.12, 0.8, 0.12], "#3b3430", "Cylinder")
           for k, (dx, dz) in enumerate(((-0.7, -0.7), (0.7, -0.7), (-0.7, 0.7), (0.7, 0.7)))]))
    for k, (x, top, z) in enumerate(((-7.2, left, 7.0), (6.8, right, -2.0))):
        pieces.append(group(f"Chimney {k + 1}", [
            deco("Stack", [x, top + 1.0, z], [0.9, 2.0, 0.9], "#a4523a"),
            deco("Cap", [x, top + 2.05, z], [1.05, 0.12, 1.05], "#5a4a44")]))
    pieces.append(group("Antenna", [
        deco("Mast", [-7.0, left + 3.0, 16.5], [0.08, 3.0, 0.08], "#44474d", "Cylinder"),
        deco("Bar 1", [-7.0, left + 5.0, 16.5], [1.4, 0.05, 0.05], "#44474d"),
        deco("Bar 2", [-7.0, left + 5.6, 16.5], [1.0, 0.05, 0.05], "#44474d"),
        deco("Beacon", [-7.0, left + 6.05, 16.5], [0.2, 0.2, 0.2], "#ff5a4a", "Sphere")]))
    for k, (x, z) in enumerate(((-2.2, 15.8), (2.8, -2.2))):
        pieces.append(flat(f"Skylight {k + 1}", x, z, 1.6, 0.9, "#8fc7e8", 0.01))
    for k, (x, height) in enumerate(((-9.0, 14), (-3.0, 18), (3.5, 12), (9.5, 16))):
        pieces.append(deco(f"Tower {k + 1}", [x, height / 2 - 14, 27.0], [4.5, height, 4.5], "#4b4368"))
    return pieces


LOOKS = {
    "street": {"stage": {"m_skyBottom": "#d6ecff", "m_skyTop": "#79bdf0", "m_sunColor": "#fff4e2",
                         "m_sunIntensity": 1.0, "m_ambient": [0.56, 0.6, 0.68, 1.0], "m_shadowStrength": 0.45,
                         "m_sunAngles": [52, -35, 0]},
               "pieces": street_look},
    "rooftops": {"stage": {"m_skyBottom": "#ffb07a", "m_skyTop": "#5d4f9a", "m_sunColor": "#ffc98f",
                           "m_sunIntensity": 1.05, "m_ambient": [0.5, 0.44, 0.58, 1.0], "m_shadowStrength": 0.55,
                           "m_sunAngles": [34, 58, 0]},
                 "pieces": rooftop_look},
}

KINDS = {"E": ("Enemy", ENEMY), "G": ("Gunner", GUNNER), "B": ("Boss", BOSS), "H": ("Hostage", HOSTAGE)}


# Every level's layout is drawn in towards the muzzle by this much (a scaling about the muzzle
# keeps each straight line from it, so a hostage in line stays in line): the farthest
# characters then stand clear of the top of a phone's screen and of the corners the bullet
# icons and the counter take.
LAYOUT_SCALE = 0.9


def drawn_in(at):
    return (round(MUZZLE[0] + (at[0] - MUZZLE[0]) * LAYOUT_SCALE, 2),
            round(MUZZLE[1] + (at[1] - MUZZLE[1]) * LAYOUT_SCALE, 2))


def level_pieces(look, cast, walls, coins):
    """The look's pieces, then the characters (each facing the hero), walls and coins."""
    cast = [(kind, drawn_in(at)) for kind, at in cast]
    walls = [drawn_in((x, z)) + (width, yaw) for x, z, width, yaw in walls]
    coins = [drawn_in(at) for at in coins]
    pieces = [group("Look", LOOKS[look]["pieces"]())]
    counts = {}
    for kind, at in cast:
        base, template = KINDS[kind]
        counts[base] = counts.get(base, 0) + 1
        pieces.append(placed(f"{base} {counts[base]}", template, [at[0], 0, at[1]], facing(at)))
    colour = "#e9dcc7" if look == "street" else "#cdb89a"
    for k, (x, z, width, yaw) in enumerate(walls):
        pieces.append(block(f"Wall {k + 1}", [x, 0.9, z], [width, 1.8, 0.4], colour, yaw))
    for k, (x, z) in enumerate(coins):
        pieces.append(coin(f"Coin {k + 1}", x, z))
    return pieces


# The fifteen levels of each category: (what it teaches, bullets, teaches a curve, cast, walls
# (x, z, width, yaw) and coins). The first street levels teach one idea each; the later ones
# and the rooftops combine them.
def street_levels():
    s3 = (0.4, 11.6)
    s6 = (-1.0, 6.0)
    s7a, s7b = (-1.9, 11.0), (2.5, 10.4)
    s9 = (2.4, 11.0)
    s10 = (0.3, 12.0)
    s12a, s12b = (-1.2, 12.6), (2.6, 11.0)
    s13 = (0.6, 12.4)
    s14 = (-0.6, 12.5)
    s15a, s15b = (0.4, 12.4), (-2.8, 11.0)
    return [
        ("One enemy: press the hero, draw a path to it, let go.", 2, False,
         [("E", (0.4, 9.0))], [], [(0.4, 5.0), (0.4, 7.0)]),
        ("Two enemies: a path for each, or one path through both.", 3, False,
         [("E", (-2.2, 8.0)), ("E", (2.4, 10.5))], [], [(-1.0, 5.0), (1.4, 6.5)]),
        ("A hostage in the line: bend the path around it.", 2, True,
         [("H", in_line(s3, 0.8)), ("E", s3)], [], [(-1.4, 6.0), (2.2, 6.0)]),
        ("A wall hides a gunner: its shots stop at the wall, the hero's bullet does not.", 3, False,
         [("G", (-2.0, 10.0)), ("E", (2.2, 8.0))], [(-2.0, 8.4, 2.2, 0)], [(-1.0, 6.0), (1.5, 5.5)]),
        ("A boss: three hits, or one path that crosses it three times.", 4, False,
         [("B", (0.4, 10.5))], [], [(0.4, 6.5), (-1.2, 10.5)]),
        ("Two in a row: one straight path takes both.", 2, False,
         [("E", s6), ("E", beyond(s6, 4.6))], [], [(-0.3, 3.5), (-1.6, 8.3)]),
        ("Two hostages, each in front of an enemy: bend both paths.", 3, True,
         [("E", s7a), ("H", in_line(s7a, 0.78)), ("E", s7b), ("H", in_line(s7b, 0.78))], [],
         [(-2.8, 7.0), (3.4, 7.0), (0.4, 9.0)]),
        ("Three enemies, two bullets: one path must take two of them.", 2, True,
         [("E", (-2.6, 7.0)), ("E", (-0.6, 11.5)), ("E", (2.8, 8.5))], [], [(-1.6, 9.4), (1.2, 10.2)]),
        ("Two gunners: one behind a wall, one behind a hostage.", 3, True,
         [("G", (-2.4, 10.5)), ("G", s9), ("H", in_line(s9, 0.8))], [(-2.4, 8.8, 2.2, 0)],
         [(-1.2, 6.5), (3.4, 8.0)]),
        ("A boss behind a hostage: every hit goes round.", 3, True,
         [("B", s10), ("H", in_line(s10, 0.72))], [], [(-1.8, 8.0), (2.4, 8.0)]),
        ("A boss and two guards, three bullets: take two at a time.", 3, True,
         [("B", (0.2, 12.3)), ("E", (-2.6, 7.5)), ("E", (2.7, 8.2))], [], [(-1.2, 10.0), (1.6, 10.5)]),
        ("Four enemies, two hostages: thread between them.", 3, True,
         [("E", s12a), ("H", in_line(s12a, 0.8)), ("E", s12b), ("H", in_line(s12b, 0.8)),
          ("E", (-3.0, 6.0)), ("E", (3.2, 5.2))], [], [(-2.0, 4.0), (0.6, 7.0), (3.0, 12.5)]),
        ("Gunners behind walls, and an enemy behind a hostage.", 3, True,
         [("G", (-2.7, 9.5)), ("G", (2.8, 9.0)), ("E", s13), ("H", in_line(s13, 0.75))],
         [(-2.7, 7.8, 2.0, 0), (2.8, 7.3, 2.0, 0)], [(-1.4, 6.0), (2.0, 11.5)]),
        ("A boss behind a hostage, and a gunner: three bullets.", 3, True,
         [("B", s14), ("H", in_line(s14, 0.75)), ("G", (2.8, 10.0)), ("H", (-2.8, 7.0))],
         [(2.8, 8.3, 2.0, 0)], [(1.4, 7.5), (-1.8, 11.0)]),
        ("The whole street: a boss, gunners, enemies and hostages.", 4, True,
         [("B", s15a), ("H", in_line(s15a, 0.78)), ("G", s15b), ("H", in_line(s15b, 0.8)),
          ("G", (3.0, 9.5)), ("E", (-1.2, 6.5)), ("E", (1.8, 6.0))],
         [(3.0, 7.8, 2.0, 0)], [(-0.4, 9.0), (2.2, 12.0), (-2.0, 13.5)]),
    ]


def rooftop_levels():
    r3 = (1.9, 11.5)
    r4 = (0.5, 12.4)
    r8 = (0.4, 12.5)
    r10 = (-0.4, 12.3)
    r11 = (2.6, 12.5)
    r12a, r12b = (-2.4, 11.0), (2.4, 11.5)
    r13a = (-1.6, 12.4)
    r14 = (1.8, 12.4)
    r15a, r15b = (-0.8, 12.4), (2.6, 12.0)
    r2 = (-0.8, 5.5)
    return [
        ("Up on the roofs: two enemies, a hostage behind them.", 3, False,
         [("E", (-2.4, 8.0)), ("E", (2.2, 9.5)), ("H", (0.2, 12.4))], [], [(-1.0, 5.0), (1.4, 5.8)]),
        ("Three in a row along the parapet: one straight path.", 2, False,
         [("E", r2), ("E", beyond(r2, 3.6)), ("E", beyond(r2, 7.2))], [], [(-0.2, 3.4), (-1.6, 8.8)]),
        ("A hostage in the line of one of two enemies.", 3, True,
         [("E", r3), ("H", in_line(r3, 0.8)), ("E", (-2.6, 7.0))], [], [(3.2, 7.0), (-1.2, 5.0)]),
        ("Two gunners behind walls, an enemy behind a hostage.", 3, True,
         [("G", (-2.6, 9.0)), ("G", (2.7, 10.0)), ("E", r4), ("H", in_line(r4, 0.76))],
         [(-2.6, 7.3, 2.0, 0), (2.7, 8.3, 2.0, 0)], [(-0.9, 7.0), (1.9, 12.0)]),
        ("A boss and a guard, a hostage to the side.", 4, False,
         [("B", (-1.2, 12.0)), ("E", (2.5, 7.5)), ("H", (1.2, 10.5))], [], [(-0.6, 7.0), (2.6, 11.0)]),
        ("Two bosses, three bullets: cross them twice in one path.", 3, True,
         [("B", (-2.0, 10.5)), ("B", (2.2, 12.0))], [], [(-0.8, 6.0), (1.2, 8.0)]),
        ("Four enemies, two bullets: long paths through two each.", 2, True,
         [("E", (-2.8, 6.5)), ("E", (-1.4, 12.0)), ("E", (1.8, 10.5)), ("E", (3.0, 5.8))], [],
         [(0.2, 11.5), (-2.2, 9.0), (2.6, 8.0)]),
        ("Enemies round a hostage: the far one hides behind it.", 3, True,
         [("E", (-2.7, 9.5)), ("E", (2.8, 9.0)), ("E", r8), ("H", in_line(r8, 0.72))], [],
         [(-1.5, 11.5), (2.0, 11.8)]),
        ("Three gunners, two walls and a hostage in front of the third.", 3, True,
         [("G", (-2.8, 8.5)), ("G", (2.9, 9.5)), ("G", (0.0, 12.5)), ("H", in_line((0.0, 12.5), 0.78))],
         [(-2.8, 6.8, 2.0, 0), (2.9, 7.8, 2.0, 0)], [(-1.6, 10.5), (1.6, 11.0)]),
        ("A boss behind a hostage, a gunner beside it.", 3, True,
         [("B", r10), ("H", in_line(r10, 0.74)), ("G", (2.9, 8.0))], [(2.9, 6.3, 2.0, 0)],
         [(-2.0, 9.0), (1.8, 10.5)]),
        ("Five enemies, three bullets, a hostage in one line.", 3, True,
         [("E", (-2.8, 6.0)), ("E", (-2.0, 11.5)), ("E", (0.2, 9.0)), ("E", r11), ("H", in_line(r11, 0.8)),
          ("E", (3.2, 6.5))], [], [(-1.0, 12.5), (3.4, 9.5), (-1.2, 4.5)]),
        ("Two guards, each behind a hostage, and a boss.", 3, True,
         [("E", r12a), ("H", in_line(r12a, 0.78)), ("E", r12b), ("H", in_line(r12b, 0.78)), ("B", (0.3, 12.4))],
         [], [(0.3, 11.0), (-3.2, 8.0), (3.4, 8.5)]),
        ("Two bosses, one behind a hostage.", 4, True,
         [("B", r13a), ("H", in_line(r13a, 0.76)), ("B", (2.6, 10.0))], [], [(0.6, 9.0), (-2.8, 7.5)]),
        ("A boss behind a hostage, two gunners behind walls.", 4, True,
         [("B", r14), ("H", in_line(r14, 0.76)), ("G", (-2.8, 9.0)), ("G", (-1.0, 12.2))],
         [(-2.8, 7.3, 2.0, 0)], [(-1.8, 6.0), (2.8, 8.5), (0.4, 13.6)]),
        ("The last roof: two bosses, a gunner, two enemies, two hostages.", 4, True,
         [("B", r15a), ("H", in_line(r15a, 0.76)), ("B", (3.0, 8.0)), ("G", r15b), ("H", in_line(r15b, 0.78)),
          ("E", (-2.8, 7.0)), ("E", (-3.0, 12.5))], [(3.0, 10.3, 1.6, 0)],
         [(-1.8, 9.5), (1.0, 12.8), (2.0, 6.0)]),
    ]


CATEGORIES = [
    # file prefix, scene name prefix, look
    ("street", "Street", "street", street_levels),
    ("rooftops", "Rooftops", "rooftops", rooftop_levels),
]


def category_levels():
    """Each category level: its file, scene name, comment, LevelStage fields and pieces."""
    levels = []
    for prefix, scene_prefix, look, make in CATEGORIES:
        for number, (teaches, bullets, curve, cast, walls, coins) in enumerate(make(), 1):
            stage = dict(LOOKS[look]["stage"], m_bullets=bullets, m_teachesCurve=curve)
            levels.append((f"{prefix}_{number:02d}.json", f"{scene_prefix}{number:02d}",
                           f"{scene_prefix} {number}: {teaches}", stage, level_pieces(look, cast, walls, coins)))
    return levels

# The slow motion at the last kill (see core/feel/last_kill_slow_motion.h).
SLOW_MOTION = {"m_slowGameSpeed": 0.25, "m_easeInSeconds": 0.1, "m_holdSeconds": 0.35, "m_easeOutSeconds": 0.4}


def enemy_count(pieces):
    return sum(1 for p in pieces if any(c["type"] == "PlacedTemplate" and c["fields"]["template"] in ENEMIES
                                        for c in p.get("components", [])))


def template_path(file):
    return f"templates/levels/{file}"


def stage_components(stage):
    return [{"type": "LevelStage", "fields": stage}] if stage else []


def level_template(scene_name, comment, pieces, stage=None):
    root = {"name": scene_name}
    if stage:
        root["components"] = stage_components(stage)
    root["children"] = pieces
    return {"comment": comment + " Generated by tools/make_levels.py.", "object": root}


def rig_with(overlay_objects):
    rig = copy.deepcopy(json.loads(RIG.read_text())["objects"])
    canvas = next(o for o in rig if o["name"] == "Canvas")
    canvas["children"] += overlay_objects
    return rig, canvas


def scene(file, comment, has_referee, pieces, stage=None):
    objects, _ = rig_with(overlay(enemy_count(pieces), has_referee))
    if has_referee:
        objects.append({"name": "Referee", "id": "referee", "components": [
            {"type": "LevelStateObserver", "fields": {"m_observeWhenFirstActive": True}},
            {"type": "LastKillSlowMotion", "fields": SLOW_MOTION}]})
    # The pieces are written out here as in the level's template (both come from LEVELS), so
    # the objects keep their paths below "Level" for the scripts, the tests and the solver.
    level = {"name": "Level"}
    if stage:
        level["components"] = stage_components(stage)
    level["children"] = copy.deepcopy(pieces)
    objects.append(level)
    return {"comment": comment + f" The same pieces as {template_path(file)}. Generated by"
                                 " tools/make_levels.py from tools/levels/rig.json.",
            "objects": objects}


def game_scene():
    """The agent comes first, so the level and its referee are up before the overlay starts
    and the counter reads the level's number of enemies from its first frame."""
    rig, canvas = rig_with(overlay(0, True, with_end_panel=False))
    canvas["children"].append({"name": "Game Screen", "components": [
        rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
        {"type": "PlacedTemplate", "fields": {"template": GAME_SCREEN}}]})
    agent = {"name": "Game Agent", "components": [
        {"type": "GameAgent", "fields": {"levelRoot": "#levelRoot", "observer": "#referee"}}]}
    referee = {"name": "Referee", "id": "referee", "components": [
        {"type": "LevelStateObserver"}, {"type": "LastKillSlowMotion", "fields": SLOW_MOTION}]}
    level_root = {"name": "Level Root", "id": "levelRoot"}
    return {"comment": "The game scene: the rig once; the GameAgent creates the hub's current level from the"
                       " settings' level templates under Level Root and starts the referee. The game screen"
                       " ends a level. Generated by tools/make_levels.py from tools/levels/rig.json.",
            "objects": [agent] + rig + [referee, level_root]}


def level_order():
    """The categories' levels in the order the settings list them. The scenes of LEVELS are
    practice and test scenes, playable by name: NEXT never leads to one."""
    return {"comment": "The level scenes in play order: level 1 first. Generated by tools/make_levels.py.",
            "record": "LevelOrder", "fields": {"m_scenes": [level[1] for level in category_levels()]}}


def main():
    files = {name: scene(name, *level[1:]) for name, level in LEVELS.items()}
    templates = {name: level_template(level[0], level[1], level[3]) for name, level in LEVELS.items()}
    for file, scene_name, comment, stage, pieces in category_levels():
        files[file] = scene(file, comment, True, pieces, stage)
        templates[file] = level_template(scene_name, comment, pieces, stage)
    files["order.json"] = level_order()
    status = write_or_check(OUT, files, "tools/make_levels.py")
    status |= write_or_check(TEMPLATES, templates, "tools/make_levels.py")
    status |= write_or_check(SCENES, {"game.json": game_scene()}, "tools/make_levels.py")
    return status


if __name__ == "__main__":
    sys.exit(main())
