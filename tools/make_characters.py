#!/usr/bin/env python3
"""Writes the character templates of content/templates/characters from one description.

Every character is the same 11-limb humanoid: a pelvis with the spine and head above it, arms
under the spine, legs under the pelvis. Each limb carries a capsule collider, a rigid body
(kinematic while the character lives) and, but the pelvis, a joint to its parent limb; a
child "Mesh" draws it. The root carries the character's component, its ragdoll, animator
and audio source. Run it after changing this file; `--check` compares instead of writing.
"""
import json
import pathlib
import sys

from generated_json import write_or_check

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "content" / "templates" / "characters"

# name, parent, pivot (standing), capsule centre (limb frame), radius, height, axis, mass,
# joint kind, joint axis, limits (cone: swing1, swing2, twist; hinge: lower, upper)
LIMBS = [
    ("Pelvis", None, (0, 1.0, 0), (0, 0, 0), 0.15, 0.46, "X", 10, None, None, ()),
    ("Spine", "Pelvis", (0, 1.1, 0), (0, 0.25, 0), 0.17, 0.52, "Y", 12, "cone", (0, 1, 0), (25, 35, 20)),
    ("Head", "Spine", (0, 1.62, 0), (0, 0.15, 0), 0.15, 0.3, "Y", 5, "cone", (0, 1, 0), (40, 40, 45)),
    ("UpperArmL", "Spine", (-0.2, 1.5, 0), (-0.17, 0, 0), 0.065, 0.34, "X", 2.5, "cone", (-1, 0, 0), (70, 70, 45)),
    ("ForearmL", "UpperArmL", (-0.54, 1.5, 0), (-0.16, 0, 0), 0.055, 0.32, "X", 1.5, "hinge", (0, 1, 0), (-10, 140)),
    ("UpperArmR", "Spine", (0.2, 1.5, 0), (0.17, 0, 0), 0.065, 0.34, "X", 2.5, "cone", (1, 0, 0), (70, 70, 45)),
    ("ForearmR", "UpperArmR", (0.54, 1.5, 0), (0.16, 0, 0), 0.055, 0.32, "X", 1.5, "hinge", (0, -1, 0), (-10, 140)),
    ("ThighL", "Pelvis", (-0.11, 0.92, 0), (0, -0.22, 0), 0.085, 0.44, "Y", 7, "cone", (0, -1, 0), (30, 80, 20)),
    ("ShinL", "ThighL", (-0.11, 0.46, 0), (0, -0.21, 0), 0.07, 0.42, "Y", 4, "hinge", (1, 0, 0), (-10, 140)),
    ("ThighR", "Pelvis", (0.11, 0.92, 0), (0, -0.22, 0), 0.085, 0.44, "Y", 7, "cone", (0, -1, 0), (30, 80, 20)),
    ("ShinR", "ThighR", (0.11, 0.46, 0), (0, -0.21, 0), 0.07, 0.42, "Y", 4, "hinge", (1, 0, 0), (-10, 140)),
]

SKIN = "#ffcf9e"


def paths():
    """Each limb's path below the character root, e.g. "Pelvis/Spine/UpperArmL"."""
    by_name = {limb[0]: limb for limb in LIMBS}
    out = {}
    for name, parent, *_ in LIMBS:
        chain = [name]
        while by_name[chain[-1]][1]:
            chain.append(by_name[chain[-1]][1])
        out[name] = "/".join(reversed(chain))
    return out


def colour_of(limb, look):
    if limb == "Head":
        return SKIN
    if limb.startswith("Forearm"):
        return look.get("hands", SKIN)
    if limb in ("Pelvis",) or limb.startswith("Thigh") or limb.startswith("Shin"):
        return look["legs"]
    return look["shirt"]


def limb_object(index, look, children):
    name, parent, pivot, centre, radius, height, axis, mass, joint, joint_axis, limits = LIMBS[index]
    parent_pivot = (0, 0, 0) if parent is None else next(l[2] for l in LIMBS if l[0] == parent)
    local = [round(pivot[i] - parent_pivot[i], 4) for i in range(3)]
    components = [
        {"type": "CapsuleCollider", "fields": {"center": list(centre), "radius": radius,
                                               "height": height, "axis": axis}},
        {"type": "RigidBody", "fields": {"mass": mass, "isKinematic": True,
                                         "linearDamping": 0.05, "angularDamping": 0.85}},
    ]
    if joint == "cone":
        components.append({"type": "ConeTwistJoint", "fields": {
            "connectedBody": "#" + parent, "axis": list(joint_axis),
            "swingLimit1": limits[0], "swingLimit2": limits[1], "twistLimit": limits[2]}})
    elif joint == "hinge":
        components.append({"type": "HingeJoint", "fields": {
            "connectedBody": "#" + parent, "axis": list(joint_axis),
            "lowerLimit": limits[0], "upperLimit": limits[1]}})
    if name == "Head":
        mesh = {"name": "Mesh", "position": list(centre), "scale": [0.34, 0.34, 0.34],
                "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere", "color": SKIN}}]}
    else:
        mesh = {"name": "Mesh", "position": list(centre), "scale": [radius * 2, height / 2, radius * 2],
                "components": [{"type": "MeshRenderer", "fields": {"mesh": "Capsule",
                                                                   "color": colour_of(name, look)}}]}
        if axis == "X":
            mesh["rotation"] = [0, 0, 90]
    return {"name": name, "id": name, "position": local, "components": components,
            "children": [mesh] + children}


def skeleton(look, extras):
    """The limb tree; `extras` maps a limb name to more children for it."""
    kids = {limb[0]: [] for limb in LIMBS}
    built = {}
    for index in reversed(range(len(LIMBS))):
        name = LIMBS[index][0]
        node = limb_object(index, look, [built[child] for child in reversed(kids[name])] + extras.get(name, []))
        built[name] = node
        parent = LIMBS[index][1]
        if parent:
            kids[parent].append(name)
    return built["Pelvis"]


def key(time, x=0.0, y=0.0, z=0.0):
    return {"time": time, "rotation": [x, y, z]}


def track(limb, *keys):
    return {"path": paths()[limb], "keys": list(keys)}


# Local rotations in Euler degrees (applied Z, then X, then Y) of the posed limbs.
ARMS_DOWN = [track("UpperArmL", key(0, z=72), key(1.0, z=76), key(2.0, z=72)),
             track("UpperArmR", key(0, z=-72), key(1.0, z=-76), key(2.0, z=-72)),
             track("ForearmL", key(0, y=-12)), track("ForearmR", key(0, y=12)),
             track("Spine", key(0, x=0), key(1.0, x=2), key(2.0, x=0))]
HANDS_UP = [track("UpperArmL", key(0, z=-70), key(0.6, z=-78), key(1.2, z=-70)),
            track("UpperArmR", key(0, z=70), key(0.6, z=78), key(1.2, z=70)),
            track("ForearmL", key(0, z=-35)), track("ForearmR", key(0, z=35)),
            track("Spine", key(0, x=0), key(0.6, x=-3), key(1.2, x=0))]
AIMING = [track("UpperArmL", key(0, z=72), key(1.0, z=75), key(2.0, z=72)),
          track("ForearmL", key(0, y=-12)),
          track("UpperArmR", key(0, y=-85), key(1.0, y=-88), key(2.0, y=-85)),
          track("ForearmR", key(0, y=0)),
          track("Spine", key(0, x=0), key(1.0, x=2), key(2.0, x=0))]
HIT = [track("Spine", key(0, x=-24, y=8)),
       track("Head", key(0, x=-18)),
       track("UpperArmL", key(0, z=20, x=-30)), track("UpperArmR", key(0, z=-20, x=-30)),
       track("ForearmL", key(0, y=-60)), track("ForearmR", key(0, y=60))]


def hit_feedback(look):
    """A hit flashes the body white and throws a few bits of the shirt; a fatal one pushes
    the body along the bullet so it drops at once (see core/feel/hit_feedback.h)."""
    return {"type": "HitFeedback", "fields": {
        "m_fatalPushSpeed": 4.5, "m_hitLimbPushSpeed": 3.0, "m_pushLift": 0.15,
        "m_flashColor": [1.0, 1.0, 1.0, 1.0], "m_flashSeconds": 0.15,
        "m_debrisCount": 7, "m_debrisColor": look["shirt"], "m_debrisSpeed": 3.5,
        "m_debrisSeconds": 0.55, "m_debrisSize": 0.09}}


def health_pips(count, height):
    """The boss's health over its head: one pip per hit it takes, on a dark bar; pips empty
    as it is hit and the row goes with its death (see core/feel/health_pips.h)."""
    spacing = 0.3
    pips = [{"name": f"Pip {k + 1}", "position": [round((k - (count - 1) / 2) * spacing, 3), 0, 0],
             "scale": [0.22, 0.22, 0.22],
             "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere", "color": "#ff4550",
                                                                 "lit": False, "castShadow": False}}]}
            for k in range(count)]
    bar = {"name": "Bar", "position": [0, 0, -0.08], "rotation": [0, 0, 90],
           "scale": [0.3, count * spacing / 2 + 0.05, 0.1],
           "components": [{"type": "MeshRenderer", "fields": {"mesh": "Capsule", "color": "#2a2238",
                                                              "lit": False, "castShadow": False}}]}
    return {"name": "Health", "position": [0, height, 0],
            "components": [{"type": "HealthPips", "fields": {
                "m_fullColor": "#ff4550", "m_emptyColor": "#5a5068", "m_popScale": 1.6, "m_popSeconds": 0.25}}],
            "children": pips + [bar]}


def character(name, kind, look, fields, clips, base, blends=(), extras=None, scale=1.0, root_children=()):
    root = {
        "name": name,
        "scale": [scale, scale, scale],
        "components": [
            {"type": kind, "fields": dict(fields, m_deathSound="sounds/death.wav")},
            {"type": "Ragdoll"},
            {"type": "Animator", "fields": {
                "clips": clips, "baseClip": base,
                "blends": [{"clip": c, "weightFloat": w} for c, w in blends]}},
            {"type": "AudioSource", "fields": {"mixer": "audio/mixer.json", "outputGroup": "SFX"}},
            hit_feedback(look),
        ],
        "children": [skeleton(look, extras or {})] + list(root_children),
    }
    return {"comment": f"{name}: generated by tools/make_characters.py; edit that, not this file.",
            "object": root}


def clip(name, tracks, duration=2.0):
    return {"name": name, "duration": duration, "loop": True, "tracks": tracks}


GUN = {
    "name": "Gun", "id": "gun", "position": [0.26, 1.36, 0.42],
    "components": [
        {"type": "Gun", "fields": {"m_shootingAcceleration": 9, "m_shootSound": "sounds/shot.wav",
                                   "m_startTransformOfShooting": "#muzzle"}},
        {"type": "GunMagazine", "fields": {"m_size": 3}},
        {"type": "AudioSource", "fields": {"mixer": "audio/mixer.json", "outputGroup": "SFX"}},
    ],
    "children": [
        {"name": "Barrel", "position": [0, 0, 0.12], "scale": [0.1, 0.12, 0.42],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "color": "#2b2d33"}}]},
        {"name": "Muzzle", "id": "muzzle", "position": [0, 0, 0.4]},
    ],
}

# The hostage's "spare me" halo rides on the head (0.83 above its pivot, at 2.45 standing), so
# it follows the body when the body moves or falls as a ragdoll.
HALO = {"name": "Spare Me", "position": [0, 0.83, 0], "scale": [0.42, 0.02, 0.42],
        "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "color": "#6be675",
                                                            "lit": False, "castShadow": False}}]}

CHARACTERS = {
    "enemy.json": character("Enemy", "Enemy", {"shirt": "#e0483e", "legs": "#3a3f4b"},
                            {"m_maxHealth": 1}, [clip("Idle", ARMS_DOWN)], "Idle"),
    "hostage.json": character("Hostage", "Hostage", {"shirt": "#ffffff", "legs": "#4f9dde"},
                              {"m_maxHealth": 1}, [clip("HandsUp", HANDS_UP, 1.2)], "HandsUp",
                              extras={"Head": [HALO]}),
    "boss.json": character("Boss", "Boss", {"shirt": "#7b4bd6", "legs": "#2c2540", "hands": "#7b4bd6"},
                           {"m_maxHealth": 3, "m_timeOfHalfShakingOfAnimationBlendValue": 0.12,
                            "m_timeOfDefending": 0.35},
                           [clip("Idle", ARMS_DOWN), clip("Hit", HIT, 1.0)], "Idle",
                           blends=[("Hit", "HitAnimationBlend")], scale=1.4,
                           root_children=[health_pips(3, 2.05)]),
    "shooting_enemy.json": character("Shooting Enemy", "ShootingEnemy", {"shirt": "#f28a1d", "legs": "#3a3f4b"},
                                     {"m_maxHealth": 1, "m_aimingSpeedInAngles": 120, "m_gun": "#gun",
                                      "m_bulletToUseForShooting": "templates/bullets/enemy_bullet.json",
                                      "m_shootingInterval": 1.4},
                                     [clip("Aim", AIMING)], "Aim", root_children=[GUN]),
}


def main():
    return write_or_check(OUT, CHARACTERS, "tools/make_characters.py")


if __name__ == "__main__":
    sys.exit(main())
