"""The street level (assets/scenes/street.json), its house fronts and its trap prefabs (assets/prefabs/street/).

The street is authored from code because it is long and regular: a road with pavements and kerbs between two
rows of house fronts, closed at both ends. The level builder lays the traps out on it when the level starts.
Run python3 -m tools.scenes again after changing the street (see __init__.py).
"""
import itertools
import math
import os
import random

from . import characters, parts, ui
from .writer import File, overrides_between, prefab

# The track: slot 0 at FIRST_POINT, then one SPACING further toward -z per slot (up to 10 slots); the player
# starts one spacing beyond the last slot and runs toward +z. The goal stands past slot 0.
FIRST_POINT = 0.0
SPACING = 10.0
MAX_SLOTS = 10
START_Z = FIRST_POINT - SPACING * MAX_SLOTS  # the furthest start, one spacing beyond slot 9
GOAL_Z = FIRST_POINT + 9.0
END_Z = FIRST_POINT + 15.0   # the fence that closes the street past the goal
BACK_Z = START_Z - 15.0      # the wall behind the furthest start, behind its follow camera too
ROAD_HALF = 4.5              # asphalt from -4.5 to 4.5
STREET_HALF = 7.0            # pavements to 7; the house fronts stand there
KERB = 0.15                  # pavement height above the road (below the player's step)


# ---- trap prefabs -------------------------------------------------------------------------------------------
# Each stands at its slot (local origin on the road's centre line at the slot's z) and spans the street.
# Every one can be passed by a player who reads it: jump, crawl, steer round, or take the spring or the lift.

def markers(f, **places):
    """The places the trap's plan (assets/data/plans/street/) names, as empty objects: a name and a position,
    nothing the game reads. Called last in a trap, so that the trap's own objects keep their ids."""
    for name, pos in places.items():
        f.obj(name.replace("_", " "), pos)


def cones(f):
    # A row of cones across the street, a hurting strip under them: jump it.
    f.obj("Hurt", (0, 0.4, 0), comps=[{"type": "BoxCollider", "isTrigger": True, "size": [2 * STREET_HALF, 0.8, 0.8]},
                                      {"type": "Hazard", "damage": 1}])
    for i in range(11):
        x = -6.25 + i * 1.25
        f.obj("Cone", (x, 0, 0), prefab="prefabs/showcase/traffic_cone.json", scale=(1.3, 1.6, 1.3))
    f.box("Tape", (0, 0.62, 0), (2 * STREET_HALF - 0.6, 0.06, 0.03), "awning_red", shadows=False)
    markers(f, Jump_Point=(0, 0, -2.6))


def low_board(f):
    # A roadworks board across the street with a crawl space under it: crouch and crawl (a perfect jump also
    # clears it).
    f.box("Board", (0, 2.3, 0), (2 * STREET_HALF, 2.0, 0.3), "mustard", solid=True)
    for y in (1.55, 3.05):
        f.box("Stripe", (0, y, -0.17), (2 * STREET_HALF, 0.18, 0.04), "metal_dark", shadows=False)
    for x in (-6.7, 6.7):
        f.box("Leg", (x, 0.65, 0), (0.25, 1.3, 0.25), "metal_dark", solid=True)
    f.box("Lamp", (0, 3.45, 0), (0.35, 0.25, 0.35), "lamp_glow")
    markers(f, Crawl_Space=(0, 0, 0))


def spring_trench(f):
    # An open trench across the street (it hurts), a spring pad before it that throws the player over; a
    # running jump from the edge clears it too.
    f.obj("Trench Hurt", (0, 0.0, 0.25), comps=[{"type": "BoxCollider", "isTrigger": True, "size": [2 * STREET_HALF, 0.12, 4.5]},
                                             {"type": "Hazard", "damage": 1}])
    f.box("Trench", (0, 0.005, 0.25), (2 * STREET_HALF - 0.1, 0.02, 4.5), "metal_dark", shadows=False)
    for z in (-2.0, 2.5):
        f.box("Edge", (0, 0.02, z), (2 * STREET_HALF - 0.1, 0.04, 0.15), "cone_orange", shadows=False)
    f.obj("Spring", (0, 0.125, -3.4), scale=(8.0, 0.25, 1.4),
          comps=[{"type": "BoxCollider"}, {"type": "MeshFilter", "primitive": "cube"},
                 {"type": "MeshRenderer", "material": "materials/car_red.json"}, {"type": "AudioSource"},
                 {"type": "Spring", "force": 25, "clip": "sounds/spring.wav"}])
    f.box("Spring Base", (0, 0.05, -3.4), (8.4, 0.1, 1.6), "metal_dark")
    markers(f, Exit=(0, 0, 4))


def leaning_wall(f):
    # A brick wall leaning back over the road from the left house front: steer round it on the right.
    f.box("Wall", (-3.0, 1.9, 0), (8.0, 3.8, 0.6), "brick", solid=True, rot=(-12, 0, 0))
    f.box("Coping", (-3.0, 3.75, -0.4), (8.2, 0.2, 0.8), "stone", rot=(-12, 0, 0))
    f.box("Prop", (-3.0, 1.2, 1.2), (0.3, 2.6, 0.3), "wood", rot=(-35, 0, 0))
    markers(f, Lane=(4, 0, 0))


def food(size, material, stand_material, name, lane):
    def build(f):
        # A food cart in the middle of the road; its food on both sides, eaten in passing (the plan passes
        # through the food at x = lane).
        f.box("Cart", (0, 0.75, 0), (2.6, 1.3, 1.6), stand_material, solid=True)
        f.box("Canopy", (0, 2.3, 0), (3.2, 0.12, 2.0), "awning_" + ("red" if size > 0 else "green"))
        for x in (-1.4, 1.4):
            f.box("Pole", (x, 1.6, 0.8), (0.08, 1.4, 0.08), "metal_dark")
        for x in (-4.2, 4.2):
            parts.food(f, name, (x, 1.0, 0), size, material)
        markers(f, Lane=(lane, 0, 0))
    return build


def lift_canal(f):
    # A canal across the street (it hurts), too wide for a running jump; a raft shuttles over it and waits at
    # each bank.
    # The hurting water is a little narrower than the canal: stepping from the bank onto a waiting raft is safe.
    f.obj("Canal Hurt", (0, 0.0, 0), comps=[{"type": "BoxCollider", "isTrigger": True, "size": [2 * STREET_HALF, 0.1, 6.6]},
                                        {"type": "Hazard", "damage": 1}])
    f.box("Canal", (0, 0.005, 0), (2 * STREET_HALF - 0.1, 0.02, 7.0), "water", shadows=False)
    for z in (-3.55, 3.55):
        f.box("Bank", (0, 0.03, z), (2 * STREET_HALF - 0.1, 0.06, 0.2), "stone", shadows=False)
    a = f.obj("Raft Stop South", (0, 0.05, -2.0))
    b = f.obj("Raft Stop North", (0, 0.05, 2.0))
    f.obj("Raft", (0, 0.05, -2.0), scale=(6.0, 0.3, 3.0),
          comps=[{"type": "BoxCollider"}, {"type": "MeshFilter", "primitive": "cube"},
                 {"type": "MeshRenderer", "material": "materials/wood.json"},
                 {"type": "WaypointManager", "mode": 1, "waitTime": 1.0, "waypoints": [a["id"], b["id"]]},
                 {"type": "MovingPlatform", "speed": 3}])
    # The raft's stops are places of the plan too: it waits at each bank for the raft to come to its stop.
    markers(f, Lane=(0, 0, 0), Wait_Spot_South=(0, 0, -5.2), Wait_Spot_North=(0, 0, -1.8))


def spikes(f):
    # A spike strip across the street: jump it.
    f.obj("Hurt", (0, 0.25, 0), comps=[{"type": "BoxCollider", "isTrigger": True, "size": [2 * STREET_HALF, 0.5, 2.4]},
                                       {"type": "Hazard", "damage": 1}])
    f.box("Strip", (0, 0.04, 0), (2 * STREET_HALF - 0.1, 0.08, 2.4), "metal_dark")
    for i in range(14):
        for j in range(3):
            f.box("Spike", (-6.5 + i * 1.0, 0.3, -0.8 + j * 0.8), (0.3, 0.45, 0.3), "trim", primitive="cone")
    markers(f, Exit=(0, 0, 4), Jump_Point=(0, 0, -3.0))


def barrier(f):
    # Concrete road barriers across the street: jump over.
    f.box("Barrier", (0, 0.55, 0), (2 * STREET_HALF, 1.1, 0.7), "stone", solid=True)
    f.box("Barrier Top", (0, 1.12, 0), (2 * STREET_HALF, 0.06, 0.3), "trim")
    for i in range(7):
        f.box("Stripe", (-6.0 + i * 2.0, 0.6, -0.36), (0.9, 0.3, 0.03), "cone_orange", shadows=False)
    markers(f, Jump_Point=(0, 0, -2.2))


def bonus_coins(f):
    # The bonus row: a spring under an arc of coins.
    f.obj("Spring", (0, 0.125, -3.0), scale=(3.0, 0.25, 1.4),
          comps=[{"type": "BoxCollider"}, {"type": "MeshFilter", "primitive": "cube"},
                 {"type": "MeshRenderer", "material": "materials/car_blue.json"}, {"type": "AudioSource"},
                 {"type": "Spring", "force": 18, "clip": "sounds/spring.wav"}])
    f.box("Spring Base", (0, 0.05, -3.0), (3.4, 0.1, 1.6), "metal_dark")
    for k in range(5):
        z = -1.5 + k * 1.5
        y = 1.2 + 3.2 * (1 - ((k - 2) / 2.5) ** 2)
        parts.coin(f, (0, y, z))
    markers(f, Exit=(0, 0, 4))


# The cars that may stand in the police car's slot, one of them shown (RandomCarPath picks it as the level
# starts): name, paint, and whether it carries a taxi's roof sign. They are looks only, all of one size; the
# slot's one solid block is what the player and the robot meet, whichever car shows.
PARKED_CARS = [("Red Car", "car_red", False), ("Blue Car", "car_blue", False), ("Taxi", "mustard", True)]
# The cars' objects and components are numbered from here, apart from the rest of the prefab, so that the set
# can grow or change without renumbering the robot and its cone.
CAR_IDS = 1000


def parked_car(f, ids, name, paint, sign, active):
    # The showcase's car in another paint: lengthwise along the road, nothing solid.
    parts = [("Body", "cube", (0, 0.72, 0), None, (4.2, 0.8, 1.8), paint, True),
             ("Cabin", "cube", (-0.2, 1.4, 0), None, (2.3, 0.62, 1.62), paint, True),
             ("Windows", "cube", (-0.2, 1.42, 0), None, (2.36, 0.46, 1.66), "glass", True),
             ("Bumper", "cube", (2.12, 0.5, 0), None, (0.08, 0.2, 1.7), "trim", True),
             ("BumperRear", "cube", (-2.12, 0.5, 0), None, (0.08, 0.2, 1.7), "trim", True)]
    for x in (-1.35, 1.35):
        for z in (-0.9, 0.9):
            parts.append(("Wheel", "cylinder", (x, 0.38, z), (90, 0, 0), (0.76, 0.14, 0.76), "tyre", True))
    for z in (-0.6, 0.6):
        parts.append(("Headlight", "sphere", (2.1, 0.8, z), None, (0.1, 0.2, 0.3), "lamp_glow", False))
    if sign:
        parts.append(("Taxi Sign", "cube", (-0.2, 1.83, 0), None, (0.5, 0.22, 0.9), "lamp_glow", False))
    car = next(ids)
    part_ids = [next(ids) for _ in parts]
    f.obj(name, (0, 0, 0), rot=(0, 90, 0), children=part_ids, active=active, oid=car)["_child"] = True
    for oid, (part, primitive, pos, rot, scale, material, shadows) in zip(part_ids, parts):
        t = {"position": list(pos)}
        if rot:
            t["rotation"] = list(rot)
        t["scale"] = list(scale)
        mesh = {"type": "MeshFilter", "primitive": primitive, "id": next(ids)}
        renderer = {"type": "MeshRenderer", "material": "materials/" + material + ".json", "id": next(ids)}
        if not shadows:
            renderer["castShadows"] = False
        f.objects.append({"id": oid, "name": part, "_child": True, "transform": t,
                          "components": [mesh, renderer]})
    return car


def parked_cars(f):
    ids = itertools.count(CAR_IDS)
    group = f.obj("Parked Cars", (0, 0, 0))
    cars = [parked_car(f, ids, name, paint, sign, active=i == 0)
            for i, (name, paint, sign) in enumerate(PARKED_CARS)]
    group["children"] = cars
    group["components"] = [{"type": "RandomCarPath", "id": next(ids), "Cars": cars}]


# The engine's cone primitive: its tip at y = 1, a base of radius 0.5 at y = -1, drawn up close with this many
# facets round y.
CONE_SEGMENTS = 20
# The vision cones lie along their object's z, the tip toward -z (at the robot).
VISION_CONE_ROTATION = [-90, 0, 0]
# How far the robot's vision cone reaches ahead of its middle (its tip): it sweeps the car's own stretch of
# road and stays clear of where the slot before it leaves the player, whichever way the robot turns.
VISION_REACH = 3.5


def rotate(euler, v):
    """v turned by Euler angles in degrees as the engine applies them: z, then x, then y."""
    x, y, z = v
    for axis, degrees in ((2, euler[2]), (0, euler[0]), (1, euler[1])):
        c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
        if axis == 0:
            y, z = c * y - s * z, s * y + c * z
        elif axis == 1:
            z, x = c * z - s * x, s * z + c * x
        else:
            x, y = c * x - s * y, s * x + c * y
    return x, y, z


def cone_points(rotation, scale):
    """The corners of the cone primitive as a child object with this rotation and scale draws it, in its
    parent's frame: the points of a hull that is exactly the drawn cone."""
    corners = [(0.0, 1.0, 0.0)]
    for i in range(CONE_SEGMENTS):
        a = 2 * math.pi * i / CONE_SEGMENTS
        corners.append((0.5 * math.cos(a), -1.0, 0.5 * math.sin(a)))
    return [[round(c, 4) + 0.0 for c in rotate(rotation, (p[0] * scale[0], p[1] * scale[1], p[2] * scale[2]))]
            for p in corners]


def police_car(f):
    # A car parked on the crown of the road and a police robot walking round it, its vision cone ahead of it.
    # Pass on the side the robot is not on: the cone only sweeps a lane while the robot turns the car's ends.
    # The walk keeps close round the car, so that its cone reaches little beyond the slot's own stretch.
    parked_cars(f)
    f.obj("Parked Car Block", (0, 0.8, 0), comps=[{"type": "BoxCollider", "size": [1.8, 1.6, 4.3]}])
    path = f.obj("Patrol", (0, 1.0, 0), comps=[{"type": "Spline", "closed": True,
                                                "points": [[-2.3, 0, -3.0], [2.3, 0, -3.0], [2.3, 0, 3.0],
                                                           [-2.3, 0, 3.0]]}])
    police = f.new_id()
    model, vision, cone_a, cone_b = f.new_id(), f.new_id(), f.new_id(), f.new_id()
    f.obj("Police", (-2.3, 1.0, -3.0), oid=police, children=[model, vision],
          comps=[{"type": "CapsuleCollider", "enabled": False, "radius": 0.4, "height": 2},
                 {"type": "Animator", "controller": "animation/Robot.json"},
                 {"type": "EnemyRobot", "agent": police, "anim": police, "jumpAttackDistance": 1.2,
                  "runspeed": 7.0},
                 {"type": "NavMeshAgent", "enabled": False, "baseOffset": 1, "speed": 3.5, "acceleration": 20,
                  "angularSpeed": 360},
                 {"type": "SplineFollower", "spline": path["id"], "speed": 1.6, "faceAlongPath": True}])
    # The robot's figure, its feet on the ground (the police object stands at its capsule's middle), posed
    # from the police object's animator.
    pose = f.new_id()
    f.objects.append({"id": model, "name": "Police Model", "_child": True,
                      "children": characters.figure(f, characters.ROBOT),
                      "transform": {"position": [0, -1, 0]},
                      "components": [{"type": "RobotPose", "id": pose}]})
    # The cone looks ahead along the robot's walk, its tip at the robot; its trigger is the outer cone itself
    # (the hull of the drawn mesh's corners), so the player is seen exactly where the cone is drawn.
    half = VISION_REACH / 2
    cones = ((cone_a, "Vision Cone", [2.0, half, 0.9]), (cone_b, "Vision Cone Inner", [1.0, half * 0.92, 0.45]))
    f.objects.append({"id": vision, "name": "Vision", "_child": True, "children": [cone_a, cone_b],
                      "transform": {"position": [0, -0.5, half]},
                      "components": [{"type": "ConvexHullCollider", "isTrigger": True,
                                      "points": cone_points(VISION_CONE_ROTATION, cones[0][2]), "id": f.new_id()},
                                     {"type": "detector", "Cone_material": "materials/vision_calm.json",
                                      "Cone_Alert": "materials/vision_alert.json", "cone": cone_a,
                                      "cone1": cone_b, "Police": police, "Alarm": "sounds/alarm.wav",
                                      "id": f.new_id()}]})
    for oid, name, scale in cones:
        f.objects.append({"id": oid, "name": name, "_child": True,
                          "transform": {"position": [0, 0, 0], "rotation": VISION_CONE_ROTATION, "scale": scale},
                          "components": [{"type": "MeshFilter", "primitive": "cone", "id": f.new_id()},
                                         {"type": "MeshRenderer", "castShadows": False, "id": f.new_id()}]})
    # Wait short of the car until the robot walks the left side past the car's near end, then pass right.
    markers(f, Wait_Spot=(0, 0, -7.5), Clear_Line=(-2.0, 0, -1.0), Lane=(5.6, 0, 0))


def drones(f):
    # Two police drones flying to and fro across the road at head height, side by side: wait until they have
    # flown to one side and run past on the other.
    for z in (-1.6, 1.6):
        path = f.obj("Drone Path", (0, 1.3, z), comps=[{"type": "Spline", "points": [[-5.8, 0, 0], [5.8, 0, 0]]}])
        drone = f.new_id()
        body, rotor, volume = f.new_id(), f.new_id(), f.new_id()
        lights = parts.drone_lights(f)
        f.obj("Drone", (-5.8, 1.3, z), oid=drone, children=[body, rotor, volume] + lights,
              comps=[{"type": "SplineFollower", "spline": path["id"], "speed": 4.0, "pingPong": True,
                      "faceAlongPath": False}])
        f.objects.append({"id": body, "name": "Drone Body", "_child": True,
                          "transform": {"position": [0, 0, 0], "scale": [1.1, 0.3, 1.1]},
                          "components": [{"type": "MeshFilter", "primitive": "sphere", "id": f.new_id()},
                                         {"type": "MeshRenderer", "material": "materials/metal_dark.json",
                                          "id": f.new_id()}]})
        f.objects.append({"id": rotor, "name": "Drone Rotor", "_child": True,
                          "transform": {"position": [0, 0.22, 0], "scale": [1.5, 0.04, 0.18]},
                          "components": [{"type": "MeshFilter", "primitive": "cube", "id": f.new_id()},
                                         {"type": "MeshRenderer", "material": "materials/vision_alert.json",
                                          "id": f.new_id()},
                                         {"type": "Rotator", "space": 1, "eulers": [0, 720, 0], "id": f.new_id()}]})
        f.objects.append({"id": volume, "name": "Drone Volume", "_child": True, "transform": {"position": [0, 0, 0]},
                          "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1.4, 1.4, 1.4],
                                          "id": f.new_id()},
                                         {"type": "EnemyDrone", "Drone": drone, "id": f.new_id()}]})
    # Wait short of them until they have flown to the left, then pass on the right.
    markers(f, Wait_Spot=(0, 0, -7), Clear_Line=(-3.0, 0, 0), Lane=(5.6, 0, 0))


def patrol_enemy(f):
    # A street thug walking to and fro across the road; he follows a player who comes within reach and hurts
    # on contact. Pass while he walks the far side, or stomp him. He keeps to his beat: he spots a player
    # only close by (his own stats), so that one waiting at the next trap is left alone.
    # His beat ends short of the right pavement, the way past him (and a player waiting there for the next
    # trap stays out of his reach).
    a = f.obj("Patrol West", (-5.0, 1.0, 0))
    b = f.obj("Patrol East", (2.0, 1.0, 0))
    enemy, look = f.new_id(), f.new_id()
    states = [f.new_id() for _ in range(3)]
    sm = f.new_id()
    anim = f.new_id()
    f.obj("Enemy", (-5.0, 1.02, 0), oid=enemy, children=[look],
          comps=[{"type": "CharacterController", "height": 2, "radius": 0.5, "stepOffset": 0.3, "slopeLimit": 45,
                  "skinWidth": 0.08, "minMoveDistance": 0.001},
                 {"type": "EnemyStateManager", "id": sm, "m_states": states},
                 {"type": "WaypointEnemyState", "id": states[0]}, {"type": "FollowEnemyState", "id": states[1]},
                 {"type": "IdleEnemyState", "id": states[2]},
                 {"type": "EnemyStatsManager", "stats": ["data/EnemyStatsStreet.json"]},
                 {"type": "Health", "initial": 1, "max": 1, "coolDown": 0.5},
                 {"type": "WaypointManager", "mode": 1, "waitTime": 1.0, "waypoints": [a["id"], b["id"]]},
                 {"type": "Enemy",
                  "OnPlayerSpotted": [{"target": sm, "component": "EnemyStateManager", "method": "Change", "args": [1]}],
                  "OnPlayerScaped": [{"target": sm, "component": "EnemyStateManager", "method": "Change", "args": [0]}],
                  "OnDie": [{"target": sm, "component": "EnemyStateManager", "method": "Change", "args": [2]}]},
                 {"type": "EnemyAnimator", "animator": anim}])
    ids = characters.figure(f, characters.THUG)
    f.objects.append({"id": look, "name": "Enemy Model", "_child": True, "children": ids,
                      "transform": {"position": [0, -1, 0]},
                      "components": [{"type": "Animator", "controller": "animation/Enemy.json", "id": anim},
                                     {"type": "EnemyPose", "id": f.new_id()}]})
    markers(f, Wait_Spot=(0, 0, -7), Clear_Line=(-3.5, 0, 0), Lane=(5.6, 0, 0))


def updraft_wall(f):
    # A scaffold wall across the street, higher than a double jump; in the middle a fan blows an updraft up its
    # face that carries the player over (a burger floats in the draft, eaten on the way up).
    f.box("Scaffold Wall", (0, 2.9, 1.0), (2 * STREET_HALF, 5.8, 0.6), "terracotta", solid=True)
    f.box("Scaffold Coping", (0, 5.85, 1.0), (2 * STREET_HALF, 0.1, 0.8), "stone")
    for x in (-5.0, 5.0):
        f.box("Scaffold Stripe", (x, 2.9, 0.68), (1.2, 5.8, 0.04), "cone_orange", shadows=False)
    f.obj("Updraft", (0, 4.0, -0.6), comps=[{"type": "BoxCollider", "isTrigger": True, "size": [3.0, 8.0, 2.6]},
                                            {"type": "ForceField", "force": 75}])
    f.box("Fan", (0, 0.1, -0.6), (3.0, 0.2, 2.6), "metal_dark")
    f.box("Fan Grille", (0, 0.21, -0.6), (2.6, 0.02, 2.2), "water", shadows=False)
    for z in (-1.9, 0.7):
        f.box("Draft Post", (-1.6, 3.6, z), (0.1, 7.2, 0.1), "trim", primitive="cylinder")
        f.box("Draft Post", (1.6, 3.6, z), (0.1, 7.2, 0.1), "trim", primitive="cylinder")
    parts.food(f, "Burger", (0, 3.0, -0.6), 1, "mustard", amplitude=0.6)
    markers(f, Exit=(0, 0, 4), Wall_Line=(0, 0, 1.0))


def pole_wall(f):
    # A brick wall across the street, higher than a double jump, with a lamp pole standing before it: jump onto
    # the pole, climb above the wall, circle round to the wall's side and leap off over it.
    f.box("High Wall", (0, 3.1, 1.0), (2 * STREET_HALF, 6.2, 0.6), "brick", solid=True)
    f.box("High Wall Coping", (0, 6.25, 1.0), (2 * STREET_HALF + 0.2, 0.1, 0.8), "stone")
    parts.pole(f, (0, 0, -0.6), 8.0)
    f.box("Pole Lamp", (0, 8.1, -0.6), (0.7, 0.25, 0.7), "lamp_glow")
    markers(f, Exit=(0, 0, 4), Climb_Point=(0, 0, -3.8), Leap_Height=(0, 7.0, -0.6), Wall_Line=(0, 0, 1.0))


def flooded_road(f):
    # A burst main has flooded the road between two flood walls across the street, too deep to wade: jump
    # the near wall, swim across, and jump out of the water over the far wall (a swimmer's jump clears it).
    # The water fills the walls' inside up to a little below their tops, so that it looks held by them.
    f.obj("Flood Water", (0, WATER_TOP / 2, 0), scale=(2 * STREET_HALF, WATER_TOP, WATER_LENGTH),
          comps=[{"type": "BoxCollider", "isTrigger": True},
                 {"type": "Water", "enterClip": "sounds/splash_in.wav", "exitClip": "sounds/splash_out.wav"},
                 {"type": "MeshFilter", "primitive": "cube"},
                 {"type": "MeshRenderer", "material": "materials/water.json", "castShadows": False}])
    for z in (-(WATER_LENGTH + 0.5) / 2, (WATER_LENGTH + 0.5) / 2):
        f.box("Flood Wall", (0, FLOOD_WALL / 2, z), (2 * STREET_HALF, FLOOD_WALL, 0.5), "stone", solid=True)
        f.box("Flood Wall Coping", (0, FLOOD_WALL + 0.04, z), (2 * STREET_HALF + 0.1, 0.08, 0.65), "trim")
        for i in range(7):
            f.box("Flood Stripe", (-6.0 + i * 2.0, FLOOD_WALL - 0.35, z - 0.26), (0.9, 0.25, 0.03), "cone_orange",
                  shadows=False)
    for x in (-5.5, 5.5):
        f.box("Warning Post", (x, FLOOD_WALL + 0.6, -(WATER_LENGTH + 0.5) / 2), (0.1, 1.2, 0.1), "metal_dark",
              primitive="cylinder")
        f.box("Warning Sign", (x, FLOOD_WALL + 1.2, -(WATER_LENGTH + 0.5) / 2 - 0.06), (1.0, 0.6, 0.05), "awning_blue",
              shadows=False)
    markers(f, Exit=(0, 0, 4), Jump_Point=(0, 0, -5.5), Swim_Out=(0, 0, 1.5), Wall_Line=(0, 0, (WATER_LENGTH + 0.5) / 2))


# The flooded road's water: deeper than the player stands (so it swims, not wades), its walls a little higher.
WATER_TOP = 1.7
WATER_LENGTH = 5.5
FLOOD_WALL = 1.9


# Rows in table order; row 10 is the bonus row (every slot of a bonus level). The police, drone, thug,
# updraft, pole and water rows come after it.
TRAPS = [
    ("cones", cones, (0, 0, 0), (0, 0, 0), 2),
    ("low_board", low_board, (0, 0, 0), (0, 0, 0), 2),
    ("spring_trench", spring_trench, (0, 0, 0), (0, 0, 0), 2),
    ("leaning_wall", leaning_wall, (0, 0, 0), (0, 0, 0), 2),
    ("leaning_wall", None, (0, 0, 0), (0, 180, 0), 2),  # the same wall from the right house front
    ("burger_cart", food(1, "mustard", "wood", "Burger", 4.2), (0, 0, 0), (0, 0, 0), 2),
    ("pepper_cart", food(-1, "car_red", "teal", "Pepper", -4.2), (0, 0, 0), (0, 0, 0), 2),
    ("raft_canal", lift_canal, (0, 0, 0), (0, 0, 0), 2),
    ("spikes", spikes, (0, 0, 0), (0, 0, 0), 2),
    ("barrier", barrier, (0, 0, 0), (0, 0, 0), 2),
    ("bonus_coins", bonus_coins, (0, 0, 0), (0, 0, 0), 0),
    ("police_car", police_car, (0, 0, 1.0), (0, 0, 0), 2),  # a unit on: its cone clear of the slot before
    ("drones", drones, (0, 0, 0), (0, 0, 0), 2),
    ("patrol_enemy", patrol_enemy, (0, 0, 0), (0, 0, 0), 2),
    ("updraft_wall", updraft_wall, (0, 0, 0), (0, 0, 0), 2),
    ("pole_wall", pole_wall, (0, 0, 0), (0, 0, 0), 2),
    ("flooded_road", flooded_road, (0, 0, 0), (0, 0, 0), 2),
]


# ---- the street ---------------------------------------------------------------------------------------------

HOUSE_COLOURS = ["cream", "lilac", "terracotta", "teal", "mustard", "brick", "stone", "cream", "lilac", "terracotta"]
AWNINGS = ["awning_red", "awning_blue", "awning_green"]
HOUSE_WIDTHS = [7.0, 8.0, 9.0, 10.0]


# A house front is a prefab for each side of the street, its root where the front meets the pavement at the
# house's near end (x = side * STREET_HALF, z = its start), authored at HOUSE_DEFAULT's size, colour and
# awning; a house of another size, colour or awning overrides what differs. Each floor above the shop is an
# instance of a row of windows for the house's width, a child of the house's instance at the floor's height.
HOUSE_DEPTH = 6.0
HOUSE_DEFAULT = {"width": 9.0, "height": 10.0, "colour": HOUSE_COLOURS[0], "awning": AWNINGS[0]}
SIDES = {-1: "left", 1: "right"}


def house_front_path(side):
    return "prefabs/street/houses/front_" + SIDES[side] + ".json"


def house_windows_path(side, width):
    return "prefabs/street/houses/windows_%s_%d.json" % (SIDES[side], width)


def house_front(f, side, width, height, colour, awning):
    """The front of a house on one side (-1 left, +1 right), width long and height high, from its root on."""
    cx = side * HOUSE_DEPTH / 2
    cz = width / 2
    out = -side  # toward the street
    f.obj("House", (cx, height / 2, cz), scale=(HOUSE_DEPTH, height, width),
          comps=[{"type": "BoxCollider"}, {"type": "MeshFilter", "primitive": "cube"},
                 {"type": "MeshRenderer", "material": "materials/" + colour + ".json"}])
    f.box("Cornice", (cx + out * 0.1, height + 0.1, cz), (HOUSE_DEPTH + 0.4, 0.2, width + 0.1), "trim")
    f.box("Roof", (cx, height + 0.45, cz), (HOUSE_DEPTH - 0.4, 0.5, width - 0.3), "roof")
    f.box("Plinth", (out * 0.04, 0.45, cz), (0.1, 0.9, width), "trim")
    # Shop on the ground floor, windows above.
    f.box("Door", (out * 0.05, 1.25, 0.9), (0.1, 2.5, 1.1), "door", shadows=False)
    f.box("Shop Window", (out * 0.05, 1.6, cz + 0.6), (0.1, 1.7, width - 3.2), "glass", shadows=False)
    f.box("Awning", (out * 0.7, 2.9, cz + 0.6), (1.5, 0.08, width - 2.8), awning, rot=(0, 0, side * -18))


def house_windows(f, side, width):
    """A floor's row of windows with their sills across a front of this width, from the row's root on."""
    out = -side
    cols = max(1, int(width // 2.4))
    for c in range(cols):
        z = (c + 0.5) * width / cols
        f.box("Window", (out * 0.05, 0, z), (0.1, 1.5, 1.0), "glass", shadows=False)
        f.box("Sill", (out * 0.12, -0.85, z), (0.24, 0.12, 1.3), "trim")


def house_front_prefab(side, **look):
    return prefab("House Front", lambda f: house_front(f, side, **dict(HOUSE_DEFAULT, **look)))


def house(f, side, z0, width, height, colour, awning):
    """A house front along the street on one side (-1 left, +1 right), from z0 to z0 + width: an instance of
    the side's front, with its floors' rows of windows."""
    look = {"width": width, "height": height, "colour": colour, "awning": awning}
    floors = int((height - 3.2) // 2.8)
    front = f.new_id()
    rows = [f.new_id() for _ in range(floors)]
    f.obj("House Front", (side * STREET_HALF, 0, z0), prefab=house_front_path(side), oid=front, children=rows,
          overrides=overrides_between(house_front_prefab(side), house_front_prefab(side, **look)))
    for fl, row in enumerate(rows):
        f.obj("House Windows", (0, 4.4 + fl * 2.8, 0), prefab=house_windows_path(side, width), oid=row)


def street():
    rng = random.Random(12)
    f = File()
    f.obj("Render Settings", comps=[{"type": "RenderSettings", "skyTopColor": [0.26, 0.5, 0.88],
                                      "skyHorizonColor": [0.82, 0.89, 0.96], "groundColor": [0.5, 0.54, 0.48],
                                      "sunSize": 1.2, "ambientSkyColor": [0.48, 0.55, 0.66],
                                      "ambientGroundColor": [0.38, 0.34, 0.3], "ambientIntensity": 1.0,
                                      "fog": True, "fogColor": [0.82, 0.89, 0.96], "fogStart": 45, "fogEnd": 140}])
    f.obj("Sun", (0, 30, 0), rot=(42, 35, 0), comps=[{"type": "Light", "color": [1.0, 0.95, 0.86], "intensity": 1.05,
                                                    "shadows": True, "shadowStrength": 0.8, "shadowDistance": 60}])
    # The level comes first: its builder moves the player before the player takes its start as respawn.
    level_id = f.new_id()
    player_id = f.new_id()
    table = []
    for name, _, off, rot, limt in TRAPS:
        table.append({"Template": "prefabs/street/" + name + ".json", "PostionOffset": list(off),
                      "RotationOffset": list(rot), "Limt": limt})
    f.obj("Level", oid=level_id, comps=[{"type": "LevelManger", "FirstPoint": FIRST_POINT, "DistencePoints": SPACING,
                                          "Player": player_id, "PlayerPostion": [0, 1.02, 0], "BounsLevelThing": 10,
                                          "TrapElement": table}])
    f.obj("Ads", comps=[{"type": "EasyAds"}, {"type": "FPS60"}])

    # Ground: road, pavements a kerb higher, the houses; all one floor under them.
    length = END_Z - BACK_Z + 2
    mid = (END_Z + BACK_Z) / 2
    # The police robots chase over the navigation mesh built on the street's static geometry.
    f.obj("Street Floor", (0, -0.5, mid), comps=[{"type": "BoxCollider", "size": [2 * STREET_HALF + 12, 1, length]},
                                                {"type": "NavMeshSettings", "agentRadius": 0.5, "agentHeight": 2,
                                                 "agentClimb": 0.4, "cellSize": 0.3,
                                                 "cellHeight": 0.2}])
    f.box("Asphalt", (0, -0.05, mid), (2 * ROAD_HALF, 0.1, length), "asphalt")
    for side in (-1, 1):
        w = STREET_HALF - ROAD_HALF
        f.box("Pavement", (side * (ROAD_HALF + w / 2), KERB / 2, mid), (w, KERB, length), "paving", solid=True)
        f.box("Kerb", (side * (ROAD_HALF + 0.1), KERB / 2 + 0.005, mid), (0.2, KERB + 0.01, length), "curb")
    z = BACK_Z + 3
    while z < END_Z:
        f.box("Lane Mark", (0, 0.005, z), (0.18, 0.02, 2.4), "road_line", shadows=False)
        z += 6
    for k in range(7):
        f.box("Crossing", (-3.6 + k * 1.2, 0.005, GOAL_Z - 3.0), (0.6, 0.02, 2.6), "road_line", shadows=False)
    # House fronts on both sides, from behind the start to past the goal.
    for side in (-1, 1):
        z = BACK_Z - 2
        i = 0 if side < 0 else 3
        while z < END_Z + 4:
            width = rng.choice(HOUSE_WIDTHS)
            height = rng.choice([8.5, 10.0, 11.5, 12.5])
            house(f, side, z, width, height, HOUSE_COLOURS[i % len(HOUSE_COLOURS)], AWNINGS[i % 3])
            z += width
            i += 1
        # Street lamps along the pavement (no collider: nothing to snag on).
        z = BACK_Z + 6
        while z < END_Z:
            x = side * (STREET_HALF - 0.6)
            f.box("Lamp Post", (x, 2.0, z), (0.12, 4.0, 0.12), "metal_dark", primitive="cylinder")
            f.box("Lamp", (x - side * 0.4, 4.0, z), (0.5, 0.22, 0.3), "lamp_glow")
            z += 14
    # The ends of the street: a wall behind the furthest start, a fence past the goal.
    # Both are higher than a double jump reaches: nobody leaves the street over them.
    f.box("Back Wall", (0, 4.5, BACK_Z - 0.5), (2 * STREET_HALF + 2, 9, 1), "brick", solid=True)
    f.box("End Wall", (0, 4.5, END_Z + 0.8), (2 * STREET_HALF + 2, 9, 0.6), "brick", solid=True)
    f.box("End Wall Coping", (0, 9.1, END_Z + 0.8), (2 * STREET_HALF + 2.2, 0.2, 0.8), "stone")
    f.box("End Fence", (0, 1.1, END_Z + 0.3), (2 * STREET_HALF, 2.2, 0.15), "wood")
    for k in range(9):
        f.box("Fence Post", (-7 + k * 1.75, 1.2, END_Z + 0.2), (0.25, 2.4, 0.25), "trim")
    # The goal: an arch over the road with its trigger; the body entering it wins the level.
    goal = f.obj("Goal", (0, 2.0, GOAL_Z), comps=[{"type": "BoxCollider", "isTrigger": True, "size": [2 * STREET_HALF, 4, 1]},
                                         {"type": "Win"}])
    for x in (-5.2, 5.2):
        f.box("Goal Post", (x, 2.4, GOAL_Z), (0.35, 4.8, 0.35), "trim", primitive="cylinder")
    f.box("Goal Banner", (0, 4.7, GOAL_Z), (10.8, 0.9, 0.15), "gold")
    f.box("Goal Line", (0, 0.01, GOAL_Z), (2 * ROAD_HALF, 0.02, 0.5), "road_line", shadows=False)
    # Below the street: a fall ends in a respawn at the start.
    f.obj("Fall Out", (0, -25, mid), comps=[{"type": "BoxCollider", "isTrigger": True, "size": [200, 10, 400]},
                                           {"type": "Hazard", "damage": 99}])

    f.obj("Player", (0, 1.02, FIRST_POINT - SPACING * 5), prefab="prefabs/street/player.json", oid=player_id)
    # The follow camera keeps its authored look down the street, eased behind the player.
    f.obj("Main Camera", (0, 7.0, FIRST_POINT - SPACING * 5 - 11), rot=(22, 0, 0), tag="MainCamera",
          comps=[{"type": "Camera", "fieldOfView": 55}, parts.follow_camera(55, [0, 6.0, -11.0])])
    f.obj("Game", comps=[{"type": "Score", "initialLives": 3, "maxLives": 99, "maxCoins": 999},
                         {"type": "ScoreController"}, {"type": "Respawner", "fadeDelay": 1}])
    ui.instance(f, goal=goal["id"])
    return f


def write(assets):
    written = set()
    for name, build, _, _, _ in TRAPS:
        if build is None or name in written:
            continue
        p = prefab(name.replace("_", " ").title(), build)
        p.write(os.path.join(assets, "prefabs", "street", name + ".json"))
        written.add(name)
    for side in SIDES:
        house_front_prefab(side).write(os.path.join(assets, house_front_path(side)))
        for width in HOUSE_WIDTHS:
            p = prefab("House Windows", lambda f: house_windows(f, side, width))
            p.write(os.path.join(assets, house_windows_path(side, width)))
    street().write(os.path.join(assets, "scenes", "street.json"))

