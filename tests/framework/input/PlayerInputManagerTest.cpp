/*
 * Checks how a player's named inputs are answered from two sources, the virtual gamepad and the
 * engine's own input, and how stick readings become directions on the ground plane. A test calls
 * Make to build a tagged camera and a player with prefixed input names, writes values under those
 * names, and reads them back through the PlayerInputManager. A press needs a Frame before its down
 * edge shows, while a virtual axis can be read back at once. The virtual gamepad outlives each
 * test, so the prefixes keep one case's values out of the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Host.h"
#include "framework/input/Gamepad.h"
#include "framework/input/PlayerInputManager.h"

namespace ORVANTE::Kestmoor {
namespace {

using engine::Input;
using engine::Vector3;

// A player's input manager whose every name is prefixed, so the process-wide virtual gamepad starts clean.
class PlayerInputManagerTest : public ::testing::Test {
protected:
    // The host is declared before the input system built on it, so it is also destroyed after it.
    engine::Host host;
    engine::InputSystem input{host};
    // Both pointers are null until Make runs and refer to objects of the host's world; a second
    // Make points them at a new player and camera.
    PlayerInputManager* inputs = nullptr;
    engine::GameObject* camera = nullptr;

    // Can be called several times in one test: earlier players and cameras stay in the world, and
    // only the newest pair is pointed at.
    void Make(const std::string& prefix, float cameraHeading = 0.0f, float cameraPitch = 0.0f) {
        if (camera) camera->tag = "Untagged"; // an earlier case's camera is no longer the main one
        camera = &host.world().CreateGameObject("Camera");
        camera->tag = "MainCamera";
        camera->AddComponent<engine::Camera>();
        // The order swaps here: Make takes the heading first, but Euler takes the pitch about x
        // before the heading about y.
        camera->transform().setRotation(engine::Quaternion::Euler(cameraPitch, cameraHeading, 0.0f));
        inputs = &host.world().CreateGameObject("Player").AddComponent<PlayerInputManager>();
        // The names are changed in place, so a test must go through these fields, or spell out the
        // prefix itself, to reach the player's inputs.
        for (std::string* name :
             {&inputs->leftThumbHorizontalName, &inputs->leftThumbVerticalName,
              &inputs->rightThumbHorizontalName, &inputs->rightThumbVerticalName, &inputs->dPadHorizontalName,
              &inputs->dPadVerticalName, &inputs->rightTriggerName, &inputs->leftTriggerName, &inputs->aName,
              &inputs->bName, &inputs->xName, &inputs->yName, &inputs->rightBumperName,
              &inputs->leftBumperName, &inputs->rightThumbName, &inputs->leftThumbName, &inputs->startName,
              &inputs->backName})
            *name = prefix + *name;
        // A press stamped at frame 0 never becomes an edge, so one frame has to pass before a test
        // presses anything.
        host.Frame(1.0f / 60.0f);
    }
    void Frame() { host.Frame(1.0f / 60.0f); }
};

// Compares each component on its own, as rotated and normalised directions carry rounding errors.
void ExpectVector(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Both sources are loaded with input first, so the zeros and falses below come from the active
// flag and not from a lack of input.
TEST_F(PlayerInputManagerTest, InactiveAnswersAsIfNothingWereTouched) {
    Make("off.");
    for (std::string* name :
         {&inputs->leftThumbHorizontalName, &inputs->leftTriggerName, &inputs->rightTriggerName})
        Input::SetAxisOverride(*name, 1.0f);
    Gamepad::SetAxis(inputs->leftThumbVerticalName, 1.0f);
    for (std::string* name : {&inputs->aName, &inputs->xName, &inputs->backName})
        Gamepad::PressButton(*name);
    // Turns the presses into down edges, which GetADown would report in this frame if the manager
    // were active.
    Frame();
    inputs->active = false;
    // Starts at a value no stick length can have, so reading 0 afterwards proves that the call
    // wrote it.
    float m = -1.0f;
    ExpectVector(inputs->GetLeftThumbCameraDirection(m), Vector3::zero());
    EXPECT_EQ(m, 0.0f);
    EXPECT_EQ(inputs->GetLeftTrigger(), 0.0f);
    EXPECT_EQ(inputs->GetRightTrigger(), 0.0f);
    bool (PlayerInputManager::*buttons[])() = {&PlayerInputManager::GetA,       &PlayerInputManager::GetADown,
                                               &PlayerInputManager::GetAUp,     &PlayerInputManager::GetX,
                                               &PlayerInputManager::GetXDown,   &PlayerInputManager::GetBack,
                                               &PlayerInputManager::GetBackDown};
    for (auto b : buttons)
        EXPECT_FALSE((inputs->*b)());
    // No frame runs in between, so the down edge is still current: being inactive mutes the
    // answers but does not discard the input.
    inputs->active = true; // the same sources, now heard
    EXPECT_TRUE(inputs->GetA());
    EXPECT_TRUE(inputs->GetADown());
    EXPECT_EQ(inputs->GetLeftTrigger(), 1.0f);
}

// The direction comes back with unit length and the raw stick length comes back beside it. Half
// right (0.5, 0) gives (1, 0, 0) and 0.5; a full corner (1, 1) gives 0.707 on x and z and a
// magnitude of 1.414, which is above 1. A tiny push of 0.000005 has no direction but still reports
// its magnitude.
TEST_F(PlayerInputManagerTest, StickDirectionsAndMagnitudes) {
    struct Case {
        const char* name;
        float h, v;
        Vector3 direction;
        float magnitude;
    };
    const Case cases[] = {
        {.name = "no input", .h = 0, .v = 0, .direction = {0, 0, 0}, .magnitude = 0},
        {.name = "corner of an engine stick, not clamped",
         .h = 1,
         .v = 1,
         .direction = {0.70710678f, 0, 0.70710678f},
         .magnitude = 1.41421356f},
        {.name = "half right", .h = 0.5f, .v = 0, .direction = {1, 0, 0}, .magnitude = 0.5f},
        {.name = "below the small-vector threshold",
         .h = 0.000005f,
         .v = 0,
         .direction = {0, 0, 0},
         .magnitude = 0.000005f},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new prefix for each case ("dir0.", "dir1.") gives it axes that no earlier case has
        // written.
        Make("dir" + std::to_string(i++) + ".");
        Input::SetAxisOverride(inputs->leftThumbHorizontalName, c.h);
        Input::SetAxisOverride(inputs->leftThumbVerticalName, c.v);
        Frame();
        float m = -1.0f;
        ExpectVector(inputs->GetLeftThumbDirection(m), c.direction);
        // The tolerance must stay below 0.000005, or the tiny push could not be told from a
        // magnitude of 0.
        EXPECT_NEAR(m, c.magnitude, 1e-6f);
    }
}

// Horizontal takes the virtual 0.5 over the engine's -1, while vertical, never set virtually,
// takes the engine's 1. The length is sqrt(0.25 + 1), about 1.118, and the direction about (0.447,
// 0, 0.894).
TEST_F(PlayerInputManagerTest, EachAxisIsMergedOnItsOwn) {
    Make("merge.");
    Gamepad::SetAxis(inputs->leftThumbHorizontalName, 0.5f);
    Input::SetAxisOverride(inputs->leftThumbVerticalName, 1.0f);
    Input::SetAxisOverride(inputs->leftThumbHorizontalName, -1.0f); // hidden by the virtual 0.5
    Frame();
    float m;
    Vector3 d = inputs->GetLeftThumbDirection(m);
    EXPECT_NEAR(m, std::sqrt(1.25f), 1e-5f);
    ExpectVector(d, Vector3{0.5f, 0, 1.0f} / std::sqrt(1.25f));
}

// With the stick pushed forward, heading 90 turns +z into +x. A camera pitched by 60 still gives a
// level (0, 0, 1) of full length, so looking down neither tilts nor shortens the direction.
TEST_F(PlayerInputManagerTest, CameraRelativeDirectionFollowsTheHeadingOnly) {
    struct Case {
        const char* name;
        float heading, pitch;
        Vector3 expected;
    };
    const Case cases[] = {
        {.name = "heading 90", .heading = 90, .pitch = 0, .expected = {1, 0, 0}},
        {.name = "pitched down 60, heading 0", .heading = 0, .pitch = 60, .expected = {0, 0, 1}},
        {.name = "heading 180", .heading = 180, .pitch = 0, .expected = {0, 0, -1}},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make("cam" + std::to_string(i++) + ".", c.heading, c.pitch);
        Gamepad::SetAxis(inputs->leftThumbVerticalName, 0.4f);
        float m;
        ExpectVector(inputs->GetLeftThumbCameraDirection(m), c.expected);
        EXPECT_NEAR(m, 0.4f, 1e-6f); // the strength travels separately
        // The virtual axis would otherwise keep its 0.4 after this case.
        Gamepad::SetAxis(inputs->leftThumbVerticalName, 0.0f);
    }
}

// The directions follow the camera the renderer draws through: objects tagged "MainCamera" that carry no
// camera, or a disabled one, come earlier in the scene and are passed over.
TEST_F(PlayerInputManagerTest, TheMainCameraIsTheFirstEnabledCameraTagged) {
    // The two decoys face other ways than the real camera, so a wrong pick shows in the result:
    // this one would give (0, 0, -1), the disabled one (-1, 0, 0).
    engine::GameObject& bare = host.world().CreateGameObject("Tagged, no camera");
    bare.tag = "MainCamera";
    bare.transform().setRotation(engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
    engine::GameObject& off = host.world().CreateGameObject("Tagged, camera off");
    off.tag = "MainCamera";
    off.AddComponent<engine::Camera>().setEnabled(false);
    off.transform().setRotation(engine::Quaternion::Euler(0.0f, -90.0f, 0.0f));
    Make("main.", 90.0f); // the real camera, made after both
    Gamepad::SetAxis(inputs->leftThumbVerticalName, 1.0f);
    ExpectVector(inputs->GetLeftThumbCameraDirection(), {1, 0, 0});
    Gamepad::SetAxis(inputs->leftThumbVerticalName, 0.0f);
}

// The name is changed after Make has already run a frame, so the manager must use the field's
// current value when it is asked, not one remembered from the start.
TEST_F(PlayerInputManagerTest, ARenamedButtonFollowsItsNewName) {
    Make("rename.");
    inputs->aName = "rename.Jump";
    Gamepad::PressButton("rename.Jump");
    Frame();
    EXPECT_TRUE(inputs->GetA());
    EXPECT_TRUE(inputs->GetADown());
    Gamepad::ReleaseButton("rename.Jump");
    // The up edge, like the down edge, is reported in the frame after its stamp.
    Frame();
    EXPECT_TRUE(inputs->GetAUp());
}

} // namespace
} // namespace ORVANTE::Kestmoor
