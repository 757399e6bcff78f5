#pragma once
// The eye the scene is drawn from: a perspective projection looking down the object's forward axis (+z), with
// the sky or a plain colour behind everything. The main camera is the first active, enabled camera on an
// object tagged "MainCamera"; the renderer draws through it, audio listens from it, world-space UI and
// screen-point queries use it.
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// A half-line from an origin along a unit direction.
struct Ray {
    Vector3 origin;
    Vector3 direction;
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera final : public Behaviour {
public:
    enum class ClearFlags { Skybox, SolidColor };

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f; // world units
    float farClipPlane = 1000.0f;
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f}; // SolidColor only; Skybox draws RenderSettings' sky
    // Cameras draw in increasing depth; only the main camera draws in this build.
    float depth = 0.0f;

    // The first active, enabled camera tagged "MainCamera" in the current world (or in the given one), in the
    // order the cameras became enabled (a scene's own order when it loads), or null.
    static Camera* main();
    static Camera* main(World& world);

    // Width over height of the screen it draws to.
    float aspect() const;
    Matrix4x4 projectionMatrix() const;
    // World to view space (right-handed, the camera looking down view -z).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // The ray from the camera through a screen point in pixels (origin bottom-left, y up), starting on the
    // near plane.
    Ray ScreenPointToRay(Vector2 screenPoint) const;
    // A world point in screen pixels (x, y) and its distance in front of the camera (z; negative behind it).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // The point at distance z in front of the camera under a screen pixel (x, y).
    Vector3 ScreenToWorldPoint(Vector3 screen) const;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
