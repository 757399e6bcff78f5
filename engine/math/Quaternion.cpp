/*
 * Builds, blends and measures rotations, taking and returning degrees but computing in radians.
 * LookRotation makes three perpendicular axes and hands them to FromBasis, or falls back to
 * FromToRotation when the up hint is parallel to the direction. RotateTowards measures the gap
 * with Angle and turns it into a blend factor for SlerpUnclamped. Zero-length input gives identity
 * rather than a division by zero.
 */
#include "engine/math/Quaternion.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// Builds a quaternion from the columns of an orthonormal rotation matrix (right, up, forward).
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch takes the root for a component that is not small, since s is four times that
    // component and divides the others. The identity matrix has trace 3, so s = 4 and w = 1; a
    // half turn about x has trace -1 and goes to the m00 branch.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

float WrapDegrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0.0f) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f; // fmod of a value just below 0 can round up to 360
    return a;
}

} // namespace

Quaternion Quaternion::AngleAxis(float angleDegrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity();
    float half = angleDegrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    float hx = ex * Mathf::Deg2Rad * 0.5f, hy = ey * Mathf::Deg2Rad * 0.5f, hz = ez * Mathf::Deg2Rad * 0.5f;
    Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
    Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
    Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
    return qy * qx * qz; // z applied first, then x, then y
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    Vector3 r = Vector3::Cross(upwards, f);
    float rSq = r.sqrMagnitude();
    // The cross product shrinks to nothing as the two directions line up, leaving no usable right
    // axis.
    if (rSq < 1e-12f) return FromToRotation(Vector3::forward(), f);
    // Not normalized(): it zeroes lengths up to 1e-5, which this branch admits for near-vertical directions.
    r /= std::sqrt(rSq);
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
    float d = Vector3::Dot(a, b);
    // Near a half turn both the cross product and 1 + d approach zero, so the formula at the end
    // would have no axis left to normalize.
    if (d < -0.999999f) {
        // Opposite directions: half a turn about any axis perpendicular to 'from'.
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        // 'from' lies along x itself, so the first cross product vanishes and up supplies the
        // perpendicular.
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // Normalizing (cross, 1 + dot) halves the angle without trigonometry: at 90 degrees the cross
    // has length 1 and w is 1, which normalizes to the sine and cosine of 45 degrees.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from
    // pushing acos out of its domain.
    float c = std::fmin(std::fabs(Dot(a, b)), 1.0f);
    return c > 0.999999f ? 0.0f : std::acos(c) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float cosom = Dot(a, b);
    if (cosom < 0.0f) { // take the shorter arc
        cosom = -cosom;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float s0, s1;
    if (cosom < 0.9999f) {
        float omega = std::acos(cosom);
        float sinom = std::sin(omega);
        s0 = std::sin((1.0f - t) * omega) / sinom;
        s1 = std::sin(t * omega) / sinom;
    } else { // nearly equal: linear blend is exact to float precision
        s0 = 1.0f - t;
        s1 = t;
    }
    return Quaternion{s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z, s0 * a.w + s1 * b.w}
        .normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    // Angle reports 0 below roughly 0.16 degrees, so this both avoids dividing by zero and snaps
    // the last sliver onto the target. Otherwise, 90 degrees apart with a limit of 30 gives t =
    // 1/3.
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

Vector3 Quaternion::eulerAngles() const {
    // Rotation matrix entries of R = Ry * Rx * Rz.
    float m02 = 2.0f * (x * z + w * y);
    float m22 = 1.0f - 2.0f * (x * x + y * y);
    float m12 = 2.0f * (y * z - w * x);
    float m10 = 2.0f * (x * y + w * z);
    float m11 = 1.0f - 2.0f * (x * x + z * z);
    float m20 = 2.0f * (x * z - w * y);
    float m00 = 1.0f - 2.0f * (y * y + z * z);
    float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    if (std::fabs(sx) < 0.9999995f) {
        // Both arguments carry the same factor cos(ex), which cancels in atan2 but fades to zero
        // towards the poles.
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else { // looking straight up or down: roll folds into heading
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg),
            WrapDegrees(ez * Mathf::Rad2Deg)};
}

} // namespace engine
