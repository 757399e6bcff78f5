#include "engine/ui/UISystem.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/input/PointerEvent.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Host.h"
#include "engine/scene/World.h"
#include "engine/ui/AspectLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/UIWorld.h"

namespace engine {

namespace {

UISystem* g_current = nullptr;

// Whether a behaviour hears pointers now: the pause leaves only the menus' layer listening.
bool Listens(const Behaviour& b) {
    if (!b.isActiveAndEnabled() || !b.handlesPointer()) return false;
    World* w = World::current();
    return !(w && w->paused()) || b.updateWhenPaused;
}

bool HasHandler(const GameObject& go) {
    for (std::size_t i = 0; i < go.componentCount(); ++i) {
        auto* b = ComponentCast<Behaviour>(go.componentAt(i));
        if (b && Listens(*b)) return true;
    }
    return false;
}

// Whether a pointer can land on this element at all: it shows a graphic that takes pointers, or it handles
// them itself (a bare touch area).
bool IsPointerTarget(const GameObject& go) {
    if (HasHandler(go)) return true;
    for (std::size_t i = 0; i < go.componentCount(); ++i) {
        auto* g = ComponentCast<Graphic>(go.componentAt(i));
        if (g && g->isActiveAndEnabled() && g->raycastTarget) return true;
    }
    return false;
}

// The element itself when it handles pointers, else its nearest ancestor (up to the canvas root) that does.
GameObject* Receiver(GameObject& hit, const Transform& root) {
    for (Transform* t = &hit.transform(); t; t = t->parent()) {
        if (HasHandler(t->gameObject())) return &t->gameObject();
        if (t == &root) break;
    }
    return nullptr;
}

// Depth-first from the top of the drawing order: later siblings and children draw over earlier ones.
GameObject* HitInTree(Transform& t, const Transform& root, Vector2 point, const Camera* camera) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return nullptr;
    for (int i = t.childCount() - 1; i >= 0; --i)
        if (GameObject* hit = HitInTree(*t.GetChild(i), root, point, camera)) return hit;
    auto* rect = go.GetComponent<RectTransform>();
    if (!rect || !IsPointerTarget(go)) return nullptr;
    if (!RectTransform::RectangleContainsScreenPoint(*rect, point, camera)) return nullptr;
    return Receiver(go, root);
}

void Deliver(GameObject& target, PointerEvent::Phase phase, const PointerEventData& data) {
    for (std::size_t i = 0; i < target.componentCount(); ++i) {
        auto* b = ComponentCast<Behaviour>(target.componentAt(i));
        if (!b || !b->isActiveAndEnabled() || !b->handlesPointer()) continue;
        if (phase != PointerEvent::Phase::Up && !Listens(*b)) continue;
        switch (phase) {
        case PointerEvent::Phase::Down:
            b->OnPointerDown(data);
            break;
        case PointerEvent::Phase::Drag:
            b->OnPointerDrag(data);
            break;
        case PointerEvent::Phase::Up:
            b->OnPointerUp(data);
            break;
        case PointerEvent::Phase::Hover: // moves the focus only (Dispatch)
            break;
        }
    }
}

} // namespace

UISystem::UISystem(Host& host) : m_host(host), m_previous(g_current) {
    g_current = this;
    m_host.AddSubsystem(*this);
}

UISystem::~UISystem() {
    m_host.RemoveSubsystem(*this);
    g_current = m_previous;
}

UISystem* UISystem::current() {
    return g_current;
}

void UISystem::BeginFrame() {
    // A turned or resized screen puts the elements in their places for it before any pointer lands.
    for (AspectLayout* layout : m_host.world().extension<UIWorld>().layouts)
        layout->Apply();
    const std::vector<PointerEvent>& events = Input::pointerEvents();
    for (std::size_t i = 0; i < events.size(); ++i)
        Dispatch(events[i]);
    Navigate();
}

namespace {
// Whether a button may hold the focus now.
bool Focusable(const Button& b) {
    if (!b.isActiveAndEnabled() || !b.interactable) return false;
    World* w = World::current();
    return !(w && w->paused()) || b.updateWhenPaused;
}

Canvas* RootCanvas(const Button& b) {
    auto* rect = b.GetComponent<RectTransform>();
    Canvas* c = rect ? rect->canvas() : nullptr;
    while (c && !c->isRootCanvas()) {
        Transform* up = c->transform().parent();
        auto* upRect = up ? up->gameObject().GetComponent<RectTransform>() : nullptr;
        c = upRect ? upRect->canvas() : nullptr;
    }
    return c;
}

Vector2 Centre(const Button& b) {
    auto* rect = b.GetComponent<RectTransform>();
    if (!rect) return {};
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

// How much a step off the line of the push counts against a candidate, per unit of distance along it: the
// button straight across a row wins over a nearer one on the next row.
constexpr float k_acrossWeight = 5.0f;

// -1, 0 or 1: the direction of a named control in the frame it was pushed past the press point.
float Push(const char* name) {
    if (!Input::GetButtonDown(name)) return 0.0f;
    float v = Input::GetAxis(name);
    return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f;
}
} // namespace

Button* UISystem::focus() const {
    Button* b = m_focus.get();
    return b && Focusable(*b) ? b : nullptr;
}

void UISystem::SetFocus(Button* button) {
    m_focus = Ref<Button>(button);
}

bool UISystem::MoveFocus(Vector2 direction) {
    Button* from = focus();
    if (!from || (direction.x == 0.0f && direction.y == 0.0f)) return false;
    Canvas* canvas = RootCanvas(*from);
    Vector2 origin = Centre(*from);
    m_candidates.clear();
    m_host.world().FindObjectsOfType(m_candidates);
    Button* best = nullptr;
    float bestScore = 0.0f;
    for (Button* b : m_candidates) {
        if (b == from || !Focusable(*b) || RootCanvas(*b) != canvas) continue;
        Vector2 v = Centre(*b) - origin;
        float along = v.x * direction.x + v.y * direction.y;
        if (along <= 1.0f) continue; // not that way
        float across = std::abs(v.x * direction.y - v.y * direction.x);
        float score = along + k_acrossWeight * across;
        if (!best || score < bestScore) {
            best = b;
            bestScore = score;
        }
    }
    if (best) m_focus = Ref<Button>(best);
    return best != nullptr;
}

void UISystem::Navigate() {
    if (!focus()) return;
    float y = Push("LeftThumbVertical");
    if (y == 0.0f) y = Push("DPadVertical");
    float x = Push("LeftThumbHorizontal");
    if (x == 0.0f) x = Push("DPadHorizontal");
    if (y != 0.0f)
        MoveFocus({0.0f, y});
    else if (x != 0.0f)
        MoveFocus({x, 0.0f});
    if (Input::GetButtonDown(k_submitButton))
        if (Button* b = focus()) b->Click();
}

void UISystem::Hover(Vector2 point) {
    // Only a button that a press would focus takes the focus from the mouse; elsewhere the focus stays where
    // it was, so a mouse resting beside the menu leaves the controller's choice alone.
    GameObject* under = Raycast(point);
    Button* b = under ? under->GetComponent<Button>() : nullptr;
    if (b && b->takesFocus && Focusable(*b)) m_focus = Ref<Button>(b);
}

void UISystem::SceneUnloaded() {
    for (Press& p : m_presses)
        p = Press{};
}

UISystem::Press* UISystem::FindPress(int pointerId) {
    for (Press& p : m_presses)
        if (p.active && p.pointerId == pointerId) return &p;
    return nullptr;
}

const UISystem::Press* UISystem::FindPress(int pointerId) const {
    return const_cast<UISystem*>(this)->FindPress(pointerId);
}

GameObject* UISystem::pointerTarget(int pointerId) const {
    const Press* p = FindPress(pointerId);
    return p ? p->target.get() : nullptr;
}

GameObject* UISystem::Raycast(Vector2 point, Camera** eventCamera) const {
    GameObject* hit = nullptr;
    Camera* hitCamera = nullptr;
    m_host.world().extension<UIWorld>().ForEachRootCanvas(true, [&](Canvas& canvas) {
        Camera* camera = canvas.eventCamera();
        if (canvas.renderMode == Canvas::RenderMode::WorldSpace && !camera) return false;
        hit = HitInTree(canvas.transform(), canvas.transform(), point, camera);
        hitCamera = camera;
        return hit != nullptr;
    });
    if (eventCamera) *eventCamera = hit ? hitCamera : nullptr;
    return hit;
}

void UISystem::Dispatch(const PointerEvent& event) {
    if (event.phase == PointerEvent::Phase::Hover) {
        Hover(event.position);
        return;
    }
    Press* press = FindPress(event.pointerId);
    if (event.phase == PointerEvent::Phase::Down) {
        // A second down of a pointer that is still down means its up was lost on the way: the element
        // holding it is let go first, so no on-screen button stays held for ever.
        if (press && press->target) {
            GameObject& old = *press->target;
            PointerEventData up{event.pointerId, event.position, press->pressPosition, press->camera.get()};
            *press = Press{};
            Deliver(old, PointerEvent::Phase::Up, up);
        }
        Camera* camera = nullptr;
        GameObject* target = Raycast(event.position, &camera);
        if (!press)
            for (Press& p : m_presses)
                if (!p.active) {
                    press = &p;
                    break;
                }
        if (!press) return;
        if (!target) {
            *press = Press{};
            return;
        }
        *press = Press{event.pointerId, true, Ref<GameObject>(target), event.position, Ref<Camera>(camera)};
        Deliver(*target, event.phase, {event.pointerId, event.position, event.position, camera});
        return;
    }
    if (!press) return;
    GameObject* target = press->target.get();
    PointerEventData data{event.pointerId, event.position, press->pressPosition, press->camera.get()};
    if (event.phase == PointerEvent::Phase::Up) *press = Press{};
    if (target) Deliver(*target, event.phase, data);
}

} // namespace engine
