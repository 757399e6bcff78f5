#pragma once
// Draws its object's MeshFilter shape with a material at the object's world pose. Game code swaps `material`
// to change the look; the renderer picks the change up in the next frame.
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {

class MeshFilter;

class MeshRenderer final : public Behaviour {
public:
    Ref<Material> material; // none draws in a plain light grey, so a missing material is visible, not fatal
    bool castShadows = true;
    bool receiveShadows = true;

    // The shape's box in world space (the local box carried through the object's world matrix); an empty box
    // at the object's position when there is no shape.
    Bounds bounds() const;
    MeshFilter* meshFilter() const;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
