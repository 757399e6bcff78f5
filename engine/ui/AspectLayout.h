#pragma once
// Where a UI element sits when the screen is upright (portrait: taller than wide) and when it lies on its
// side (landscape): two placements over the element's own RectTransform. Each placement gives any of the
// rectangle's five values; a value it leaves out stays as the RectTransform was authored. The element takes
// the placement for the screen's orientation when it wakes and, through the UISystem, at the start of the
// first frame after the orientation changes, before any pointer is dispatched, so a resized window is laid
// out again in the same frame. Scene data authors it beside the RectTransform:
//
//   {"type": "AspectLayout",
//    "portrait":  {"anchorMin": [0, 0], "anchorMax": [1, 0], "anchoredPosition": [0, 300], "sizeDelta": [-32,
//    110]}, "landscape": {"anchoredPosition": [0, 40], "sizeDelta": [-460, 100]}}
#include <optional>

#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class RectTransform;

// Values of a RectTransform to apply; an empty one keeps the authored value.
struct RectPlacement {
    std::optional<Vector2> anchorMin;
    std::optional<Vector2> anchorMax;
    std::optional<Vector2> pivot;
    std::optional<Vector2> anchoredPosition;
    std::optional<Vector2> sizeDelta;
};

class AspectLayout final : public Behaviour {
public:
    RectPlacement portrait;
    RectPlacement landscape;

    // Whether the screen is upright now: taller than it is wide.
    static bool ScreenIsPortrait();

    // Puts the element where the screen's orientation wants it (does nothing when it is there already).
    void Apply();
    // The placement applied last: 1 portrait, 0 landscape, -1 none yet.
    int appliedOrientation() const { return m_applied; }

    void Awake() override;
    void OnDestroy() override;

private:
    // The rectangle as authored, taken when the element first wakes (a copy keeps its original's).
    struct Authored {
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };
    std::optional<Authored> m_authored;
    int m_applied = -1;
};

} // namespace engine
