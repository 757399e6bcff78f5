#pragma once
// A pressable UI element: a click of the mouse, a tap, or the submit button ("A") while it has the focus
// invokes onClick. Menus are lists of these. The focus is the UI system's (UISystem::SetFocus): the named
// stick and d-pad move it to the nearest button in that direction on the same canvas, and the submit button
// reaches the focused one, so a game controller, a keyboard and a script drive a menu like the mouse does.
// A click counts when the pointer comes up over the button it went down on.
//
// The button tints the Image on its object (and the Text on its first child, when one is there) from its
// state every frame it runs: normal, focused, or pressed.
#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"

namespace engine {

class Button final : public Behaviour {
public:
    GameEvent onClick;
    // A button that is not interactable takes no pointer, no focus and no submit, and shows disabledColor.
    bool interactable = true;
    // Whether a pointer down on it gives it the focus (a button that sits over a running level, such as a
    // pause button, must not: the player's "A" would then press it).
    bool takesFocus = true;
    Color normalColor{0.16f, 0.2f, 0.3f, 0.92f};
    Color focusedColor{1.0f, 0.86f, 0.36f, 1.0f};
    Color pressedColor{0.9f, 0.7f, 0.2f, 1.0f};
    Color disabledColor{0.16f, 0.2f, 0.3f, 0.45f};
    // The label's colour on a normal button and on a focused or pressed one (dark on the bright focus).
    Color labelColor = Color::white();
    Color focusedLabelColor{0.12f, 0.1f, 0.06f, 1.0f};

    // Invokes onClick when interactable (what a click, a tap or submit does).
    void Press();
    bool isFocused() const;
    bool isPressed() const { return m_pressed; }

    bool handlesPointer() const override { return interactable; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void Update() override;
    void OnDisable() override;

private:
    bool m_pressed = false; // a pointer went down on it and has not come up
};

} // namespace engine
