// The ways character controllers are known to fail, one small world each: seams between a ramp and flat
// ground, inside corners and wedges, sticky walls, bumps on the inner edges of triangle floors, results that
// change with the frame rate, tunnelling, and being left inside geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

constexpr float k_dt = 1.0f / 60.0f;
constexpr float k_press = -4.0f; // a grounded character's snap keeps it pressed onto the ground

// Distance between the controller's capsule and a box collider (negative inside it), measured in the box's
// own frame along the capsule's axis.
float CapsuleToBox(const CharacterController& cc, const BoxCollider& box) {
    const Transform& t = box.transform();
    Quaternion inv = Quaternion::Inverse(t.rotation());
    Vector3 origin = t.position() + t.rotation() * Vector3::Scale(t.lossyScale(), box.center());
    Vector3 h = Vector3::Scale(t.lossyScale(), box.size()) * 0.5f;
    Bounds local(Vector3::zero(), h * 2.0f);
    Vector3 c = cc.worldCenter();
    float half = cc.worldHeight() * 0.5f - cc.worldRadius();
    float best = 1e30f;
    for (int i = 0; i <= 200; ++i) {
        Vector3 p = inv * (c + Vector3::up() * (half * (2.0f * float(i) / 200.0f - 1.0f)) - origin);
        Vector3 q = local.ClosestPoint(p);
        float d = (q - p).magnitude();
        if (d == 0.0f) { // inside: depth to the nearest face
            Vector3 lo = p - local.min(), hi = local.max() - p;
            d = -std::min({lo.x, lo.y, lo.z, hi.x, hi.y, hi.z});
        }
        best = std::min(best, d - cc.worldRadius());
    }
    return best;
}

class ControllerFailureModesTest : public test::PhysicsFixture {};

TEST_F(ControllerFailureModesTest, RampSeamsNeitherBounceNorJitter) {
    Floor();
    Ramp(30, 2, 4);                                  // from z = 2 up to z = 5.46, y = 2
    Box("Plateau", {0, 1.5f, 10.464f}, {20, 1, 10}); // flat top at y = 2 beyond the ramp
    CharacterController& cc = Character({0, 0, 0});
    const float speed = 3.0f, slope = std::tan(30.0f * 0.017453292f);
    float previous = Feet(cc);
    // Up across both seams, back down across both, and up again: five passes over the seams.
    const float legs[] = {+1, -1, +1, -1, +1};
    for (float dir : legs) {
        SCOPED_TRACE(dir > 0 ? "walking up" : "walking down");
        for (int i = 0; i < 150; ++i) {
            Walk(cc, {0, k_press, speed * dir}, k_dt, 1);
            float feet = Feet(cc);
            float change = feet - previous;
            // Never against the direction of travel (no bounce), never faster than the slope allows (no pop).
            if (dir > 0) {
                EXPECT_GE(change, -1e-4f) << "frame " << i;
            } else {
                EXPECT_LE(change, 1e-4f) << "frame " << i;
            }
            EXPECT_LE(std::fabs(change), speed * k_dt * slope + 1e-3f) << "frame " << i;
            EXPECT_TRUE(cc.isGrounded()) << "frame " << i;
            previous = feet;
        }
    }
}

TEST_F(ControllerFailureModesTest, CornersAndWedgesHoldStillAndHold) {
    struct Case {
        const char* name;
        float wedgeDegrees; // angle between the two walls
    };
    const Case cases[] = {{.name = "inside corner of 90 degrees", .wedgeDegrees = 90},
                          {.name = "wedge of 60 degrees", .wedgeDegrees = 60},
                          {.name = "wedge of 30 degrees", .wedgeDegrees = 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Local : test::PhysicsFixture {
            void TestBody() override {}
        } w;
        w.Floor();
        // Two long thin walls meeting at the apex (0, 0, 6), opening toward -z, symmetric about the z axis.
        float half = c.wedgeDegrees * 0.5f;
        BoxCollider* walls[2];
        for (int side = 0; side < 2; ++side) {
            float yaw = side == 0 ? 180.0f - half : 180.0f + half; // wall direction, from the apex outward
            float a = yaw * 0.017453292f;
            Vector3 along{std::sin(a), 0, std::cos(a)};
            Vector3 normal{along.z, 0, -along.x};
            if (Vector3::Dot(normal, Vector3{0, 0, -1}) < 0) normal = -normal;
            // The wall's inner face passes through the apex.
            Vector3 center = Vector3{0, 1.5f, 6} + along * 5.0f - normal * 0.25f;
            walls[side] = &w.Box(side == 0 ? "Left" : "Right", center, {0.5f, 3, 10}, {0, yaw, 0});
        }
        CharacterController& cc = w.Character({0, 0, 0});
        std::vector<Vector3> trail;
        for (int i = 0; i < 240; ++i) {
            Walk(cc, {0.7f, k_press, 4}, k_dt, 1); // into the apex, a little to one side
            trail.push_back(cc.worldCenter());
            for (BoxCollider* wall : walls)
                ASSERT_GT(CapsuleToBox(cc, *wall), -1e-3f) << "frame " << i;
        }
        // Settled: the last second moves less than a tenth of a millimetre in all.
        float wander = 0.0f;
        for (std::size_t i = trail.size() - 60; i < trail.size(); ++i)
            wander += (trail[i] - trail[i - 1]).magnitude();
        EXPECT_LT(wander, 1e-4f);
        EXPECT_LT(cc.worldCenter().z, 6.0f - 0.5f);
    }
}

TEST_F(ControllerFailureModesTest, StandingOnSlopesAndPushingIntoWallsHoldStill) {
    struct Case {
        const char* name;
        Vector3 feet;
        Vector3 velocity;
    };
    const Case cases[] = {
        {.name = "standing on a 30-degree ramp", .feet = {0, 2.0f, 5.5f}, .velocity = {0, k_press, 0}},
        {.name = "pushing into a wall at its foot", .feet = {-6, 0, 0}, .velocity = {-3, k_press, 0}},
        {.name = "pushing into a wall from the ramp", .feet = {-6, 2.0f, 5.5f}, .velocity = {-3, k_press, 0}},
        {.name = "pressed hard onto the ramp", .feet = {0, 2.0f, 5.5f}, .velocity = {0, -15, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Local : test::PhysicsFixture {
            void TestBody() override {}
        } w;
        w.Floor();
        w.Ramp(30, 2);
        w.Box("Wall", {-8, 5, 0}, {2, 10, 40}); // face at x = -7, across floor and ramp
        CharacterController& cc = w.Character(c.feet);
        std::vector<Vector3> trail;
        for (int i = 0; i < 120; ++i) {
            Walk(cc, c.velocity, k_dt, 1);
            trail.push_back(cc.worldCenter());
        }
        float wander = 0.0f;
        for (std::size_t i = trail.size() - 60; i < trail.size(); ++i)
            wander += (trail[i] - trail[i - 1]).magnitude();
        EXPECT_LT(wander, 1e-4f);
        EXPECT_TRUE(cc.isGrounded());
    }
}

TEST_F(ControllerFailureModesTest, SlidingAlongAWallKeepsTheSpeedAlongIt) {
    struct Case {
        const char* name;
        float degreesFromWall;
    };
    const Case cases[] = {{.name = "glancing, 10 degrees", .degreesFromWall = 10},
                          {.name = "30 degrees", .degreesFromWall = 30},
                          {.name = "60 degrees", .degreesFromWall = 60},
                          {.name = "steep, 80 degrees", .degreesFromWall = 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Local : test::PhysicsFixture {
            void TestBody() override {}
        } w;
        w.Floor();
        w.Box("Wall", {1.5f, 1.5f, 0}, {1, 3, 200}); // face at x = 1
        CharacterController& cc = w.Character({0, 0, -50});
        const float speed = 6.0f, a = c.degreesFromWall * 0.017453292f;
        Vector3 velocity{speed * std::sin(a), k_press, speed * std::cos(a)};
        Walk(cc, velocity, k_dt, 60); // reach the wall
        float z0 = cc.worldCenter().z;
        Walk(cc, velocity, k_dt, 60);
        EXPECT_NEAR(cc.worldCenter().z - z0, speed * std::cos(a), speed * std::cos(a) * 0.01f + 1e-3f);
        EXPECT_NEAR(cc.worldCenter().x, 1.0f - 0.5f - cc.contactOffset(), 1e-3f);
    }
}

TEST_F(ControllerFailureModesTest, TriangleFloorsAreAsSmoothAsOneFace) {
    TriangleFloor(64, 0.25f); // 8 x 8 units of 0.25 cells
    struct Case {
        const char* name;
        Vector3 start;
        Vector3 velocity;
    };
    const Case cases[] = {
        {.name = "along the cell edges", .start = {-3, 0, 0}, .velocity = {4, k_press, 0}},
        {.name = "along the diagonals", .start = {-3, 0, -3}, .velocity = {3, k_press, 3}},
        {.name = "across at an odd angle", .start = {-3, 0, 1.1f}, .velocity = {4, k_press, -1.3f}},
        {.name = "slowly", .start = {-1, 0, -2.9f}, .velocity = {0.3f, k_press, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterController& cc = Character(c.start, 2.0f, 0.4f);
        Walk(cc, {0, k_press, 0}, k_dt, 3);
        const float rest = Feet(cc);
        Vector3 before = cc.worldCenter();
        for (int i = 0; i < 90; ++i) {
            Walk(cc, c.velocity, k_dt, 1);
            EXPECT_NEAR(Feet(cc), rest, 1e-4f) << "frame " << i;
            EXPECT_FALSE(HasFlag(cc.collisionFlags(), CollisionFlags::Sides)) << "frame " << i;
        }
        Vector3 lateral{c.velocity.x, 0, c.velocity.z};
        test::ExpectNear(cc.worldCenter() - before, lateral * (90 * k_dt), 1e-3f);
        cc.gameObject().SetActive(false);
    }
}

TEST_F(ControllerFailureModesTest, ResultsDoNotDependOnTheFrameRate) {
    struct Outcome {
        Vector3 center;
        bool grounded;
    };
    auto run = [](float fps) {
        struct Local : test::PhysicsFixture {
            void TestBody() override {}
        } w;
        w.Floor();
        w.Box("Step", {3, 0.125f, 0}, {2, 0.25f, 6}); // stepped onto, walked across, stepped off
        w.Ramp(25, 7);                                // then up a ramp
        w.Box("Wall", {-2.5f, 1.5f, 13}, {1, 3, 30}); // slid along on the way
        CharacterController& cc = w.Character({0, 0, 0});
        float dt = 1.0f / fps;
        int frames = int(std::round(3.0f * fps));
        test::PhysicsFixture::Walk(cc, {2.2f, k_press, 0}, dt, int(std::round(2.0f * fps)));
        test::PhysicsFixture::Walk(cc, {-3.0f, k_press, 3.0f}, dt, frames);
        return Outcome{cc.worldCenter(), cc.isGrounded()};
    };
    Outcome reference = run(60);
    for (float fps : {30.0f, 144.0f, 300.0f}) {
        SCOPED_TRACE(fps);
        Outcome o = run(fps);
        test::ExpectNear(o.center, reference.center, 0.01f);
        EXPECT_EQ(o.grounded, reference.grounded);
    }
    EXPECT_GT(reference.center.z, 8.0f);                          // it did get onto the ramp
    EXPECT_NEAR(reference.center.x, -2.0f + 0.5f + 0.01f, 2e-3f); // and along the wall
}

TEST_F(ControllerFailureModesTest, FastMovesDoNotTunnelThroughThinGeometry) {
    Floor();
    BoxCollider& sheet = Box("Sheet", {5, 1.5f, 0}, {0.02f, 3, 10});
    CharacterController& cc = Character({0, 0, 0});
    struct Case {
        const char* name;
        float speed;
        float fps;
    };
    const Case cases[] = {{.name = "100 per second at 30 fps", .speed = 100, .fps = 30},
                          {.name = "400 per second at 30 fps", .speed = 400, .fps = 30},
                          {.name = "60 per second at 10 fps", .speed = 60, .fps = 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cc.transform().setPosition({0, 1, 0});
        Walk(cc, {c.speed, k_press, 0}, 1.0f / c.fps, 10);
        EXPECT_LT(cc.worldCenter().x, 5.0f);
        EXPECT_GT(CapsuleToBox(cc, sheet), -1e-4f);
    }
}

TEST_F(ControllerFailureModesTest, NeverLeftInsideABox) {
    Floor();
    struct Case {
        const char* name;
        Vector3 boxCenter;
        Vector3 boxSize;
        Vector3 motion;
    };
    const Case cases[] = {
        {.name = "shallow overlap from the side, standing still",
         .boxCenter = {0.9f, 1, 0},
         .boxSize = {1, 2, 1},
         .motion = {0, -0.01f, 0}},
        {.name = "deep overlap from the side, walking into it",
         .boxCenter = {0.6f, 1, 0},
         .boxSize = {1, 2, 1},
         .motion = {0.1f, -0.01f, 0}},
        {.name = "overlapping a low box under the feet",
         .boxCenter = {0, 0.15f, 0},
         .boxSize = {3, 0.3f, 3},
         .motion = {0.05f, -0.05f, 0}},
        {.name = "a beam through the middle",
         .boxCenter = {0, 1.1f, 0.3f},
         .boxSize = {4, 0.4f, 0.4f},
         .motion = {0, 0, 0.05f}},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 10.0f;
        BoxCollider& box = Box("Obstacle", c.boxCenter + Vector3{x, 0, 0}, c.boxSize);
        CharacterController& cc = Character({x, 0.01f, 0});
        ASSERT_LT(CapsuleToBox(cc, box), 0.0f); // it starts inside
        for (int i = 0; i < 10; ++i) {
            TimeControl::SetDeltaTime(k_dt);
            cc.Move(c.motion);
            EXPECT_GT(CapsuleToBox(cc, box), -1e-3f) << "move " << i;
        }
        cc.gameObject().SetActive(false);
        box.gameObject().SetActive(false);
    }
}

// Started where no single push frees it: wedged between the floor and a low bar (pushed down by the bar,
// up by the floor), inside a stack of crates standing on a terrain mesh (the deepest crate pushes it down),
// or below the terrain's surface (a push taken on the triangles' back faces carries it on down). It must
// come out where it can stand: never inside anything after a move, never below the floor, and never with
// its axis under the bar.
TEST_F(ControllerFailureModesTest, WedgedOrBuriedItComesOutWhereItCanStand) {
    struct Case {
        const char* name;
        bool terrain;     // a triangle-mesh floor instead of a box floor, its top at y = 0
        bool bar;         // a bar 6 x 0.4 x 1 across z = 0 with its underside at y = 1.3
        float crates;     // crates of 2 x 1 x 2 stacked from the floor up (0: none)
        Vector3 feet;     // where the capsule's bottom starts
        Vector3 velocity; // of every move
    };
    const Case cases[] = {
        {.name = "grown under the middle of a low bar",
         .terrain = false,
         .bar = true,
         .crates = 0,
         .feet = {0, 0.01f, 0},
         .velocity = {0, k_press, 0}},
        {.name = "grown under a low bar off its middle, walking on",
         .terrain = false,
         .bar = true,
         .crates = 0,
         .feet = {0, 0.01f, 0.2f},
         .velocity = {0, k_press, 3}},
        {.name = "grown under a low bar, walking back",
         .terrain = false,
         .bar = true,
         .crates = 0,
         .feet = {1, 0.01f, -0.2f},
         .velocity = {0, k_press, 3}},
        {.name = "inside a stack of three crates on a terrain",
         .terrain = true,
         .bar = false,
         .crates = 3,
         .feet = {0, 0.2f, 0},
         .velocity = {0, -10, 0}},
        {.name = "inside a stack of three crates, walking",
         .terrain = true,
         .bar = false,
         .crates = 3,
         .feet = {0.2f, 0.2f, 0.1f},
         .velocity = {2, -10, 1}},
        {.name = "sunk into a terrain to its middle",
         .terrain = true,
         .bar = false,
         .crates = 0,
         .feet = {0.3f, -1.5f, 0.2f},
         .velocity = {0, -10, 0}},
        {.name = "under a terrain's face but for the top of its head",
         .terrain = true,
         .bar = false,
         .crates = 0,
         .feet = {0.1f, -1.95f, 0.1f},
         .velocity = {1, -10, 0}},
        {.name = "the same under an edge between two triangles",
         .terrain = true,
         .bar = false,
         .crates = 0,
         .feet = {0.3f, -1.95f, 0.2f},
         .velocity = {1, -10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Local : test::PhysicsFixture {
            void TestBody() override {}
        } w;
        if (c.terrain)
            w.TriangleFloor(32, 0.5f);
        else
            w.Floor();
        if (c.bar) w.Box("Low Bar", {0, 1.5f, 0}, {6, 0.4f, 1});
        for (int k = 0; k < int(c.crates); ++k)
            w.Box("Crate " + std::to_string(k + 1), {0, 0.5f + float(k), 0}, {2, 1, 2});
        CharacterController& cc = w.Character(c.feet);
        ASSERT_NE(w.OverlapNames(cc), ""); // it starts inside
        [&] {                              // the first failing move ends the case
            for (int i = 0; i < 60; ++i) {
                Walk(cc, c.velocity, k_dt, 1);
                Vector3 at = cc.worldCenter();
                ASSERT_EQ(w.OverlapNames(cc), "")
                    << "move " << i << " at " << at.x << ", " << at.y << ", " << at.z;
                ASSERT_GE(Feet(cc), -1e-3f) << "move " << i;
                if (c.bar) {
                    ASSERT_GE(std::fabs(at.z), 0.5f + cc.worldRadius() - 1e-3f) << "move " << i;
                }
            }
            EXPECT_TRUE(cc.isGrounded());
        }();
    }
}

TEST_F(ControllerFailureModesTest, ABoxMovedIntoTheControllerPushesItOut) {
    Floor();
    BoxCollider& door = Box("Door", {3, 1.5f, 0}, {1, 3, 4});
    CharacterController& cc = Character({0, 0, 0});
    Walk(cc, {0, k_press, 0}, k_dt, 2);
    for (int i = 0; i < 30; ++i) {
        door.transform().setPosition({3.0f - 0.1f * float(i), 1.5f, 0}); // a door sliding shut by code
        Walk(cc, {0, k_press, 0}, k_dt, 1);
        EXPECT_GT(CapsuleToBox(cc, door), -1e-3f) << "frame " << i;
    }
    EXPECT_LT(cc.worldCenter().x, 0.0f);
}

} // namespace
} // namespace engine
