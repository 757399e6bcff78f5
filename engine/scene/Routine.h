#pragma once
// Routines: timed sequences written as C++20 coroutines and stepped by the host once per frame.
//
//     Routine Respawn() {
//         co_await WaitForSeconds(1.0f);   // scaled game time
//         fader->FadeOut();
//         co_await NextFrame();
//         co_await FadeIn();               // a nested routine runs to its end before this one goes on
//     }
//     StartRoutine(Respawn());             // the first step (up to the first wait) runs inside this call
//
// A routine belongs to the behaviour that started it and stops, running none of its remaining steps, when
// that behaviour stops it, or its object is deactivated or destroyed.
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/scene/Coroutine.h"

namespace engine {

class Behaviour;
class RoutineRunner;

struct RoutineEntry;

class Routine {
public:
    struct promise_type {
        RoutineEntry* entry = nullptr;         // the scheduler record of the outermost routine
        coro::coroutine_handle<> continuation; // the routine awaiting this one, if nested

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); } // game logic throws nothing
    };

    Routine() = default;
    explicit Routine(coro::coroutine_handle<promise_type> h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (m_handle) m_handle.destroy();
    }

    // Awaiting a routine from inside another runs it as a nested step sequence.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> parent) noexcept;
    void await_resume() const noexcept {}

    coro::coroutine_handle<promise_type> release() { return std::exchange(m_handle, {}); }

private:
    coro::coroutine_handle<promise_type> m_handle;
};

// Suspends the routine until this many seconds of scaled game time have passed (resumed in the host's routine
// step of the first frame at or past that time; never in the frame that asked).
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

// Suspends the routine until the host's routine step of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

// Names a started routine so that it can be stopped on its own.
struct RoutineHandle {
    std::uint64_t id = 0;
    bool operator==(const RoutineHandle&) const = default;
};

} // namespace engine
