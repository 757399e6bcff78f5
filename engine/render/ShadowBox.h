#pragma once
// Where the sun's shadow map looks: an orthographic box along the light's direction fit around the slice of
// the camera's view that receives shadows (up to the light's shadowDistance), reaching further toward the
// sun so tall casters outside the view still darken it. The renderer draws the shadow map through it each
// frame; benchmarks build the same shadow-caster list with it.
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;
class Light;

struct ShadowBox {
    Matrix4x4 viewProjection; // world to the shadow map's clip space
    Vector3 centre;           // of the covered slice, world space
    float texelWorld = 0.0f;  // world units one shadow-map texel covers
};

ShadowBox FitShadowBox(const Light& light, const Camera& camera, int mapSize);

} // namespace engine
