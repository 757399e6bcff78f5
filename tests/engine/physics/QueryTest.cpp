// Rays, casts and overlaps against geometry whose answers are known in closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

using test::ExpectNear;

// Adds one piece of cleanup to the world builders of PhysicsFixture. Objects made in a test belong
// to that test's own host, but the trigger switch is a static of Physics, so it outlives the host
// and has to be put back by hand.
class QueryTest : public test::PhysicsFixture {
protected:
    // Runs even when an ASSERT has left the test body early, so a row that switched triggers off
    // can't change what later tests in the same process find.
    void TearDown() override { Physics::queriesHitTriggers = true; }
};

// Each row casts one query into a world of a few boxes and knows where it must land.
struct CastCase {
    // Shown by SCOPED_TRACE when a check in this row fails; it has no effect on the query.
    const char* name;
    enum Kind { Ray, Sphere, Capsule } kind;
    Vector3 origin;    // ray origin, sphere centre, or the lower cap centre of a capsule leaning back 0.2
    float radius;      // sphere and capsule
    // The second cap centre is origin + (-0.2, capsuleSpan, 0), so the true distance between the
    // centres is slightly more than this value: for a span of 1 it is sqrt(1.04), about 1.02.
    float capsuleSpan; // distance between the capsule's cap centres
    // Need not be of unit length; one row passes {7, 0, 0} on purpose.
    Vector3 direction;
    // When false, the loop stops at the hit check and never reads distance, point, normal or
    // collider, so their values in such a row mean nothing.
    bool hits;
    // In world units along the direction. A negative value means the row has no distance or point
    // to compare, and just the collider and normal are checked.
    float distance;
    Vector3 point;
    Vector3 normal;
    const char* collider;
};

// The four boxes stand far enough apart that each row meets the one it names and no other. A new
// box or row must keep to that, since the casts here are given no maximum distance and run on
// until something stops them.
TEST_F(QueryTest, CastsLandWhereTheGeometrySays) {
    // A 2 x 1 x 2 block on the origin (top at y = 0.5), a floor whose top is y = 0, a wall whose face is x
    // = 3.
    Box("Block", {0, 0, 0}, {2, 1, 2});
    // Spans z = 15 to 25, well clear of the block, so the ray that passes the block at x = 1.2
    // finds no floor beneath it and really misses.
    Box("Ground", {0, -0.5f, 20}, {10, 1, 10});
    // Covers z = -22 to -18. The capsule sent along z = -25 with radius 0.4 therefore passes 2.6
    // away from its end.
    Box("Wall", {3.5f, 1, -20}, {1, 4, 4});
    // The same 5 degrees in radians, for the expected normal: turning +x by 5 degrees about z
    // gives (cos, sin, 0). Change it together with the angle given to the box below.
    const float lean = 5.0f * 0.017453292f;
    Box("Leaning", {-20, 1, 0}, {1, 6, 4}, {0, 0, 5}); // about z: its +x face tips up by 5 degrees

    // The sphere on the box edge, worked through: its centre is at x = 1.3 and the edge at x = 1,
    // y = 0.5, so they are 0.3 apart sideways. With radius 0.5 they touch when the centre is 0.4
    // above the edge, at y = 0.9, after 5 - 0.9 = 4.1 of travel, and the normal is (0.3, 0.4) /
    // 0.5 = (0.6, 0.8). The ray with direction 7 must report 3 world units, from x = -4 to the
    // face at x = -1, not 3/7.
    const CastCase cases[] = {
        {.name = "ray onto the box top",
         .kind = CastCase::Ray,
         .origin = {0.3f, 5, 0.2f},
         .radius = 0,
         .capsuleSpan = 0,
         .direction = {0, -1, 0},
         .hits = true,
         .distance = 4.5f,
         .point = {0.3f, 0.5f, 0.2f},
         .normal = {0, 1, 0},
         .collider = "Block"},
        {.name = "ray along an unnormalised direction",
         .kind = CastCase::Ray,
         .origin = {-4, 0, 0},
         .radius = 0,
         .capsuleSpan = 0,
         .direction = {7, 0, 0},
         .hits = true,
         .distance = 3.0f,
         .point = {-1, 0, 0},
         .normal = {-1, 0, 0},
         .collider = "Block"},
        {.name = "ray that passes beside the box",
         .kind = CastCase::Ray,
         .origin = {1.2f, 5, 0},
         .radius = 0,
         .capsuleSpan = 0,
         .direction = {0, -1, 0},
         .hits = false,
         .distance = 0,
         .point = {},
         .normal = {},
         .collider = ""},
        {.name = "sphere onto the floor",
         .kind = CastCase::Sphere,
         .origin = {1, 3, 20},
         .radius = 0.5f,
         .capsuleSpan = 0,
         .direction = {0, -1, 0},
         .hits = true,
         .distance = 2.5f,
         .point = {1, 0, 20},
         .normal = {0, 1, 0},
         .collider = "Ground"},
        {.name = "sphere onto the box edge",
         .kind = CastCase::Sphere,
         .origin = {1.3f, 5, 0},
         .radius = 0.5f,
         .capsuleSpan = 0,
         .direction = {0, -1, 0},
         .hits = true,
         .distance = 4.1f,
         .point = {1, 0.5f, 0},
         .normal = {0.6f, 0.8f, 0},
         .collider = "Block"},
        {.name = "capsule into the wall",
         .kind = CastCase::Capsule,
         .origin = {0, 0.5f, -20},
         .radius = 0.4f,
         .capsuleSpan = 1.0f,
         .direction = {1, 0, 0},
         .hits = true,
         .distance = 2.6f,
         .point = {3, 0.5f, -20},
         .normal = {-1, 0, 0},
         .collider = "Wall"},
        {.name = "capsule into a wall leaning 5 degrees",
         .kind = CastCase::Capsule,
         .origin = {-17, 0.5f, 0},
         .radius = 0.3f,
         .capsuleSpan = 1.0f,
         .direction = {-1, 0, 0},
         .hits = true,
         .distance = -1,
         .point = {},
         .normal = {std::cos(lean), std::sin(lean), 0},
         .collider = "Leaning"},
        {.name = "capsule past the wall's end",
         .kind = CastCase::Capsule,
         .origin = {0, 0.5f, -25},
         .radius = 0.4f,
         .capsuleSpan = 1.0f,
         .direction = {1, 0, 0},
         .hits = false,
         .distance = 0,
         .point = {},
         .normal = {},
         .collider = ""},
    };
    for (const CastCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        bool hits = false;
        // The capsule's upper cap is set back by 0.2 in x, so against the upright wall the lower
        // cap arrives first and touches at one point, y = 0.5, after 3 - 0.4 = 2.6. An upright
        // capsule would touch along a whole line, and no single contact point could be expected.
        if (c.kind == CastCase::Ray)
            hits = Physics::Raycast(c.origin, c.direction, hit);
        else if (c.kind == CastCase::Sphere)
            hits = Physics::SphereCast(c.origin, c.radius, c.direction, hit);
        else
            hits = Physics::CapsuleCast(c.origin, c.origin + Vector3{-0.2f, c.capsuleSpan, 0}, c.radius,
                                        c.direction, hit);
        // An ASSERT returns from the whole test, so the rows after a failing one are not run. It
        // has to be one here, because the checks below read a hit that must exist.
        ASSERT_EQ(hits, c.hits);
        if (!hits) continue;
        ASSERT_TRUE(hit.collider);
        EXPECT_EQ(hit.collider->gameObject().name, c.collider);
        // Compares addresses: the hit has to name the very transform of the collider's object, not
        // one with equal values.
        EXPECT_EQ(hit.transform.get(), &hit.collider->transform());
        ExpectNear(hit.normal, c.normal, 1e-4f);
        // Skips the distance and point of the row that gives -1; its normal has already been
        // checked above.
        if (c.distance >= 0) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
            ExpectNear(hit.point, c.point, 1e-3f);
        }
    }
}

// Drops a sphere of radius 0.5 onto a floor at y = 0, so the travel is the height less the radius:
// 0.01 from 0.51, and 39.5 from 40. The heights must stay above 0.5, as a cast ignores a collider
// it already overlaps at its start.
TEST_F(QueryTest, SphereCastDistanceIsExactAtManyHeights) {
    Floor(0.0f);
    for (float h : {0.51f, 0.6f, 1.0f, 3.7f, 12.25f, 40.0f}) {
        SCOPED_TRACE(h);
        RaycastHit hit;
        ASSERT_TRUE(Physics::SphereCast({2, h, -3}, 0.5f, Vector3::down(), hit));
        EXPECT_NEAR(hit.distance, h - 0.5f, 1e-4f);
        ExpectNear(hit.point, {2, 0, -3}, 1e-3f);
    }
}

// The first box covers x = -1 to 1 and the second x = 5.5 to 6.5. Whatever a cast overlaps where
// it begins is left out of its answer, whichever way it moves, but what lies further along still
// counts.
TEST_F(QueryTest, CastsIgnoreWhatOverlapsTheirStart) {
    Box("Around", {0, 0, 0}, {2, 2, 2});
    Box("Beyond", {6, 0, 0}, {1, 2, 2});
    struct Case {
        const char* name;
        // Holds the whole call, because the rows differ in the kind of cast, its shape and its
        // maximum distance.
        std::function<bool(RaycastHit&)> cast;
        const char* expected; // "" for no hit
    };
    const Case cases[] = {
        {.name = "ray from inside goes on to the next box",
         .cast =
             [](RaycastHit& h) {
                 return Physics::Raycast({0, 0, 0}, {1, 0, 0}, h);
             },
         .expected = "Beyond"},
        {.name = "sphere overlapping at the start, moving out",
         .cast =
             [](RaycastHit& h) {
                 // The sphere reaches from x = 0.4 to 1.4, across the first box's face at x = 1.
                 return Physics::SphereCast({0.9f, 0, 0}, 0.5f, {1, 0, 0}, h);
             },
         .expected = "Beyond"},
        {.name = "sphere overlapping at the start, moving further in",
         .cast =
             [](RaycastHit& h) {
                 // The near side of the sphere is at x = 0.7, already 0.3 inside the box. Moving
                 // further in must still report nothing, so a caller can't rely on a cast to tell
                 // it that it starts in a wall.
                 return Physics::SphereCast({1.2f, 0, 0}, 0.5f, {-1, 0, 0}, h, 0.5f);
             },
         .expected = ""},
        {.name = "capsule that contains a small box",
         .cast =
             [](RaycastHit& h) {
                 // The radius of 3 swallows the first box, whose upright edges are sqrt(2) from
                 // the axis. The second box begins at x = 5.5, outside the path swept along +z, so
                 // nothing is left to hit.
                 return Physics::CapsuleCast({0, -3, 0}, {0, 3, 0}, 3.0f, {0, 0, 1}, h);
             },
         .expected = ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        bool hits = c.cast(hit);
        // The std::string makes this a comparison of text; two const char* would be compared by
        // address.
        ASSERT_EQ(hits, std::string(c.expected) != "");
        if (hits) {
            EXPECT_EQ(hit.collider->gameObject().name, c.expected);
        }
    }
}

// The three boxes stand in line, so the name of the first one hit shows which of them the mask and
// the trigger setting let through.
TEST_F(QueryTest, LayerMasksAndTriggerSettingsChooseWhatCounts) {
    // Along +x from the origin: a trigger at x = 2, a box on layer 2 at x = 4, a plain box at x = 6.
    BoxCollider& trigger = Box("Trigger", {2, 0, 0}, {1, 1, 1});
    // Nearest of the three, so it is the answer whenever triggers count and the mask admits its
    // layer.
    trigger.setIsTrigger(true);
    // Box returns the collider, while the layer belongs to its object.
    Box("IgnoreRaycast", {4, 0, 0}, {1, 1, 1}).gameObject().layer = 2;
    Box("Plain", {6, 0, 0}, {1, 1, 1}).gameObject().layer = 5;
    struct Case {
        const char* name;
        bool globalHitsTriggers;
        int mask;
        QueryTriggerInteraction triggers;
        const char* expected;
    };
    using Q = QueryTriggerInteraction;
    // A mask has one bit for each layer. -5 is ...11111011 in binary, every bit but bit 2, so it
    // leaves out the middle box. With triggers ignored as well, the query gets as far as the plain
    // box on layer 5.
    const Case cases[] = {
        {.name = "default: triggers count, layer 2 skipped",
         .globalHitsTriggers = true,
         .mask = Physics::DefaultRaycastLayers,
         .triggers = Q::UseGlobal,
         .expected = "Trigger"},
        {.name = "ignore triggers, mask -5 skips layer 2",
         .globalHitsTriggers = true,
         .mask = -5,
         .triggers = Q::Ignore,
         .expected = "Plain"},
        {.name = "all layers, triggers ignored",
         .globalHitsTriggers = true,
         .mask = Physics::AllLayers,
         .triggers = Q::Ignore,
         .expected = "IgnoreRaycast"},
        {.name = "global setting off",
         .globalHitsTriggers = false,
         .mask = Physics::AllLayers,
         .triggers = Q::UseGlobal,
         .expected = "IgnoreRaycast"},
        {.name = "collide overrides the global setting",
         .globalHitsTriggers = false,
         .mask = -5,
         .triggers = Q::Collide,
         .expected = "Trigger"},
        {.name = "mask of layer 5 only",
         .globalHitsTriggers = true,
         .mask = 1 << 5,
         .triggers = Q::Collide,
         .expected = "Plain"},
        {.name = "mask of an empty layer",
         .globalHitsTriggers = true,
         .mask = 1 << 9,
         .triggers = Q::Collide,
         .expected = ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before both queries of each row, since rows differ in it and the last value
        // stays in force; TearDown restores it after the test.
        Physics::queriesHitTriggers = c.globalHitsTriggers;
        RaycastHit ray, sphere;
        // The ray and a thin sphere get the same arguments and must agree, so that the filtering
        // is checked for both kinds of cast. The radius of 0.2 keeps the sphere clear of the first
        // box, which begins at x = 1.5, at its start.
        bool rayHit = Physics::Raycast({0, 0, 0}, {1, 0, 0}, ray, 100.0f, c.mask, c.triggers);
        bool sphereHit = Physics::SphereCast({0, 0, 0}, 0.2f, {1, 0, 0}, sphere, 100.0f, c.mask, c.triggers);
        std::string expected = c.expected;
        ASSERT_EQ(rayHit, !expected.empty());
        ASSERT_EQ(sphereHit, !expected.empty());
        if (expected.empty()) continue;
        EXPECT_EQ(ray.collider->gameObject().name, expected);
        EXPECT_EQ(sphere.collider->gameObject().name, expected);
    }
}

// A probe asked again and again with the same arguments (a standing character's) is answered from what it
// found before while nothing near it changes: every change near it, or of what it looked at, must show.
TEST_F(QueryTest, ARepeatedProbeSeesEveryChangeNearIt) {
    // Its top is at y = 1. The probe comes down on it from y = 3 at x = z = 0.
    BoxCollider& step = Box("Step", {0, 0.5f, 0}, {2, 1, 2});
    // Stands 30 away, outside the probe's path, so that moving it must leave the answer as it was.
    BoxCollider& far = Box("Far", {30, 0.5f, 0}, {2, 1, 2});
    GameObject& mover = world().CreateGameObject("Mover");
    mover.transform().setPosition({10, 0.5f, 10});
    SphereCollider& ball = mover.AddComponent<SphereCollider>();
    ball.setRadius(0.5f);
    // All layers but 5, so the ball can be hidden from the probe by its layer alone, without
    // moving it.
    const int k_notLayer5 = ~(1 << 5);
    struct Step {
        const char* name;
        std::function<void()> change;
        const char* collider; // what the probe hits then, or null
    };
    // The steps build on each other: each starts from the world the one before it left. Reordering
    // them, or taking one out, changes what the later ones should find.
    const Step steps[] = {
        {.name = "the first probe", .change = [] {}, .collider = "Step"},
        {.name = "asked again", .change = [] {}, .collider = "Step"},
        {.name = "something far away moves",
         .change =
             [&] {
                 far.transform().setPosition({31, 0.5f, 0});
             },
         .collider = "Step"},
        {.name = "the step moves out from under it",
         .change =
             [&] {
                 // The step now covers x = 4 to 6, leaving nothing below the probe. The change is
                 // to the collider that was hit last, so an answer kept from before would name
                 // something that has gone.
                 step.transform().setPosition({5, 0.5f, 0});
             },
         .collider = nullptr},
        {.name = "asked again", .change = [] {}, .collider = nullptr},
        {.name = "a ball rolls in under it",
         .change =
             [&] {
                 // The ball was not part of any earlier answer, so this checks that a remembered
                 // miss is dropped when something enters the probe's path. Its top is at 0.8 + 0.5
                 // = 1.3.
                 mover.transform().setPosition({0, 0.8f, 0});
             },
         .collider = "Mover"},
        {.name = "the ball goes to a layer the probe leaves out",
         .change = [&] { mover.layer = 5; },
         .collider = nullptr},
        {.name = "and back", .change = [&] { mover.layer = 0; }, .collider = "Mover"},
        {.name = "the ball is switched off", .change = [&] { ball.setEnabled(false); }, .collider = nullptr},
        {.name = "the step comes back",
         .change =
             [&] {
                 // Must follow the step that switches the ball off, as the ball still stands here
                 // with its top 0.3 above this box's.
                 step.transform().setPosition({0, 0.5f, 0});
             },
         .collider = "Step"},
        {.name = "and grows up to the ball's height",
         .change =
             [&] {
                 // Nothing moves in this step; the shape alone changes. The top rises from 1 to
                 // 0.5 + 0.8 = 1.3.
                 step.setSize({2, 1.6f, 2});
             },
         .collider = "Step"},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        st.change();
        // The first pass asks right after the change and the second with nothing changed since, so
        // both a fresh answer and a repeated one are checked.
        for (int again = 0; again < 2; ++again) {
            RaycastHit hit;
            // The arguments have to stay the same in every pass and step, or the probe would no
            // longer be a repeated one.
            const bool cast = Physics::SphereCast({0, 3, 0}, 0.25f, Vector3::down(), hit, 5.0f, k_notLayer5,
                                                  QueryTriggerInteraction::Ignore);
            RaycastHit rayHit;
            // Asked alongside the sphere so that two different probes are repeated over the same
            // spot, and each has to notice the changes.
            const bool ray = Physics::Raycast({0, 3, 0}, Vector3::down(), rayHit, 5.0f, k_notLayer5,
                                              QueryTriggerInteraction::Ignore);
            ASSERT_EQ(cast, st.collider != nullptr);
            ASSERT_EQ(ray, st.collider != nullptr);
            if (!st.collider) continue;
            EXPECT_EQ(hit.collider->gameObject().name, st.collider);
            EXPECT_EQ(rayHit.collider->gameObject().name, st.collider);
            // The right name isn't enough: when the step grows, the collider is the same but its
            // top is not. Comparing the hit point with the collider's current bounds catches a
            // height left over from before.
            EXPECT_NEAR(rayHit.point.y, hit.collider->bounds().max().y, 1e-4f);
        }
    }
}

// The boxes are not turned with the ring, so the ones on the diagonals come closest: their inner
// corners are at (1.164, 1.164), about 1.65 from the origin. Those on the axes begin at 1.75. A
// radius of 2 therefore reaches all eight and a radius of 1.5 none.
TEST_F(QueryTest, OverlapSphereFillsAtMostTheBuffer) {
    // Eight boxes on a ring of radius 2 around the origin, one far away.
    for (int i = 0; i < 8; ++i) {
        // An eighth of a turn for each box, in radians.
        float a = float(i) * 0.785398f;
        Box("Ring" + std::to_string(i), {2 * std::cos(a), 0, 2 * std::sin(a)}, {0.5f, 0.5f, 0.5f});
    }
    Box("Far", {40, 0, 0}, {1, 1, 1});
    struct Case {
        const char* name;
        float radius;
        int capacity;
        int expected;
    };
    // The count returned is that of the entries written, not of the colliders that overlap: eight
    // with room for five gives 5, and a capacity of 0 gives 0.
    const Case cases[] = {
        {.name = "eight overlap, buffer of five", .radius = 2.0f, .capacity = 5, .expected = 5},
        {.name = "eight overlap, buffer of ten", .radius = 2.0f, .capacity = 10, .expected = 8},
        {.name = "sphere inside the ring touches none", .radius = 1.5f, .capacity = 10, .expected = 0},
        {.name = "empty buffer", .radius = 2.0f, .capacity = 0, .expected = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Large enough for every row; the capacity passed to the query is what limits it.
        Collider* results[10] = {};
        int n = Physics::OverlapSphereNonAlloc({0, 0, 0}, c.radius, results, c.capacity);
        EXPECT_EQ(n, c.expected);
        for (int i = 0; i < n; ++i) {
            ASSERT_NE(results[i], nullptr);
            // rfind with position 0 can match at the very start alone, so this asks whether the
            // name begins with "Ring" and rules out the far box.
            EXPECT_EQ(results[i]->gameObject().name.rfind("Ring", 0), 0u);
        }
    }
    // The same query with no capacity given: it must stop at the five places of the array itself.
    Collider* five[5];
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 2.0f, five), 5);
}

// The colliders overlapping a sphere in the scene's own (broadphase) order: the capsule overlap keeps that
// order, and a capsule with both caps at the centre is the sphere.
int SceneOrder(Vector3 center, float radius, Collider** out, int capacity) {
    return Physics::OverlapCapsuleNonAlloc(center, center, radius, out, capacity);
}

// Each layout puts its nearest collider last in the scene's order (checked first), so only the sort brings
// it to the front; distances are to each collider's closest point, not to its centre. The layouts stand
// 100 apart along z, each around its own centre o.
TEST_F(QueryTest, OverlapSphereListsTheNearestFirst) {
    struct Case {
        const char* name;
        // Builds around o and gives each collider its expected place as its name, so that a wrong
        // order can be read straight from the failure.
        std::function<void(QueryTest&, Vector3 o)> build; // colliders named "1" (nearest) to "n"
        std::vector<const char*> nearestFirst;
    };
    const Case cases[] = {
        {.name = "a capsule, a mesh floor and a trigger",
         .build =
             [](QueryTest& t, Vector3 o) {
                 GameObject& pole = t.world().CreateGameObject("1");
                 pole.transform().setPosition(o + Vector3{1.2f, 0, 0});
                 pole.AddComponent<CapsuleCollider>().setRadius(0.4f);            // 0.8 away
                 // TriangleFloor centres its square on x = z = 0 and takes nothing but a height,
                 // so this layout works just where o has x = z = 0. It has to stay the first case;
                 // at z = 100 the floor would be out of reach.
                 t.TriangleFloor(4, 1.0f, o.y - 1.5f).gameObject().name = "2";    // 1.5
                 t.Sphere("3", o + Vector3{0, 2.8f, 0}, 0.1f).setIsTrigger(true); // 2.7
             },
         .nearestFirst = {"1", "2", "3"}},
        {.name = "boxes in a row made nearest first",
         .build =
             [](QueryTest& t, Vector3 o) {
                 // Box i has its centre at 0.5 + 0.5i and is 1 wide, so its near face is 0.5i
                 // away: 0.5 for the first and 2.5 for the fifth, all within the radius of 3.
                 for (int i = 1; i <= 5; ++i)
                     t.Box(std::to_string(i), o + Vector3{0.5f + 0.5f * float(i), 0, 0}, {1, 1, 1});
             },
         .nearestFirst = {"1", "2", "3", "4", "5"}},
        {.name = "a big box whose centre is farther than a small sphere's, but whose face is nearer",
         .build =
             [](QueryTest& t, Vector3 o) {
                 // Sorting by centre would put this box last, at 5.0 against 2.5 and 2.7.
                 t.Box("1", o + Vector3{0, 0, -5.0f}, {8, 8, 8}); // face 1.0 away, centre 5.0
                 t.Sphere("2", o + Vector3{0, 0, 2.5f}, 0.2f);    // surface 2.3 away
                 t.Sphere("3", o + Vector3{2.7f, 0, 0}, 0.1f);    // surface 2.6 away
             },
         .nearestFirst = {"1", "2", "3"}},
    };
    float z = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 o{0, 0, z};
        // Layouts already built stay in the world, and this step keeps them out of reach of the
        // later queries.
        z += 100.0f;
        c.build(*this, o);
        int n = int(c.nearestFirst.size());
        Collider* scene[8] = {};
        // Also proves that the layout puts exactly n colliders within the radius, before their
        // order is looked at.
        ASSERT_EQ(SceneOrder(o, 3.0f, scene, 8), n);
        // Guards the test itself: if the scene already listed the nearest first, the check below
        // would pass without any sorting.
        ASSERT_EQ(scene[n - 1]->gameObject().name, c.nearestFirst.front())
            << "the layout no longer lists its nearest last";
        Collider* found[8] = {};
        ASSERT_EQ(Physics::OverlapSphereNonAlloc(o, 3.0f, found, 8), n);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(found[i]->gameObject().name, c.nearestFirst[std::size_t(i)]) << "place " << i;
    }
}

// More overlap than the buffer holds: the nearest are kept, in order, wherever the scene lists them, and
// colliders at the same distance keep the scene's order.
TEST_F(QueryTest, AFullOverlapBufferKeepsTheNearest) {
    // The farthest near face is 4 away, so a radius of 5 reaches all eight.
    for (int i = 1; i <= 8; ++i) // boxes 1..8 whose near faces are i/2 away, made nearest first
        Box(std::to_string(i), {0.5f + 0.5f * float(i), 0, 0}, {1, 1, 1});
    Collider* scene[16] = {};
    ASSERT_EQ(SceneOrder({0, 0, 0}, 5.0f, scene, 16), 8);
    ASSERT_EQ(scene[7]->gameObject().name, "1") << "the scene no longer lists the nearest last";
    // Box 1 is last in the scene's order, so a query that filled its three places and then stopped
    // would miss it. It has to weigh all eight before it drops any.
    Collider* three[3] = {};
    ASSERT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 5.0f, three), 3);
    EXPECT_EQ(three[0]->gameObject().name, "1");
    EXPECT_EQ(three[1]->gameObject().name, "2");
    EXPECT_EQ(three[2]->gameObject().name, "3");
    // The smallest buffer that can hold an answer: each nearer collider has to replace the one
    // kept so far.
    Collider* one[1] = {};
    ASSERT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 5.0f, one), 1);
    EXPECT_EQ(one[0]->gameObject().name, "1");

    // Two more holding the centre: both at distance 0, ahead of the rest, in the scene's order.
    Box("inside A", {0, 0, 0}, {0.4f, 0.4f, 0.4f});
    // Its centre is 0.1 from the query's and its radius 0.3, so it holds the query's centre and
    // ties with the box at distance 0, although their centres differ.
    Sphere("inside B", {0, 0.1f, 0}, 0.3f);
    // Ten is every collider in the world, so both of the new ones are in the list and the two
    // entries read from insideInSceneOrder below do exist.
    ASSERT_EQ(SceneOrder({0, 0, 0}, 5.0f, scene, 16), 10);
    // The order of the tied pair is read from the scene and not written into the test, since what
    // matters is that sorting leaves it alone.
    std::vector<std::string> insideInSceneOrder;
    for (int i = 0; i < 10; ++i)
        if (scene[i]->gameObject().name.rfind("inside", 0) == 0)
            insideInSceneOrder.push_back(scene[i]->gameObject().name);
    Collider* four[4] = {};
    ASSERT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 5.0f, four), 4);
    EXPECT_EQ(four[0]->gameObject().name, insideInSceneOrder[0]);
    EXPECT_EQ(four[1]->gameObject().name, insideInSceneOrder[1]);
    EXPECT_EQ(four[2]->gameObject().name, "1");
    EXPECT_EQ(four[3]->gameObject().name, "2");
}

// Each shape is tried twice, with radii or centres just on either side of contact, so an answer
// from a bounding box or a rough distance would fail one of the pair. The shapes stand far apart,
// so a yes can come from just the one meant.
TEST_F(QueryTest, OverlapSphereMeasuresEachShapeExactly) {
    Box("Box", {0, 0, 0}, {2, 2, 2}, {0, 45, 0}); // corner toward +x at x = sqrt(2)
    Sphere("Sphere", {0, 0, 10}, 1.0f);
    GameObject& pole = world().CreateGameObject("Capsule");
    pole.transform().setPosition({10, 0, 0});
    pole.AddComponent<CapsuleCollider>().setRadius(0.5f); // vertical, cap centres at y = +-0.5
    TriangleFloor(4, 1.0f, -5.0f);
    struct Case {
        const char* name;
        Vector3 center;
        float radius;
        bool overlaps;
    };
    // The gaps behind the radii: from x = 2 to the corner is 2 - 1.4142 = 0.5858, between 0.58 and
    // 0.59. Beside the capsule it is 1.1 - 0.5 = 0.6, and above it 1.6 - 1.0 = 0.6, both between
    // 0.55 and 0.65. The floor is 1 below the centre, between 0.99 and 1.01.
    const Case cases[] = {
        {.name = "just short of the rotated corner",
         .center = {2.0f, 0, 0},
         .radius = 0.58f,
         .overlaps = false},
        {.name = "just reaching the rotated corner",
         .center = {2.0f, 0, 0},
         .radius = 0.59f,
         .overlaps = true},
        {.name = "just short of the sphere", .center = {0, 0, 12.01f}, .radius = 1.0f, .overlaps = false},
        {.name = "touching the sphere", .center = {0, 0, 11.99f}, .radius = 1.0f, .overlaps = true},
        {.name = "beside the capsule's cylinder",
         .center = {11.1f, 0.4f, 0},
         .radius = 0.55f,
         .overlaps = false},
        {.name = "reaching the capsule's cylinder",
         .center = {11.1f, 0.4f, 0},
         .radius = 0.65f,
         .overlaps = true},
        {.name = "above the capsule's cap", .center = {10, 1.6f, 0}, .radius = 0.55f, .overlaps = false},
        {.name = "reaching the capsule's cap", .center = {10, 1.6f, 0}, .radius = 0.65f, .overlaps = true},
        {.name = "above the triangle floor",
         .center = {0.3f, -4.0f, 0.7f},
         .radius = 0.99f,
         .overlaps = false},
        {.name = "reaching the triangle floor",
         .center = {0.3f, -4.0f, 0.7f},
         .radius = 1.01f,
         .overlaps = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collider* results[4];
        EXPECT_EQ(Physics::OverlapSphereNonAlloc(c.center, c.radius, results) > 0, c.overlaps);
    }
}

// Repeats the near-miss pairs with a capsule as the probe. Several rows put both caps well past
// the shape, so the nearest point lies in the middle of the capsule's axis and testing the caps
// alone would miss it.
TEST_F(QueryTest, OverlapCapsuleMeasuresEachShapeExactly) {
    Box("Box", {0, 0, 0}, {2, 2, 2}, {0, 45, 0}); // edge toward +x at x = sqrt(2), from y = -1 to 1
    Sphere("Sphere", {0, 0, 10}, 1.0f);
    GameObject& pole = world().CreateGameObject("Capsule");
    pole.transform().setPosition({10, 0, 0});
    pole.AddComponent<CapsuleCollider>().setRadius(0.5f); // vertical, cap centres at y = +-0.5
    TriangleFloor(4, 1.0f, -5.0f);
    struct Case {
        const char* name;
        Vector3 a, b; // cap centres
        float radius;
        const char* overlaps; // the one collider it overlaps, or null
    };
    // The upright capsule runs from y = -3 to 3 past an edge that ends at y = -1 and 1, with the
    // same gap of 0.5858. The lying one is 1.3 - 1 = 0.3 above the box's top, between 0.29 and
    // 0.31. The crossing one passes the pole's side with a gap of 0.6 halfway between its caps.
    const Case cases[] = {
        {.name = "upright beside the rotated edge",
         .a = {2.0f, -3, 0},
         .b = {2.0f, 3, 0},
         .radius = 0.58f,
         .overlaps = nullptr},
        {.name = "upright reaching the rotated edge",
         .a = {2.0f, -3, 0},
         .b = {2.0f, 3, 0},
         .radius = 0.59f,
         .overlaps = "Box"},
        {.name = "lying above the box",
         .a = {-3, 1.3f, 0},
         .b = {3, 1.3f, 0},
         .radius = 0.29f,
         .overlaps = nullptr},
        {.name = "lying on the box",
         .a = {-3, 1.3f, 0},
         .b = {3, 1.3f, 0},
         .radius = 0.31f,
         .overlaps = "Box"},
        {.name = "a cap just short of the sphere",
         .a = {0, 0, 12.01f},
         .b = {0, 0, 14},
         .radius = 1.0f,
         .overlaps = nullptr},
        {.name = "a cap touching the sphere",
         .a = {0, 0, 11.99f},
         .b = {0, 0, 14},
         .radius = 1.0f,
         .overlaps = "Sphere"},
        {.name = "crossing beside the capsule",
         .a = {11.1f, 0, -2},
         .b = {11.1f, 0, 2},
         .radius = 0.55f,
         .overlaps = nullptr},
        {.name = "crossing the capsule's side",
         .a = {11.1f, 0, -2},
         .b = {11.1f, 0, 2},
         .radius = 0.65f,
         .overlaps = "Capsule"},
        {.name = "upright above the triangle floor",
         .a = {0.3f, -4.0f, 0.7f},
         .b = {0.3f, -3.5f, 0.7f},
         .radius = 0.99f,
         .overlaps = nullptr},
        {.name = "upright reaching the triangle floor",
         .a = {0.3f, -4.0f, 0.7f},
         .b = {0.3f, -3.5f, 0.7f},
         .radius = 1.01f,
         .overlaps = "TriangleFloor"},
        {.name = "a sphere (both caps at one point)",
         .a = {2.0f, 0, 0},
         .b = {2.0f, 0, 0},
         .radius = 0.59f,
         .overlaps = "Box"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collider* results[4];
        int n = Physics::OverlapCapsuleNonAlloc(c.a, c.b, c.radius, results);
        if (!c.overlaps) {
            EXPECT_EQ(n, 0);
        } else {
            // Exactly one, so a query that also returned a neighbour would fail; it also makes the
            // read of results[0] below valid.
            ASSERT_EQ(n, 1);
            EXPECT_EQ(results[0]->gameObject().name, c.overlaps);
        }
    }
}

// The floor is 10 units across at y = 1. The points test the places where triangles meet: (0, 0)
// and (0.5, 0.5) are shared corners, (0.25, 0.25) lies on a cell's diagonal, and (-2.3, 4.1) is
// inside a triangle. The normal must be the face's own at all of them, and no ray may slip through
// a seam.
TEST_F(QueryTest, MeshesAnswerRaysAndCastsWithFaceNormals) {
    TriangleFloor(20, 0.5f, 1.0f);
    for (Vector3 at :
         {Vector3{0, 0, 0}, Vector3{0.25f, 0, 0.25f}, Vector3{0.5f, 0, 0.5f}, Vector3{-2.3f, 0, 4.1f}}) {
        SCOPED_TRACE(at.x);
        RaycastHit ray, sphere;
        ASSERT_TRUE(Physics::Raycast(at + Vector3{0, 5, 0}, Vector3::down(), ray));
        EXPECT_NEAR(ray.distance, 4.0f, 1e-4f);
        ExpectNear(ray.normal, {0, 1, 0}, 1e-5f);
        ASSERT_TRUE(Physics::SphereCast(at + Vector3{0, 5, 0}, 0.4f, Vector3::down(), sphere));
        // The sphere stops a radius short of the ray's distance: 4 - 0.4 = 3.6.
        EXPECT_NEAR(sphere.distance, 3.6f, 1e-3f);
        ExpectNear(sphere.normal, {0, 1, 0}, 1e-5f);
        // From below the triangles are solid too, facing down.
        ASSERT_TRUE(Physics::Raycast(at + Vector3{0, -2, 0}, Vector3::up(), ray));
        // The normal is turned to face the ray's origin, so it points down here although the same
        // triangles gave +y from above.
        ExpectNear(ray.normal, {0, -1, 0}, 1e-5f);
    }
}

// Changes a collider through its transform, its own setters and its parent, and queries right
// after each change with no frame or physics step between, so each change has to reach the next
// query by itself.
TEST_F(QueryTest, CollidersMovedByCodeAnswerTheNextQuery) {
    BoxCollider& box = Box("Mover", {0, 0, 0}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);

    struct Step {
        const char* name;
        std::function<void()> change;
        Vector3 rayOrigin;
        bool hits;
        float distance;
    };
    // Still at the origin when the box is attached to it, and moved afterwards.
    GameObject& parent = world().CreateGameObject("Platform");
    // The changes add up. After the move the top is at 2 + 0.5 = 2.5; scaled by 3 it is at 2 + 1.5
    // = 3.5; with the size set to 2 as well it is at 2 + 3 = 5. That row's ray starts at y = 6,
    // because one from 5 would begin on the face itself.
    const Step steps[] = {
        {.name = "moved up",
         .change =
             [&] {
                 box.transform().setPosition({0, 2, 0});
             },
         .rayOrigin = {0, 5, 0},
         .hits = true,
         .distance = 2.5f},
        {.name = "scaled",
         .change =
             [&] {
                 box.transform().setLocalScale({1, 3, 1});
             },
         .rayOrigin = {0, 5, 0},
         .hits = true,
         .distance = 1.5f},
        {.name = "resized",
         .change =
             [&] {
                 box.setSize({1, 2, 1});
             },
         .rayOrigin = {0, 6, 0},
         .hits = true,
         .distance = 1.0f},
        {.name = "parent moved",
         .change =
             [&] {
                 // Undoes the scale and size of the earlier steps, so the top is back at 2.5 and
                 // the distance from y = 5 is 2.5 again.
                 box.transform().setLocalScale({1, 1, 1});
                 box.setSize({1, 1, 1});
                 box.transform().SetParent(&parent.transform());
                 // Moves the parent alone, after the box is attached: the box has to follow to x =
                 // 3 without its own transform being set.
                 parent.transform().setPosition({3, 0, 0});
             },
         .rayOrigin = {3, 5, 0},
         .hits = true,
         .distance = 2.5f},
        {.name = "disabled",
         .change = [&] { box.setEnabled(false); },
         .rayOrigin = {3, 5, 0},
         .hits = false,
         .distance = 0},
        {.name = "enabled again",
         .change = [&] { box.setEnabled(true); },
         .rayOrigin = {3, 5, 0},
         .hits = true,
         .distance = 2.5f},
        {.name = "object deactivated",
         .change = [&] { parent.SetActive(false); },
         .rayOrigin = {3, 5, 0},
         .hits = false,
         .distance = 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        bool hits = Physics::Raycast(s.rayOrigin, Vector3::down(), hit);
        ASSERT_EQ(hits, s.hits);
        if (hits) {
            EXPECT_NEAR(hit.distance, s.distance, 1e-4f);
        }
    }
}

// The bounds must fit the shape as placed, with its offset, scale and turn applied, and not merely
// enclose it.
TEST_F(QueryTest, BoundsAreTheExactWorldBoxOfTheShape) {
    BoxCollider& box = Box("Box", {1, 2, 3}, {2, 4, 6});
    // The offset is local: with a y scale of 1 it lifts the centre from 2 to 3. The x scale of 2
    // then widens the box from 2 to 4.
    box.setCenter({0, 1, 0});
    box.transform().setLocalScale({2, 1, 1});
    Bounds b = box.bounds();
    ExpectNear(b.center, {1, 3, 3}, 1e-5f);
    ExpectNear(b.size(), {4, 4, 6}, 1e-5f);

    BoxCollider& turned = Box("Turned", {0, 0, 0}, {2, 2, 2}, {0, 45, 0});
    // Turned by 45 degrees, a square of side 2 spans its diagonal, 2 * sqrt(2), in x and z; its
    // height stays 2.
    ExpectNear(turned.bounds().size(), {2 * 1.4142136f, 2, 2 * 1.4142136f}, 1e-4f);

    GameObject& go = world().CreateGameObject("Pole");
    go.transform().setPosition({0, 10, 0});
    CapsuleCollider& pole = go.AddComponent<CapsuleCollider>();
    pole.setRadius(0.25f);
    // The height takes in both caps, so the pole reaches 2 above and below y = 10, not 2 plus the
    // radius.
    pole.setHeight(4.0f);
    ExpectNear(pole.bounds().min(), {-0.25f, 8, -0.25f}, 1e-5f);
    ExpectNear(pole.bounds().max(), {0.25f, 12, 0.25f}, 1e-5f);
    // Lays the capsule along x: the 4 units of length move to x and the other two sides become the
    // diameter, 0.5.
    pole.setDirection(0);
    ExpectNear(pole.bounds().size(), {4, 0.5f, 0.5f}, 1e-5f);

    // Character takes the position of the feet and places the object half a height above, so the
    // bounds start at y = 0 and end at 2.
    CharacterController& cc = Character({0, 0, 5});
    ExpectNear(cc.bounds().min(), {-0.5f, 0, 4.5f}, 1e-5f);
    ExpectNear(cc.bounds().max(), {0.5f, 2, 5.5f}, 1e-5f);
}

TEST_F(QueryTest, CharacterControllersAreSolidToOtherQueries) {
    CharacterController& cc = Character({0, 0, 0});
    cc.gameObject().tag = "Player";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-5, 1, 0}, {1, 0, 0}, hit));
    // The controller is itself the collider that the query returns; no separate collider was added
    // to its object.
    EXPECT_EQ(hit.collider.get(), &cc);
    EXPECT_EQ(hit.collider->gameObject().tag, "Player");
    // The ray meets the capsule's side at x = -0.5, which is 4.5 from its start at x = -5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    // Its own capsule, cast from where it stands, does not see itself.
    EXPECT_FALSE(Physics::CapsuleCast({0, 0.5f, 0}, {0, 1.5f, 0}, 0.5f, {1, 0, 0}, 10.0f));
    Collider* found[2];
    // The sphere's centre is 0.9 from the axis and the two radii add up to 1, so they overlap by
    // 0.1. The overlap query, unlike the cast, does report what it starts in.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 1, 0.9f}, 0.5f, found), 1);
}

} // namespace
} // namespace engine
