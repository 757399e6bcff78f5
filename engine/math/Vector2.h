/*
 * A plain value type: the arithmetic operators return new vectors, and the compound assignments
 * change one in place. Lengths all derive from sqrMagnitude, so code that only compares lengths
 * can skip the square root.
 */
#pragma once
// Two-component float vector: screen and UI positions, stick axes.
#include <cmath>

namespace engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }

    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector along this one, or zero when its length is 1e-5 or less.
    Vector2 normalized() const {
        float m = magnitude();
        // A NaN length fails this comparison as well, so it also yields zero.
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
    }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    // Compares squares, so the root is taken only when the vector must shrink. A zero vector
    // returns at that test and never reaches the division. With maxLength 2, (3, 4) has 25 > 4 and
    // m = 5, giving (1.2, 1.6).
    static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
        float sq = v.sqrMagnitude();
        if (sq <= maxLength * maxLength) return v;
        float m = std::sqrt(sq);
        return {v.x / m * maxLength, v.y / m * maxLength};
    }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact, component by component, with no tolerance; a NaN component makes a vector unequal
    // even to itself.
    constexpr bool operator==(const Vector2&) const = default;
};

constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

} // namespace engine
