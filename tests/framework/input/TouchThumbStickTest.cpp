// The whole road of a touch on the on-screen stick: synthetic SDL finger events, the input system, the UI's
// dispatch to the element on top, the thumb stick, the virtual gamepad, and the player's input manager.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Host.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "framework/input/Gamepad.h"
#include "framework/input/PlayerInputManager.h"
#include "framework/input/VirtualButton.h"
#include "framework/input/VirtualThumbStick.h"

namespace ORVANTE::Kestmoor {
namespace {

constexpr float k_dt = 1.0f / 60.0f;

// A catch-all element covering the screen under the controls: a touch must reach the control on top.
struct Backdrop : engine::Behaviour {
    bool handlesPointer() const override { return true; }
    void OnPointerDown(const engine::PointerEventData&) override { ++downs; }
    int downs = 0;
};

TEST(TouchThumbStickTest, AFingerDragOnTheStickReachesItAndWritesTheAxes) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    engine::Screen::SetSize(1280, 720);
    engine::Input::SetScreenSize(1280, 720);
    {
        engine::Host host;
        engine::InputSystem input(host);
        engine::UISystem ui(host);
        auto& canvas = host.world().CreateGameObject("Touch Controls");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        auto& backGo = host.world().CreateGameObject("Backdrop");
        backGo.transform().SetParent(&canvas.transform(), false);
        auto& backRect = backGo.AddComponent<engine::RectTransform>();
        backRect.anchorMin = {0, 0};
        backRect.anchorMax = {1, 1};
        backRect.sizeDelta = {0, 0};
        Backdrop& backdrop = backGo.AddComponent<Backdrop>();

        auto& baseGo = host.world().CreateGameObject("Thumb Stick");
        baseGo.transform().SetParent(&canvas.transform(), false);
        auto& base = baseGo.AddComponent<engine::RectTransform>();
        base.anchorMin = base.anchorMax = {0, 0};
        base.anchoredPosition = {200, 200};
        base.sizeDelta = {240, 240};
        auto& knobGo = host.world().CreateGameObject("Knob");
        knobGo.transform().SetParent(&baseGo.transform(), false);
        auto& knob = knobGo.AddComponent<engine::RectTransform>();
        auto& stick = baseGo.AddComponent<VirtualThumbStick>();
        stick.stick = &knob;
        stick.horizontalAxisName = "touch.H";
        stick.verticalAxisName = "touch.V";

        auto& player = host.world().CreateGameObject("Player").AddComponent<PlayerInputManager>();
        player.leftThumbHorizontalName = "touch.H";
        player.leftThumbVerticalName = "touch.V";
        host.Frame(k_dt);

        // SDL's finger positions are fractions of the window with y from the top.
        auto finger = [](Uint32 type, float px, float py) {
            SDL_Event e{};
            e.type = type;
            e.tfinger.touchId = 5;
            e.tfinger.fingerId = 11;
            e.tfinger.x = px / 1280.0f;
            e.tfinger.y = 1.0f - py / 720.0f;
            SDL_PushEvent(&e);
        };
        finger(SDL_FINGERDOWN, 200, 200); // the stick's centre
        host.Frame(k_dt);
        EXPECT_EQ(ui.pointerTarget(0), &baseGo);
        EXPECT_EQ(backdrop.downs, 0);
        EXPECT_FLOAT_EQ(Gamepad::GetAxis("touch.V"), 0.0f);

        finger(SDL_FINGERMOTION, 200, 200 + 120); // the base's top edge: full deflection up
        host.Frame(k_dt);
        EXPECT_NEAR(stick.inputDirection().y, 1.0f, 1e-3f);
        EXPECT_NEAR(Gamepad::GetAxis("touch.V"), 1.0f, 1e-3f);
        EXPECT_NEAR(knob.anchoredPosition.y, 240.0f * 0.25f, 1e-2f);
        float magnitude = 0.0f;
        engine::Vector3 d = player.GetLeftThumbDirection(magnitude);
        EXPECT_NEAR(d.z, 1.0f, 1e-3f);
        EXPECT_NEAR(magnitude, 1.0f, 1e-3f);

        // Off the stick and over the backdrop: the drag still belongs to the stick, whose reading is held to
        // the unit circle (3-4-5) before each axis passes the dead zone.
        finger(SDL_FINGERMOTION, 200 + 300, 200 + 400);
        host.Frame(k_dt);
        EXPECT_NEAR(Gamepad::GetAxis("touch.H"), 0.6f * 0.5f / 0.9f, 1e-3f);
        EXPECT_NEAR(Gamepad::GetAxis("touch.V"), 0.8f * 0.7f / 0.9f, 1e-3f);
        EXPECT_EQ(backdrop.downs, 0);

        finger(SDL_FINGERUP, 200 + 300, 200 + 400);
        host.Frame(k_dt);
        EXPECT_FLOAT_EQ(Gamepad::GetAxis("touch.V"), 0.0f);
        EXPECT_FLOAT_EQ(Gamepad::GetAxis("touch.H"), 0.0f);
        EXPECT_FLOAT_EQ(knob.anchoredPosition.y, 0.0f);
    }
    SDL_Quit();
}

} // namespace
} // namespace ORVANTE::Kestmoor
