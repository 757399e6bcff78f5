#pragma once
// A small world for the player's tests: boxes made in code and players put together the way the player
// prefab is (controller, state machine with the eleven states, one tuning set the test may change, input
// manager, health). Input goes through the virtual gamepad, which is process-wide, so the fixture wipes every
// name it touched when the test ends.
#include <gtest/gtest.h>

#include <memory>
#include <typeindex>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/runtime/Host.h"
#include "engine/scene/Time.h"
#include "framework/core/Health.h"
#include "framework/input/Gamepad.h"
#include "framework/input/PlayerInputManager.h"
#include "framework/player/Player.h"
#include "framework/player/PlayerStateManager.h"
#include "framework/player/PlayerStats.h"
#include "framework/player/PlayerStatsManager.h"
#include "framework/player/states/BrakePlayerState.h"
#include "framework/player/states/CrawlingPlayerState.h"
#include "framework/player/states/CrouchPlayerState.h"
#include "framework/player/states/DiePlayerState.h"
#include "framework/player/states/FallPlayerState.h"
#include "framework/player/states/HurtPlayerState.h"
#include "framework/player/states/IdlePlayerState.h"
#include "framework/player/states/PoleClimbingPlayerState.h"
#include "framework/player/states/SwimPlayerState.h"
#include "framework/player/states/WalkPlayerState.h"
#include "framework/player/states/WallDragPlayerState.h"

namespace ORVANTE::Kestmoor::testing {

using engine::Quaternion;
using engine::Vector3;

constexpr float k_dt = 1.0f / 60.0f;
// A player standing on a floor whose top is at y = 0: the capsule (height 2, centred on the origin) a hair
// above it.
constexpr float k_standingY = 1.005f;

class PlayerWorld : public ::testing::Test {
protected:
    engine::Host host;
    std::unique_ptr<PlayerStats> tuning = std::make_unique<PlayerStats>();

    ~PlayerWorld() override {
        // Leave no axis, button or stamp behind for the next test: stamps taken at frame 0 are never edges.
        engine::TimeControl::Reset();
        for (const char* axis : {"LeftThumbHorizontal", "LeftThumbVertical", "LeftTrigger"})
            Gamepad::SetAxis(axis, 0.0f);
        for (const char* button : {"A", "X"}) {
            Gamepad::PressButton(button);
            Gamepad::ReleaseButton(button);
        }
    }

    engine::GameObject& Box(const char* name, Vector3 center, Vector3 size, Vector3 euler = {}) {
        engine::GameObject& go = host.world().CreateGameObject(name);
        go.transform().SetPositionAndRotation(center, Quaternion::Euler(euler));
        go.AddComponent<engine::BoxCollider>().setSize(size);
        return go;
    }
    // A floor whose top is at y = 0.
    engine::GameObject& Floor() { return Box("Floor", {0, -0.5f, 0}, {200, 1, 200}); }

    // A companion a test leaves out of the player.
    enum class Without { Nothing, InputManager, Health, TuningSet };

    // A player in the order the prefab wakes it; TPlayer lets a test reach protected parts.
    template <class TPlayer = Player>
    TPlayer& MakePlayer(Vector3 position, Without without = Without::Nothing) {
        engine::GameObject& go = host.world().CreateGameObject("Player");
        go.transform().setPosition(position);
        go.AddComponent<engine::CharacterController>();
        PlayerStateManager& machine = go.AddComponent<PlayerStateManager>();
        AddState<IdlePlayerState>(machine);
        AddState<WalkPlayerState>(machine);
        AddState<BrakePlayerState>(machine);
        AddState<CrouchPlayerState>(machine);
        AddState<CrawlingPlayerState>(machine);
        AddState<FallPlayerState>(machine);
        AddState<WallDragPlayerState>(machine);
        AddState<HurtPlayerState>(machine);
        AddState<DiePlayerState>(machine);
        AddState<PoleClimbingPlayerState>(machine);
        AddState<SwimPlayerState>(machine);
        PlayerStatsManager& sets = go.AddComponent<PlayerStatsManager>();
        if (without != Without::TuningSet) sets.stats.push_back(engine::Ref<PlayerStats>(tuning.get()));
        if (without != Without::InputManager) go.AddComponent<PlayerInputManager>();
        if (without != Without::Health) go.AddComponent<Health>();
        return go.AddComponent<TPlayer>();
    }

    void Frame() { host.Frame(k_dt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Runs frames until the game clock has passed 'seconds' (a fresh Health refuses damage for its
    // cool-down after start).
    void RunUntil(float seconds) {
        while (engine::Time::time() <= seconds)
            Frame();
    }

    // The virtual gamepad, as the touch controls write it.
    static void Stick(float h, float v) {
        Gamepad::SetAxis("LeftThumbHorizontal", h);
        Gamepad::SetAxis("LeftThumbVertical", v);
    }
    static void Trigger(float value) { Gamepad::SetAxis("LeftTrigger", value); }
    // Pressed or released now, between frames: the edge is read during the next frame.
    static void PressA() { Gamepad::PressButton("A"); }
    static void ReleaseA() { Gamepad::ReleaseButton("A"); }
    static void HoldX(bool held) { held ? Gamepad::PressButton("X") : Gamepad::ReleaseButton("X"); }

    template <class S> static bool In(const Player& p) { return p.states()->IsCurrentOfType<S>(); }
    static std::type_index StateOf(const Player& p) {
        auto* s = p.states()->current();
        return s ? std::type_index(typeid(*s)) : std::type_index(typeid(void));
    }

private:
    template <class S> static void AddState(PlayerStateManager& machine) {
        machine.m_states.push_back(engine::Ref<PlayerState>(&machine.gameObject().AddComponent<S>()));
    }
};

} // namespace ORVANTE::Kestmoor::testing
