#pragma once
// A host with a UI system and an overlay canvas at the reference resolution, and helpers that add elements
// to it; a behaviour that records the pointer events it receives.
#include <string>
#include <vector>

#include "engine/input/PointerEvent.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Host.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine::test {

struct PointerRecord {
    std::string element;
    PointerEvent::Phase phase;
    PointerEventData data;
};

// Every PointerRecorder appends here; tests clear it in their fixture.
inline std::vector<PointerRecord>& PointerLog() {
    static std::vector<PointerRecord> log;
    return log;
}

class PointerRecorder : public Behaviour {
public:
    bool handlesPointer() const override { return true; }
    void OnPointerDown(const PointerEventData& e) override { Add(PointerEvent::Phase::Down, e); }
    void OnPointerDrag(const PointerEventData& e) override { Add(PointerEvent::Phase::Drag, e); }
    void OnPointerUp(const PointerEventData& e) override { Add(PointerEvent::Phase::Up, e); }

private:
    void Add(PointerEvent::Phase p, const PointerEventData& e) {
        PointerLog().push_back({gameObject().name, p, e});
    }
};

class UITestWorld {
public:
    explicit UITestWorld(int screenWidth = 1280, int screenHeight = 720) {
        Screen::SetSize(screenWidth, screenHeight);
        PointerLog().clear();
        canvasObject = &host.world().CreateGameObject("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
    }
    ~UITestWorld() { Screen::SetSize(Screen::k_defaultWidth, Screen::k_defaultHeight); }

    // An element anchored at its parent's bottom-left corner with its pivot there too, so that position and
    // size are the rectangle's corner and extent in canvas units.
    RectTransform& AddElement(const std::string& name, Vector2 corner, Vector2 size,
                              GameObject* parent = nullptr) {
        GameObject& go = host.world().CreateGameObject(name);
        go.transform().SetParent(&(parent ? *parent : *canvasObject).transform(), false);
        auto& r = go.AddComponent<RectTransform>();
        r.anchorMin = r.anchorMax = r.pivot = Vector2{0, 0};
        r.anchoredPosition = corner;
        r.sizeDelta = size;
        return r;
    }
    PointerRecorder& AddButton(const std::string& name, Vector2 corner, Vector2 size,
                               GameObject* parent = nullptr) {
        return AddElement(name, corner, size, parent).gameObject().AddComponent<PointerRecorder>();
    }

    void Send(int pointer, PointerEvent::Phase phase, Vector2 position) {
        ui.Dispatch(PointerEvent{pointer, phase, position});
    }

    Host host;
    UISystem ui{host};
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

} // namespace engine::test
