/*
 * Drives an on-screen thumb stick by calling its pointer handlers directly, with no touch events
 * or UI dispatch in between. A pointer position becomes a reading relative to the base's centre,
 * in half-widths of the base, held to the unit circle. That reading places the knob, and each of
 * its axes then passes the dead zone on its way to the virtual gamepad. A finger's lift or hiding
 * the stick must set the axes back to 0, because the gamepad's values outlive the stick.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Host.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "framework/input/Gamepad.h"
#include "framework/input/VirtualThumbStick.h"

namespace ORVANTE::Kestmoor {
namespace {

using engine::RectTransform;
using engine::Vector2;

// The expected values follow value * (|value| - zone) / (1 - zone), with 0 at or inside the zone.
// With a zone of 0.1, 0.5 becomes 0.5 * 0.4 / 0.9, about 0.222, while full deflection stays at 1
// and the sign is kept.
TEST(ClampToDeadZoneTest, SteeperThanLinearOutsideTheDeadZone) {
    struct Case {
        const char* name;
        float value, expected;
    };
    const Case cases[] = {
        {.name = "zero", .value = 0.0f, .expected = 0.0f},
        {.name = "exactly the dead zone", .value = 0.1f, .expected = 0.0f},
        {.name = "inside, negative", .value = -0.05f, .expected = 0.0f},
        {.name = "half", .value = 0.5f, .expected = 0.5f * 0.4f / 0.9f},
        {.name = "full", .value = 1.0f, .expected = 1.0f},
        {.name = "full negative", .value = -1.0f, .expected = -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(VirtualThumbStick::ClampToDeadZone(c.value, 0.1f), c.expected, 1e-6f);
    }
}

// An overlay canvas at the reference resolution with a 200x200 stick base and its knob.
class ThumbStickTest : public ::testing::Test {
protected:
    engine::Host host;
    engine::InputSystem input{host};
    // These three point at objects of the host's world and are filled in by SetUp.
    VirtualThumbStick* stick = nullptr;
    RectTransform* base = nullptr;
    RectTransform* knob = nullptr;

    void SetUp() override {
        engine::Input::SetScreenSize(1280, 720);
        auto& canvasGo = host.world().CreateGameObject("Canvas");
        canvasGo.AddComponent<RectTransform>();
        canvasGo.AddComponent<engine::Canvas>();
        auto& baseGo = host.world().CreateGameObject("Stick");
        baseGo.transform().SetParent(&canvasGo.transform(), false);
        base = &baseGo.AddComponent<RectTransform>();
        // Both anchors sit at the canvas's lower left corner, so the anchored position below is
        // counted from there.
        base->anchorMin = base->anchorMax = {0.0f, 0.0f};
        base->anchoredPosition = {250.0f, 200.0f};
        base->sizeDelta = {200.0f, 200.0f};
        auto& knobGo = host.world().CreateGameObject("Knob");
        knobGo.transform().SetParent(&baseGo.transform(), false);
        knob = &knobGo.AddComponent<RectTransform>();
        stick = &baseGo.AddComponent<VirtualThumbStick>();
        stick->stick = knob;
        // The tests of this fixture share these two axis names, so a test should read them only
        // after its own drag has written them.
        stick->horizontalAxisName = "ts.H";
        stick->verticalAxisName = "ts.V";
        host.Frame(1.0f / 60.0f);
    }
    // The base's pivot and half-width in screen pixels, whatever the canvas scale.
    Vector2 center() const {
        engine::Vector3 p = base->position();
        return {p.x, p.y};
    }
    // Corners 0 and 2 are diagonally opposite, so their x difference is the whole width. Half of
    // it is the distance a finger travels for a reading of 1.
    float halfWidthPixels() const {
        engine::Vector3 c[4];
        base->GetWorldCorners(c);
        return (c[2].x - c[0].x) * 0.5f;
    }
    // The pointer id is the same for down, drag and up, so a sequence of calls reads as one
    // finger.
    engine::PointerEventData At(Vector2 p) {
        engine::PointerEventData d;
        d.pointerId = 0;
        d.position = p;
        return d;
    }
};

// Two half-widths to the right would read 2 and is held to 1. The knob then moves a quarter of the
// base's size, 200 * 0.25 = 50, in canvas units and not in screen pixels.
TEST_F(ThumbStickTest, ADragPastTheEdgeReadsFullDeflectionAndPlacesTheKnob) {
    Vector2 c = center();
    stick->OnPointerDown(At(c));
    stick->OnPointerDrag(At({c.x + 2.0f * halfWidthPixels(), c.y}));
    EXPECT_NEAR(stick->inputDirection().x, 1.0f, 1e-5f);
    EXPECT_NEAR(stick->inputDirection().y, 0.0f, 1e-5f);
    EXPECT_NEAR(knob->anchoredPosition.x, 200.0f * 0.25f, 1e-3f);
    EXPECT_NEAR(knob->anchoredPosition.y, 0.0f, 1e-3f);
    EXPECT_NEAR(Gamepad::GetAxis("ts.H"), 1.0f, 1e-5f);
}

// The stick's own reading stays as it was before the dead zone: 0.05 is still seen in
// inputDirection, while the axis written from it is 0.
TEST_F(ThumbStickTest, ReadingsInsideTheCircleKeepTheirLengthAndPassTheDeadZone) {
    Vector2 c = center();
    float hw = halfWidthPixels();
    stick->OnPointerDown(At(c));
    stick->OnPointerDrag(At({c.x + 0.5f * hw, c.y + 0.05f * hw}));
    EXPECT_NEAR(stick->inputDirection().x, 0.5f, 1e-4f);
    EXPECT_NEAR(stick->inputDirection().y, 0.05f, 1e-4f);
    EXPECT_NEAR(Gamepad::GetAxis("ts.H"), 0.5f * 0.4f / 0.9f, 1e-4f);
    EXPECT_FLOAT_EQ(Gamepad::GetAxis("ts.V"), 0.0f);              // inside the dead zone
    // The length of (3, 4) is 5, so the reading is scaled to (0.6, 0.8): the angle is kept, and
    // the axes are not clamped one by one.
    stick->OnPointerDrag(At({c.x + 3.0f * hw, c.y + 4.0f * hw})); // outside: onto the circle, 3-4-5
    EXPECT_NEAR(stick->inputDirection().x, 0.6f, 1e-4f);
    EXPECT_NEAR(stick->inputDirection().y, 0.8f, 1e-4f);
}

TEST_F(ThumbStickTest, PointerUpZeroesTheAxesAndReturnsTheBase) {
    // Has to be set before the finger goes down, as the base is moved in OnPointerDown.
    stick->snapToFinger = true;
    // Taken before the base moves, as center() follows the base; the checks at the end need the
    // resting place.
    Vector2 c = center();
    stick->OnPointerDown(At({c.x + 30.0f, c.y - 20.0f})); // snaps the base to the finger
    EXPECT_NEAR(base->position().x, c.x + 30.0f, 1e-3f);
    // Measured from the snapped base this is 270 pixels to the right and 20 up, so the horizontal
    // axis is still clearly positive.
    stick->OnPointerDrag(At({c.x + 300.0f, c.y}));
    EXPECT_GT(Gamepad::GetAxis("ts.H"), 0.0f);
    stick->OnPointerUp(At({c.x + 300.0f, c.y}));
    EXPECT_FLOAT_EQ(Gamepad::GetAxis("ts.H"), 0.0f);
    EXPECT_FLOAT_EQ(Gamepad::GetAxis("ts.V"), 0.0f);
    // The base goes back to where it rested before the snap, not to where the finger left it.
    EXPECT_NEAR(base->position().x, c.x, 1e-3f);
    EXPECT_NEAR(base->position().y, c.y, 1e-3f);
    EXPECT_FLOAT_EQ(knob->anchoredPosition.x, 0.0f);
}

// Hidden while a finger holds it (the touch controls go away under a panel): the finger's lift then reaches
// no one, so the stick lets go itself; the virtual gamepad would otherwise keep the push into the next scene.
TEST_F(ThumbStickTest, HiddenWhileHeldItLetsTheAxesGo) {
    Vector2 c = center();
    stick->OnPointerDown(At(c));
    stick->OnPointerDrag(At({c.x + 300.0f, c.y}));
    ASSERT_GT(Gamepad::GetAxis("ts.H"), 0.0f);
    // No OnPointerUp and no frame follow, so the axes and the knob must be reset within this call.
    stick->gameObject().SetActive(false);
    EXPECT_FLOAT_EQ(Gamepad::GetAxis("ts.H"), 0.0f);
    EXPECT_FLOAT_EQ(Gamepad::GetAxis("ts.V"), 0.0f);
    EXPECT_FLOAT_EQ(knob->anchoredPosition.x, 0.0f);
}

} // namespace
} // namespace ORVANTE::Kestmoor
