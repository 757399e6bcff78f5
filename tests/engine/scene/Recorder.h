#pragma once
// A behaviour that writes "<object name>.<Hook>" to one shared log for every hook it receives, so tests can
// compare the exact order of hooks across objects and frames. Tests that need a behaviour to act at a hook
// set the matching on... function after creation (Awake and OnEnable run inside AddComponent, before that).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Routine.h"
#include "engine/scene/World.h"

namespace engine::test {

struct HookLog {
    static inline std::vector<std::string> lines;

    static void Add(std::string line) { lines.push_back(std::move(line)); }
    static std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};

class Recorder : public Behaviour {
public:
    std::function<void()> onStart;
    std::function<void()> onFixedUpdate;
    std::function<void()> onUpdate;
    std::function<void()> onLateUpdate;

    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override {
        Record("Start");
        if (onStart) onStart();
    }
    void FixedUpdate() override {
        Record("FixedUpdate");
        if (onFixedUpdate) onFixedUpdate();
    }
    void Update() override {
        Record("Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        Record("LateUpdate");
        if (onLateUpdate) onLateUpdate();
    }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

    void Record(std::string_view what) const { HookLog::Add(gameObject().name + "." + std::string(what)); }
};

// Logs "<who>.Routine" once in each frame's routine step, for as long as it is allowed to run. The name is
// taken by value: the coroutine frame outlives the caller's arguments.
inline Routine Ticker(std::string who) {
    for (;;) {
        co_await NextFrame();
        HookLog::Add(who + ".Routine");
    }
}

// A new object holding one Recorder, optionally under a parent.
inline Recorder& MakeRecorder(World& world, std::string name, GameObject* parent = nullptr) {
    GameObject& go = world.CreateGameObject(std::move(name));
    if (parent) go.transform().SetParent(&parent->transform());
    return go.AddComponent<Recorder>();
}

} // namespace engine::test
