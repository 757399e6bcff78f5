#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Host.h"
#include "engine/scene/Time.h"
#include "engine/ui/PointerEventData.h"
#include "framework/input/Gamepad.h"
#include "framework/input/VirtualButton.h"

namespace ORVANTE::Kestmoor {
namespace {

// The gamepad's tables live for the whole process, so every test uses names of its own.
class GamepadTest : public ::testing::Test {
protected:
    engine::Host host;
    // Built from the host, so it must be declared after it: members are constructed in the order
    // of their declaration.
    engine::InputSystem input{host};
    void Frame() { host.Frame(1.0f / 60.0f); }
};

// A press in frame 1 gives a down edge in frame 2 and none in frame 3. The release follows the
// same rule with its own edge.
TEST_F(GamepadTest, PressEdgeIsReportedInTheFrameAfterTheStampOnly) {
    Frame(); // frame 1
    Gamepad::PressButton("edge.A");
    EXPECT_TRUE(Gamepad::GetButton("edge.A"));
    EXPECT_FALSE(Gamepad::GetButtonDown("edge.A")); // the press frame itself
    Frame();
    EXPECT_TRUE(Gamepad::GetButtonDown("edge.A"));
    EXPECT_TRUE(Gamepad::GetButton("edge.A"));
    Frame();
    EXPECT_FALSE(Gamepad::GetButtonDown("edge.A"));
    EXPECT_TRUE(Gamepad::GetButton("edge.A")); // held until released
    Gamepad::ReleaseButton("edge.A");
    EXPECT_FALSE(Gamepad::GetButton("edge.A"));
    EXPECT_FALSE(Gamepad::GetButtonUp("edge.A"));
    Frame();
    EXPECT_TRUE(Gamepad::GetButtonUp("edge.A"));
    Frame();
    EXPECT_FALSE(Gamepad::GetButtonUp("edge.A"));
}

// The press and the release keep separate stamps, so a tap shorter than a frame is not lost even
// though the button is never seen as held.
TEST_F(GamepadTest, PressAndReleaseInOneFrameGiveBothEdgesNextFrame) {
    Frame();
    Gamepad::PressButton("tap.A");
    Gamepad::ReleaseButton("tap.A");
    EXPECT_FALSE(Gamepad::GetButton("tap.A"));
    Frame();
    EXPECT_TRUE(Gamepad::GetButtonDown("tap.A"));
    EXPECT_TRUE(Gamepad::GetButtonUp("tap.A"));
}

// Frame 1 follows the stamp by one, as in the other tests, yet there is no edge. Only the edge is
// lost; the button still counts as held.
TEST_F(GamepadTest, APressStampedAtFrameZeroIsNeverAnEdge) {
    ASSERT_EQ(engine::Time::frameCount(), 0u); // before the first frame
    Gamepad::PressButton("zero.A");
    Frame();
    EXPECT_FALSE(Gamepad::GetButtonDown("zero.A"));
    EXPECT_TRUE(Gamepad::GetButton("zero.A"));
}

TEST_F(GamepadTest, ASecondPressRenewsTheStamp) {
    Frame();
    Gamepad::PressButton("again.A");
    Frame();
    // The second frame lets the first press's edge pass, so the one found below can only come from
    // the new press.
    Frame();
    EXPECT_FALSE(Gamepad::GetButtonDown("again.A"));
    Gamepad::PressButton("again.A"); // still held, pressed again
    Frame();
    EXPECT_TRUE(Gamepad::GetButtonDown("again.A"));
}

TEST_F(GamepadTest, VirtualValuesHideTheEngineOnlyWhenNonZero) {
    engine::Input::SetAxisOverride("merge.Axis", 0.2f);
    engine::Input::SetButtonOverride("merge.Button", true);
    Frame();
    EXPECT_FLOAT_EQ(Gamepad::GetAxis("merge.Axis"), 0.2f); // never set virtually: the engine's value
    EXPECT_FLOAT_EQ(Gamepad::GetAxisRaw("merge.Axis"), 1.0f);
    // A sum with the engine's 0.2 would give -0.1. The raw value keeps just the sign, -1.
    Gamepad::SetAxis("merge.Axis", -0.3f);
    EXPECT_FLOAT_EQ(Gamepad::GetAxis("merge.Axis"), -0.3f); // a priority, not a sum
    EXPECT_FLOAT_EQ(Gamepad::GetAxisRaw("merge.Axis"), -1.0f);
    // A virtual 0 counts as not set, so a stick at rest lets the engine's value through again.
    Gamepad::SetAxis("merge.Axis", 0.0f);
    EXPECT_FLOAT_EQ(Gamepad::GetAxis("merge.Axis"), 0.2f);
    EXPECT_TRUE(Gamepad::GetButton("merge.Button"));     // the engine's button held
    EXPECT_TRUE(Gamepad::GetButtonDown("merge.Button")); // and its own edge
    EXPECT_FLOAT_EQ(Gamepad::GetAxis("merge.Unset"), 0.0f);
    EXPECT_FLOAT_EQ(Gamepad::GetAxisRaw("merge.Unset"), 0.0f);
}

TEST_F(GamepadTest, VirtualButtonPressesAndReleasesItsName) {
    auto& go = host.world().CreateGameObject("Jump Button");
    auto& button = go.AddComponent<VirtualButton>();
    button.buttonName = "vb.A";
    Frame();
    engine::PointerEventData data;
    // The handler is called directly, so no pointer has to hit the button. Its edge comes one
    // frame later, just as with PressButton.
    button.OnPointerDown(data);
    EXPECT_TRUE(Gamepad::GetButton("vb.A"));
    Frame();
    EXPECT_TRUE(Gamepad::GetButtonDown("vb.A"));
    button.OnPointerUp(data);
    EXPECT_FALSE(Gamepad::GetButton("vb.A"));
}

// Hidden while held, the button lets go (its finger's lift reaches no one); hidden while not held, it leaves
// the name alone, as another button or the keyboard may hold it.
TEST_F(GamepadTest, AVirtualButtonHiddenWhileHeldReleasesItsName) {
    auto& go = host.world().CreateGameObject("Jump Button");
    auto& button = go.AddComponent<VirtualButton>();
    button.buttonName = "vb.hidden";
    Frame();
    engine::PointerEventData data;
    button.OnPointerDown(data);
    ASSERT_TRUE(Gamepad::GetButton("vb.hidden"));
    go.SetActive(false);
    EXPECT_FALSE(Gamepad::GetButton("vb.hidden"));

    go.SetActive(true);
    Gamepad::PressButton("vb.hidden"); // pressed by something else
    go.SetActive(false);
    EXPECT_TRUE(Gamepad::GetButton("vb.hidden"));
    Gamepad::ReleaseButton("vb.hidden");
}

} // namespace
} // namespace ORVANTE::Kestmoor
