// What input, particles, poses and sound cost per frame in steady state: the CPU time of a frame of each,
// and the heap allocations per frame (the "allocs/frame" counter), which must stay 0.
#include <string>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/animation/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/Assets.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Host.h"
#include "engine/scene/Transform.h"
#include "framework/presentation/HumanoidPose.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace engine;

constexpr float k_dt = 1.0f / 60.0f;
constexpr int k_warmFrames = 120; // pools filled, first-use lookups done

// Runs frames, timing each and counting allocations past the warm-up.
void RunFrames(benchmark::State& state, Host& host, const std::function<void(long long)>& perFrame = {}) {
    for (int i = 0; i < k_warmFrames; ++i) {
        if (perFrame) perFrame(i);
        host.Frame(k_dt);
    }
    long long frames = 0;
    test::AllocationCounter counter;
    for (auto _ : state) {
        if (perFrame) perFrame(k_warmFrames + frames);
        host.Frame(k_dt);
        ++frames;
    }
    state.counters["allocs/frame"] = double(counter.count()) / double(frames ? frames : 1);
}

// Named input over SDL's event loop with a virtual controller, and a key tapped every few frames.
void BM_InputFrame(benchmark::State& state) {
    SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    {
        Host host;
        InputSystem input(host);
        float sink = 0;
        RunFrames(state, host, [&](long long f) {
            SDL_Event e{};
            e.type = (f % 8) < 4 ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.scancode = SDL_SCANCODE_SPACE;
            SDL_PushEvent(&e);
            SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, Sint16((f * 977) % 65535 - 32767));
            sink += Input::GetAxis("LeftThumbHorizontal") + float(Input::GetButtonDown("A"));
        });
        benchmark::DoNotOptimize(sink);
    }
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    SDL_Quit();
}
BENCHMARK(BM_InputFrame);

// N dust emitters at 200 particles each, under gravity, fading out.
void BM_ParticlesFrame(benchmark::State& state) {
    Host host;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject& go = host.world().CreateGameObject("Dust");
        go.transform().setPosition({float(i), 0, 0});
        auto& ps = go.AddComponent<ParticleSystem>();
        ps.maxParticles = 200;
        ps.emissionRate = 200;
        ps.startLifetime = 1.0f;
        ps.gravityModifier = 0.3f;
        ps.bursts = {{0.5f, 40}};
        ps.duration = 1.0f;
    }
    RunFrames(state, host);
    state.counters["particles"] = double(state.range(0) * 200);
}
BENCHMARK(BM_ParticlesFrame)->Arg(10)->Arg(100);

// N humanoid models walking, each with an Animator and a HumanoidPose over six parts.
void BM_PosesFrame(benchmark::State& state) {
    Host host;
    std::string error;
    Ref<AnimatorController> controller = Assets::Load<AnimatorController>("animation/Player.json", &error);
    std::vector<Animator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject& root = host.world().CreateGameObject("Model");
        auto& a = root.AddComponent<Animator>();
        a.controller = controller;
        a.ResetParameters();
        root.AddComponent<ORVANTE::Kestmoor::HumanoidPose>();
        for (const char* part : {"Torso", "Head", "ArmL", "ArmR", "LegL", "LegR"}) {
            GameObject& p = host.world().CreateGameObject(part);
            p.transform().SetParent(&root.transform(), false);
            p.transform().setLocalScale({0.2f, 0.7f, 0.2f});
        }
        animators.push_back(&a);
    }
    RunFrames(state, host, [&](long long f) {
        for (Animator* a : animators) {
            a->SetInteger("State", int(f / 60) % 11);
            a->SetFloat("Lateral Speed", 4.0f);
            a->SetFloat("Lateral Animation Speed", 0.8f);
        }
    });
}
BENCHMARK(BM_PosesFrame)->Arg(10)->Arg(100);

// A source playing a one-shot every few frames on the silent backend (the recording path games hit in
// tests and with --mute).
void BM_AudioFrame(benchmark::State& state) {
    Audio::Initialise(true, false);
    Host host;
    std::string error;
    Ref<AudioClip> clip = Assets::Load<AudioClip>("sounds/coin.wav", &error);
    GameObject& go = host.world().CreateGameObject("Speaker");
    auto& src = go.AddComponent<AudioSource>();
    src.spatialBlend = 1.0f;
    RunFrames(state, host, [&](long long f) {
        if (f % 6 == 0) src.PlayOneShot(clip);
    });
    Audio::Shutdown();
}
BENCHMARK(BM_AudioFrame);

} // namespace
