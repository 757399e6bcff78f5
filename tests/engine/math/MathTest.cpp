/*
 * Checks the 4x4 matrix builders against arithmetic done another way: a TRS matrix must cancel
 * with its inverse and agree with scaling, rotating and translating a point by hand, and a
 * perspective matrix must send the view volume onto the -1..1 cube. Both TRS tests walk one shared
 * pose table, so a pose added there has to satisfy both. Results are compared within absolute
 * tolerances because the float arithmetic rounds, and a scoped trace names the table row that
 * failed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Matrix4x4.h"

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;

void ExpectNear(Vector3 actual, Vector3 expected, float tol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

void ExpectIdentity(const Matrix4x4& m, float tol) {
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(m(row, col), row == col ? 1.0f : 0.0f, tol) << row << "," << col;
}

struct Pose {
    const char* name;
    Vector3 t;
    Vector3 euler;
    Vector3 s;
};

// Angles are in degrees. No scale may have a zero component: that would flatten an axis and leave
// the matrix without an inverse. A negative one is fine, as in the mirrored pose, where the
// determinant is -1 * 2 * 1 = -2.
const Pose kPoses[] = {
    {.name = "identity", .t = {0, 0, 0}, .euler = {0, 0, 0}, .s = {1, 1, 1}},
    {.name = "translation only", .t = {3, -7, 12.5f}, .euler = {0, 0, 0}, .s = {1, 1, 1}},
    {.name = "rotation only", .t = {0, 0, 0}, .euler = {30, 45, 60}, .s = {1, 1, 1}},
    {.name = "uniform scale", .t = {0, 0, 0}, .euler = {0, 0, 0}, .s = {2.5f, 2.5f, 2.5f}},
    {.name = "non-uniform scale", .t = {0, 0, 0}, .euler = {0, 0, 0}, .s = {2, 0.5f, 3}},
    {.name = "mirrored", .t = {1, 0, 0}, .euler = {0, 90, 0}, .s = {-1, 2, 1}},
    {.name = "everything", .t = {-4, 2, 9}, .euler = {-20, 170, 35}, .s = {0.25f, 4, 1.5f}},
    {.name = "looking straight down", .t = {0, 10, 0}, .euler = {90, 0, 0}, .s = {1, 1, 1}},
};

TEST(Matrix4x4Trs, InverseUndoesThePose) {
    for (const Pose& p : kPoses) {
        SCOPED_TRACE(p.name);
        Matrix4x4 m = Matrix4x4::TRS(p.t, Quaternion::Euler(p.euler), p.s);
        Matrix4x4 inv = m.inverse();
        ExpectIdentity(m * inv, 1e-5f);
        ExpectIdentity(inv * m, 1e-5f);
    }
}

TEST(Matrix4x4Trs, TransformsPointsAsScaleThenRotateThenTranslate) {
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-2, 3.5f, 0.75f}};
    for (const Pose& p : kPoses) {
        Quaternion r = Quaternion::Euler(p.euler);
        Matrix4x4 m = Matrix4x4::TRS(p.t, r, p.s);
        for (Vector3 pt : points) {
            SCOPED_TRACE(testing::Message()
                         << p.name << " at (" << pt.x << ", " << pt.y << ", " << pt.z << ")");
            // The expected side rotates with the quaternion and never touches the matrix. The
            // origin isolates the translation, and each unit point exercises one column.
            ExpectNear(m.MultiplyPoint3x4(pt), r * Vector3::Scale(p.s, pt) + p.t, 1e-4f);
        }
    }
    // (1, 0, 0) scaled to (2, 0, 0), a heading of 90 carries +x to -z, then the offset: (1, 2, 1).
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    ExpectNear(m.MultiplyPoint3x4({1, 0, 0}), {1, 2, 1}, 1e-5f);
}

TEST(Matrix4x4Perspective, MapsTheFrustumOntoTheClipCube) {
    struct Case {
        const char* name;
        float fovY, aspect, zNear, zFar;
    };
    const Case cases[] = {
        {.name = "wide screen game camera", .fovY = 60, .aspect = 16.0f / 9.0f, .zNear = 0.3f, .zFar = 1000},
        {.name = "square, near at one", .fovY = 90, .aspect = 1, .zNear = 1, .zFar = 100},
        {.name = "narrow, tall", .fovY = 20, .aspect = 0.5f, .zNear = 0.05f, .zFar = 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix4x4 proj = Matrix4x4::Perspective(c.fovY, c.aspect, c.zNear, c.zFar);
        // The camera looks down -z.
        EXPECT_NEAR(proj.MultiplyPoint({0, 0, -c.zNear}).z, -1.0f, 1e-4f);
        EXPECT_NEAR(proj.MultiplyPoint({0, 0, -c.zFar}).z, 1.0f, 1e-4f);

        // The top and right edges of the view at any depth land on +1: fovY is the full vertical angle.
        const float depth = 0.5f * (c.zNear + c.zFar);
        // Half the angle in radians is fovY * pi / 360. For fovY 90, near 1 and far 100, the depth
        // is 50.5 and tan(45 degrees) is 1, so the half-height is 50.5 too.
        const float halfHeight = float(std::tan(c.fovY * kPi / 360.0)) * depth;
        Vector3 corner = proj.MultiplyPoint({halfHeight * c.aspect, halfHeight, -depth});
        EXPECT_NEAR(corner.x, 1.0f, 1e-4f);
        EXPECT_NEAR(corner.y, 1.0f, 1e-4f);
        // Depth is not linear after the divide by w: halfway between near 1 and far 100 lands at
        // about 0.98, not 0, so only the open range is checked.
        EXPECT_GT(corner.z, -1.0f);
        EXPECT_LT(corner.z, 1.0f);
    }
}

} // namespace
} // namespace engine
