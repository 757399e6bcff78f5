#pragma once
// Delivers pointer events to UI elements. Each frame (after the input has gathered this frame's pointer
// events) a pointer's down goes to the topmost element under it that handles pointers; that pointer's drags
// and its up then go to the same element wherever the pointer is, until it comes up. The app and tests make
// one, after the InputSystem, and it registers itself with the host. It also hands the renderer what the
// canvases show (images, labels) and the F3 frame-time overlay, bottom canvas first.
#include <array>

#include "engine/math/Vector2.h"
#include "engine/render/Overlay.h"
#include "engine/runtime/Subsystem.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Behaviour;
class Camera;
class GameObject;
class Host;
struct PointerEvent;

class UISystem final : public Subsystem, public OverlaySource {
public:
    explicit UISystem(Host& host);
    ~UISystem() override;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    // The UI system of the running host, or null.
    static UISystem* current();

    // Dispatches this frame's Input::pointerEvents(), in order.
    void BeginFrame() override;
    void SceneUnloaded() override;

    // Delivers one pointer event now (scripted sources and tests; BeginFrame calls it for each event).
    void Dispatch(const PointerEvent& event);

    // The topmost element under a screen point that handles pointers: the object whose behaviours get the
    // event (its own handlers, or the nearest ancestor's when it has none), with the camera events on its
    // canvas report. Null when no such element is there.
    GameObject* Raycast(Vector2 screenPoint, Camera** eventCamera = nullptr) const;
    // The object that receives a pointer's drags and up, or null when that pointer is not down on one.
    GameObject* pointerTarget(int pointerId) const;

    // Every enabled canvas's graphics, in drawing order, then the F3 overlay when it is showing (for this
    // system's own world only).
    void BuildOverlay(World& world, OverlayList& list) override;

    // Fingers followed at once; more simultaneous touches are ignored until one lifts.
    static constexpr int k_maxPointers = 10;

private:
    struct Press {
        int pointerId = 0;
        bool active = false;
        Ref<GameObject> target;
        Vector2 pressPosition;
        Ref<Camera> camera;
    };
    Press* FindPress(int pointerId);
    const Press* FindPress(int pointerId) const;

    Host& m_host;
    UISystem* m_previous = nullptr;
    std::array<Press, k_maxPointers + 1> m_presses{}; // every finger plus the mouse
};

} // namespace engine
