/*
 * Turns pointer presses and a named input into clicks, and shows the button's state as colours. A
 * press is remembered in m_pressed until release or disabling, and the release raycasts to decide
 * whether it clicks. Both routes end in Click, which alone checks interactable before playing the
 * sound and invoking the listeners.
 */
#include "engine/ui/Button.h"

#include "engine/audio/Audio.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITypes.h"

namespace engine {

void detail::RegisterButton() {
    Register<Button>("Button")
        .Field("onClick", &Button::onClick)
        .Field("interactable", &Button::interactable)
        .Field("submitButton", &Button::submitButton)
        .Field("takesFocus", &Button::takesFocus)
        .Field("clickSound", &Button::clickSound)
        .Field("colorTint", &Button::colorTint)
        .Field("normalColor", &Button::normalColor)
        .Field("focusedColor", &Button::focusedColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("labelColor", &Button::labelColor)
        .Field("focusedLabelColor", &Button::focusedLabelColor)
        .Field("updateWhenPaused", &Button::updateWhenPaused)
        .Method("Click", &Button::Click);
}

bool Button::isFocused() const {
    UISystem* ui = UISystem::current();
    return ui && ui->focus() == this;
}

void Button::OnPointerDown(const PointerEventData&) {
    // A press on a button that is not interactable is not remembered, so its release does nothing
    // even if the button became interactable meanwhile.
    m_pressed = interactable;
    if (UISystem* ui = UISystem::current(); ui && m_pressed && takesFocus) ui->SetFocus(this);
}

void Button::OnPointerUp(const PointerEventData& data) {
    if (!m_pressed) return;
    // Cleared before Click, so listeners already see the button as released.
    m_pressed = false;
    const UISystem* ui = UISystem::current();
    GameObject* under = ui ? ui->Raycast(data.position) : nullptr;
    // The topmost hit may be a child such as the label, hence the test up the hierarchy.
    if (under && under->transform().IsChildOf(transform())) Click();
}

void Button::OnDisable() {
    // Otherwise a release after re-enabling could complete the old press.
    m_pressed = false;
}

void Button::Update() {
    // Comes before the colorTint test, so untinted buttons answer the input too.
    if (!submitButton.empty() && Input::GetButtonDown(submitButton)) Click();
    if (!colorTint) return;
    // Not interactable overrides pressed, and pressed overrides focused, in the choice of image
    // colour.
    bool lit = interactable && (m_pressed || isFocused());
    if (Image* image = GetComponent<Image>())
        image->color = !interactable ? disabledColor
                       : m_pressed   ? pressedColor
                       : lit         ? focusedColor
                                     : normalColor;
    Transform* first = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
    if (Text* label = first ? first->gameObject().GetComponent<Text>() : nullptr)
        label->color = lit ? focusedLabelColor : labelColor;
}

void Button::Click() {
    if (!interactable) return;
    // Started before the listeners run, since one of them may load another scene.
    if (const AudioClip* clip = clickSound.get()) Audio::Play(*clip, 1.0f, 0.0f, false, nullptr);
    onClick.Invoke();
}

} // namespace engine
