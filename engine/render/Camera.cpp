/*
 * Keeps enabled cameras in their world's list and converts between screen pixels and world space.
 * The projection, the ray and both point conversions use the same vertical field of view and
 * screen aspect, so their results match only while those and the transform stay unchanged. Screen
 * depth here is distance along the camera's forward axis, not along the ray, which lets
 * ScreenToWorldPoint undo WorldToScreenPoint.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/data/Registry.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Screen.h"
#include "engine/render/detail/NamedEnum.h"
#include "engine/render/detail/RenderWorld.h"
#include "engine/scene/World.h"

namespace engine {

template <> struct FieldCodec<Camera::ClearFlags> {
    static constexpr std::pair<const char*, Camera::ClearFlags> k_names[] = {
        {"skybox", Camera::ClearFlags::Skybox}, {"solidColor", Camera::ClearFlags::SolidColor}};
    static bool Read(const Json& j, Camera::ClearFlags& out, ReadContext& ctx) {
        return detail::ReadNamedEnum(j, out, ctx, k_names);
    }
    static void Remap(Camera::ClearFlags&, const RefRemap&) {}
};

void detail::RegisterCamera() {
    Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth);
}

Camera* Camera::main() {
    World* w = World::current();
    return w ? main(*w) : nullptr;
}

Camera* Camera::main(World& world) {
    // Cameras join this list in OnEnable and leave it in OnDisable, so a disabled one is not
    // found; among several tagged ones, the first in the list wins.
    for (Camera* c : world.extension<RenderWorld>().cameras)
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

void Camera::OnEnable() {
    RenderWorld::Add(gameObject().world().extension<RenderWorld>().cameras, this);
}
void Camera::OnDisable() {
    RenderWorld::Remove(gameObject().world().extension<RenderWorld>().cameras, this);
}

float Camera::aspect() const {
    return float(Screen::width()) / float(Screen::height());
}

Matrix4x4 Camera::projectionMatrix() const {
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // The camera's own frame has +z forward like every object; view space looks down -z, so z flips.
    Matrix4x4 flip;
    flip(2, 2) = -1.0f;
    // Scale is given as one, so the object's own scale does not stretch the view. A point 5 units
    // ahead ends at z = -5.
    return flip * Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::one()).inverse();
}

namespace {
// A screen pixel as a direction in the camera's frame whose forward component is 1.
Vector3 ScreenToFrame(const Camera& c, Vector2 p) {
    // With a 60 degree field at 1920 by 1080, pixel (1920, 540) gives nx = 1, ny = 0 and the
    // direction (1.026, 0, 1).
    float tanHalf = std::tan(c.fieldOfView * Mathf::Deg2Rad * 0.5f);
    float nx = 2.0f * p.x / float(Screen::width()) - 1.0f;
    float ny = 2.0f * p.y / float(Screen::height()) - 1.0f;
    return {nx * tanHalf * c.aspect(), ny * tanHalf, 1.0f};
}
} // namespace

Ray Camera::ScreenPointToRay(Vector2 p) const {
    Vector3 local = ScreenToFrame(*this, p);
    Quaternion r = transform().rotation();
    // As local's forward component is 1, scaling by nearClipPlane starts the ray on the near
    // plane.
    return {transform().position() + r * (local * nearClipPlane), (r * local).normalized()};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 local = Quaternion::Inverse(transform().rotation()) * (world - transform().position());
    float tanHalf = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // Avoids dividing by zero for a point level with the camera. Points behind keep a negative z,
    // and their x and y come out mirrored.
    if (std::fabs(local.z) < 1e-12f) local.z = local.z < 0.0f ? -1e-12f : 1e-12f;
    float nx = local.x / (local.z * tanHalf * aspect());
    float ny = local.y / (local.z * tanHalf);
    return {(nx + 1.0f) * 0.5f * float(Screen::width()), (ny + 1.0f) * 0.5f * float(Screen::height()),
            local.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    // A depth of 0 gives the camera's position for every pixel.
    Vector3 local = ScreenToFrame(*this, {screen.x, screen.y}) * screen.z;
    return transform().position() + transform().rotation() * local;
}

} // namespace engine
