"""The looks of the street's characters: the thug and the police robot, figures of the engine's primitives.

A figure is the six parts a pose controller moves ("Torso", "Head", "ArmL", "ArmR", "LegL", "LegR", each a
scaled primitive standing on the model's origin) and the details that ride on them (eyes, spikes, a visor),
children of their part placed in its unit frame, so that they follow every pose the part takes. Details cast
no shadow: they are too small to show in the shadow map and would only cost its pass.
"""


def part(name, primitive, pos, scale, material, details=()):
    return {"name": name, "primitive": primitive, "pos": pos, "scale": scale, "material": material,
            "details": list(details)}


def detail(name, primitive, pos, scale, material, rot=None):
    return {"name": name, "primitive": primitive, "pos": pos, "scale": scale, "material": material, "rot": rot}


def shape(f, oid, spec, shadows=True):
    t = {"position": list(spec["pos"])}
    if spec.get("rot"):
        t["rotation"] = list(spec["rot"])
    t["scale"] = list(spec["scale"])
    renderer = {"type": "MeshRenderer", "material": "materials/" + spec["material"] + ".json", "id": f.new_id()}
    if not shadows:
        renderer["castShadows"] = False
    o = {"id": oid, "name": spec["name"], "_child": True, "transform": t,
         "components": [{"type": "MeshFilter", "primitive": spec["primitive"], "id": f.new_id()}, renderer]}
    f.objects.append(o)
    return o


def figure(f, parts):
    """Writes the parts (and their details) into f; returns the parts' ids, the model's children."""
    ids = [f.new_id() for _ in parts]
    for oid, spec in zip(ids, parts):
        o = shape(f, oid, spec)
        if spec["details"]:
            kids = [f.new_id() for _ in spec["details"]]
            o["children"] = kids
            for kid, d in zip(kids, spec["details"]):
                shape(f, kid, d, shadows=False)
    return ids


def angry_eyes(material="eye_red", y=0.1, spread=0.22, size=(0.26, 0.13, 0.08)):
    # Two glowing slits on the front of a unit head, slanted down toward the nose.
    return [detail("Eye L", "cube", (-spread, y, 0.5), size, material, rot=(0, 0, -14)),
            detail("Eye R", "cube", (spread, y, 0.5), size, material, rot=(0, 0, 14))]


# The thug: a dark red hoodie and a dark mask with glowing red eyes and a crest of glowing red spikes; broader
# in the shoulders than the player. The figures share the street's materials where they can (the mask, the
# legs, the robot's shell and limbs), so that they add few batches to a frame.
THUG = [
    part("Torso", "cube", (0, 1.15, 0), (0.62, 0.7, 0.42), "hoodie_red"),
    part("Head", "cube", (0, 1.7, 0), (0.45, 0.4, 0.4), "metal_dark",
         angry_eyes() + [detail("Spike", "cube", (0, 0.62, z), (0.12, 0.3, 0.2), "eye_red", rot=(45, 0, 0))
                         for z in (0.3, 0.0, -0.3)]),
    part("ArmL", "cube", (-0.41, 1.2, 0), (0.17, 0.6, 0.17), "hoodie_red"),
    part("ArmR", "cube", (0.41, 1.2, 0), (0.17, 0.6, 0.17), "hoodie_red"),
    part("LegL", "cube", (-0.15, 0.4, 0), (0.22, 0.8, 0.22), "trousers"),
    part("LegR", "cube", (0.15, 0.4, 0), (0.22, 0.8, 0.22), "trousers"),
]

# The police robot: a boxy white shell with a dark chest panel, a head with a red visor and an antenna with a red
# light, dark metal limbs. About two units tall, its feet on the model's origin.
ROBOT = [
    part("Torso", "cube", (0, 1.2, 0), (0.72, 0.74, 0.46), "trim",
         [detail("Panel", "cube", (0, 0.18, 0.5), (0.56, 0.3, 0.06), "glass"),
          detail("Belt", "cube", (0, -0.45, 0), (1.04, 0.12, 1.04), "metal_dark")]),
    part("Head", "cube", (0, 1.82, 0), (0.5, 0.4, 0.46), "trim",
         [detail("Visor", "cube", (0, 0.06, 0.5), (0.84, 0.32, 0.08), "eye_red"),
          detail("Antenna", "cylinder", (0.26, 0.9, -0.1), (0.08, 0.4, 0.08), "metal_dark"),
          detail("Antenna Light", "cube", (0.26, 1.32, -0.1), (0.24, 0.26, 0.26), "eye_red")]),
    part("ArmL", "cube", (-0.49, 1.18, 0), (0.2, 0.7, 0.22), "metal_dark"),
    part("ArmR", "cube", (0.49, 1.18, 0), (0.2, 0.7, 0.22), "metal_dark"),
    part("LegL", "cube", (-0.18, 0.42, 0), (0.26, 0.84, 0.3), "metal_dark"),
    part("LegR", "cube", (0.18, 0.42, 0), (0.26, 0.84, 0.3), "metal_dark"),
]
