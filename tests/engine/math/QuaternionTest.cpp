/*
 * Fixes the conventions that rotations follow here: forward is +z, up is +y, right is +x, angles
 * are in degrees, and a product applies its right-hand factor first. Small helpers compare
 * vectors, compare rotations regardless of the quaternion's sign, and read a heading off the
 * rotated forward axis. Separate tests cover Dot, LookRotation, SlerpUnclamped, Euler and
 * eulerAngles, mostly from tables of named rows. The last test joins LookRotation, Dot and
 * SlerpUnclamped in a frame-by-frame turn, where each frame's result is the next frame's input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Quaternion.h"

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Compares axis by axis with an absolute tolerance, so a failure shows which component is off.
void ExpectNear(Vector3 actual, Vector3 expected, float tol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// q and -q are the same rotation, so compare after flipping p onto q's hemisphere.
void ExpectSameRotation(Quaternion q, Quaternion p, float tol = 1e-5f) {
    // A dot of exactly 0 keeps the sign at +1. Unit quaternions with dot 0 are half a turn apart,
    // so the comparison fails with either sign.
    float s = Quaternion::Dot(q, p) < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(q.x, s * p.x, tol);
    EXPECT_NEAR(q.y, s * p.y, tol);
    EXPECT_NEAR(q.z, s * p.z, tol);
    EXPECT_NEAR(q.w, s * p.w, tol);
}

// The dot of a quaternion with itself is its squared length, so this relies on Dot, which has its
// own test below.
float Norm(Quaternion q) {
    return std::sqrt(Quaternion::Dot(q, q));
}

// False for NaN as well as for infinities. Callers assert it before using the quaternion, so a
// failed division is reported here and not as a string of odd mismatches.
bool IsFinite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Heading about world up of the rotated forward axis, in degrees; 90 is +x.
float HeadingOf(Quaternion q) {
    // x goes first in atan2 so that 0 is +z and the angle grows toward +x. The result runs from
    // -180 to 180, and a heading straight back can come out with either sign, so compare its
    // absolute value.
    Vector3 f = q * Vector3::forward();
    return static_cast<float>(std::atan2(f.x, f.z) * 180.0 / kPi);
}

// The products in the second row are all different, so a missing one shows: 5 + 12 + 21 + 32 = 70,
// but 38 without w. The third row gives -1 + 4 - 9 - 16 = -22.
TEST(QuaternionDot, FourComponentInnerProduct) {
    struct Case {
        const char* name;
        Quaternion a, b;
        float expected;
    };
    // sin and cos of 45 degrees, so {0, h, 0, h} is a unit quaternion for a quarter turn about up.
    // Its dot with its own negation is -(0.5 + 0.5) = -1 although both are the same rotation,
    // which is why later checks take the absolute value of a dot.
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {.name = "identity with itself",
         .a = Quaternion::identity(),
         .b = Quaternion::identity(),
         .expected = 1.0f},
        {.name = "every component counts", .a = {1, 2, 3, 4}, .b = {5, 6, 7, 8}, .expected = 70.0f},
        {.name = "signs matter", .a = {1, -2, 3, -4}, .b = {-1, -2, -3, 4}, .expected = -22.0f},
        {.name = "half turn is orthogonal to identity",
         .a = Quaternion::identity(),
         .b = {0, 1, 0, 0},
         .expected = 0.0f},
        {.name = "negated rotation", .a = {0, h, 0, h}, .b = {0, -h, 0, -h}, .expected = -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Quaternion::Dot(c.a, c.b), c.expected, 1e-6f);
        EXPECT_NEAR(Quaternion::Dot(c.b, c.a), c.expected, 1e-6f);
    }
}

// Checks all three rotated axes against values worked out from the direction alone. Forward by
// itself would leave the roll about the direction free.
TEST(QuaternionLookRotation, ForwardAlongDirectionUpTowardWorldUp) {
    struct Case {
        const char* name;
        Vector3 dir;
    };
    const Case cases[] = {
        {.name = "forward", .dir = {0, 0, 1}},
        {.name = "back", .dir = {0, 0, -1}},
        {.name = "right", .dir = {1, 0, 0}},
        {.name = "left, long", .dir = {-4, 0, 0}},
        {.name = "diagonal up", .dir = {1, 1, 1}},
        {.name = "down and to the side", .dir = {3, -2, 0.5f}},
        {.name = "steeply down", .dir = {0.2f, -5, 0.1f}},
        {.name = "steeply up", .dir = {-0.01f, 1, 0.02f}},
        // Horizontal part of 5e-6: the right axis has length 5e-6 before normalising, under the 1e-5
        // cut-off of Vector3::normalized().
        {.name = "almost straight up", .dir = {5e-6f, 1, 0}},
        {.name = "almost straight down", .dir = {0, -1, -3e-6f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quaternion q = Quaternion::LookRotation(c.dir);
        ASSERT_TRUE(IsFinite(q));
        EXPECT_NEAR(Norm(q), 1.0f, 1e-5f);

        // Double is needed for the nearly vertical rows. For {5e-6, 1, 0} the term 1 - fy * fy is
        // about 2.5e-11, while floats just below 1 are about 6e-8 apart, so in float it would be
        // lost.
        double len =
            std::sqrt(double(c.dir.x) * c.dir.x + double(c.dir.y) * c.dir.y + double(c.dir.z) * c.dir.z);
        double fx = c.dir.x / len, fy = c.dir.y / len, fz = c.dir.z / len;
        ExpectNear(q * Vector3::forward(), Vector3(float(fx), float(fy), float(fz)), 1e-5f);

        // The up axis closest to world up is world up with its component along the direction removed.
        double ux = -fy * fx, uy = 1.0 - fy * fy, uz = -fy * fz;
        // About 5e-6 for the row with a horizontal part of 5e-6, giving an up axis close to (-1,
        // 0, 0). It would be 0 for an exactly vertical direction, so such directions are in the
        // next test and not in this table.
        double ulen = std::sqrt(ux * ux + uy * uy + uz * uz);
        Vector3 up = q * Vector3::up();
        ExpectNear(up, Vector3(float(ux / ulen), float(uy / ulen), float(uz / ulen)), 1e-4f);
        // Rules out the upside-down solution, which has the same forward axis.
        EXPECT_GE(up.y, 0.0f);
        // A level right axis means there is no roll about the direction.
        EXPECT_NEAR((q * Vector3::right()).y, 0.0f, 1e-5f);
    }
}

// With direction and up on one line their cross product is zero, so no right axis follows from
// them and the roll is open. The test therefore asks only for a finite unit quaternion whose
// forward axis matches the direction.
TEST(QuaternionLookRotation, DirectionParallelToUpIsStillSound) {
    struct Case {
        const char* name;
        Vector3 dir, up;
    };
    const Case cases[] = {
        {.name = "straight up", .dir = {0, 1, 0}, .up = {0, 1, 0}},
        {.name = "straight down", .dir = {0, -1, 0}, .up = {0, 1, 0}},
        {.name = "straight up, long", .dir = {0, 7, 0}, .up = {0, 1, 0}},
        {.name = "custom up, same way", .dir = {1, 0, 0}, .up = {2, 0, 0}},
        {.name = "custom up, opposite way", .dir = {0, 0, -1}, .up = {0, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quaternion q = Quaternion::LookRotation(c.dir, c.up);
        ASSERT_TRUE(IsFinite(q));
        EXPECT_NEAR(Norm(q), 1.0f, 1e-5f);
        // The direction is normalised because rows such as {0, 7, 0} are longer than the unit
        // forward axis.
        ExpectNear(q * Vector3::forward(), c.dir.normalized(), 1e-5f);
    }
}

// A zero vector gives nothing to look along, so the answer is identity, with the default up and
// also with a different one.
TEST(QuaternionLookRotation, ZeroDirectionGivesIdentity) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero(), Vector3::right()), Quaternion::identity());
}

// Covers t inside and outside 0 to 1 and the choice of the shorter arc.
TEST(QuaternionSlerpUnclamped, FollowsTheArcAndExtrapolates) {
    struct Case {
        const char* name;
        Quaternion a, b;
        float t;
        Quaternion expected;
    };
    const Quaternion id = Quaternion::identity();
    const Quaternion yaw90 = Quaternion::AngleAxis(90, Vector3::up());
    const Quaternion pitch30 = Quaternion::AngleAxis(30, Vector3::right());
    const Quaternion pitchMinus50 = Quaternion::AngleAxis(-50, Vector3::right());
    // Flipping all four signs keeps the rotation but makes the dot with identity -0.707. Without a
    // correction for that sign, the blend would go the long way, through 270 degrees.
    const Quaternion yaw90Negated{-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w};
    // Expected angles are start + t * (end - start), also when t is out of range: from pitch 30 to
    // -50 at t = 1.25 it is 30 - 1.25 * 80 = -70. In the row with nearly equal ends the dot is
    // about 0.9999985, where a division by the sine of the arc would be close to a division by
    // zero.
    const Case cases[] = {
        {.name = "start", .a = id, .b = yaw90, .t = 0.0f, .expected = id},
        {.name = "quarter",
         .a = id,
         .b = yaw90,
         .t = 0.25f,
         .expected = Quaternion::AngleAxis(22.5f, Vector3::up())},
        {.name = "halfway",
         .a = id,
         .b = yaw90,
         .t = 0.5f,
         .expected = Quaternion::AngleAxis(45, Vector3::up())},
        {.name = "end", .a = id, .b = yaw90, .t = 1.0f, .expected = yaw90},
        {.name = "past the end",
         .a = id,
         .b = yaw90,
         .t = 1.5f,
         .expected = Quaternion::AngleAxis(135, Vector3::up())},
        {.name = "before the start",
         .a = id,
         .b = yaw90,
         .t = -0.5f,
         .expected = Quaternion::AngleAxis(-45, Vector3::up())},
        // 30 down to -50 is 80 degrees about x.
        {.name = "between two pitches, halfway",
         .a = pitch30,
         .b = pitchMinus50,
         .t = 0.5f,
         .expected = Quaternion::AngleAxis(-10, Vector3::right())},
        {.name = "between two pitches, past the end",
         .a = pitch30,
         .b = pitchMinus50,
         .t = 1.25f,
         .expected = Quaternion::AngleAxis(-70, Vector3::right())},
        // Same rotation as yaw90 but dot < 0: the short way is still 45 degrees at the halfway point.
        {.name = "negated end takes the shorter arc",
         .a = id,
         .b = yaw90Negated,
         .t = 0.5f,
         .expected = Quaternion::AngleAxis(45, Vector3::up())},
        // 270 about up is -90 the short way.
        {.name = "long-way end takes the shorter arc",
         .a = id,
         .b = Quaternion::AngleAxis(270, Vector3::up()),
         .t = 0.5f,
         .expected = Quaternion::AngleAxis(-45, Vector3::up())},
        {.name = "nearly equal ends",
         .a = id,
         .b = Quaternion::AngleAxis(0.2f, Vector3::up()),
         .t = 0.5f,
         .expected = Quaternion::AngleAxis(0.1f, Vector3::up())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quaternion q = Quaternion::SlerpUnclamped(c.a, c.b, c.t);
        // A plain blend of the components cuts the corner: halfway from identity to yaw90 its
        // length would be cos(22.5 degrees) = 0.924.
        EXPECT_NEAR(Norm(q), 1.0f, 1e-5f);
        ExpectSameRotation(q, c.expected);
    }
    // A heading of 90 t degrees turns forward to (sin, 0, cos).
    for (float t : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f, 1.6f}) {
        SCOPED_TRACE(t);
        // Checks even pace along the arc. A normalised linear blend agrees with it at t = 0.5, but
        // at t = 0.1 it would turn about 8.3 degrees instead of 9.
        double rad = 90.0 * t * kPi / 180.0;
        ExpectNear(Quaternion::SlerpUnclamped(id, yaw90, t) * Vector3::forward(),
                   Vector3(float(std::sin(rad)), 0.0f, float(std::cos(rad))), 1e-5f);
    }
}

// Rotations about different axes do not commute, so the rows with two angles settle the order,
// while the rows with one angle settle the sign of each axis.
TEST(QuaternionEuler, AppliesRollThenPitchThenHeading) {
    struct Case {
        const char* name;
        // Pitch about x, heading about y and roll about z, in degrees.
        Vector3 euler;
        Vector3 v, expected;
    };
    const Case cases[] = {
        {.name = "heading 90 turns forward to right",
         .euler = {0, 90, 0},
         .v = {0, 0, 1},
         .expected = {1, 0, 0}},
        {.name = "heading 180 turns forward to back",
         .euler = {0, 180, 0},
         .v = {0, 0, 1},
         .expected = {0, 0, -1}},
        // Right-hand rule about +x carries +z to -y: positive pitch looks down.
        {.name = "pitch 90 turns forward to down",
         .euler = {90, 0, 0},
         .v = {0, 0, 1},
         .expected = {0, -1, 0}},
        {.name = "roll 90 turns right to up", .euler = {0, 0, 90}, .v = {1, 0, 0}, .expected = {0, 1, 0}},
        // Pitch leaves right alone, then heading 90 carries it to back; heading first would end at up.
        {.name = "pitch before heading", .euler = {90, 90, 0}, .v = {1, 0, 0}, .expected = {0, 0, -1}},
        // Roll carries right to up, then pitch 90 carries up to forward; pitch first would end at up.
        {.name = "roll before pitch", .euler = {90, 0, 90}, .v = {1, 0, 0}, .expected = {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(Quaternion::Euler(c.euler) * c.v, c.expected, 1e-5f);
    }
}

// The rightmost factor acts first, so this product is roll, then pitch, then heading. The list
// includes pitches of 90, -90 and 270 and a roll of two full turns, because building a quaternion
// from angles must hold there too.
TEST(QuaternionEuler, EqualsHeadingTimesPitchTimesRoll) {
    const Vector3 angles[] = {{0, 0, 0},        {30, 0, 0},   {0, 45, 0},   {0, 0, 60},     {10, 20, 30},
                              {-45, 120, -170}, {89, 10, 20}, {90, 30, 40}, {-90, 200, 45}, {270, -30, 720}};
    for (Vector3 e : angles) {
        // These rows have no name, so the angles themselves identify a failure.
        SCOPED_TRACE(testing::Message() << "(" << e.x << ", " << e.y << ", " << e.z << ")");
        Quaternion expected = Quaternion::AngleAxis(e.y, Vector3::up()) *
                              Quaternion::AngleAxis(e.x, Vector3::right()) *
                              Quaternion::AngleAxis(e.z, Vector3::forward());
        // Both overloads, three floats and one vector, have to give the same rotation.
        ExpectSameRotation(Quaternion::Euler(e.x, e.y, e.z), expected);
        ExpectSameRotation(Quaternion::Euler(e), expected);
    }
}

TEST(QuaternionEulerAngles, InRangeAndRoundTrips) {
    struct Case {
        const char* name;
        Vector3 euler;
        bool unique; // away from gimbal lock the angles themselves come back (wrapped into [0, 360))
        Vector3 expected;
    };
    // A false unique has two reasons. At pitch 90 or -90 heading and roll turn about the same
    // line, so many pairs fit, and close to it they are poorly determined. A pitch of 120 is also
    // pitch 60 with heading 180 and roll 180, so other angles may come back for it.
    const Case cases[] = {
        {.name = "identity", .euler = {0, 0, 0}, .unique = true, .expected = {0, 0, 0}},
        {.name = "all positive", .euler = {10, 20, 30}, .unique = true, .expected = {10, 20, 30}},
        {.name = "all negative wrap up",
         .euler = {-10, -20, -30},
         .unique = true,
         .expected = {350, 340, 330}},
        {.name = "beyond a turn wraps down",
         .euler = {370, 400, 725},
         .unique = true,
         .expected = {10, 40, 5}},
        {.name = "heading only", .euler = {0, 180, 0}, .unique = true, .expected = {0, 180, 0}},
        {.name = "steep pitch", .euler = {80, 300, 100}, .unique = true, .expected = {80, 300, 100}},
        {.name = "pitch past vertical", .euler = {120, 0, 0}, .unique = false, .expected = {}},
        {.name = "pitch near +90", .euler = {89.9f, 45, 30}, .unique = false, .expected = {}},
        {.name = "pitch near -90", .euler = {-89.9f, 10, 200}, .unique = false, .expected = {}},
        {.name = "pitch 90, no roll", .euler = {90, 30, 0}, .unique = false, .expected = {}},
        {.name = "pitch 90 with roll", .euler = {90, 30, 40}, .unique = false, .expected = {}},
        {.name = "pitch -90 with roll", .euler = {-90, 200, 45}, .unique = false, .expected = {}},
        {.name = "pitch 270 with roll", .euler = {270, 15, 75}, .unique = false, .expected = {}},
        {.name = "pitch just short of 90", .euler = {89.999f, 100, 250}, .unique = false, .expected = {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quaternion q = Quaternion::Euler(c.euler);
        Vector3 e = q.eulerAngles();
        // The upper bound is strict, which catches a tiny negative angle wrapped by adding 360:
        // -1e-6f + 360.0f rounds to 360 in float, not to a value below it.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f) << "component " << i;
            EXPECT_LT(e[i], 360.0f) << "component " << i;
        }
        // Angles are turned back into a rotation and compared there, with either sign allowed. The
        // dot is the cosine of half the angle between the two, so a tolerance of 1e-6 lets through
        // about 0.16 degrees.
        EXPECT_NEAR(std::fabs(Quaternion::Dot(Quaternion::Euler(e), q)), 1.0f, 1e-6f)
            << "came back as (" << e.x << ", " << e.y << ", " << e.z << ")";
        // A plain comparison without wrapping: 359.9999 does not pass where 0 is expected.
        if (c.unique) ExpectNear(e, c.expected, 1e-3f);
    }
}

TEST(QuaternionTurn, HalfTurnAtFixedRateTakesHalfASecondWithoutPassing) {
    // The per-frame turn characters use: at most rate * dt degrees toward the target.
    const float rate = 360.0f, dt = 1.0f / 60.0f;
    // Exactly opposite to the starting rotation, so the first dot is about 0 and the arc is as
    // long as it can be.
    const Quaternion target = Quaternion::LookRotation({0, 0, -1});
    ASSERT_NEAR(std::fabs(HeadingOf(target)), 180.0f, 1e-3f);

    // Remaining turn in degrees. The absolute dot ignores the quaternion's sign, the cap at 1
    // keeps acos from returning NaN when rounding pushes the dot above 1, and the factor 2 is
    // there because the dot gives the cosine of half the angle.
    auto angleTo = [&](Quaternion q) {
        float c = std::fmin(std::fabs(Quaternion::Dot(q, target)), 1.0f);
        return 2.0f * std::acos(c) * 57.29578f;
    };

    Quaternion cur = Quaternion::identity();
    float prevAngle = angleTo(cur);
    ASSERT_NEAR(prevAngle, 180.0f, 1e-3f);
    int frames = 0;
    // The limit of 100 frames ends the loop if the turn gets stuck; an ordinary run takes about
    // 30.
    while (!(cur == target) && frames < 100) {
        float c = std::fmin(std::fabs(Quaternion::Dot(cur, target)), 1.0f);
        // This dot corresponds to about 0.16 degrees, far less than one frame's 6 degrees, so the
        // rest is closed by copying the target, which lets the loop's == succeed.
        if (c > 0.99999899f) {
            cur = target;
        } else {
            float angle = 2.0f * std::acos(c) * 57.29578f;
            // The fraction is taken of what is left, so it grows while the step stays equal: 6 /
            // 180 on the first frame, 6 / 174 on the second. The cap at 1 is essential because
            // SlerpUnclamped would carry on past the target, and the zero test avoids dividing by
            // a zero angle.
            cur = angle == 0.0f ? target
                                : Quaternion::SlerpUnclamped(cur, target, std::fmin(1.0f, rate * dt / angle));
        }
        ++frames;
        SCOPED_TRACE(testing::Message() << "frame " << frames);
        ASSERT_TRUE(IsFinite(cur));
        float a = angleTo(cur);
        // Strictly smaller, so a frame without progress fails, and so does one that overshoots far
        // enough to increase the angle.
        EXPECT_LT(a, prevAngle);
        // The extra 0.01 degrees covers rounding in acos and the conversion to degrees.
        EXPECT_LE(prevAngle - a, rate * dt + 1e-2f);
        prevAngle = a;
        // Turning from heading 0 toward 180 one way round: the forward axis never crosses to -x.
        EXPECT_GE((cur * Vector3::forward()).x, -1e-5f);
        // The turn has to stay about world up; tipping over the top would lift the forward axis
        // off the horizontal.
        EXPECT_NEAR((cur * Vector3::forward()).y, 0.0f, 1e-5f);
    }
    // 180 degrees at 6 degrees a frame.
    EXPECT_NEAR(frames, 30, 1);
    // The loop can also end at its frame limit, so arrival is checked separately.
    EXPECT_EQ(cur, target);
}

} // namespace
} // namespace engine
