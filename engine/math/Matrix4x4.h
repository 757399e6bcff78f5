#pragma once
// 4x4 float matrix, column-major (m[column][row]) as OpenGL reads it. Used for transform hierarchies, cameras
// and the renderer.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 identity() { return {}; }
    // Translation * rotation * scale.
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    static Matrix4x4 Translate(Vector3 t) { return TRS(t, Quaternion::identity(), Vector3::one()); }
    // Right-handed view matrix looking from eye toward target (the camera looks down its -z in view space).
    static Matrix4x4 LookAtView(Vector3 eye, Vector3 forward, Vector3 up);
    // OpenGL clip-space projection; fovY in degrees.
    static Matrix4x4 Perspective(float fovY, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    float operator()(int row, int col) const { return m[col][row]; }
    float& operator()(int row, int col) { return m[col][row]; }

    Matrix4x4 operator*(const Matrix4x4& b) const;
    Vector4 operator*(Vector4 v) const;
    Vector3 MultiplyPoint3x4(Vector3 p) const; // affine point transform (w = 1, no divide)
    Vector3 MultiplyPoint(Vector3 p) const;    // with the projective divide
    Vector3 MultiplyVector(Vector3 v) const;   // direction (w = 0)
    Matrix4x4 inverse() const;                 // general inverse; identity when singular
    Matrix4x4 transpose() const;
    const float* data() const { return &m[0][0]; }
};

} // namespace engine
