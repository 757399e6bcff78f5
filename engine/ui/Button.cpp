#include "engine/ui/Button.h"

#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UISystem.h"

namespace engine {

static const auto k_buttonType = Register<Button>("Button")
                                     .Field("onClick", &Button::onClick)
                                     .Field("interactable", &Button::interactable)
                                     .Field("submitButton", &Button::submitButton)
                                     .Method("Click", &Button::Click);

void Button::OnPointerDown(const PointerEventData&) {
    m_pressed = interactable;
}

void Button::OnPointerUp(const PointerEventData& data) {
    if (!m_pressed) return;
    m_pressed = false;
    const UISystem* ui = UISystem::current();
    GameObject* under = ui ? ui->Raycast(data.position) : nullptr;
    if (under && under->transform().IsChildOf(transform())) Click();
}

void Button::Update() {
    if (!submitButton.empty() && Input::GetButtonDown(submitButton)) Click();
}

void Button::Click() {
    if (interactable) onClick.Invoke();
}

} // namespace engine
