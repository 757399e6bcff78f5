#pragma once
// The sun: a directional light shining along its object's forward axis, with a colour, an intensity and an
// optional soft-edged shadow. The renderer lights the scene with the first enabled one.
#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class Light final : public Behaviour {
public:
    enum class Type { Directional };

    Type type = Type::Directional;
    Color color{1.0f, 0.96f, 0.88f, 1.0f}; // a warm afternoon sun
    float intensity = 1.0f;
    bool shadows = true;
    float shadowStrength = 0.8f; // 0 leaves shadowed ground fully sunlit, 1 keeps only ambient light there
    // World units around the camera within which objects cast and receive shadows.
    float shadowDistance = 60.0f;

    Vector3 direction() const { return transform().forward(); }

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
