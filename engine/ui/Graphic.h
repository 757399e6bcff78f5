#pragma once
// Something a UI element shows: a flat image or a text label. The renderer draws the graphics of every canvas
// in hierarchy order (later siblings on top) with their colour's alpha blended over what lies beneath.
#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class RectTransform;

class Graphic : public Behaviour {
public:
    Color color = Color::white(); // alpha 0 hides the graphic without disabling it
    // Whether a pointer landing on the graphic counts as landing on its element (labels over a button can
    // opt out so they never stand in for it).
    bool raycastTarget = true;

    // The element's rectangle (its object's RectTransform), or null when the object has none.
    RectTransform* rectTransform() const;

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
};

} // namespace engine
