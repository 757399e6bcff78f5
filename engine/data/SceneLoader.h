#pragma once
// Builds the objects of a scene or prefab file into an inert world, checking everything first: the file's
// shape, every component type, field and value, every id reference, event binding and asset, and the
// hierarchy (no object with two parents, no cycle). A bad file yields one message naming the file, the JSON
// path and the problem, and nothing of it survives. The scene manager then swaps the built world in.
//
// File shape:
//   {"objects": [
//      {"id": 1, "name": "Floor", "tag": "Untagged", "layer": 0, "active": true,
//       "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
//       "children": [2],
//       "components": [{"type": "BoxCollider", "id": 10, "enabled": true, "size": [10, 1, 10]}]},
//      {"id": 2, "prefab": "prefabs/lamp.json", "name": "Lamp", "transform": {...}}
//   ]}
// Rotations are Euler angles in degrees. Ids are unique across the file's objects and components.
//
// Prefab instances. An object with "prefab" is a copy of that prefab's root and everything under it. Its
// own name, tag, layer, active flag and transform replace the root's; its "components" are added to the
// root after the prefab's own; objects listed in its "children" come after the prefab's own children. Its
// "overrides" change any authored field of any object or component inside the copy:
//   {"id": 7, "prefab": "prefabs/house_front.json", "transform": {"position": [12, 0, 0]},
//    "overrides": [
//      {"object": 3, "component": "MeshRenderer", "field": "material", "value": "materials/brick_red.json"},
//      {"object": 3, "field": "active", "value": false},
//      {"object": [5, 2], "component": "Spring", "field": "force", "value": 24},
//      {"object": 41, "field": "onHit", "value": [{"target": 9, "component": "Score", "method": "Add"}]},
//      {"component": "Door", "field": "target", "value": 9}]}
// - "object" is an id of the PREFAB's file (ids inside an instance are the prefab's, a scope of their own,
//   apart from this file's): an object, or a component (then "component" may be left out). A list of ids
//   goes down through nested instances: [5, 2] is object 2 of the prefab that the prefab's object 5 is an
//   instance of. Without "object", the instance's root.
// - "component" names the type of the component on that object whose field changes (the first of that
//   type); without it, "field" is one of the object's own: name, tag, layer, active or transform (a
//   transform value changes only the parts it lists).
// - "value" is read as the field reads it anywhere else: an asset path as a path under assets/, an object id
//   as an id of THIS file (an instance's root has this file's id; objects inside instances have none), an
//   event's bindings with targets in this file. A field is overridden at most once per instance.
// Overrides apply in the order written, over what the prefab's file (and its own overrides of instances
// inside it) authored. A message about an override names the file, the JSON path of the override, and the
// overridden object, as "(override of object 3 ('Roof') of prefab 'prefabs/house_front.json')".
//
// Nesting. A prefab's objects may be prefab instances, with overrides, to any depth. A prefab that includes
// itself, directly or through others, is refused with the chain that leads back
// ("asset 'prefabs/a.json' includes itself: prefabs/a.json -> prefabs/b.json -> prefabs/a.json").
#include <memory>
#include <string>

#include "engine/data/Asset.h"
#include "engine/data/ReadContext.h"
#include "engine/scene/World.h"

namespace engine {

class SceneLoader {
public:
    // Builds from parsed JSON; ctx names the file in messages. Null (with ctx.error()) on failure. Last,
    // every component's authoring check runs (Component::CheckAuthoring); wholeScene is false for a prefab.
    // With ids, a successful build also hands over which object or component each id of the file names, and
    // which prefab each instance among them copies (a prefab keeps them for its instances' overrides).
    static std::unique_ptr<World> Build(const Json& doc, ReadContext& ctx, bool wholeScene = true,
                                        PrefabIds* ids = nullptr);
    // Reads and builds a file (an absolute path, or one relative to the working folder).
    static std::unique_ptr<World> BuildFile(const std::string& path, std::string* error);
    // Parses JSON text (through ParseJsonText), turning any parse failure into a message with line and
    // column.
    static bool Parse(const std::string& text, Json& out, ReadContext& ctx);
};

} // namespace engine
