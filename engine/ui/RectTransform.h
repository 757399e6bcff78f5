#pragma once
// The rectangle of a UI element: where it sits inside its parent's rectangle (anchors, pivot, anchored
// position, size) and the conversions between screen points and its own plane. UI elements carry one beside
// their Transform; the UI keeps the Transform's local position in step with it, so both give the same
// answers. In an overlay canvas a world position is a screen position in pixels (origin bottom-left, y up).
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera;
class Canvas;

// An axis-aligned rectangle in some plane: x, y is the corner with the smallest coordinates.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }
    // Edges count as inside, so a point on the border between two touching elements hits both.
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform final : public Component {
public:
    // Authored layout, all in the parent rectangle's units (canvas units for children of a canvas). Anchors
    // are fractions of the parent's rectangle (0,0 its bottom-left, 1,1 its top-right); when min and max
    // differ the element stretches with its parent and sizeDelta is what it adds to the anchored span.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    // The element's own origin as a fraction of its rectangle; it is the point anchoredPosition places and
    // the point rotation and scale turn about.
    Vector2 pivot{0.5f, 0.5f};
    // Offset of the pivot from the anchor point (the pivot's spot inside the anchor rectangle).
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};

    // The rectangle in the element's own plane, relative to the pivot: x = -pivot.x * width.
    Rect rect() const;
    // The size of rect(): for unstretched anchors, sizeDelta.
    Vector2 size() const { return rect().size(); }

    // World position of the pivot (screen pixels in an overlay canvas); setting it moves anchoredPosition.
    Vector3 position() const;
    void setPosition(Vector3 world);
    // The four corners of rect() in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;
    // Element plane to world, including the Transform's rotation and scale up the chain.
    Matrix4x4 localToWorldMatrix() const;

    // The RectTransform on the parent object, or null for a root.
    RectTransform* parentRect() const;
    // The nearest canvas on this object or above it, or null when the element is not under a canvas.
    Canvas* canvas() const;

    // Brings the Transform's local position in line with anchoredPosition and the parent's rectangle (parents
    // first). A change made straight to the Transform's position since the last call is taken over into
    // anchoredPosition instead, so code may move an element through either. Queries above call it.
    void Sync() const;

    // Where a screen point falls on the element's plane, relative to its pivot, in its own units. With no
    // camera the plane is met straight on (overlay canvas); with one, along the camera's ray through the
    // point. False when the ray runs parallel to the plane or meets it behind the camera.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    // Whether a screen point falls inside the element's rectangle, the same way.
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                             const Camera* camera);

private:
    mutable Vector2 m_syncedAnchored; // anchoredPosition when the Transform was last brought in line
    mutable Vector3 m_syncedLocal;    // the Transform's local position written then
    mutable bool m_synced = false;
};

} // namespace engine
