#pragma once
// A sign that grows a text panel when the player walks up to it and shrinks it when the player leaves. The
// panel is any UI element (a world-space canvas with an image and a label, in the shipped levels): the sign
// scales its transform from zero to its authored scale over scaleDuration and sets one label's text. The
// sign's own object carries the trigger volume.
#include <string>

#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Text.h"

namespace ORVANTE::Kestmoor {

class Sign : public engine::Behaviour {
public:
    std::string text = "Hello World";
    float scaleDuration = 0.25f;           // seconds to grow or shrink
    engine::Ref<engine::Transform> canvas; // the panel that is scaled; switched active at creation
    engine::Ref<engine::Text> uiText;      // the label inside the panel

    // Scales the panel from one local scale to another over scaleDuration (read anew each frame), landing
    // exactly on 'to'; a duration of 0 or less sets 'to' at once.
    engine::Routine Scale(engine::Vector3 from, engine::Vector3 to);

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    bool CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const override;

private:
    engine::Vector3 m_initialScale;
};

} // namespace ORVANTE::Kestmoor
