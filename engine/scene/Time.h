#pragma once
// The engine's clocks, as behaviours read them. The host owns the values and advances them once per frame;
// inside a fixed step deltaTime reads fixedDeltaTime.
#include <cstdint>

namespace engine {

class Time {
public:
    // Seconds the current frame (or fixed step) advances scaled game time by.
    static float deltaTime() { return s_deltaTime; }
    // Scaled game time in seconds since the host started; it keeps running across scene loads.
    static float time() { return float(s_time); }
    static double timeAsDouble() { return s_time; }
    // Length of one fixed physics step, in seconds (default 0.02).
    static float fixedDeltaTime() { return s_fixedDeltaTime; }
    static void setFixedDeltaTime(float dt) { s_fixedDeltaTime = dt > 0.0001f ? dt : 0.0001f; }
    // Frames begun since the host started; the first frame is 1.
    static std::uint64_t frameCount() { return s_frameCount; }
    // Multiplies frame time into game time: 0 pauses, 1 is real time.
    static float timeScale() { return s_timeScale; }
    static void setTimeScale(float s) { s_timeScale = s < 0.0f ? 0.0f : s; }
    // Frame time before scaling, and the cap applied to it so one long frame (a breakpoint, a load) does not
    // run a burst of physics steps.
    static float unscaledDeltaTime() { return s_unscaledDeltaTime; }
    static float maximumDeltaTime() { return s_maximumDeltaTime; }
    static void setMaximumDeltaTime(float s) { s_maximumDeltaTime = s; }

private:
    friend class Host;
    friend class TimeControl;
    static inline float s_deltaTime = 0.0f;
    static inline float s_unscaledDeltaTime = 0.0f;
    static inline double s_time = 0.0;
    static inline float s_fixedDeltaTime = 0.02f;
    static inline std::uint64_t s_frameCount = 0;
    static inline float s_timeScale = 1.0f;
    static inline float s_maximumDeltaTime = 1.0f / 3.0f;
};

// Write access for the host (and tests that set a clock by hand).
class TimeControl {
public:
    static void Reset() {
        Time::s_deltaTime = 0.0f;
        Time::s_unscaledDeltaTime = 0.0f;
        Time::s_time = 0.0;
        Time::s_fixedDeltaTime = 0.02f;
        Time::s_frameCount = 0;
        Time::s_timeScale = 1.0f;
        Time::s_maximumDeltaTime = 1.0f / 3.0f;
    }
    static void SetDeltaTime(float dt) { Time::s_deltaTime = dt; }
    static void SetUnscaledDeltaTime(float dt) { Time::s_unscaledDeltaTime = dt; }
    static void AdvanceTime(double dt) { Time::s_time += dt; }
    static void NextFrame() { ++Time::s_frameCount; }
};

} // namespace engine
