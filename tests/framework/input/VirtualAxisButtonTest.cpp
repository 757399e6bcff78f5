// The on-screen button that holds an axis (the crouch button on "LeftTrigger"): a finger on it holds the axis
// at its value for the player's input manager, as a held C does on the keyboard; the axis goes back to 0
// only when the last finger lifts, and at once when the button is hidden while held.
#include <gtest/gtest.h>

#include "engine/input/PointerEvent.h"
#include "engine/runtime/Host.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "framework/input/Gamepad.h"
#include "framework/input/PlayerInputManager.h"
#include "framework/input/VirtualAxisButton.h"

namespace ORVANTE::Kestmoor {
namespace {

using engine::PointerEvent;

class VirtualAxisButtonTest : public ::testing::Test {
protected:
    VirtualAxisButtonTest() {
        Gamepad::SetAxis("LeftTrigger", 0.0f);
        auto& canvas = host.world().CreateGameObject("Touch Controls");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        auto& go = host.world().CreateGameObject("Button Crouch");
        go.transform().SetParent(&canvas.transform(), false);
        auto& r = go.AddComponent<engine::RectTransform>();
        r.anchorMin = r.anchorMax = r.pivot = {0, 0};
        r.anchoredPosition = {100, 100};
        r.sizeDelta = {80, 64};
        crouch = &go.AddComponent<VirtualAxisButton>();
        inputs = &host.world().CreateGameObject("Player").AddComponent<PlayerInputManager>();
    }
    ~VirtualAxisButtonTest() override { Gamepad::SetAxis("LeftTrigger", 0.0f); }

    void Finger(int id, PointerEvent::Phase phase) { ui.Dispatch(PointerEvent{id, phase, {140, 130}}); }

    engine::Host host;
    engine::UISystem ui{host};
    VirtualAxisButton* crouch = nullptr;
    PlayerInputManager* inputs = nullptr;
};

TEST_F(VirtualAxisButtonTest, AFingerHoldsTheTriggerTheCrouchReadsUntilTheLastFingerLifts) {
    EXPECT_EQ(inputs->GetLeftTrigger(), 0.0f);
    Finger(0, PointerEvent::Phase::Down);
    EXPECT_EQ(Gamepad::GetAxis("LeftTrigger"), 1.0f);
    EXPECT_EQ(inputs->GetLeftTrigger(), 1.0f);
    Finger(1, PointerEvent::Phase::Down); // a second thumb on it too
    Finger(0, PointerEvent::Phase::Up);
    EXPECT_EQ(inputs->GetLeftTrigger(), 1.0f) << "one finger is still on it";
    Finger(1, PointerEvent::Phase::Up);
    EXPECT_EQ(inputs->GetLeftTrigger(), 0.0f);
    EXPECT_EQ(crouch->fingers(), 0);
}

TEST_F(VirtualAxisButtonTest, HiddenWhileHeldItLetsTheAxisGo) {
    crouch->value = 0.5f;
    Finger(0, PointerEvent::Phase::Down);
    EXPECT_EQ(Gamepad::GetAxis("LeftTrigger"), 0.5f);
    crouch->gameObject().SetActive(false);
    EXPECT_EQ(Gamepad::GetAxis("LeftTrigger"), 0.0f) << "the virtual gamepad keeps values across scenes";
    Finger(0, PointerEvent::Phase::Up); // the up still reaches it; nothing goes below zero
    EXPECT_EQ(Gamepad::GetAxis("LeftTrigger"), 0.0f);
}

} // namespace
} // namespace ORVANTE::Kestmoor
