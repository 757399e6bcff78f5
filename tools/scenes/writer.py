"""The one writer of every generated scene and prefab: a file's objects with their ids, and the JSON it writes.

A File hands out ids in order, objects first and then their components, and writes one object a line, as the
loader reads them (engine/data/SceneLoader.h). Objects listed as someone's child are marked while a file is
built (the "_child" key) and the marks are taken off before it is written.
"""
import json
import os


class File:
    def __init__(self):
        self.objects = []
        self.next_id = 1

    def new_id(self):
        i = self.next_id
        self.next_id += 1
        return i

    def obj(self, name, pos=(0, 0, 0), rot=None, scale=None, comps=(), children=(), tag=None, active=True,
            prefab=None, oid=None, overrides=()):
        """An object (a prefab instance when 'prefab' names one, changed by 'overrides'); its components get
        the next ids unless they carry their own."""
        o = {"id": oid if oid is not None else self.new_id(), "name": name}
        if prefab:
            o["prefab"] = prefab
        if tag:
            o["tag"] = tag
        if not active:
            o["active"] = False
        t = {"position": [round(v, 4) for v in pos]}
        if rot:
            t["rotation"] = list(rot)
        if scale:
            t["scale"] = [round(v, 4) for v in scale]
        o["transform"] = t
        if children:
            o["children"] = list(children)
        cs = []
        for c in comps:
            c = dict(c)
            c.setdefault("id", self.new_id())
            cs.append(c)
        if cs:
            o["components"] = cs
        if overrides:
            o["overrides"] = list(overrides)
        self.objects.append(o)
        return o

    def box(self, name, pos, scale, material, solid=False, rot=None, primitive="cube", shadows=True):
        """A shape of the engine's primitives in a material of materials/, solid with a box collider."""
        comps = [{"type": "MeshFilter", "primitive": primitive},
                 {"type": "MeshRenderer", "material": "materials/" + material + ".json"}]
        if not shadows:
            comps[1]["castShadows"] = False
        if solid:
            comps.insert(0, {"type": "BoxCollider"})
        return self.obj(name, pos, rot, scale, comps)

    def write(self, path):
        """Writes the file, its child marks taken off, into path (its folders made as needed)."""
        for o in self.objects:
            o.pop("_child", None)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write('{"objects": [\n')
            f.write(",\n".join("  " + json.dumps(o) for o in self.objects))
            f.write("\n]}\n")


def prefab(name, build):
    """A prefab's file: one root named 'name' over everything build(f) adds that is not marked a child."""
    f = File()
    root = f.obj(name)
    start = len(f.objects)
    build(f)
    root["children"] = [o["id"] for o in f.objects[start:] if not o.pop("_child", False)]
    return f


def override(value, field, component=None, object=None):
    """One override of a prefab instance: a field of the instance's root, or of the object (or component) of
    the prefab's file that 'object' names, and of its component of type 'component' when one is named."""
    o = {}
    if object is not None:
        o["object"] = object
    if component is not None:
        o["component"] = component
    o["field"] = field
    o["value"] = value
    return o


def overrides_between(authored, changed, root=None):
    """The overrides that make an instance of the prefab file 'authored' into 'changed': two files built by
    the same code with other figures, so that they hold the same objects and components under the same ids,
    the first object the root. Each name (but the root's, which the instance gives), transform (the root's
    too is the instance's) and component field that differs is overridden with the changed value. An event
    binding that targets the root or a component on it targets the instance, 'root' (its id in the file that
    holds the instance)."""
    root_ids = {authored.objects[0]["id"]} | {c["id"] for c in authored.objects[0].get("components", [])}

    def retarget(value):
        if isinstance(value, list) and value and all(isinstance(b, dict) and "target" in b for b in value):
            assert root is not None and all(b["target"] in root_ids for b in value), \
                "an overridden binding targets what the instance's file cannot name"
            return [dict(b, target=root) for b in value]
        return value

    out = []
    for k, (a, c) in enumerate(zip(authored.objects, changed.objects, strict=True)):
        assert a["id"] == c["id"], "the two files differ in their objects"
        if k > 0 and a["name"] != c["name"]:
            out.append(override(c["name"], "name", object=a["id"]))
        moved = {key: v for key, v in c["transform"].items() if a["transform"].get(key) != v}
        if k > 0 and moved:
            out.append(override(moved, "transform", object=a["id"]))
        for ac, cc in zip(a.get("components", []), c.get("components", []), strict=True):
            assert ac["id"] == cc["id"] and ac["type"] == cc["type"], "the two files differ in their components"
            for field, value in cc.items():
                if ac.get(field) != value:
                    out.append(override(retarget(value), field, ac["type"], a["id"]))
            assert set(ac) <= set(cc), "a field of the prefab cannot be taken away by an override"
    return out
