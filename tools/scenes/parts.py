"""Parts that the street's traps and the roof repeat: a food item eaten in passing, a coin, a climbing pole.

Each is a prefab whose root is the part itself, so that an instance builds the very objects that the part's
code writes in place; an instance overrides what differs from the prefab's authored part (its look, its
size). The prefabs are written from the same code (write()).
"""
import os

from .writer import File, overrides_between

FOOD = "prefabs/street/parts/food.json"
COIN = "prefabs/street/parts/coin.json"
POLE = "prefabs/street/parts/pole.json"


def food_parts(f, name="Burger", size=1, material="mustard", amplitude=0.3):
    # Grows (size 1) or shrinks (-1) the player who runs into it; its look turns and bobs.
    look = f.new_id()
    fid = f.new_id()
    f.obj(name, oid=fid, children=[look],
          comps=[{"type": "SphereCollider", "isTrigger": True, "radius": 0.8},
                 {"type": "Food", "id": fid + 10000},
                 {"type": "Collectable", "times": 1, "display": look, "clip": "sounds/coin.wav",
                  "onCollect": [{"target": fid + 10000, "component": "Food", "method": "ChangeSize",
                                 "args": [size]}]}])
    f.objects.append({"id": look, "name": name + " Look", "_child": True,
                      "transform": {"position": [0, 0, 0], "scale": [0.7, 0.5, 0.7]},
                      "components": [{"type": "MeshFilter", "primitive": "sphere", "id": f.new_id()},
                                     {"type": "MeshRenderer", "material": "materials/" + material + ".json",
                                      "id": f.new_id()},
                                     {"type": "Rotator", "space": 0, "eulers": [0, 120, 0], "id": f.new_id()},
                                     {"type": "Floater", "speed": 2, "amplitude": amplitude, "id": f.new_id()}]})


def coin_parts(f):
    # One coin to the score; its look spins.
    look = f.new_id()
    cid = f.new_id()
    f.obj("Coin", oid=cid, children=[look],
          comps=[{"type": "SphereCollider", "isTrigger": True, "radius": 0.7},
                 {"type": "ScoreController", "id": cid + 10000},
                 {"type": "Collectable", "times": 1, "display": look, "clip": "sounds/coin.wav",
                  "onCollect": [{"target": cid + 10000, "component": "ScoreController", "method": "AddCoins",
                                 "args": [1]}]}])
    f.objects.append({"id": look, "name": "Coin Look", "_child": True,
                      "transform": {"position": [0, 0, 0], "rotation": [90, 0, 0], "scale": [0.9, 0.12, 0.9]},
                      "components": [{"type": "MeshFilter", "primitive": "cylinder", "id": f.new_id()},
                                     {"type": "MeshRenderer", "material": "materials/coin.json", "id": f.new_id()},
                                     {"type": "Rotator", "space": 0, "eulers": [0, 180, 0], "id": f.new_id()}]})


def pole_parts(f, height=8.0):
    # A pole standing on the ground, height high, to jump onto and climb.
    look = f.new_id()
    f.obj("Pole", children=[look],
          comps=[{"type": "CapsuleCollider", "center": [0, height / 2, 0], "radius": 0.3, "height": height},
                 {"type": "Pole"}])
    f.objects.append({"id": look, "name": "Pole Look", "_child": True,
                      "transform": {"position": [0, height / 2, 0], "scale": [0.6, height / 2, 0.6]},
                      "components": [{"type": "MeshFilter", "primitive": "cylinder", "id": f.new_id()},
                                     {"type": "MeshRenderer", "material": "materials/mustard.json",
                                      "id": f.new_id()}]})


PREFABS = {FOOD: food_parts, COIN: coin_parts, POLE: pole_parts}


def drone_lights(f):
    """The lamps of a police drone, children of its moving object (the ids, for its "children"): a red and a
    blue lamp at the front and the back of its body, flashing in turn, which read from behind on a dark roof or
    a bright road, and a faint red beam down to the ground under it, the space it strikes in. Nothing here
    collides."""
    ids = []
    for side in (-1, 1):
        for x, colour, phase in ((-0.3, "red", 0.0), (0.3, "blue", 0.5)):
            oid = f.new_id()
            f.objects.append({"id": oid, "name": "Drone Lamp", "_child": True,
                              "transform": {"position": [x, 0.06, side * 0.5], "scale": [0.26, 0.26, 0.26]},
                              "components": [{"type": "MeshFilter", "primitive": "sphere", "id": f.new_id()},
                                             {"type": "MeshRenderer", "castShadows": False,
                                              "material": "materials/drone_lamp_" + colour + ".json",
                                              "id": f.new_id()},
                                             {"type": "BlinkingLamp", "period": 0.6, "phase": phase,
                                              "dark": "materials/drone_lamp_dark.json", "id": f.new_id()}]})
            ids.append(oid)
    beam = f.new_id()
    f.objects.append({"id": beam, "name": "Drone Beam", "_child": True,
                      "transform": {"position": [0, -0.65, 0], "scale": [1.4, 0.65, 1.4]},
                      "components": [{"type": "MeshFilter", "primitive": "cone", "id": f.new_id()},
                                     {"type": "MeshRenderer", "castShadows": False, "receiveShadows": False,
                                      "material": "materials/drone_beam.json", "id": f.new_id()}]})
    ids.append(beam)
    return ids


def part_file(path, **look):
    f = File()
    PREFABS[path](f, **look)
    return f


def instance(f, name, pos, path, /, **look):
    """The part of the prefab at 'path' at pos in f, named 'name', with what 'look' changes overridden."""
    oid = f.new_id()
    return f.obj(name, pos, prefab=path, oid=oid,
                 overrides=overrides_between(part_file(path), part_file(path, **look), root=oid))


def food(f, name, pos, size, material, amplitude=0.3):
    return instance(f, name, pos, FOOD, name=name, size=size, material=material, amplitude=amplitude)


def coin(f, pos):
    return instance(f, "Coin", pos, COIN)


def pole(f, pos, height):
    return instance(f, "Pole", pos, POLE, height=height)


def write(assets):
    for path in PREFABS:
        part_file(path).write(os.path.join(assets, path))


# The follow camera's easing in the levels: a soft follow, the horizon held through a jump (a full jump rises
# about 3.8 units), a lead of up to two units in the running direction, and scenery that comes between the
# camera and the player's head: close behind the player (the roadworks board it crawls out from under, an
# awning over it) it fades, further off (a house corner) it pulls the camera in front of it.
CAMERA_FOLLOW = {"followTime": 0.12, "airHeightHold": 4.5, "heightEaseTime": 0.3,
                 "lookAheadTime": 0.3, "lookAheadDistance": 2.0, "lookAheadEaseTime": 0.6,
                 "occlusionRadius": 0.35, "occlusionInTime": 0.06, "occlusionOutTime": 0.5,
                 "occlusionFadeDistance": 4.0, "occlusionFadeAlpha": 0.3}


def follow_camera(field_of_view, offset):
    return dict({"type": "PlayerCamera", "fieldOfView": field_of_view, "offset": offset}, **CAMERA_FOLLOW)
