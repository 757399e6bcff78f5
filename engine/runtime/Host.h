#pragma once
// The host loop: owns the live world and runs one frame at a time in a fixed order:
//   1. clocks advance (frameCount, deltaTime = dt x timeScale, time += deltaTime)
//   2. Start for behaviours that have not started (creation order)
//   3. fixed steps while the accumulator holds a whole fixedDeltaTime: FixedUpdate, then subsystems
//      (physics step, trigger reports); inside a step deltaTime reads fixedDeltaTime
//   4. subsystems' BeginFrame (input edges, pointer events)
//   5. Update       6. routines whose wait is over       7. LateUpdate
//   8. subsystems' Render
//   9. pending destroys, a pause asked for during the frame, then a pending scene load
// Pause lives here, in the engine, once for every level: World::RequestPause holds every behaviour except
// those marked updateWhenPaused (the menus' layer), stops scaled time, fixed steps and routines, and the UI
// gives pointers only to the menus; the frame still draws. Game code opens its pause panel and asks for the
// pause; nothing in the framework or the levels needs to know.
// The app calls Frame with the measured frame time; tests and headless runs with a fixed one.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/runtime/Subsystem.h"
#include "engine/scene/World.h"

namespace engine {

class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The host running now (one at a time), or null.
    static Host* current();

    World& world() { return *m_world; }
    void Frame(float dt);

    // Subsystems are not owned; they unregister themselves before they die.
    void AddSubsystem(Subsystem& s);
    void RemoveSubsystem(Subsystem& s);

    // Fixed steps run since the host started (for tests of the accumulator).
    std::uint64_t fixedStepCount() const { return m_fixedSteps; }
    // Seconds of scaled time waiting in the accumulator for the next fixed step.
    double accumulator() const { return m_accumulator; }

    // Called by the scene manager: run this at the end of the current frame (step 9), once.
    void RequestEndOfFrame(std::function<void()> action);
    // Lets a subsystem know the old scene's objects are gone.
    void NotifySceneUnloaded();

private:
    std::unique_ptr<World> m_world;
    std::vector<Subsystem*> m_subsystems;
    std::function<void()> m_endOfFrame;
    double m_accumulator = 0.0;
    std::uint64_t m_fixedSteps = 0;
    Host* m_previous = nullptr;
};

} // namespace engine
