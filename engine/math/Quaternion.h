#pragma once
// Rotations as unit quaternions. Euler angles are in degrees and apply z first, then x, then y (roll, pitch,
// yaw), so a heading alone is a rotation about world up.
#include "engine/math/Vector3.h"

namespace engine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    // Rotation of angleDegrees about axis (need not be unit length; a zero axis gives identity).
    static Quaternion AngleAxis(float angleDegrees, Vector3 axis);
    // Degrees about x, y and z, applied z, then x, then y.
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 eulers) { return Euler(eulers.x, eulers.y, eulers.z); }
    // Forward axis along 'forward', up axis as close to 'upwards' as possible. A zero direction gives
    // identity; a direction parallel to 'upwards' gives the shortest rotation of world forward onto it.
    static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::up());
    // Shortest rotation that turns 'from' onto 'to'.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations (0 for nearly equal ones).
    static float Angle(Quaternion a, Quaternion b);
    // Spherical interpolation along the shorter arc; t is clamped to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    // The same without clamping t, so t > 1 extrapolates past b.
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // Turns from toward to by at most maxDegreesDelta; never overshoots.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

    // Euler angles in degrees, each in [0, 360), that rebuild this rotation through Euler().
    Vector3 eulerAngles() const;
    Quaternion normalized() const;

    Quaternion operator*(Quaternion b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    // Rotates a vector.
    Vector3 operator*(Vector3 v) const {
        // v' = v + 2w(q x v) + 2 q x (q x v), with q the vector part
        Vector3 q{x, y, z};
        Vector3 t = Vector3::Cross(q, v) * 2.0f;
        return v + t * w + Vector3::Cross(q, t);
    }
    constexpr bool operator==(const Quaternion&) const = default;
};

} // namespace engine
