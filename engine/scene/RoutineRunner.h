#pragma once
// The scheduler behind routines: one per world. The host sets the clock before each frame and resumes the
// routines whose wait is over in the frame's routine step.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace engine {

struct RoutineEntry {
    enum class Wait { None, Seconds, Frame };
    RoutineRunner* runner = nullptr;
    coro::coroutine_handle<Routine::promise_type> root; // owns the whole chain of nested frames
    coro::coroutine_handle<> current;                   // the innermost suspended routine, resumed next
    ObjectHandle owner;
    std::uint64_t id = 0;
    Wait wait = Wait::None;
    double wakeTime = 0.0;
    std::uint64_t suspendFrame = 0;
    bool stopped = false;
    bool running = false;
};

class RoutineRunner {
public:
    ~RoutineRunner();

    // Clock for waits: scaled game time and frame number of the frame now running.
    void SetClock(double time, std::uint64_t frame) {
        m_time = time;
        m_frame = frame;
    }
    double time() const { return m_time; }
    std::uint64_t frame() const { return m_frame; }

    // Runs the routine's first step now and keeps it if it has more.
    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Behaviour& owner);
    // Resumes, in start order, every routine whose wait is over (waits begun in this frame are not).
    void Step();
    // Ends every routine at once (world teardown).
    void Clear();
    std::size_t count() const;

private:
    void Resume(RoutineEntry& e);
    void Finish(RoutineEntry& e);
    void Compact();

    std::vector<std::unique_ptr<RoutineEntry>> m_entries;
    double m_time = 0.0;
    std::uint64_t m_frame = 0;
    std::uint64_t m_nextId = 1;
    int m_stepping = 0;
    bool m_needsCompact = false;
};

} // namespace engine
