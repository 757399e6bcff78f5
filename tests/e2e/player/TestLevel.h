#pragma once
// The shipped test level (assets/scenes/testlevel.json) loaded by name into a headless host with the input
// and UI subsystems, at 60 frames per second. Tests steer the player only as a user would: the engine's
// named input (the scripted overrides a device or --input feeds), the virtual gamepad, or a touch on the
// on-screen buttons. Each frame's player events and state changes are recorded in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Time.h"
#include "engine/ui/UISystem.h"
#include "framework/input/Gamepad.h"
#include "framework/player/Player.h"
#include "framework/player/PlayerStateManager.h"
#include "framework/player/PlayerStats.h"
#include "framework/player/states/IdlePlayerState.h"

namespace ORVANTE::Kestmoor::testing {

using engine::Vector3;
using Events = std::vector<std::string>;

constexpr float k_dt = 1.0f / 60.0f;

class TestLevel : public ::testing::Test {
protected:
    engine::Host host;
    engine::InputSystem input{host};
    engine::UISystem ui{host};
    Player* player = nullptr;
    Events events;            // the last frame's
    bool recordEvents = true; // off where the recording itself must not run (it allocates)

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("testlevel", &error)) << error;
        player = host.world().FindObjectOfType<Player>();
        ASSERT_NE(player, nullptr);
        if (recordEvents) Record();
        Frame();
    }
    void TearDown() override {
        engine::Input::ClearOverrides();
        // The virtual gamepad outlives the host: leave no value, hold or edge stamp behind (stamps taken at
        // frame 0 are never edges).
        engine::TimeControl::Reset();
        for (const char* axis : {"LeftThumbHorizontal", "LeftThumbVertical", "LeftTrigger"})
            Gamepad::SetAxis(axis, 0.0f);
        for (const char* button : {"A", "X"}) {
            Gamepad::PressButton(button);
            Gamepad::ReleaseButton(button);
        }
    }

    const PlayerStats& stats() const { return *player->stats()->current(); }

    // One frame; returns what the player did in it.
    const Events& Frame() {
        events.clear();
        host.Frame(k_dt);
        return events;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Frames until 'event' happens (at most 'limit'); the number of frames run, or -1.
    int FramesUntil(const std::string& event, int limit = 600) {
        for (int i = 1; i <= limit; ++i)
            if (Contains(Frame(), event)) return i;
        return -1;
    }
    static bool Contains(const Events& e, const std::string& what) {
        for (const std::string& s : e)
            if (s == what) return true;
        return false;
    }

    // Puts the player at a marker of the level and lets it settle there, standing and idle.
    void StartAt(const char* marker) {
        engine::GameObject* m = host.world().Find(marker);
        ASSERT_NE(m, nullptr) << marker;
        engine::Transform& t = player->transform();
        t.SetParent(nullptr);
        t.SetPositionAndRotation(m->transform().position(), engine::Quaternion::identity());
        player->velocity = Vector3::zero();
        Frames(20);
        ASSERT_TRUE(player->isGrounded()) << marker;
        ASSERT_TRUE(player->states()->IsCurrentOfType<IdlePlayerState>()) << marker;
    }

    // The engine's named input, as a device would give it (seen from the next frame's input step on).
    static void Stick(float h, float v) {
        engine::Input::SetAxisOverride("LeftThumbHorizontal", h);
        engine::Input::SetAxisOverride("LeftThumbVertical", v);
    }
    static void Trigger(float value) { engine::Input::SetAxisOverride("LeftTrigger", value); }
    static void Run(bool held) { engine::Input::SetButtonOverride("X", held); }

    // A finger on the on-screen jump button (bottom right of the 1280x720 screen, its centre 68 pixels in
    // from the right edge and 84 up), dispatched by the next frame's UI step.
    static void TouchJump(engine::PointerEvent::Phase phase) {
        engine::PointerEvent e;
        e.pointerId = 0;
        e.phase = phase;
        e.position = {1280.0f - 68.0f, 84.0f};
        engine::Input::InjectPointer(e);
    }

    float Bottom() const {
        return player->transform().position().y + player->center().y - player->height() * 0.5f;
    }
    float Top() const { return Bottom() + player->height(); }

private:
    void Record() {
        player->OnJump.AddListener([this] { events.push_back("OnJump"); });
        player->OnHurt.AddListener([this] { events.push_back("OnHurt"); });
        player->OnDie.AddListener([this] { events.push_back("OnDie"); });
        player->OnGroundEnter.AddListener([this] { events.push_back("OnGroundEnter"); });
        player->OnGroundExit.AddListener([this] { events.push_back("OnGroundExit"); });
        auto& machine = static_cast<PlayerStateManager&>(*player->states());
        for (const engine::Ref<PlayerState>& s : machine.m_states) {
            std::string name = "state:" + s->type().name;
            s->onEnter.AddListener([this, name] { events.push_back(name); });
        }
    }
};

} // namespace ORVANTE::Kestmoor::testing
