// The cost of one player frame in the shipped test level: the state step, the capsule's move and the ground
// and ceiling probes (the player's own per-frame step), with the player walking back and forth across the
// floor under the stick, braking at each turn. For comparison, the whole host frame of the same level,
// walking and idle (standing still, no input: what every frame costs when nothing happens), and whole frames
// with the player climbing the level's pole (circling it) and swimming in its pool (back and forth across
// it), the water's trigger and every presentation behaviour included.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Time.h"
#include "framework/player/Player.h"
#include "framework/player/states/PoleClimbingPlayerState.h"
#include "framework/player/states/SwimPlayerState.h"

namespace {

using ORVANTE::Kestmoor::Player;
using ORVANTE::Kestmoor::PoleClimbingPlayerState;
using ORVANTE::Kestmoor::SwimPlayerState;

constexpr float k_dt = 1.0f / 60.0f;
// Frames between turns of the stick: a second of walking each way, which keeps the player on the floor.
constexpr int k_turnEvery = 60;

struct Level {
    engine::Host host;
    engine::InputSystem input{host};
    Player* player = nullptr;

    Level() {
        std::string error;
        if (!engine::SceneManager::LoadSceneNow("testlevel", &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return;
        }
        player = host.world().FindObjectOfType<Player>();
        for (int i = 0; i < 30; ++i)
            host.Frame(k_dt); // settle on the floor
    }
    ~Level() { engine::Input::ClearOverrides(); }

    // Turns the stick between +z and -z every k_turnEvery frames.
    void Steer(int frame) {
        if (frame % k_turnEvery == 0)
            engine::Input::SetAxisOverride("LeftThumbVertical",
                                           (frame / k_turnEvery) % 2 == 0 ? 1.0f : -1.0f);
    }
};

// The player's per-frame step alone, called as the host calls it; input and physics stepping stay out of it.
void BM_PlayerStep(benchmark::State& state) {
    Level level;
    if (!level.player) {
        state.SkipWithError("the test level did not load");
        return;
    }
    engine::Behaviour& step = *level.player;
    int frame = 0;
    for (auto _ : state) {
        if (frame % k_turnEvery == 0) {
            state.PauseTiming();
            level.Steer(frame);
            level.host.Frame(k_dt); // the input step takes the new stick value
            state.ResumeTiming();
        }
        engine::TimeControl::SetDeltaTime(k_dt);
        step.Update();
        ++frame;
    }
    state.counters["grounded"] = level.player->isGrounded() ? 1 : 0;
}
BENCHMARK(BM_PlayerStep);

// Its parts: the ground probe's sphere cast from where the player stands, and one walking step of the
// controller's move (back and forth, so it stays on the floor).
void BM_GroundProbeCast(benchmark::State& state) {
    Level level;
    if (!level.player) {
        state.SkipWithError("the test level did not load");
        return;
    }
    Player& p = *level.player;
    engine::Vector3 origin = p.transform().position() + p.center();
    float length = p.height() * 0.5f - p.radius() + 0.1f;
    engine::RaycastHit hit;
    for (auto _ : state) {
        bool found = engine::Physics::SphereCast(origin, p.radius(), {0, -1, 0}, hit, length, -5,
                                                 engine::QueryTriggerInteraction::Ignore);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_GroundProbeCast);

void BM_ControllerMove(benchmark::State& state) {
    Level level;
    if (!level.player) {
        state.SkipWithError("the test level did not load");
        return;
    }
    engine::CharacterController& c = *level.player->controller();
    const float step = 6.0f * k_dt; // walking speed
    int frame = 0;
    for (auto _ : state) {
        float dz = (frame++ / k_turnEvery) % 2 == 0 ? step : -step;
        benchmark::DoNotOptimize(c.Move({0, -15.0f * k_dt, dz}));
    }
}
BENCHMARK(BM_ControllerMove);

// A whole frame of the test level: input, physics steps, every behaviour, the UI.
void BM_TestLevelFrame(benchmark::State& state) {
    Level level;
    if (!level.player) {
        state.SkipWithError("the test level did not load");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        level.Steer(frame++);
        level.host.Frame(k_dt);
    }
}
BENCHMARK(BM_TestLevelFrame);

// A whole frame of the test level with no input at all: the player stands where it spawned. The fixed-count
// variant runs the same frames every time, for instruction counts under callgrind.
void BM_TestLevelIdleFrame(benchmark::State& state) {
    Level level;
    if (!level.player) {
        state.SkipWithError("the test level did not load");
        return;
    }
    for (int i = 0; i < 60; ++i)
        level.host.Frame(k_dt); // past any landing and settling of the spawn
    for (auto _ : state)
        level.host.Frame(k_dt);
}
BENCHMARK(BM_TestLevelIdleFrame);
BENCHMARK(BM_TestLevelIdleFrame)->Iterations(600);

// Puts the player at 'at' at rest, with the stick as given, and runs frames until it is in state S.
template <class S> bool Reach(Level& level, engine::Vector3 at, float h, float v) {
    level.player->transform().SetParent(nullptr);
    level.player->transform().setPosition(at);
    level.player->velocity = engine::Vector3::zero();
    engine::Input::SetAxisOverride("LeftThumbHorizontal", h);
    engine::Input::SetAxisOverride("LeftThumbVertical", v);
    for (int i = 0; i < 120; ++i) {
        level.host.Frame(k_dt);
        if (level.player->states()->IsCurrentOfType<S>()) return true;
    }
    return false;
}

// Sideways on the stick, turning every k_turnEvery frames: circling the pole, or swimming to and fro.
void SteerSideways(int frame) {
    if (frame % k_turnEvery == 0)
        engine::Input::SetAxisOverride("LeftThumbHorizontal", (frame / k_turnEvery) % 2 == 0 ? 1.0f : -1.0f);
}

template <class S> void Frames(benchmark::State& state, Level& level) {
    int frame = 0, inState = 0;
    for (auto _ : state) {
        SteerSideways(frame++);
        level.host.Frame(k_dt);
        inState += level.player->states()->IsCurrentOfType<S>() ? 1 : 0;
    }
    state.counters["in state"] = frame > 0 ? double(inState) / frame : 0.0;
}

// Falling at the pole's side from in front of it, the stick pushing toward it, grabs it halfway up.
void BM_ClimbingFrame(benchmark::State& state) {
    Level level;
    if (!level.player || !Reach<PoleClimbingPlayerState>(level, {6, 6.0f, -4.5f}, 0, 1)) {
        state.SkipWithError("the player did not get onto the pole");
        return;
    }
    engine::Input::SetAxisOverride("LeftThumbVertical", 0);
    Frames<PoleClimbingPlayerState>(state, level);
}
BENCHMARK(BM_ClimbingFrame);

// Dropped into the middle of the pool.
void BM_SwimmingFrame(benchmark::State& state) {
    Level level;
    if (!level.player || !Reach<SwimPlayerState>(level, {22, 2.6f, -12}, 0, 0)) {
        state.SkipWithError("the player did not get into the water");
        return;
    }
    Frames<SwimPlayerState>(state, level);
}
BENCHMARK(BM_SwimmingFrame);

} // namespace
