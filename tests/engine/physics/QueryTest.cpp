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

class QueryTest : public test::PhysicsFixture {
protected:
    void TearDown() override { Physics::queriesHitTriggers = true; }
};

// Each row casts one query into a world of a few boxes and knows where it must land.
struct CastCase {
    const char* name;
    enum Kind { Ray, Sphere, Capsule } kind;
    Vector3 origin;    // ray origin, sphere centre, or the lower cap centre of a capsule leaning back 0.2
    float radius;      // sphere and capsule
    float capsuleSpan; // distance between the capsule's cap centres
    Vector3 direction;
    bool hits;
    float distance;
    Vector3 point;
    Vector3 normal;
    const char* collider;
};

TEST_F(QueryTest, CastsLandWhereTheGeometrySays) {
    // A 2 x 1 x 2 block on the origin (top at y = 0.5), a floor whose top is y = 0, a wall whose face is x
    // = 3.
    Box("Block", {0, 0, 0}, {2, 1, 2});
    Box("Ground", {0, -0.5f, 20}, {10, 1, 10});
    Box("Wall", {3.5f, 1, -20}, {1, 4, 4});
    const float lean = 5.0f * 0.017453292f;
    Box("Leaning", {-20, 1, 0}, {1, 6, 4}, {0, 0, 5}); // about z: its +x face tips up by 5 degrees

    const CastCase cases[] = {
        {"ray onto the box top",
         CastCase::Ray,
         {0.3f, 5, 0.2f},
         0,
         0,
         {0, -1, 0},
         true,
         4.5f,
         {0.3f, 0.5f, 0.2f},
         {0, 1, 0},
         "Block"},
        {"ray along an unnormalised direction",
         CastCase::Ray,
         {-4, 0, 0},
         0,
         0,
         {7, 0, 0},
         true,
         3.0f,
         {-1, 0, 0},
         {-1, 0, 0},
         "Block"},
        {"ray that passes beside the box",
         CastCase::Ray,
         {1.2f, 5, 0},
         0,
         0,
         {0, -1, 0},
         false,
         0,
         {},
         {},
         ""},
        {"sphere onto the floor",
         CastCase::Sphere,
         {1, 3, 20},
         0.5f,
         0,
         {0, -1, 0},
         true,
         2.5f,
         {1, 0, 20},
         {0, 1, 0},
         "Ground"},
        {"sphere onto the box edge",
         CastCase::Sphere,
         {1.3f, 5, 0},
         0.5f,
         0,
         {0, -1, 0},
         true,
         4.1f,
         {1, 0.5f, 0},
         {0.6f, 0.8f, 0},
         "Block"},
        {"capsule into the wall",
         CastCase::Capsule,
         {0, 0.5f, -20},
         0.4f,
         1.0f,
         {1, 0, 0},
         true,
         2.6f,
         {3, 0.5f, -20},
         {-1, 0, 0},
         "Wall"},
        {"capsule into a wall leaning 5 degrees",
         CastCase::Capsule,
         {-17, 0.5f, 0},
         0.3f,
         1.0f,
         {-1, 0, 0},
         true,
         -1,
         {},
         {std::cos(lean), std::sin(lean), 0},
         "Leaning"},
        {"capsule past the wall's end",
         CastCase::Capsule,
         {0, 0.5f, -25},
         0.4f,
         1.0f,
         {1, 0, 0},
         false,
         0,
         {},
         {},
         ""},
    };
    for (const CastCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        bool hits = false;
        if (c.kind == CastCase::Ray)
            hits = Physics::Raycast(c.origin, c.direction, hit);
        else if (c.kind == CastCase::Sphere)
            hits = Physics::SphereCast(c.origin, c.radius, c.direction, hit);
        else
            hits = Physics::CapsuleCast(c.origin, c.origin + Vector3{-0.2f, c.capsuleSpan, 0}, c.radius,
                                        c.direction, hit);
        ASSERT_EQ(hits, c.hits);
        if (!hits) continue;
        ASSERT_TRUE(hit.collider);
        EXPECT_EQ(hit.collider->gameObject().name, c.collider);
        EXPECT_EQ(hit.transform.get(), &hit.collider->transform());
        ExpectNear(hit.normal, c.normal, 1e-4f);
        if (c.distance >= 0) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
            ExpectNear(hit.point, c.point, 1e-3f);
        }
    }
}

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

TEST_F(QueryTest, CastsIgnoreWhatOverlapsTheirStart) {
    Box("Around", {0, 0, 0}, {2, 2, 2});
    Box("Beyond", {6, 0, 0}, {1, 2, 2});
    struct Case {
        const char* name;
        std::function<bool(RaycastHit&)> cast;
        const char* expected; // "" for no hit
    };
    const Case cases[] = {
        {"ray from inside goes on to the next box",
         [](RaycastHit& h) {
             return Physics::Raycast({0, 0, 0}, {1, 0, 0}, h);
         },
         "Beyond"},
        {"sphere overlapping at the start, moving out",
         [](RaycastHit& h) {
             return Physics::SphereCast({0.9f, 0, 0}, 0.5f, {1, 0, 0}, h);
         },
         "Beyond"},
        {"sphere overlapping at the start, moving further in",
         [](RaycastHit& h) {
             return Physics::SphereCast({1.2f, 0, 0}, 0.5f, {-1, 0, 0}, h, 0.5f);
         },
         ""},
        {"capsule that contains a small box",
         [](RaycastHit& h) {
             return Physics::CapsuleCast({0, -3, 0}, {0, 3, 0}, 3.0f, {0, 0, 1}, h);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        bool hits = c.cast(hit);
        ASSERT_EQ(hits, std::string(c.expected) != "");
        if (hits) {
            EXPECT_EQ(hit.collider->gameObject().name, c.expected);
        }
    }
}

TEST_F(QueryTest, LayerMasksAndTriggerSettingsChooseWhatCounts) {
    // Along +x from the origin: a trigger at x = 2, a box on layer 2 at x = 4, a plain box at x = 6.
    BoxCollider& trigger = Box("Trigger", {2, 0, 0}, {1, 1, 1});
    trigger.setIsTrigger(true);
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
    const Case cases[] = {
        {"default: triggers count, layer 2 skipped", true, Physics::DefaultRaycastLayers, Q::UseGlobal,
         "Trigger"},
        {"ignore triggers, mask -5 skips layer 2", true, -5, Q::Ignore, "Plain"},
        {"all layers, triggers ignored", true, Physics::AllLayers, Q::Ignore, "IgnoreRaycast"},
        {"global setting off", false, Physics::AllLayers, Q::UseGlobal, "IgnoreRaycast"},
        {"collide overrides the global setting", false, -5, Q::Collide, "Trigger"},
        {"mask of layer 5 only", true, 1 << 5, Q::Collide, "Plain"},
        {"mask of an empty layer", true, 1 << 9, Q::Collide, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Physics::queriesHitTriggers = c.globalHitsTriggers;
        RaycastHit ray, sphere;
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
    BoxCollider& step = Box("Step", {0, 0.5f, 0}, {2, 1, 2});
    BoxCollider& far = Box("Far", {30, 0.5f, 0}, {2, 1, 2});
    GameObject& mover = world().CreateGameObject("Mover");
    mover.transform().setPosition({10, 0.5f, 10});
    SphereCollider& ball = mover.AddComponent<SphereCollider>();
    ball.setRadius(0.5f);
    const int k_notLayer5 = ~(1 << 5);
    struct Step {
        const char* name;
        std::function<void()> change;
        const char* collider; // what the probe hits then, or null
    };
    const Step steps[] = {
        {"the first probe", [] {}, "Step"},
        {"asked again", [] {}, "Step"},
        {"something far away moves",
         [&] {
             far.transform().setPosition({31, 0.5f, 0});
         },
         "Step"},
        {"the step moves out from under it",
         [&] {
             step.transform().setPosition({5, 0.5f, 0});
         },
         nullptr},
        {"asked again", [] {}, nullptr},
        {"a ball rolls in under it",
         [&] {
             mover.transform().setPosition({0, 0.8f, 0});
         },
         "Mover"},
        {"the ball goes to a layer the probe leaves out", [&] { mover.layer = 5; }, nullptr},
        {"and back", [&] { mover.layer = 0; }, "Mover"},
        {"the ball is switched off", [&] { ball.setEnabled(false); }, nullptr},
        {"the step comes back",
         [&] {
             step.transform().setPosition({0, 0.5f, 0});
         },
         "Step"},
        {"and grows up to the ball's height",
         [&] {
             step.setSize({2, 1.6f, 2});
         },
         "Step"},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        st.change();
        for (int again = 0; again < 2; ++again) {
            RaycastHit hit;
            const bool cast = Physics::SphereCast({0, 3, 0}, 0.25f, Vector3::down(), hit, 5.0f, k_notLayer5,
                                                  QueryTriggerInteraction::Ignore);
            RaycastHit rayHit;
            const bool ray = Physics::Raycast({0, 3, 0}, Vector3::down(), rayHit, 5.0f, k_notLayer5,
                                              QueryTriggerInteraction::Ignore);
            ASSERT_EQ(cast, st.collider != nullptr);
            ASSERT_EQ(ray, st.collider != nullptr);
            if (!st.collider) continue;
            EXPECT_EQ(hit.collider->gameObject().name, st.collider);
            EXPECT_EQ(rayHit.collider->gameObject().name, st.collider);
            EXPECT_NEAR(rayHit.point.y, hit.collider->bounds().max().y, 1e-4f);
        }
    }
}

TEST_F(QueryTest, OverlapSphereFillsAtMostTheBuffer) {
    // Eight boxes on a ring of radius 2 around the origin, one far away.
    for (int i = 0; i < 8; ++i) {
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
    const Case cases[] = {
        {"eight overlap, buffer of five", 2.0f, 5, 5},
        {"eight overlap, buffer of ten", 2.0f, 10, 8},
        {"sphere inside the ring touches none", 1.5f, 10, 0},
        {"empty buffer", 2.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collider* results[10] = {};
        int n = Physics::OverlapSphereNonAlloc({0, 0, 0}, c.radius, results, c.capacity);
        EXPECT_EQ(n, c.expected);
        for (int i = 0; i < n; ++i) {
            ASSERT_NE(results[i], nullptr);
            EXPECT_EQ(results[i]->gameObject().name.rfind("Ring", 0), 0u);
        }
    }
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
        std::function<void(QueryTest&, Vector3 o)> build; // colliders named "1" (nearest) to "n"
        std::vector<const char*> nearestFirst;
    };
    const Case cases[] = {
        {"a capsule, a mesh floor and a trigger",
         [](QueryTest& t, Vector3 o) {
             GameObject& pole = t.world().CreateGameObject("1");
             pole.transform().setPosition(o + Vector3{1.2f, 0, 0});
             pole.AddComponent<CapsuleCollider>().setRadius(0.4f);            // 0.8 away
             t.TriangleFloor(4, 1.0f, o.y - 1.5f).gameObject().name = "2";    // 1.5
             t.Sphere("3", o + Vector3{0, 2.8f, 0}, 0.1f).setIsTrigger(true); // 2.7
         },
         {"1", "2", "3"}},
        {"boxes in a row made nearest first",
         [](QueryTest& t, Vector3 o) {
             for (int i = 1; i <= 5; ++i)
                 t.Box(std::to_string(i), o + Vector3{0.5f + 0.5f * float(i), 0, 0}, {1, 1, 1});
         },
         {"1", "2", "3", "4", "5"}},
        {"a big box whose centre is farther than a small sphere's, but whose face is nearer",
         [](QueryTest& t, Vector3 o) {
             t.Box("1", o + Vector3{0, 0, -5.0f}, {8, 8, 8}); // face 1.0 away, centre 5.0
             t.Sphere("2", o + Vector3{0, 0, 2.5f}, 0.2f);    // surface 2.3 away
             t.Sphere("3", o + Vector3{2.7f, 0, 0}, 0.1f);    // surface 2.6 away
         },
         {"1", "2", "3"}},
    };
    float z = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 o{0, 0, z};
        z += 100.0f;
        c.build(*this, o);
        int n = int(c.nearestFirst.size());
        Collider* scene[8] = {};
        ASSERT_EQ(SceneOrder(o, 3.0f, scene, 8), n);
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
    for (int i = 1; i <= 8; ++i) // boxes 1..8 whose near faces are i/2 away, made nearest first
        Box(std::to_string(i), {0.5f + 0.5f * float(i), 0, 0}, {1, 1, 1});
    Collider* scene[16] = {};
    ASSERT_EQ(SceneOrder({0, 0, 0}, 5.0f, scene, 16), 8);
    ASSERT_EQ(scene[7]->gameObject().name, "1") << "the scene no longer lists the nearest last";
    Collider* three[3] = {};
    ASSERT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 5.0f, three), 3);
    EXPECT_EQ(three[0]->gameObject().name, "1");
    EXPECT_EQ(three[1]->gameObject().name, "2");
    EXPECT_EQ(three[2]->gameObject().name, "3");
    Collider* one[1] = {};
    ASSERT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 5.0f, one), 1);
    EXPECT_EQ(one[0]->gameObject().name, "1");

    // Two more holding the centre: both at distance 0, ahead of the rest, in the scene's order.
    Box("inside A", {0, 0, 0}, {0.4f, 0.4f, 0.4f});
    Sphere("inside B", {0, 0.1f, 0}, 0.3f);
    ASSERT_EQ(SceneOrder({0, 0, 0}, 5.0f, scene, 16), 10);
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
    const Case cases[] = {
        {"just short of the rotated corner", {2.0f, 0, 0}, 0.58f, false},
        {"just reaching the rotated corner", {2.0f, 0, 0}, 0.59f, true},
        {"just short of the sphere", {0, 0, 12.01f}, 1.0f, false},
        {"touching the sphere", {0, 0, 11.99f}, 1.0f, true},
        {"beside the capsule's cylinder", {11.1f, 0.4f, 0}, 0.55f, false},
        {"reaching the capsule's cylinder", {11.1f, 0.4f, 0}, 0.65f, true},
        {"above the capsule's cap", {10, 1.6f, 0}, 0.55f, false},
        {"reaching the capsule's cap", {10, 1.6f, 0}, 0.65f, true},
        {"above the triangle floor", {0.3f, -4.0f, 0.7f}, 0.99f, false},
        {"reaching the triangle floor", {0.3f, -4.0f, 0.7f}, 1.01f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collider* results[4];
        EXPECT_EQ(Physics::OverlapSphereNonAlloc(c.center, c.radius, results) > 0, c.overlaps);
    }
}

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
    const Case cases[] = {
        {"upright beside the rotated edge", {2.0f, -3, 0}, {2.0f, 3, 0}, 0.58f, nullptr},
        {"upright reaching the rotated edge", {2.0f, -3, 0}, {2.0f, 3, 0}, 0.59f, "Box"},
        {"lying above the box", {-3, 1.3f, 0}, {3, 1.3f, 0}, 0.29f, nullptr},
        {"lying on the box", {-3, 1.3f, 0}, {3, 1.3f, 0}, 0.31f, "Box"},
        {"a cap just short of the sphere", {0, 0, 12.01f}, {0, 0, 14}, 1.0f, nullptr},
        {"a cap touching the sphere", {0, 0, 11.99f}, {0, 0, 14}, 1.0f, "Sphere"},
        {"crossing beside the capsule", {11.1f, 0, -2}, {11.1f, 0, 2}, 0.55f, nullptr},
        {"crossing the capsule's side", {11.1f, 0, -2}, {11.1f, 0, 2}, 0.65f, "Capsule"},
        {"upright above the triangle floor", {0.3f, -4.0f, 0.7f}, {0.3f, -3.5f, 0.7f}, 0.99f, nullptr},
        {"upright reaching the triangle floor",
         {0.3f, -4.0f, 0.7f},
         {0.3f, -3.5f, 0.7f},
         1.01f,
         "TriangleFloor"},
        {"a sphere (both caps at one point)", {2.0f, 0, 0}, {2.0f, 0, 0}, 0.59f, "Box"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collider* results[4];
        int n = Physics::OverlapCapsuleNonAlloc(c.a, c.b, c.radius, results);
        if (!c.overlaps) {
            EXPECT_EQ(n, 0);
        } else {
            ASSERT_EQ(n, 1);
            EXPECT_EQ(results[0]->gameObject().name, c.overlaps);
        }
    }
}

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
        EXPECT_NEAR(sphere.distance, 3.6f, 1e-3f);
        ExpectNear(sphere.normal, {0, 1, 0}, 1e-5f);
        // From below the triangles are solid too, facing down.
        ASSERT_TRUE(Physics::Raycast(at + Vector3{0, -2, 0}, Vector3::up(), ray));
        ExpectNear(ray.normal, {0, -1, 0}, 1e-5f);
    }
}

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
    GameObject& parent = world().CreateGameObject("Platform");
    const Step steps[] = {
        {"moved up",
         [&] {
             box.transform().setPosition({0, 2, 0});
         },
         {0, 5, 0},
         true,
         2.5f},
        {"scaled",
         [&] {
             box.transform().setLocalScale({1, 3, 1});
         },
         {0, 5, 0},
         true,
         1.5f},
        {"resized",
         [&] {
             box.setSize({1, 2, 1});
         },
         {0, 6, 0},
         true,
         1.0f},
        {"parent moved",
         [&] {
             box.transform().setLocalScale({1, 1, 1});
             box.setSize({1, 1, 1});
             box.transform().SetParent(&parent.transform());
             parent.transform().setPosition({3, 0, 0});
         },
         {3, 5, 0},
         true,
         2.5f},
        {"disabled", [&] { box.setEnabled(false); }, {3, 5, 0}, false, 0},
        {"enabled again", [&] { box.setEnabled(true); }, {3, 5, 0}, true, 2.5f},
        {"object deactivated", [&] { parent.SetActive(false); }, {3, 5, 0}, false, 0},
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

TEST_F(QueryTest, BoundsAreTheExactWorldBoxOfTheShape) {
    BoxCollider& box = Box("Box", {1, 2, 3}, {2, 4, 6});
    box.setCenter({0, 1, 0});
    box.transform().setLocalScale({2, 1, 1});
    Bounds b = box.bounds();
    ExpectNear(b.center, {1, 3, 3}, 1e-5f);
    ExpectNear(b.size(), {4, 4, 6}, 1e-5f);

    BoxCollider& turned = Box("Turned", {0, 0, 0}, {2, 2, 2}, {0, 45, 0});
    ExpectNear(turned.bounds().size(), {2 * 1.4142136f, 2, 2 * 1.4142136f}, 1e-4f);

    GameObject& go = world().CreateGameObject("Pole");
    go.transform().setPosition({0, 10, 0});
    CapsuleCollider& pole = go.AddComponent<CapsuleCollider>();
    pole.setRadius(0.25f);
    pole.setHeight(4.0f);
    ExpectNear(pole.bounds().min(), {-0.25f, 8, -0.25f}, 1e-5f);
    ExpectNear(pole.bounds().max(), {0.25f, 12, 0.25f}, 1e-5f);
    pole.setDirection(0);
    ExpectNear(pole.bounds().size(), {4, 0.5f, 0.5f}, 1e-5f);

    CharacterController& cc = Character({0, 0, 5});
    ExpectNear(cc.bounds().min(), {-0.5f, 0, 4.5f}, 1e-5f);
    ExpectNear(cc.bounds().max(), {0.5f, 2, 5.5f}, 1e-5f);
}

TEST_F(QueryTest, CharacterControllersAreSolidToOtherQueries) {
    CharacterController& cc = Character({0, 0, 0});
    cc.gameObject().tag = "Player";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-5, 1, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider.get(), &cc);
    EXPECT_EQ(hit.collider->gameObject().tag, "Player");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    // Its own capsule, cast from where it stands, does not see itself.
    EXPECT_FALSE(Physics::CapsuleCast({0, 0.5f, 0}, {0, 1.5f, 0}, 0.5f, {1, 0, 0}, 10.0f));
    Collider* found[2];
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 1, 0.9f}, 0.5f, found), 1);
}

} // namespace
} // namespace engine
