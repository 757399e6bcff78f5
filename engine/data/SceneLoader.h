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
#include <memory>
#include <string>

#include "engine/data/ReadContext.h"
#include "engine/scene/World.h"

namespace engine {

class SceneLoader {
public:
    // Builds from parsed JSON; ctx names the file in messages. Null (with ctx.error()) on failure. Last,
    // every component's authoring check runs (Component::CheckAuthoring); wholeScene is false for a prefab.
    static std::unique_ptr<World> Build(const Json& doc, ReadContext& ctx, bool wholeScene = true);
    // Reads and builds a file (an absolute path, or one relative to the working folder).
    static std::unique_ptr<World> BuildFile(const std::string& path, std::string* error);
    // Parses JSON text (through ParseJsonText), turning any parse failure into a message with line and
    // column.
    static bool Parse(const std::string& text, Json& out, ReadContext& ctx);
};

} // namespace engine
