#pragma once
// A clickable UI element: a pointer that goes down on it and comes up still over it clicks it, and so does
// the named input button it may answer to (the controller's Start on a win panel's Next) while the button's
// object is active and enabled. A click invokes onClick, whose listeners scene data binds (UIGame.Retry).
// A pointer dragged off the button before it comes up does not click: that is how a player changes their
// mind.
//
// Menus are lists of buttons with a focus, which is the UI system's (UISystem::SetFocus): the named stick
// and d-pad move it to the nearest button in that direction on the same canvas, and the submit button ("A")
// clicks the focused one, so a game controller, a keyboard and a script drive a menu like the mouse does.
// With colorTint the button shows its state on the Image of its object (and its first child's Text):
// normal, focused, pressed or not interactable; without it the authored colours stay as they are.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"

namespace engine {

class Button : public Behaviour {
public:
    GameEvent onClick;
    // A button that is not interactable takes no click and no focus.
    bool interactable = true;
    std::string submitButton; // a named input (assets/input.json) that clicks it too; empty for none
    // Whether a pointer down on it gives it the focus (a button that sits over a running level, such as a
    // pause button, must not: the player's "A" would then click it).
    bool takesFocus = true;
    // Played flat (no place in the world) on every click, so it carries on through a scene load the click
    // starts; none for a silent button.
    Ref<AudioClip> clickSound;

    bool colorTint = false;
    Color normalColor{0.16f, 0.2f, 0.3f, 0.92f};
    Color focusedColor{1.0f, 0.86f, 0.36f, 1.0f};
    Color pressedColor{0.9f, 0.7f, 0.2f, 1.0f};
    Color disabledColor{0.16f, 0.2f, 0.3f, 0.45f};
    // The label's colour on a normal button and on a focused or pressed one (dark on the bright focus).
    Color labelColor = Color::white();
    Color focusedLabelColor{0.12f, 0.1f, 0.06f, 1.0f};

    bool isFocused() const;
    bool isPressed() const { return m_pressed; }

    bool handlesPointer() const override { return true; }
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void Update() override;
    void OnDisable() override;

    // Plays clickSound and invokes onClick when interactable (what a click, a tap, the submit button or the
    // focus's "A" does).
    virtual void Click();

private:
    bool m_pressed = false; // a pointer went down on it and has not come up
};

} // namespace engine
