"""The title scene (assets/scenes/title.json): the title screen's own small street (a road between two rows of
house fronts, pavements, lamps, trees and parked cars) seen by a camera that turns slowly about the middle of
the road, with the game's menu and its ad facade.
"""
import os

from . import ui
from .writer import File


def shape(f, name, primitive, material, position, scale, rotation=None):
    return f.obj(name, position, rotation, scale,
                 [{"type": "MeshFilter", "primitive": primitive},
                  {"type": "MeshRenderer", "material": "materials/%s.json" % material}])


def title():
    f = File()
    f.obj("Render Settings", comps=[{"type": "RenderSettings", "skyTopColor": [0.32, 0.52, 0.88],
                                      "skyHorizonColor": [0.98, 0.8, 0.62], "groundColor": [0.4, 0.38, 0.36],
                                      "sunSize": 1.4, "ambientSkyColor": [0.55, 0.58, 0.7],
                                      "ambientGroundColor": [0.4, 0.34, 0.3], "ambientIntensity": 1.0,
                                      "fog": True, "fogColor": [0.98, 0.84, 0.7], "fogStart": 40, "fogEnd": 120}])
    f.obj("Ads", comps=[{"type": "EasyAds"}])
    f.obj("Sun", rot=[35, -60, 0], comps=[{"type": "Light", "shadows": True}])

    # The live view: a pivot in the middle of the road turning 4 degrees a second, the camera on its arm. The
    # arm is shorter than the street is wide (the house fronts and their roofs start 8.3 from the middle) and
    # the camera rides above the lamps and tree crowns, so the turn never passes through a wall or a crown.
    camera = f.obj("Main Camera", [0, 6, -7.5], [15, 0, 0], tag="MainCamera",
                   comps=[{"type": "Camera", "fieldOfView": 55}])
    f.obj("Camera Pivot", comps=[{"type": "Rotator", "eulers": [0, 4, 0]}], children=[camera["id"]])

    shape(f, "Road", "cube", "asphalt", [0, -0.05, 0], [8, 0.1, 90])
    shape(f, "Road Line", "cube", "road_line", [0, 0.01, 0], [0.2, 0.02, 90])
    for x in (-1, 1):
        shape(f, "Pavement", "cube", "paving", [x * 6.5, 0.05, 0], [5, 0.3, 90])
        shape(f, "Curb", "cube", "curb", [x * 4.1, 0.08, 0], [0.3, 0.32, 90])

    houses = ["brick", "cream", "terracotta", "teal", "mustard", "lilac"]
    awnings = ["awning_red", "awning_blue", "awning_green"]
    for side in (-1, 1):
        for i in range(8):
            z = -38 + i * 10.5
            mat = houses[(i + (3 if side > 0 else 0)) % len(houses)]
            height = 7 + (i * 37 % 5)
            x = side * 11.5
            shape(f, "House", "cube", mat, [x, height / 2, z], [6, height, 9.6])
            shape(f, "Roof", "cube", "roof", [x, height + 0.3, z], [6.4, 0.6, 10])
            face = x - side * 3.02
            shape(f, "Door", "cube", "door", [face, 1.2, z - 2], [0.1, 2.4, 1.3])
            for wz in (0.5, 3):
                for wy in range(2, int(height) - 1, 3):
                    shape(f, "Window", "cube", "glass", [face, wy + 0.6, z + wz], [0.1, 1.5, 1.2])
            if i % 2 == 0:
                shape(f, "Awning", "cube", awnings[(i // 2) % 3], [face - side * 0.6, 3.1, z + 1.7], [1.2, 0.15, 4])

    for side in (-1, 1):
        for i in range(6):
            z = -33 + i * 13
            x = side * 4.9
            shape(f, "Lamp Post", "cylinder", "metal_dark", [x, 2, z], [0.15, 2, 0.15])
            shape(f, "Lamp", "sphere", "lamp_glow", [x, 4.1, z], [0.45, 0.45, 0.45])
            tz = z + 6.5
            shape(f, "Tree Trunk", "cylinder", "bark", [side * 7.4, 1.3, tz], [0.3, 1.3, 0.3])
            shape(f, "Tree Crown", "sphere", "leaves" if i % 2 else "leaves_dark", [side * 7.4, 3.4, tz],
                  [2.4, 2.2, 2.4])
            shape(f, "Planter", "cube", "wood", [side * 8.6, 0.45, z + 2], [0.8, 0.5, 1.6])
            shape(f, "Flowers", "sphere", "flower_pink" if i % 2 else "flower_yellow", [side * 8.6, 0.8, z + 2],
                  [0.8, 0.4, 1.5])

    for (x, z, mat) in ((-2.6, -12, "car_red"), (2.6, 4, "car_blue"), (-2.6, 18, "car_blue"), (2.6, -26, "car_red")):
        shape(f, "Car Body", "cube", mat, [x, 0.75, z], [1.8, 0.9, 4])
        shape(f, "Car Cabin", "cube", "glass", [x, 1.5, z - 0.3], [1.6, 0.7, 2.2])
        for dx in (-0.9, 0.9):
            for dz in (-1.3, 1.3):
                shape(f, "Tyre", "cylinder", "tyre", [x + dx, 0.35, z + dz], [0.7, 0.12, 0.7], rotation=[0, 0, 90])

    f.obj("Menu", comps=[{"type": "TitleMenu", "gameName": "KESTMOOR"}])
    f.obj("Music", comps=[ui.MUSIC])
    return f


def write(assets):
    title().write(os.path.join(assets, "scenes", "title.json"))
