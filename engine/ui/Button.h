#pragma once
// A clickable UI element: a pointer that goes down on it and comes up still over it clicks it, and so does
// the named input button it may answer to (the controller's Start on a win panel's Next) while the button's
// object is active and enabled. A click invokes onClick, whose listeners scene data binds (UIGame.Retry).
// A pointer dragged off the button before it comes up does not click: that is how a player changes their
// mind.
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"

namespace engine {

class Button : public Behaviour {
public:
    GameEvent onClick;
    bool interactable = true;
    std::string submitButton; // a named input (assets/input.json) that clicks it too; empty for none

    bool handlesPointer() const override { return true; }
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void Update() override;

    virtual void Click();

private:
    bool m_pressed = false;
};

} // namespace engine
