// The whole road of a touch: synthetic SDL finger events through the input system to the UI element on top,
// which writes named axes the way the on-screen stick does.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Host.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

constexpr float k_dt = 1.0f / 60.0f;

// A stick: the finger's offset from the element's centre, over its half-size, becomes two named axes.
class TestStick : public Behaviour {
public:
    bool handlesPointer() const override { return true; }
    void OnPointerDown(const PointerEventData& d) override { Write(d.position); }
    void OnPointerDrag(const PointerEventData& d) override { Write(d.position); }
    void OnPointerUp(const PointerEventData&) override {
        Input::SetAxisOverride("LeftThumbHorizontal", 0.0f);
        Input::SetAxisOverride("LeftThumbVertical", 0.0f);
    }

private:
    void Write(Vector2 screen) {
        auto* rect = gameObject().GetComponent<RectTransform>();
        Vector3 corners[4];
        rect->GetWorldCorners(corners);
        Vector2 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        Vector2 half{(corners[2].x - corners[0].x) * 0.5f, (corners[2].y - corners[0].y) * 0.5f};
        Input::SetAxisOverride("LeftThumbHorizontal",
                               Mathf::Clamp((screen.x - centre.x) / half.x, -1.0f, 1.0f));
        Input::SetAxisOverride("LeftThumbVertical",
                               Mathf::Clamp((screen.y - centre.y) / half.y, -1.0f, 1.0f));
    }
};

class Plate : public Behaviour {
public:
    bool handlesPointer() const override { return true; }
    void OnPointerDown(const PointerEventData&) override { ++downs; }
    int downs = 0;
};

TEST(TouchToUiTest, AFingerDragOnTheStickOnTopWritesTheAxes) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    Screen::SetSize(1280, 720);
    Input::SetScreenSize(1280, 720);
    {
        Host host;
        InputSystem input(host);
        UISystem ui(host);
        GameObject& canvas = host.world().CreateGameObject("Canvas");
        canvas.AddComponent<RectTransform>();
        canvas.AddComponent<Canvas>();
        // A full-screen plate under the stick: the finger must reach the stick, not the plate.
        GameObject& plateGo = host.world().CreateGameObject("Plate");
        plateGo.transform().SetParent(&canvas.transform(), false);
        auto& plateRect = plateGo.AddComponent<RectTransform>();
        plateRect.anchorMin = {0, 0};
        plateRect.anchorMax = {1, 1};
        plateRect.sizeDelta = {0, 0};
        Plate& plate = plateGo.AddComponent<Plate>();
        GameObject& stickGo = host.world().CreateGameObject("Stick");
        stickGo.transform().SetParent(&canvas.transform(), false);
        auto& stickRect = stickGo.AddComponent<RectTransform>();
        stickRect.anchorMin = stickRect.anchorMax = {0, 0};
        stickRect.anchoredPosition = {200, 200};
        stickRect.sizeDelta = {200, 200};
        stickGo.AddComponent<TestStick>();
        host.Frame(k_dt);

        // The stick's centre is (200, 200) from the bottom-left; SDL's finger y runs from the top.
        auto finger = [](Uint32 type, float px, float py) {
            SDL_Event e{};
            e.type = type;
            e.tfinger.touchId = 3;
            e.tfinger.fingerId = 77;
            e.tfinger.x = px / 1280.0f;
            e.tfinger.y = 1.0f - py / 720.0f;
            SDL_PushEvent(&e);
        };
        finger(SDL_FINGERDOWN, 200, 200);
        host.Frame(k_dt);
        EXPECT_EQ(ui.pointerTarget(0), &stickGo);
        finger(SDL_FINGERMOTION, 250, 150); // half right, half down
        host.Frame(k_dt);
        host.Frame(k_dt); // the axes written during this frame's dispatch are read from the next update on
        EXPECT_NEAR(Input::GetAxis("LeftThumbHorizontal"), 0.5f, 1e-3f);
        EXPECT_NEAR(Input::GetAxis("LeftThumbVertical"), -0.5f, 1e-3f);
        // Dragging off the stick keeps feeding it: the drag belongs to the element that got the down.
        finger(SDL_FINGERMOTION, 900, 600);
        host.Frame(k_dt);
        host.Frame(k_dt);
        EXPECT_FLOAT_EQ(Input::GetAxis("LeftThumbHorizontal"), 1.0f);
        EXPECT_FLOAT_EQ(Input::GetAxis("LeftThumbVertical"), 1.0f);
        EXPECT_EQ(plate.downs, 0);
        finger(SDL_FINGERUP, 900, 600);
        host.Frame(k_dt);
        host.Frame(k_dt);
        EXPECT_FLOAT_EQ(Input::GetAxis("LeftThumbHorizontal"), 0.0f);
        // A touch beside the stick lands on the plate.
        finger(SDL_FINGERDOWN, 800, 500);
        host.Frame(k_dt);
        EXPECT_EQ(plate.downs, 1);
    }
    Input::ClearOverrides();
    SDL_Quit();
}

} // namespace
} // namespace engine
