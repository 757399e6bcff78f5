#pragma once
// Which shape an object shows: one of the built-in primitives, or a mesh asset (which wins when both are
// set). The MeshRenderer on the same object draws it with its material.
#include "engine/data/Mesh.h"
#include "engine/math/Bounds.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class MeshFilter final : public Component {
public:
    PrimitiveType primitive = PrimitiveType::Cube; // authored by name: "cube", "sphere", ...
    Ref<Mesh> mesh;

    // The shape's box in the object's own space (an empty box when there is nothing to draw).
    Bounds localBounds() const;
    // Whether there is anything to draw.
    bool hasShape() const { return mesh || primitive != PrimitiveType::None; }
};

} // namespace engine
