"""The roof level (assets/scenes/roof.json).

The roof level is laid out by hand, piece by piece below, not by the level builder (its LevelManger is of the
Roof type and leaves the scene as it stands). It shares the street's level UI (ui.py) and its climbing pole
(parts.py).
Run python3 -m tools.scenes again after changing the level (see __init__.py).
"""
import os

from . import parts, ui
from .writer import File

TOP = 10.0   # the first rooftops' height above the street
HIGH = 13.0  # the last two, reached by the pole


def gap_edge(f, name, z, top, half, out):
    """The edge of a roof at a gap, z its line and 'out' the way over it (-1 toward -z, 1 toward +z): a lip of
    warning stripes along the roof's end between the parapets, yellow on dark, and a yellow band down the
    face below it, seen from across the gap. Looks only: nothing here collides."""
    width = 2 * half - 0.6
    f.box(name + " Edge Lip", (0, top + 0.05, z - out * 0.25), (width, 0.06, 0.5), "metal_dark", shadows=False)
    stripes = 7
    step = width / stripes
    for k in range(0, stripes, 2):
        x = -width / 2 + step * (k + 0.5)
        f.box(name + " Edge Stripe", (x, top + 0.085, z - out * 0.25), (step, 0.02, 0.5), "hazard_edge",
              shadows=False)
    f.box(name + " Edge Band", (0, top - 0.2, z + out * 0.02), (2 * half, 0.4, 0.04), "hazard_edge", shadows=False)


def roof(f, name, z0, z1, top, colour, half=5.0, walls=(), gaps=()):
    """A building whose flat roof spans x -half..half and z0..z1 at height top, down to the street; 'walls'
    names the ends ("back", "front") closed by a wall higher than a double jump, 'gaps' those at a gap to
    the next roof, which get a warning edge."""
    cz = (z0 + z1) / 2
    f.obj(name, (0, top / 2, cz), scale=(2 * half, top, z1 - z0),
          comps=[{"type": "BoxCollider"}, {"type": "MeshFilter", "primitive": "cube"},
                 {"type": "MeshRenderer", "material": "materials/" + colour + ".json"}])
    f.box(name + " Roof", (0, top + 0.02, cz), (2 * half - 0.3, 0.04, z1 - z0 - 0.3), "roof", shadows=False)
    # A knee-high parapet along both long sides: nobody walks off sideways by accident.
    for side in (-1, 1):
        f.box(name + " Parapet", (side * (half - 0.15), top + 0.35, cz), (0.3, 0.7, z1 - z0), "trim", solid=True)
    for end in walls:
        z = z0 + 0.3 if end == "back" else z1 - 0.3
        f.box(name + " End Wall", (0, top + 2.5, z), (2 * half, 5.0, 0.6), "brick", solid=True)
    for end in gaps:
        gap_edge(f, name, z0 if end == "back" else z1, top, half, -1 if end == "back" else 1)
    # Windows down the front faces.
    floors = int(top // 3)
    for fl in range(floors):
        y = 1.8 + fl * 3.0
        for side in (-1, 1):
            for k in range(max(1, int((z1 - z0) // 3))):
                z = z0 + 1.5 + k * 3.0
                if z < z1 - 0.8:
                    f.box("Window", (side * (half + 0.05), y, z), (0.1, 1.4, 1.0), "glass", shadows=False)


def chimney(f, x, z, top, h=1.6):
    f.box("Chimney", (x, top + h / 2, z), (0.8, h, 0.8), "brick", solid=True)
    f.box("Chimney Cap", (x, top + h + 0.05, z), (1.0, 0.1, 1.0), "stone")


def vent(f, x, z, top):
    f.box("Air Vent", (x, top + 0.45, z), (1.4, 0.9, 1.0), "metal_dark", solid=True)
    f.box("Vent Fan", (x, top + 0.91, z), (1.0, 0.02, 0.7), "trim", shadows=False)


def drone(f, z, top, speed, start=0.0):
    """A police drone flying to and fro across a roof at head height."""
    y = top + 1.3
    path = f.obj("Drone Path", (0, y, z), comps=[{"type": "Spline", "points": [[-4.2, 0, 0], [4.2, 0, 0]]}])
    body, rotor, volume = f.new_id(), f.new_id(), f.new_id()
    d = f.new_id()
    lights = parts.drone_lights(f)
    f.obj("Drone", (-4.2, y, z), oid=d, children=[body, rotor, volume] + lights,
          comps=[{"type": "SplineFollower", "spline": path["id"], "speed": speed, "pingPong": True,
                  "startDistance": start, "faceAlongPath": False}])
    f.objects.append({"id": body, "name": "Drone Body", "_child": True,
                      "transform": {"position": [0, 0, 0], "scale": [1.1, 0.3, 1.1]},
                      "components": [{"type": "MeshFilter", "primitive": "sphere", "id": f.new_id()},
                                     {"type": "MeshRenderer", "material": "materials/metal_dark.json", "id": f.new_id()}]})
    f.objects.append({"id": rotor, "name": "Drone Rotor", "_child": True,
                      "transform": {"position": [0, 0.22, 0], "scale": [1.5, 0.04, 0.18]},
                      "components": [{"type": "MeshFilter", "primitive": "cube", "id": f.new_id()},
                                     {"type": "MeshRenderer", "material": "materials/vision_alert.json", "id": f.new_id()},
                                     {"type": "Rotator", "space": 1, "eulers": [0, 720, 0], "id": f.new_id()}]})
    f.objects.append({"id": volume, "name": "Drone Volume", "_child": True, "transform": {"position": [0, 0, 0]},
                      "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1.4, 1.4, 1.4], "id": f.new_id()},
                                     {"type": "EnemyDrone", "Drone": d, "id": f.new_id()}]})


def level():
    f = File()
    f.obj("Render Settings", comps=[{"type": "RenderSettings", "skyTopColor": [0.18, 0.22, 0.5],
                                      "skyHorizonColor": [0.98, 0.66, 0.44], "groundColor": [0.3, 0.28, 0.32],
                                      "sunSize": 1.6, "ambientSkyColor": [0.5, 0.46, 0.6],
                                      "ambientGroundColor": [0.36, 0.3, 0.28], "ambientIntensity": 1.0,
                                      "fog": True, "fogColor": [0.92, 0.66, 0.52], "fogStart": 40, "fogEnd": 150}])
    f.obj("Sun", (0, 40, 0), rot=(28, -30, 0), comps=[{"type": "Light", "color": [1.0, 0.82, 0.62], "intensity": 1.1,
                                                    "shadows": True, "shadowStrength": 0.75, "shadowDistance": 60}])
    player_id = f.new_id()
    f.obj("Level", comps=[{"type": "LevelManger", "gameType": 1, "FirstPoint": 0, "DistencePoints": 10,
                           "Player": player_id, "PlayerPostion": [0, TOP + 1.02, 0], "TrapElement": []}])
    f.obj("Ads", comps=[{"type": "EasyAds"}, {"type": "FPS60"}])

    # The street far below, with the roofs of the lower houses round about.
    f.box("Street Below", (0, -0.05, 25), (80, 0.1, 160), "asphalt")
    f.obj("Street Floor", (0, -0.5, 25), comps=[{"type": "BoxCollider", "size": [80, 1, 160]}])
    # The run: rooftops one after another toward +z, each gap a running jump; the pole lifts the player onto
    # the two higher roofs at the end, where the goal stands.
    roof(f, "Start Roof", -10.0, 8.0, TOP, "terracotta", walls=("back",), gaps=("front",))
    roof(f, "Drone Roof", 10.5, 26.0, TOP, "cream", gaps=("back", "front"))
    roof(f, "High Roof", 30.0, 42.0, HIGH, "lilac", gaps=("back", "front"))
    roof(f, "Goal Roof", 44.5, 58.0, HIGH, "teal", walls=("front",), gaps=("back",))
    chimney(f, -3.2, -6.0, TOP)
    chimney(f, 3.4, 3.5, TOP)
    vent(f, -3.0, 24.0, TOP)
    chimney(f, 3.3, 33.0, HIGH)
    vent(f, -3.0, 39.5, HIGH)
    chimney(f, -3.3, 55.5, HIGH)
    # Lower houses beside and behind, so the roofs stand in a town.
    shades = ["brick", "stone", "mustard", "cream", "terracotta", "lilac", "teal"]
    k = 0
    for side in (-1, 1):
        z = -16.0
        while z < 70.0:
            h = 5.0 + (k * 37 % 5)
            w = 7.0 + (k * 13 % 4)
            f.box("Town House", (side * 11.5, h / 2, z + w / 2), (6.0, h, w - 0.4), shades[k % len(shades)])
            f.box("Town Roof", (side * 11.5, h + 0.2, z + w / 2), (6.2, 0.4, w - 0.2), "roof")
            z += w
            k += 1
    # Beyond the last roof: a taller block closes the view.
    f.box("Tower", (0, 14.0, 66.0), (14.0, 28.0, 6.0), "stone")

    # Two drones fly across the second roof; a third waits on the goal roof. Pass when they have flown aside.
    drone(f, 15.0, TOP, 3.0)
    drone(f, 21.0, TOP, 3.0, start=4.2)
    drone(f, 50.0, HIGH, 2.5)
    # The pole in the gap before the high roof: jump onto it, climb above the roof, turn round it and leap off.
    parts.pole(f, (0.0, 0, 28.0), HIGH + 2.5)

    # The goal on the last roof.
    goal_z = 54.0
    goal = f.obj("Goal", (0, HIGH + 2.0, goal_z),
          comps=[{"type": "BoxCollider", "isTrigger": True, "size": [10, 4, 1]}, {"type": "Win"}])
    for x in (-3.6, 3.6):
        f.box("Goal Post", (x, HIGH + 2.2, goal_z), (0.3, 4.4, 0.3), "trim", primitive="cylinder")
    f.box("Goal Banner", (0, HIGH + 4.3, goal_z), (7.6, 0.8, 0.15), "gold")
    # Below the roofs: a fall ends in a respawn at the start.
    f.obj("Fall Out", (0, 3.0, 25), comps=[{"type": "BoxCollider", "isTrigger": True, "size": [22, 4, 120]},
                                          {"type": "Hazard", "damage": 99}])

    f.obj("Player", (0, TOP + 1.02, 0), prefab="prefabs/street/player.json", oid=player_id)
    f.obj("Main Camera", (0, TOP + 7.0, -11), rot=(22, 0, 0), tag="MainCamera",
          comps=[{"type": "Camera", "fieldOfView": 55}, parts.follow_camera(55, [0, 6.0, -11.0])])
    f.obj("Game", comps=[{"type": "Score", "initialLives": 3, "maxLives": 99, "maxCoins": 999},
                         {"type": "ScoreController"}, {"type": "Respawner", "fadeDelay": 1}])
    ui.instance(f, "Over the rooftops to the goal! Jump the gaps, climb the pole "
                "and leap off it; dodge the police drones.", goal=goal["id"])
    return f


def write(assets):
    level().write(os.path.join(assets, "scenes", "roof.json"))
