// The generic moving character: creation, the frame order, the movement verbs, collider resizing, the
// capsule cast, and the ground and ceiling probes against tiny worlds of boxes (a floor, a ledge corner, a
// ramp, a platform, a low ceiling).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Host.h"
#include "engine/scene/Time.h"
#include "framework/core/Entity.h"

namespace ORVANTE::Kestmoor {
namespace {

using engine::Quaternion;
using engine::RaycastHit;
using engine::Ref;
using engine::TimeControl;
using engine::Vector3;

constexpr float k_dt = 1.0f / 60.0f;

// An entity that writes each per-frame phase into a log and records what its hooks were given.
class ProbeEntity : public Entity<ProbeEntity> {
public:
    std::vector<std::string> log;
    int groundEnters = 0;
    int groundExits = 0;
    std::vector<RaycastHit> slopeHits, ledgeHits, ceilingHits;

    void Awake() override {
        Entity<ProbeEntity>::Awake();
        OnGroundEnter.AddListener([this] { ++groundEnters; });
        OnGroundExit.AddListener([this] { ++groundExits; });
    }

protected:
    void HandleStates() override {
        log.push_back("states");
        Entity::HandleStates();
    }
    void HandleController() override {
        log.push_back("move");
        Entity::HandleController();
    }
    void HandleGround() override {
        log.push_back("ground");
        Entity::HandleGround();
    }
    void HandleCeiling() override {
        log.push_back("ceiling");
        Entity::HandleCeiling();
    }
    void OnUpdate() override { log.push_back("update"); }
    void HandleSlopeLimit(const RaycastHit& hit) override { slopeHits.push_back(hit); }
    void HandleHighLedge(const RaycastHit& hit) override { ledgeHits.push_back(hit); }
    void HandleCeilingCollision(const RaycastHit& hit) override { ceilingHits.push_back(hit); }
};

// The one state of the test entity: runs whatever the test gives it, every step.
class ScriptedState : public EntityState<ProbeEntity> {
public:
    std::function<void(ProbeEntity&)> step;
    int steps = 0;

protected:
    void OnEnter(ProbeEntity&) override {}
    void OnExit(ProbeEntity&) override {}
    void OnStep(ProbeEntity& e) override {
        ++steps;
        if (step) step(e);
    }
};

class ProbeStateManager : public EntityStateManager<ProbeEntity> {
protected:
    std::vector<Ref<EntityState<ProbeEntity>>> GetStateList() override {
        return {Ref<EntityState<ProbeEntity>>(GetComponent<ScriptedState>())};
    }
};

class EntityTest : public ::testing::Test {
protected:
    engine::Host host;

    engine::GameObject& Box(const char* name, Vector3 center, Vector3 size, Vector3 euler = {},
                            int layer = 0) {
        engine::GameObject& go = host.world().CreateGameObject(name);
        go.layer = layer;
        go.transform().SetPositionAndRotation(center, Quaternion::Euler(euler));
        go.AddComponent<engine::BoxCollider>().setSize(size);
        return go;
    }
    // A floor whose top is at y = 0.
    engine::GameObject& Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }

    // An entity with the default capsule (height 2, radius 0.5, centred on the object's origin). With
    // 'withController' false it has to add its own.
    ProbeEntity& MakeEntity(Vector3 position, bool withController = true) {
        engine::GameObject& go = host.world().CreateGameObject("Entity");
        go.transform().setPosition(position);
        if (withController) go.AddComponent<engine::CharacterController>();
        go.AddComponent<ProbeStateManager>();
        m_state = &go.AddComponent<ScriptedState>();
        return go.AddComponent<ProbeEntity>();
    }
    ScriptedState& state() { return *m_state; }
    void Frame() { host.Frame(k_dt); }

    // Standing on a floor whose top is at y = 0: the capsule's bottom a hair above it.
    static constexpr Vector3 k_standing{0, 1.005f, 0};

private:
    ScriptedState* m_state = nullptr;
};

// ---- creation and frame order ----

TEST_F(EntityTest, AFreshEntityStandsStillWithTheControllerItFound) {
    ProbeEntity& e = MakeEntity({0, 5, 0});
    EXPECT_TRUE(e.isGrounded());
    EXPECT_EQ(e.velocity, Vector3::zero());
    EXPECT_EQ(e.lastGroundTime(), 0.0f);
    EXPECT_EQ(e.originalHeight(), 2.0f);
    EXPECT_EQ(e.controller(), e.GetComponent<engine::CharacterController>());
    EXPECT_EQ(e.states(), e.GetComponent<ProbeStateManager>());
    // A controller that was there keeps its own settings.
    EXPECT_EQ(e.controller()->skinWidth, engine::CharacterController().skinWidth);
}

TEST_F(EntityTest, AnEntityWithoutAControllerAddsAThinSkinnedOne) {
    ProbeEntity& e = MakeEntity({0, 5, 0}, false);
    engine::CharacterController* c = e.controller();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c, e.GetComponent<engine::CharacterController>());
    EXPECT_EQ(c->skinWidth, 0.005f);
    EXPECT_EQ(c->minMoveDistance, 0.0f);
    EXPECT_EQ(c->height, engine::CharacterController().height); // the rest at the physics defaults
    EXPECT_EQ(e.originalHeight(), c->height);
}

TEST_F(EntityTest, AFrameStepsStatesThenMovesThenProbesThenRunsTheHook) {
    Floor();
    ProbeEntity& e = MakeEntity(k_standing);
    Vector3 before;
    // The velocity the state sets is applied by the same frame's move.
    state().step = [&](ProbeEntity& en) {
        before = en.transform().position();
        en.velocity = {3, 0, 0};
    };
    Frame();
    EXPECT_EQ(e.log, (std::vector<std::string>{"states", "move", "ground", "ceiling", "update"}));
    EXPECT_NEAR(e.transform().position().x - before.x, 3 * k_dt, 1e-4f);
}

TEST_F(EntityTest, ADisabledControllerFreezesTheEntity) {
    ProbeEntity& e = MakeEntity({0, 10, 0}); // in mid-air: an enabled entity would leave the ground
    e.controller()->setEnabled(false);
    e.velocity = {1, 2, 3};
    Frame();
    Frame();
    EXPECT_TRUE(e.log.empty());
    EXPECT_EQ(state().steps, 0);
    EXPECT_EQ(e.velocity, (Vector3{1, 2, 3}));
    EXPECT_EQ(e.transform().position(), (Vector3{0, 10, 0}));
    EXPECT_TRUE(e.isGrounded());
    EXPECT_EQ(e.groundExits, 0);
}

// ---- movement verbs ----

TEST_F(EntityTest, AccelerateSteersTheLateralVelocity) {
    struct Case {
        const char* name;
        Vector3 velocity, direction;
        float turningDrag, acceleration, topSpeed;
        Vector3 expected;
    };
    const float dt = 0.1f;
    const Case cases[] = {
        {.name = "zero direction changes nothing",
         .velocity = {2, 7, -1},
         .direction = {0, 0, 0},
         .turningDrag = 5,
         .acceleration = 10,
         .topSpeed = 6,
         .expected = {2, 7, -1}},
        {.name = "speeds up along the direction",
         .velocity = {1, -3, 0},
         .direction = {1, 0, 0},
         .turningDrag = 5,
         .acceleration = 10,
         .topSpeed = 6,
         .expected = {2, -3, 0}},
        {.name = "cut to the top speed in one call",
         .velocity = {9, 0, 0},
         .direction = {1, 0, 0},
         .turningDrag = 5,
         .acceleration = 10,
         .topSpeed = 6,
         .expected = {6, 0, 0}},
        {.name = "reversing brakes the negative speed",
         .velocity = {-4, 0, 0},
         .direction = {1, 0, 0},
         .turningDrag = 5,
         .acceleration = 10,
         .topSpeed = 6,
         .expected = {-3, 0, 0}},
        {.name = "sideways speed dies at the turning drag",
         .velocity = {0, 0, 2},
         .direction = {1, 0, 0},
         .turningDrag = 5,
         .acceleration = 10,
         .topSpeed = 6,
         .expected = {1, 0, 1.5f}},
        {.name = "sideways speed stops exactly",
         .velocity = {0, 0, 0.3f},
         .direction = {1, 0, 0},
         .turningDrag = 5,
         .acceleration = 10,
         .topSpeed = 6,
         .expected = {1, 0, 0}},
        {.name = "no lower than minus the top speed",
         .velocity = {-9, 0, 0},
         .direction = {1, 0, 0},
         .turningDrag = 5,
         .acceleration = 2,
         .topSpeed = 6,
         .expected = {-6, 0, 0}},
    };
    ProbeEntity& e = MakeEntity({0, 5, 0});
    TimeControl::SetDeltaTime(dt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e.velocity = c.velocity;
        e.Accelerate(c.direction, c.turningDrag, c.acceleration, c.topSpeed);
        EXPECT_NEAR(e.velocity.x, c.expected.x, 1e-5f);
        EXPECT_EQ(e.velocity.y, c.expected.y); // the vertical velocity is never touched
        EXPECT_NEAR(e.velocity.z, c.expected.z, 1e-5f);
    }
}

TEST_F(EntityTest, DecelerateGravityAndSnap) {
    struct Case {
        const char* name;
        bool airborne;
        Vector3 velocity;
        std::function<void(ProbeEntity&)> verb;
        Vector3 expected;
    };
    const Case cases[] = {
        {.name = "decelerate slows the lateral speed",
         .airborne = false,
         .velocity = {3, -2, 4},
         .verb = [](ProbeEntity& e) { e.Decelerate(10); },
         .expected = {3 - 0.6f, -2, 4 - 0.8f}},
        {.name = "decelerate lands exactly on zero",
         .airborne = false,
         .velocity = {0.3f, 5, -0.4f},
         .verb = [](ProbeEntity& e) { e.Decelerate(10); },
         .expected = {0, 5, 0}},
        {.name = "gravity while grounded does nothing",
         .airborne = false,
         .velocity = {1, 0, 0},
         .verb = [](ProbeEntity& e) { e.Gravity(38); },
         .expected = {1, 0, 0}},
        {.name = "gravity in the air pulls down",
         .airborne = true,
         .velocity = {1, 2, 0},
         .verb = [](ProbeEntity& e) { e.Gravity(38); },
         .expected = {1, 2 - 3.8f, 0}},
        {.name = "snap while grounded and still",
         .airborne = false,
         .velocity = {1, 0, 2},
         .verb = [](ProbeEntity& e) { e.SnapToGround(15); },
         .expected = {1, -15, 2}},
        {.name = "snap while rising does nothing",
         .airborne = false,
         .velocity = {0, 0.5f, 0},
         .verb = [](ProbeEntity& e) { e.SnapToGround(15); },
         .expected = {0, 0.5f, 0}},
        {.name = "snap in the air does nothing",
         .airborne = true,
         .velocity = {0, -3, 0},
         .verb = [](ProbeEntity& e) { e.SnapToGround(15); },
         .expected = {0, -3, 0}},
    };
    ProbeEntity& grounded = MakeEntity({0, 5, 0});
    grounded.controller()->setEnabled(false); // never probes, so it keeps its initial grounded flag
    ProbeEntity& airborne = MakeEntity({10, 20, 0});
    Frame(); // the second one's probe finds nothing below it
    ASSERT_FALSE(airborne.isGrounded());
    ASSERT_TRUE(grounded.isGrounded());
    TimeControl::SetDeltaTime(0.1f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeEntity& e = c.airborne ? airborne : grounded;
        e.velocity = c.velocity;
        c.verb(e);
        EXPECT_NEAR(e.velocity.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(e.velocity.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(e.velocity.z, c.expected.z, 1e-5f);
    }
}

TEST_F(EntityTest, FaceDirectionAtOnceOrAtARateThatNeverOvershoots) {
    ProbeEntity& e = MakeEntity({0, 5, 0});
    engine::Transform& t = e.transform();
    e.FaceDirection(Vector3{1, 0, 0});
    EXPECT_NEAR(Vector3::Dot(t.forward(), {1, 0, 0}), 1.0f, 1e-6f);
    e.FaceDirection(Vector3::zero()); // ignored
    EXPECT_NEAR(Vector3::Dot(t.forward(), {1, 0, 0}), 1.0f, 1e-6f);

    // A half turn at 360 degrees per second takes about half a second of frames, and each frame gets closer.
    TimeControl::SetDeltaTime(k_dt);
    Quaternion target = Quaternion::LookRotation({-1, 0, 0});
    float previous = Quaternion::Angle(t.rotation(), target);
    int frames = 0;
    while (Quaternion::Angle(t.rotation(), target) > 0.0f && frames < 100) {
        e.FaceDirection(Vector3{-1, 0, 0}, 360.0f);
        float now = Quaternion::Angle(t.rotation(), target);
        ASSERT_LT(now, previous);
        previous = now;
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 1);
    EXPECT_LT(Quaternion::Angle(t.rotation(), target), 1e-3f); // landed on it, not past it
    Quaternion reached = t.rotation();
    e.FaceDirection(Vector3{0, 0, 0}, 360.0f);
    EXPECT_EQ(t.rotation(), reached);
}

TEST_F(EntityTest, ResizeKeepsTheCapsuleBottom) {
    struct Case {
        const char* name;
        float from, to;
        float centerShift;
    };
    const Case cases[] = {
        {.name = "same height", .from = 2, .to = 2, .centerShift = 0},
        {.name = "crouch from 2 to 1", .from = 2, .to = 1, .centerShift = -0.5f},
        {.name = "stand from 1 to 2", .from = 1, .to = 2, .centerShift = 0.5f},
    };
    ProbeEntity& e = MakeEntity({0, 5, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e.controller()->height = c.from;
        e.controller()->center = {0, 0.25f, 0};
        float bottom = e.center().y - e.height() * 0.5f;
        e.ResizeCollider(c.to);
        EXPECT_EQ(e.height(), c.to);
        EXPECT_FLOAT_EQ(e.center().y, 0.25f + c.centerShift);
        EXPECT_FLOAT_EQ(e.center().y - e.height() * 0.5f, bottom);
    }
}

TEST_F(EntityTest, GrowingUnderALowCeilingWaitsForRoom) {
    Floor();
    Box("Low Ceiling", {0, 1.5f, 0}, {4, 0.4f, 4}); // underside at y = 1.3, from x = -2 to 2
    ProbeEntity& e = MakeEntity({0, 1.005f, 0});
    e.ResizeCollider(1); // shrinking always fits: the bottom stays, the top comes down to 1.005
    ASSERT_EQ(e.height(), 1.0f);
    const float bottom = e.center().y - e.height() * 0.5f;

    // Under the ceiling the full height does not fit: the capsule stays low and says so, frame after frame.
    e.ResizeCollider(2);
    EXPECT_EQ(e.height(), 1.0f);
    EXPECT_EQ(e.wantedHeight(), 2.0f);
    EXPECT_TRUE(e.isForcedLow());
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(e.height(), 1.0f);
    EXPECT_TRUE(e.isForcedLow());

    // Asking for the low height again is simply staying low, no longer forced.
    e.ResizeCollider(1);
    EXPECT_EQ(e.height(), 1.0f);
    EXPECT_FALSE(e.isForcedLow());
    e.ResizeCollider(2);
    EXPECT_TRUE(e.isForcedLow());

    // Moved out from under it, the entity grows back in the first frame with room, its bottom in place.
    state().step = [](ProbeEntity& p) { p.velocity = {3, -1, 0}; };
    int frames = 0;
    while (e.height() < 2.0f && frames < 120) {
        Frame();
        ++frames;
        float x = e.transform().position().x;
        if (e.height() < 2.0f) {
            ASSERT_LT(x, 2.0f + e.radius() + 0.06f) << "frame " << frames; // grown as soon as it is out
        }
    }
    EXPECT_EQ(e.height(), 2.0f);
    EXPECT_FALSE(e.isForcedLow());
    EXPECT_GE(e.transform().position().x, 2.0f + e.radius() - 1e-3f);
    EXPECT_NEAR(e.center().y - e.height() * 0.5f, bottom, 1e-6f);
}

// ---- casts and the step height ----

TEST_F(EntityTest, CapsuleCastFindsWhatIsInTheWay) {
    Box("Wall", {0, 1, 2}, {4, 4, 0.5f});
    ProbeEntity& e = MakeEntity({0, 1.5f, 0});
    RaycastHit hit;
    EXPECT_TRUE(e.CapsuleCast({0, 0, 1}, 2.0f, hit));
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 1.75f, 1e-2f);
    EXPECT_FALSE(e.CapsuleCast({0, 0, 1}, 1.0f)); // the wall's face is 1.25 beyond the capsule's side
    EXPECT_FALSE(e.CapsuleCast({0, 0, -1}, 2.0f));
    Box("Ignored", {0, 1, -2}, {4, 4, 0.5f}, {}, 2);
    EXPECT_FALSE(e.CapsuleCast({0, 0, -1}, 2.0f)); // the default mask skips layer 2
    EXPECT_TRUE(e.CapsuleCast({0, 0, -1}, 2.0f, engine::Physics::AllLayers));
}

TEST_F(EntityTest, StepPositionSplitsGroundFromLedges) {
    ProbeEntity& e = MakeEntity({0, 5, 0});
    e.controller()->stepOffset = 0.3f;
    float step = 5.0f - 1.0f + 0.3f;
    EXPECT_FLOAT_EQ(e.stepPosition().y, step);
    struct Case {
        const char* name;
        float y;
        bool under;
    };
    const Case cases[] = {{.name = "just below", .y = step - 0.001f, .under = true},
                          {.name = "exactly at", .y = step, .under = false},
                          {.name = "above", .y = step + 0.1f, .under = false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(e.IsPointUnderStep({7, c.y, -3}), c.under); // only y counts
    }
}

// ---- the ground probe ----

TEST_F(EntityTest, FirstFrameInMidAirLeavesTheGroundOnce) {
    ProbeEntity& e = MakeEntity({0, 10, 0});
    Frame();
    EXPECT_FALSE(e.isGrounded());
    EXPECT_EQ(e.groundExits, 1);
    EXPECT_EQ(e.lastGroundTime(), engine::Time::time());
    float left = e.lastGroundTime();
    Frame();
    EXPECT_EQ(e.groundExits, 1);
    EXPECT_EQ(e.lastGroundTime(), left);
}

TEST_F(EntityTest, LeavingTheGroundDropsOnlyDownwardSpeed) {
    struct Case {
        const char* name;
        float vy, after;
    };
    const Case cases[] = {{.name = "snapped down", .vy = -15, .after = 0},
                          {.name = "jumping up", .vy = 12, .after = 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeEntity& e = MakeEntity({0, 50, 0}); // grounded by birth, nothing below
        e.velocity = {0, c.vy, 0};
        Frame();
        EXPECT_FALSE(e.isGrounded());
        EXPECT_EQ(e.velocity.y, c.after);
        engine::Destroy(e.gameObject());
        Frame();
    }
}

TEST_F(EntityTest, ARisingEntityNeverLands) {
    Floor();
    ProbeEntity& e = MakeEntity({0, 10, 0});
    Frame();
    ASSERT_FALSE(e.isGrounded());
    // Bring it down to just above the floor, still rising slowly: the probe reaches the floor.
    e.transform().setPosition({0, 1.03f, 0});
    state().step = [](ProbeEntity& en) { en.velocity = {0, 0.3f, 0}; };
    Frame();
    EXPECT_FALSE(e.isGrounded());
    EXPECT_EQ(e.groundEnters, 0);
    state().step = [](ProbeEntity& en) { en.velocity = {0, 0, 0}; };
    Frame();
    EXPECT_TRUE(e.isGrounded());
    EXPECT_EQ(e.groundEnters, 1);
    Frame();
    EXPECT_EQ(e.groundEnters, 1);
}

TEST_F(EntityTest, AContactAtOrAboveTheStepIsAHighLedge) {
    // A block whose top edge (x = 0, y = 1) the capsule's bottom sphere hangs on, 0.48 past the edge: the
    // contact sits 0.36 above the capsule's bottom, over the 0.3 step offset. The block is tagged
    // "Platform", and yet nothing parents the entity to it: ledges carry no one.
    engine::GameObject& block = Box("Block", {-2, 0.5f, 0}, {4, 1, 4});
    block.tag = Tags::Platform;
    float sphereY = 1.0f + std::sqrt(0.25f - 0.48f * 0.48f) + 0.02f;
    ProbeEntity& e = MakeEntity({0.48f, sphereY + 0.5f, 0});
    Frame();
    ASSERT_TRUE(e.isGrounded());
    ASSERT_EQ(e.ledgeHits.size(), 1u);
    EXPECT_NEAR(e.ledgeHits[0].point.x, 0.0f, 1e-2f);
    EXPECT_NEAR(e.ledgeHits[0].point.y, 1.0f, 1e-2f);
    EXPECT_TRUE(e.slopeHits.empty());
    EXPECT_EQ(e.transform().parent(), nullptr);
}

TEST_F(EntityTest, SlopeLimitIsReachedAtExactlyItsAngle) {
    // A 35-degree ramp. The limit is set to the angle the entity itself measures under it, then a degree
    // steeper: the hook runs in the first case only.
    const float degrees = 35.0f;
    engine::GameObject& ramp = Box("Ramp", {0, 0, 0}, {10, 1, 10}, {0, 0, degrees});
    Vector3 n = ramp.transform().up();
    Vector3 bottomSphere = n * (0.5f + 0.5f + 0.02f);
    Vector3 position = bottomSphere + Vector3{0, 0.5f, 0};
    RaycastHit ray;
    ASSERT_TRUE(engine::Physics::Raycast(position, {0, -1, 0}, ray, 2.0f));
    float measured = Vector3::Angle(ray.normal, Vector3::up());
    ASSERT_NEAR(measured, degrees, 0.01f);

    struct Case {
        const char* name;
        float limit;
        bool slides;
    };
    const Case cases[] = {{.name = "limit equal to the slope", .limit = measured, .slides = true},
                          {.name = "limit a degree steeper", .limit = measured + 1, .slides = false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeEntity& e = MakeEntity(position);
        e.controller()->slopeLimit = c.limit;
        Frame();
        ASSERT_TRUE(e.isGrounded());
        EXPECT_TRUE(e.ledgeHits.empty());
        EXPECT_EQ(!e.slopeHits.empty(), c.slides);
        if (!e.slopeHits.empty()) {
            EXPECT_NEAR(Vector3::Dot(e.slopeHits[0].normal, n), 1.0f, 1e-4f);
        }
        engine::Destroy(e.gameObject());
        Frame();
    }
}

TEST_F(EntityTest, GroundTaggedPlatformCarriesTheEntity) {
    engine::GameObject& platform = Box("Platform", {0, -0.5f, 0}, {4, 1, 4});
    platform.tag = Tags::Platform;
    Box("Plain Ground", {4, -0.5f, 0}, {4, 1, 4});
    ProbeEntity& e = MakeEntity(k_standing);
    state().step = [](ProbeEntity& en) { en.SnapToGround(15); };
    Frame();
    ASSERT_TRUE(e.isGrounded());
    EXPECT_EQ(e.transform().parent(), &platform.transform());

    // Moving the platform moves its rider; the world pose stayed put when it was parented.
    float riding = e.transform().position().y;
    platform.transform().setPosition({0, -0.2f, 0});
    EXPECT_NEAR(e.transform().position().y, riding + 0.3f, 1e-5f);
    Frame();
    EXPECT_EQ(e.transform().parent(), &platform.transform());

    // Onto untagged ground: detached at that frame's probe.
    e.transform().setPosition({4, 1.005f, 0});
    Frame();
    ASSERT_TRUE(e.isGrounded());
    EXPECT_EQ(e.transform().parent(), nullptr);

    // Back on the platform, then a jump: detached in the frame the probe first misses.
    e.transform().setPosition({0, 1.305f, 0});
    Frame();
    ASSERT_EQ(e.transform().parent(), &platform.transform());
    state().step = [](ProbeEntity& en) { en.velocity = {0, 12, 0}; };
    Frame();
    EXPECT_FALSE(e.isGrounded());
    EXPECT_EQ(e.transform().parent(), nullptr);
    EXPECT_EQ(e.groundExits, 1);
}

// ---- the ceiling probe ----

TEST_F(EntityTest, ACeilingStopsOnlyARise) {
    struct Case {
        const char* name;
        float vy, after;
    };
    const Case cases[] = {{.name = "rising into it", .vy = 5, .after = 0},
                          {.name = "falling away from it", .vy = -3, .after = -3}};
    Floor();
    Box("Ceiling", {0, 2.55f, 0}, {4, 1, 4}); // its underside 0.04 above a standing capsule's top
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeEntity& e = MakeEntity(k_standing);
        state().step = [&](ProbeEntity& en) { en.velocity = {0, c.vy, 0}; };
        Frame();
        EXPECT_EQ(e.velocity.y, c.after);
        EXPECT_EQ(e.ceilingHits.size(), 1u);
        engine::Destroy(e.gameObject());
        Frame();
    }
}

} // namespace
} // namespace ORVANTE::Kestmoor
