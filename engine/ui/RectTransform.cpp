/*
 * Works out each UI element's rectangle from its anchors and its parent's rectangle, and keeps the
 * Transform in step with that layout. rect() is computed afresh on each call, recursing up the
 * parents, while Sync() reconciles the Transform with anchoredPosition and remembers both for the
 * next comparison. World-space queries call Sync() first and then read the Transform, which is why
 * the remembered state is mutable. The screen-point tests build on those queries by meeting the
 * element's plane with a ray.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/data/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UITypes.h"

namespace engine {

void detail::RegisterRectTransform() {
    Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

namespace {

// A root canvas in overlay mode: its rectangle is the whole screen in canvas units.
bool IsOverlayRoot(const RectTransform& r, const Canvas*& canvas) {
    // The out parameter is written even when the answer is false, so callers use it only after a
    // true result.
    canvas = r.GetComponent<Canvas>();
    return canvas && canvas->renderMode == Canvas::RenderMode::ScreenSpaceOverlay && canvas->isRootCanvas();
}

// Rays closer to parallel than this to a rectangle's plane do not meet it.
constexpr float k_parallelEpsilon = 1e-6f;

} // namespace

RectTransform* RectTransform::parentRect() const {
    // Only the direct parent counts: a plain object in between makes the element a root for
    // layout.
    Transform* p = transform().parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    for (Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = t->GetComponent<Canvas>()) return c;
    return nullptr;
}

Rect RectTransform::rect() const {
    Vector2 size = sizeDelta;
    if (const RectTransform* p = parentRect()) {
        // With a parent 400 wide, anchors at 0.25 and 0.75 and a sizeDelta of 20, the width is 400
        // * 0.5 + 20 = 220. Equal anchors leave just sizeDelta.
        Vector2 ps = p->rect().size();
        size = {ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    } else if (const Canvas* c = nullptr; IsOverlayRoot(*this, c)) {
        // Pixels to canvas units: a screen 1920 pixels wide at scale factor 2 is 960 units wide.
        float s = c->scaleFactor();
        Rect screen = c->screenRect();
        size = {screen.width / s, screen.height / s};
    }
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::Sync() const {
    Transform& t = transform();
    if (const RectTransform* p = parentRect()) {
        // Parents settle first, because this element's world position is built on theirs.
        p->Sync();
        Rect pr = p->rect();
        Vector2 anchorSpot{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x,
                           anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
        // The anchor spot measured from the parent's pivot, which is the origin of the local
        // position: a parent 400 wide with a centred pivot has pr.x = -200, so a spot of 0.5 gives
        // 0.
        Vector2 reference{pr.x + pr.width * anchorSpot.x, pr.y + pr.height * anchorSpot.y};
        Vector3 local = t.localPosition();
        auto& self = const_cast<RectTransform&>(*this);
        // The Transform's move is adopted only if anchoredPosition has stayed the same since the
        // last call. If both changed, anchoredPosition wins, and on the first call it is the sole
        // source.
        if (m_synced && !(local == m_syncedLocal) && anchoredPosition == m_syncedAnchored)
            self.anchoredPosition = {local.x - reference.x, local.y - reference.y};
        // Layout decides x and y only; the Transform keeps its own z.
        Vector3 wanted{reference.x + anchoredPosition.x, reference.y + anchoredPosition.y, local.z};
        if (!(wanted == local)) t.setLocalPosition(wanted);
    } else if (const Canvas* c = nullptr; IsOverlayRoot(*this, c)) {
        // The overlay root covers the screen (or its safe area): its bottom-left corner at that rectangle's,
        // one canvas unit being scaleFactor pixels.
        float s = c->scaleFactor();
        Rect screen = c->screenRect();
        // The Transform sits at the pivot, not the corner: a centred pivot on a 1920 pixel wide
        // rectangle starting at 0 lands at x = 960.
        Vector3 wanted{screen.x + pivot.x * screen.width, screen.y + pivot.y * screen.height, 0.0f};
        if (!(t.position() == wanted)) t.setPosition(wanted);
        if (!(t.localScale() == Vector3{s, s, s})) t.setLocalScale({s, s, s});
        if (!(t.localRotation() == Quaternion::identity())) t.setLocalRotation(Quaternion::identity());
    }
    // Read back from the Transform rather than copied from the wanted value, so the next call
    // compares with what it really holds and sees no move where none was made.
    m_syncedLocal = t.localPosition();
    m_syncedAnchored = anchoredPosition;
    m_synced = true;
}

Vector3 RectTransform::position() const {
    Sync();
    return transform().position();
}

void RectTransform::setPosition(Vector3 world) {
    // Settles any pending change to anchoredPosition before the move. Without it the second Sync
    // would find both changed and undo the move in favour of anchoredPosition. An overlay root
    // returns to its screen rectangle either way.
    Sync();
    transform().setPosition(world);
    Sync();
}

Matrix4x4 RectTransform::localToWorldMatrix() const {
    Sync();
    return transform().localToWorldMatrix();
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    Matrix4x4 m = localToWorldMatrix();
    Rect r = rect();
    out[0] = m.MultiplyPoint3x4({r.x, r.y, 0.0f});
    out[1] = m.MultiplyPoint3x4({r.x, r.y + r.height, 0.0f});
    out[2] = m.MultiplyPoint3x4({r.x + r.width, r.y + r.height, 0.0f});
    out[3] = m.MultiplyPoint3x4({r.x + r.width, r.y, 0.0f});
}

bool RectTransform::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                       const Camera* camera, Vector2& localPoint) {
    Matrix4x4 m = rect.localToWorldMatrix();
    Vector3 planePoint = m.MultiplyPoint3x4(Vector3::zero());
    Vector3 normal = m.MultiplyVector(Vector3::forward()).normalized();
    // Without a camera the ray runs straight along z from one unit before the pivot's depth.
    Ray ray = camera ? camera->ScreenPointToRay(screenPoint)
                     : Ray{{screenPoint.x, screenPoint.y, planePoint.z - 1.0f}, Vector3::forward()};
    float facing = Vector3::Dot(ray.direction, normal);
    // Guards the division below, which would blow up for a plane seen edge-on.
    if (std::fabs(facing) < k_parallelEpsilon) return false;
    float distance = Vector3::Dot(planePoint - ray.origin, normal) / facing;
    // Only a camera has a behind: in an overlay, a tilted element may cross the ray at a negative
    // distance and is still hit.
    if (camera && distance < 0.0f) return false;
    Vector3 local = m.inverse().MultiplyPoint3x4(ray.GetPoint(distance));
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransform::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                 const Camera* camera) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) &&
           rect.rect().Contains(local);
}

} // namespace engine
