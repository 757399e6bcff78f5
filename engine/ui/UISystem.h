#pragma once
// Delivers pointer events to UI elements. Each frame (after the input has gathered this frame's pointer
// events) a pointer's down goes to the topmost element under it that handles pointers; that pointer's drags
// and its up then go to the same element wherever the pointer is, until it comes up. The app and tests make
// one, after the InputSystem, and it registers itself with the host. It also hands the renderer what the
// canvases show (images, labels) and the F3 frame-time overlay, bottom canvas first.
//
// It keeps the focus of the menus: one Button at a time. Each frame, after the pointers, a fresh push of the
// named "LeftThumbVertical"/"LeftThumbHorizontal" or "DPadVertical"/"DPadHorizontal" moves it to the nearest
// interactable button in that direction on the same canvas, and a press of "A" (k_submitButton) presses the
// focused button; the mouse moving over a button (a hover, with no button down) focuses it too, while a
// finger focuses nothing until it presses. While the world is paused only behaviours marked updateWhenPaused
// receive pointer downs and drags, and only such buttons keep or take the focus; an up still reaches whatever
// it went down on, so nothing in the level stays held through a pause.
#include <array>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/render/Overlay.h"
#include "engine/runtime/Subsystem.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Behaviour;
class Button;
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

    // The focused button, or null. Setting a button that is gone or hidden later reads as null.
    Button* focus() const;
    void SetFocus(Button* button);
    // Moves the focus one step in a direction (x right, y up, in screen terms); false when no button lies
    // that way.
    bool MoveFocus(Vector2 direction);

    // The named button that presses the focused button.
    static constexpr const char* k_submitButton = "A";

    // Every enabled canvas's graphics, in drawing order, then the F3 overlay when it is showing and the log's
    // screen message when there is one (for this system's own world only).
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

    void Navigate();
    void Hover(Vector2 point);

    Host& m_host;
    UISystem* m_previous = nullptr;
    Ref<Button> m_focus;
    std::vector<Button*> m_candidates;                // reused by MoveFocus
    std::array<Press, k_maxPointers + 1> m_presses{}; // every finger plus the mouse
};

} // namespace engine
