#include "engine/ui/Button.h"

#include "engine/data/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace engine {

static const auto k_buttonType = Register<Button>("Button")
                                     .Field("onClick", &Button::onClick)
                                     .Field("interactable", &Button::interactable)
                                     .Field("takesFocus", &Button::takesFocus)
                                     .Field("normalColor", &Button::normalColor)
                                     .Field("focusedColor", &Button::focusedColor)
                                     .Field("pressedColor", &Button::pressedColor)
                                     .Field("disabledColor", &Button::disabledColor)
                                     .Field("labelColor", &Button::labelColor)
                                     .Field("focusedLabelColor", &Button::focusedLabelColor)
                                     .Field("updateWhenPaused", &Button::updateWhenPaused)
                                     .Method("Press", &Button::Press);

void Button::Press() {
    if (interactable && isActiveAndEnabled()) onClick.Invoke();
}

bool Button::isFocused() const {
    UISystem* ui = UISystem::current();
    return ui && ui->focus() == this;
}

void Button::OnPointerDown(const PointerEventData&) {
    m_pressed = true;
    if (UISystem* ui = UISystem::current(); ui && takesFocus) ui->SetFocus(this);
}

void Button::OnPointerUp(const PointerEventData& e) {
    bool was = m_pressed;
    m_pressed = false;
    RectTransform* rect = GetComponent<RectTransform>();
    if (was && rect && RectTransform::RectangleContainsScreenPoint(*rect, e.position, e.pressEventCamera))
        Press();
}

void Button::OnDisable() {
    m_pressed = false;
}

void Button::Update() {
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

} // namespace engine
