// Boxes against mesh triangles: the closed-form contact of a box and one triangle, and crates on a triangle
// floor settling, sleeping and sliding as on a box floor.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/detail/MeshContacts.h"
#include "tests/engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

using detail::BoxTriangleContacts;
using detail::CollideBoxTriangle;

// Tests box contacts on triangles at two levels: one call on a single box and triangle, then whole
// crates simulated on a floor made of triangles. The first level compares contact count, normal
// and separation with values worked out by hand, and checks that the points lie on the triangle.
// The second uses a fixture that makes crates and advances the world in fixed steps, then looks at
// their height and sleep state. Crates must come to rest flat, and must slide over the edges
// between triangles without rising or dipping.
TEST(BoxTriangleContactTest, ContactsOfABoxAndOneTriangle) {
    // The box is centred on the origin of the corners' frame, so its faces lie at plus and minus
    // 0.25.
    const Vector3 half{0.25f, 0.25f, 0.25f};
    const float s = std::sqrt(0.5f);
    // The box's lower edge at (-0.25, -0.25) lies 2 * 0.25 * s, about 0.354, from the origin
    // against the slope's normal (s, s, 0); the extra 0.005 leaves the 5 mm gap. slopeAcross runs
    // within the slope.
    const Vector3 slopeBase = Vector3{s, s, 0} * (-2 * 0.25f * s - 0.005f), slopeAcross{-s, s, 0};
    struct Case {
        std::string name;
        Vector3 corners[3];
        int count;        // contacts expected; 0: none
        // It points to the box's side whatever the order of the corners: the walls' corners wind
        // toward +x, yet the box lies on their -x side and -x is expected.
        Vector3 normal;   // from the triangle to the box
        // Negative when sunk in: a floor at -0.26 is 0.01 below the bottom face, while one at
        // -0.23 gives -0.02.
        float separation; // of every contact
    };
    // The pairs at 0.269 and 0.271 straddle the contact distance of 0.02, with gaps of 0.019 and
    // 0.021. A wide triangle gives one contact per corner of the box's face, the small one a
    // contact per corner of its own.
    const Case cases[] = {
        {.name = "resting 1 cm above a wide triangle",
         .corners = {{-5, -0.26f, -5}, {0, -0.26f, 5}, {5, -0.26f, -5}},
         .count = 4,
         .normal = {0, 1, 0},
         .separation = 0.01f},
        {.name = "sunk 2 cm into a wide triangle",
         .corners = {{-5, -0.23f, -5}, {0, -0.23f, 5}, {5, -0.23f, -5}},
         .count = 4,
         .normal = {0, 1, 0},
         .separation = -0.02f},
        {.name = "beyond the contact distance",
         .corners = {{-5, -0.4f, -5}, {0, -0.4f, 5}, {5, -0.4f, -5}},
         .count = 0,
         .normal = {},
         .separation = 0},
        {.name = "a wall just within the contact distance of a side",
         .corners = {{0.269f, -1, -1}, {0.269f, 1, 0}, {0.269f, -1, 1}},
         .count = 4,
         .normal = {-1, 0, 0},
         .separation = 0.019f},
        {.name = "a wall just beyond the contact distance of a side",
         .corners = {{0.271f, -1, -1}, {0.271f, 1, 0}, {0.271f, -1, 1}},
         .count = 0,
         .normal = {},
         .separation = 0},
        {.name = "a floor just within the contact distance below",
         .corners = {{-5, -0.269f, -5}, {0, -0.269f, 5}, {5, -0.269f, -5}},
         .count = 4,
         .normal = {0, 1, 0},
         .separation = 0.019f},
        {.name = "a small triangle under the face",
         .corners = {{-0.1f, -0.25f, -0.1f}, {0, -0.25f, 0.1f}, {0.1f, -0.25f, -0.1f}},
         .count = 3,
         .normal = {0, 1, 0},
         .separation = 0.0f},
        {.name = "a triangle beside the box",
         .corners = {{1, -0.25f, -1}, {1, 0.25f, 1}, {2, -0.25f, 0}},
         .count = 0,
         .normal = {},
         .separation = 0},
        // The box's lower edge along z 5 mm above a plane tilted 45 degrees about z.
        {.name = "an edge on a slope of 45 degrees",
         .corners = {slopeBase - slopeAcross * 5 - Vector3{0, 0, 5},
                     slopeBase - slopeAcross * 5 + Vector3{0, 0, 5}, slopeBase + slopeAcross * 5},
         .count = 2,
         .normal = {s, s, 0},
         .separation = 0.005f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxTriangleContacts out;
        bool hit = CollideBoxTriangle(half, c.corners, 0.02f, out);
        ASSERT_EQ(hit, c.count > 0);
        // Holds for misses too: the count must then be 0.
        ASSERT_EQ(out.count, c.count);
        if (!hit) continue;
        EXPECT_NEAR(out.normal.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(out.normal.y, c.normal.y, 1e-4f);
        EXPECT_NEAR(out.normal.z, c.normal.z, 1e-4f);
        for (int i = 0; i < out.count; ++i) {
            EXPECT_NEAR(out.separations[i], c.separation, 1e-4f);
            // Every point lies on the triangle's plane.
            Vector3 n = Vector3::Cross(c.corners[1] - c.corners[0], c.corners[2] - c.corners[0]).normalized();
            // The points belong to the triangle and not to the box, so with a 1 cm gap they lie at
            // y = -0.26 and not at -0.25. The sign of n does not matter when the expected distance
            // is zero.
            EXPECT_NEAR(Vector3::Dot(n, out.points[i] - c.corners[0]), 0.0f, 1e-4f);
        }
    }
}

class MeshContactTest : public test::PhysicsFixture {
public:
    // The 0.5 is the full edge length, so a crate lying flat on a floor at y = 0 has its centre at
    // 0.25.
    Rigidbody& Crate(Vector3 at, Vector3 euler = {}) {
        BoxCollider& box = Box("Crate", at, {0.5f, 0.5f, 0.5f}, euler);
        Rigidbody& rb = box.gameObject().AddComponent<Rigidbody>();
        rb.setMass(1.0f);
        return rb;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            host.Frame(Time::fixedDeltaTime());
    }
};

TEST_F(MeshContactTest, CratesSettleAndSleepOnATriangleFloor) {
    TriangleFloor(20, 0.5f);
    struct Case {
        std::string name;
        Vector3 at, euler;
    };
    // The crates share one scene. Their centres are at least 1.4 apart in x, more than a crate's
    // diagonal of about 0.87, so they are dropped clear of each other.
    const Case cases[] = {
        {.name = "dropped flat", .at = {0.1f, 2, 0.2f}, .euler = {}},
        {.name = "dropped on a corner", .at = {-1.3f, 2, 0.7f}, .euler = {30, 20, 40}},
        {.name = "dropped on an edge", .at = {1.6f, 2, -1.1f}, .euler = {0, 45, 45}},
    };
    Rigidbody* crates[3];
    for (int i = 0; i < 3; ++i)
        crates[i] = &Crate(cases[i].at, cases[i].euler);
    Steps(400);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        Rigidbody& rb = *crates[i];
        // Balanced on an edge the centre would be at about 0.35, and on a corner at about 0.43, so
        // this height means a face is down.
        EXPECT_NEAR(rb.position().y, 0.25f, 0.01f);
        EXPECT_NEAR(rb.GetComponent<BoxCollider>()->bounds().min().y, 0.0f, 0.01f); // face down, level
        // Contacts that kept nudging a resting crate would keep it awake.
        EXPECT_TRUE(rb.IsSleeping());
    }
}

TEST_F(MeshContactTest, ACrateSlidesAcrossTriangleEdgesWithoutBumping) {
    TriangleFloor(40, 0.5f);
    // Starts exactly at resting height, so any change in height comes from the contacts and not
    // from a drop. The slight sideways speed makes it drift across the floor's cells.
    Rigidbody& rb = Crate({-6, 0.25f, 0.1f});
    rb.setVelocity({4, 0, 0.5f});
    // Both start outside the expected band, so the first step replaces them.
    float lowest = 1, highest = 0;
    for (int i = 0; i < 60; ++i) {
        // Steps singly so that a bump lasting one step is still seen.
        Steps(1);
        lowest = std::min(lowest, rb.position().y);
        highest = std::max(highest, rb.position().y);
    }
    // Without this, a crate stuck at its start would pass the height checks.
    EXPECT_GT(rb.position().x, -5.0f); // it slid
    EXPECT_GT(lowest, 0.24f);
    EXPECT_LT(highest, 0.26f);
}

} // namespace
} // namespace engine
