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


# The slow motion at the last kill (see core/feel/last_kill_slow_motion.h).
SLOW_MOTION = {"m_slowGameSpeed": 0.25, "m_easeInSeconds": 0.1, "m_holdSeconds": 0.35, "m_easeOutSeconds": 0.4}


def enemy_count(pieces):
    return sum(1 for p in pieces if any(c["type"] == "PlacedTemplate" and c["fields"]["template"] in ENEMIES
                                        for c in p["components"]))


def template_path(file):
    return f"templates/levels/{file}"


def level_template(scene_name, comment, pieces):
    return {"comment": comment + " Generated by tools/make_levels.py.",
            "object": {"name": scene_name, "children": pieces}}


def rig_with(overlay_objects):
    rig = copy.deepcopy(json.loads(RIG.read_text())["objects"])
    canvas = next(o for o in rig if o["name"] == "Canvas")
    canvas["children"] += overlay_objects
    return rig, canvas


def scene(file, comment, has_referee, pieces):
    objects, _ = rig_with(overlay(enemy_count(pieces), has_referee))
    if has_referee:
        objects.append({"name": "Referee", "id": "referee", "components": [
            {"type": "LevelStateObserver", "fields": {"m_observeWhenFirstActive": True}},
            {"type": "LastKillSlowMotion", "fields": SLOW_MOTION}]})
    # The pieces are written out here as in the level's template (both come from LEVELS), so
    # the objects keep their paths below "Level" for the scripts, the tests and the solver.
    objects.append({"name": "Level", "children": copy.deepcopy(pieces)})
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
    """Only scenes with a referee are levels: one without can never be won, so a player who
    reached it by NEXT could never leave it. The practice scene stays playable by name."""
    return {"comment": "The level scenes in play order: level 1 first. Generated by tools/make_levels.py.",
            "record": "LevelOrder", "fields": {"m_scenes": [level[0] for level in LEVELS.values() if level[2]]}}


def main():
    files = {name: scene(name, *level[1:]) for name, level in LEVELS.items()}
    files["order.json"] = level_order()
    templates = {name: level_template(level[0], level[1], level[3]) for name, level in LEVELS.items()}
    status = write_or_check(OUT, files, "tools/make_levels.py")
    status |= write_or_check(TEMPLATES, templates, "tools/make_levels.py")
    status |= write_or_check(SCENES, {"game.json": game_scene()}, "tools/make_levels.py")
    return status


if __name__ == "__main__":
    sys.exit(main())
