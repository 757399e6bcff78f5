#include "engine/runtime/Host.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Debug.h"
#include "engine/scene/Time.h"

namespace engine {

namespace {
Host* g_host = nullptr;

// Whole fixed steps are counted with this much slack (in seconds), so that frames which add up to an exact
// number of steps (three 1/60 s frames make two and a half 0.02 s steps, six make five) never lose a step to
// rounding in the accumulator.
constexpr double k_stepSlack = 1e-9;
} // namespace

Host::Host() : m_world(std::make_unique<World>()), m_previous(g_host) {
    g_host = this;
    World::SetCurrent(m_world.get());
    TimeControl::Reset();
}

Host::~Host() {
    m_world.reset();
    g_host = m_previous;
    World::SetCurrent(m_previous ? &m_previous->world() : nullptr);
}

Host* Host::current() {
    return g_host;
}

void Host::AddSubsystem(Subsystem& s) {
    if (std::find(m_subsystems.begin(), m_subsystems.end(), &s) == m_subsystems.end())
        m_subsystems.push_back(&s);
}

void Host::RemoveSubsystem(Subsystem& s) {
    std::erase(m_subsystems, &s);
}

void Host::RequestEndOfFrame(std::function<void()> action) {
    m_endOfFrame = std::move(action);
}

void Host::NotifySceneUnloaded() {
    for (Subsystem* s : m_subsystems)
        s->SceneUnloaded();
}

void Host::Frame(float dt) {
    World& w = *m_world;
    Debug::ClearFrameLines();

    // 1. clocks. While the world is paused scaled time stands still (timeScale itself is left as the game
    // set it); the menus that run then read unscaledDeltaTime.
    float unscaled = std::clamp(dt, 0.0f, Time::maximumDeltaTime());
    float scaled = w.paused() ? 0.0f : unscaled * Time::timeScale();
    TimeControl::NextFrame();
    TimeControl::SetUnscaledDeltaTime(unscaled);
    TimeControl::SetDeltaTime(scaled);
    TimeControl::AdvanceTime(scaled);
    w.routines().SetClock(Time::timeAsDouble(), Time::frameCount());

    // 2. starts
    w.RunStarts();

    // 3. fixed steps
    m_accumulator += double(scaled);
    const double step = double(Time::fixedDeltaTime());
    if (m_accumulator + k_stepSlack >= step) {
        TimeControl::SetDeltaTime(Time::fixedDeltaTime());
        while (m_accumulator + k_stepSlack >= step) {
            m_accumulator -= step;
            ++m_fixedSteps;
            w.RunFixedUpdates();
            for (std::size_t i = 0; i < m_subsystems.size(); ++i)
                m_subsystems[i]->FixedStep();
        }
        if (m_accumulator < 0.0) m_accumulator = 0.0;
        TimeControl::SetDeltaTime(scaled);
    }

    // 4. input
    for (std::size_t i = 0; i < m_subsystems.size(); ++i)
        m_subsystems[i]->BeginFrame();
    // 5-7. update, routines, late update
    w.RunUpdates();
    if (!w.paused()) w.routines().Step();
    w.RunLateUpdates();
    // 8. render
    for (std::size_t i = 0; i < m_subsystems.size(); ++i)
        m_subsystems[i]->Render();
    // 9. destroys, a pause asked for during the frame, then a scene load
    w.ProcessDestroys();
    w.ApplyPauseRequest();
    if (m_endOfFrame) {
        auto action = std::move(m_endOfFrame);
        m_endOfFrame = nullptr;
        action();
    }
    for (std::size_t i = 0; i < m_subsystems.size(); ++i)
        m_subsystems[i]->EndFrame();
}

} // namespace engine
