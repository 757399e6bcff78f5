#pragma once
// Scalar helpers shared by the engine and the game: clamping, interpolation, angle wrapping and the damped
// follow that smooths cameras and leaning. Angles are in degrees unless a name says otherwise.
#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace Mathf {

constexpr float PI = 3.14159265358979f;
constexpr float Deg2Rad = 0.017453292f; // degrees to radians
constexpr float Rad2Deg = 57.29578f;    // radians to degrees
constexpr float Infinity = std::numeric_limits<float>::infinity();
constexpr float Epsilon = 1.401298e-45f; // smallest positive float, as game code compares against it

inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
inline float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}
inline float Abs(float v) {
    return std::fabs(v);
}
inline float Min(float a, float b) {
    return a < b ? a : b;
}
inline float Max(float a, float b) {
    return a > b ? a : b;
}
inline float Sqrt(float v) {
    return std::sqrt(v);
}

// True when a and b are equal up to float rounding at their magnitude.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

// Moves current toward target by at most maxDelta; never overshoots.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// Wraps t into [0, length].
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// The shortest signed turn, in degrees, from angle current to angle target: in (-180, 180].
inline float DeltaAngle(float current, float target) {
    float r = Repeat(target - current, 360.0f);
    return r > 180.0f ? r - 360.0f : r;
}

inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

// Critically damped follow of current toward target. currentVelocity is carried between calls by the caller;
// smoothTime is roughly the time to reach the target; maxSpeed limits the change (Infinity for none).
// The result never passes the target: when a step would overshoot it lands on the target and stops.
inline float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        currentVelocity = 0.0f; // landed on the target; written directly, so a zero frame time gives no NaN
    }
    return output;
}

inline float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float deltaTime) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
}

} // namespace Mathf

} // namespace engine
