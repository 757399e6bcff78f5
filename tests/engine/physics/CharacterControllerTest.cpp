// The character controller's move in the small worlds a character meets: flat ground, walls, steps, ramps,
// thin floors at falling speed, and what it reports of what it touched.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/physics/ControllerColliderHit.h"
#include "tests/engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

using test::ExpectNear;

// Keeps every contact report the controller's object receives, with the move it came in.
class HitLog : public Behaviour {
public:
    // The hit is stored by value, so it can be examined after the move that reported it.
    struct Entry {
        int move;
        ControllerColliderHit hit;
    };
    std::vector<Entry> entries;
    // Set by the test before each move; a report is stamped with whatever number stands here when
    // it arrives.
    int move = 0;
    // Entries stay in the order the reports came in, which the tests on contact order rely on.
    void OnControllerColliderHit(const ControllerColliderHit& hit) override {
        entries.push_back({move, hit});
    }
    // Matches the collider by identity, not by name, and adds each match as 0 or 1.
    int CountFor(int m, const Collider* c) const {
        int n = 0;
        for (const Entry& e : entries)
            n += e.move == m && e.hit.collider.get() == c;
        return n;
    }
};

class CharacterControllerTest : public test::PhysicsFixture {
protected:
    // Walks with a log attached, one numbered move per frame.
    void WalkLogged(CharacterController& cc, HitLog& log, Vector3 velocity, float dt, int frames) {
        // Walk is asked for one frame at a time so that the number changes between moves. A single
        // call for all frames would stamp every report with the same move.
        for (int i = 0; i < frames; ++i) {
            log.move = i;
            Walk(cc, velocity, dt, 1);
        }
    }
};

constexpr float k_dt = 1.0f / 60.0f;
// A walk pressed onto the ground, as a grounded character's snap keeps it.
constexpr float k_press = -4.0f;

// One row: build makes the world, a character is put at feet with stepOffset, walks at velocity
// for seconds in frames of dt, and check looks at it after the last move. The check gets only the
// controller, so the expected numbers must agree with the boxes made in build.
struct ScenarioCase {
    const char* name;
    std::function<void(test::PhysicsFixture&)> build;
    Vector3 feet;     // where the capsule's bottom starts
    Vector3 velocity; // walked for 'seconds'
    float seconds;
    float stepOffset;
    float dt;
    std::function<void(const CharacterController&)> check;
};

TEST_F(CharacterControllerTest, MovesThroughSmallWorlds) {
    const ScenarioCase cases[] = {
        {.name = "flat ground keeps its height",
         .build = [](auto& w) { w.Floor(); },
         .feet = {0, 0, 0},
         .velocity = {3, k_press, 0},
         .seconds = 1.0f,
         .stepOffset = 0.3f,
         .dt = k_dt,
         .check =
             [](const CharacterController& cc) {
                 // A resting capsule does not touch the floor: its bottom stays one contact offset
                 // above the surface at height 0.
                 EXPECT_NEAR(Feet(cc), cc.contactOffset(), 1e-4f);
                 EXPECT_NEAR(cc.worldCenter().x, 3.0f, 1e-3f);
                 EXPECT_TRUE(cc.isGrounded());
                 // The reported velocity is what the move achieved: the downward press of 4 was
                 // stopped by the floor and does not show up.
                 ExpectNear(cc.velocity(), {3, 0, 0}, 1e-2f);
             }},
        {.name = "a box of 0.25 is stepped onto",
         .build =
             [](auto& w) {
                 w.Floor();
                 // The centre at 0.125 and height of 0.25 put the top at 0.25, under the step
                 // offset of 0.3. The near face is at 5 - 3 = 2 in x.
                 w.Box("Step", {5, 0.125f, 0}, {6, 0.25f, 4});
             },
         .feet = {0, 0, 0},
         .velocity = {3, k_press, 0},
         .seconds = 1.5f,
         .stepOffset = 0.3f,
         .dt = k_dt,
         .check =
             [](const CharacterController& cc) {
                 EXPECT_NEAR(Feet(cc), 0.25f + cc.contactOffset(), 2e-3f);
                 // Unhindered, 1.5 seconds at 3 per second end at x = 4.5. Passing 3.5 shows the
                 // capsule is well over the edge at x = 2 and not balanced on it.
                 EXPECT_GT(cc.worldCenter().x, 3.5f);
             }},
        {.name = "a box of 0.5 blocks",
         .build =
             [](auto& w) {
                 w.Floor();
                 // The top is at 0.5, above the step offset, and the near face is again at x = 2.
                 w.Box("Step", {5, 0.25f, 0}, {6, 0.5f, 4});
             },
         .feet = {0, 0, 0},
         .velocity = {3, k_press, 0},
         .seconds = 1.5f,
         .stepOffset = 0.3f,
         .dt = k_dt,
         .check =
             [](const CharacterController& cc) {
                 EXPECT_NEAR(Feet(cc), cc.contactOffset(), 1e-3f);
                 // The face at 2 less the capsule's radius of 0.5 leaves 1.5 for the centre, with
                 // 0.02 of slack.
                 EXPECT_LT(cc.worldCenter().x, 2.0f - 0.5f + 0.02f);
                 EXPECT_TRUE(HasFlag(cc.collisionFlags(), CollisionFlags::Sides));
             }},
        {.name = "a box of 0.4 blocks: its rounded edge is not a ramp",
         .build =
             [](auto& w) {
                 w.Floor();
                 // At 0.4 the edge is lower than the centre of the capsule's bottom sphere, 0.5
                 // up, so the round part meets the edge at a slant. The normal there rises by
                 // about 0.1 / 0.5 = 0.2, like a slope of some 78 degrees, and must not be climbed
                 // as one.
                 w.Box("Step", {5, 0.2f, 0}, {6, 0.4f, 4});
             },
         .feet = {0, 0, 0},
         .velocity = {3, k_press, 0},
         .seconds = 1.5f,
         .stepOffset = 0.3f,
         .dt = k_dt,
         .check =
             [](const CharacterController& cc) {
                 EXPECT_NEAR(Feet(cc), cc.contactOffset(), 1e-3f);
                 EXPECT_LT(cc.worldCenter().x, 2.0f);
             }},
        {.name = "with no step offset a box of 0.25 blocks",
         .build =
             [](auto& w) {
                 w.Floor();
                 // The same box that is stepped onto above; the step offset of 0 alone makes the
                 // difference.
                 w.Box("Step", {5, 0.125f, 0}, {6, 0.25f, 4});
             },
         .feet = {0, 0, 0},
         .velocity = {3, k_press, 0},
         .seconds = 1.5f,
         .stepOffset = 0.0f,
         .dt = k_dt,
         .check = [](const CharacterController& cc) { EXPECT_LT(cc.worldCenter().x, 2.0f); }},
        {.name = "a 30-degree ramp is climbed",
         .build =
             [](auto& w) {
                 w.Floor();
                 // The ramp's foot is at z = 2. Rising 1 unit at 30 degrees takes about 1.73 units
                 // along z, so the height check below needs the walk to get to roughly z = 3.7.
                 w.Ramp(30, 2);
             },
         .feet = {0, 0, 0},
         .velocity = {0, k_press, 3},
         .seconds = 2.0f,
         .stepOffset = 0.3f,
         .dt = k_dt,
         .check =
             [](const CharacterController& cc) {
                 // Standing on the ramp: the feet are on its surface above where the capsule touches it.
                 EXPECT_GT(Feet(cc), 1.0f);
                 EXPECT_TRUE(cc.isGrounded());
             }},
        {.name = "a 60-degree ramp is not climbed",
         .build =
             [](auto& w) {
                 w.Floor();
                 w.Ramp(60, 2);
             },
         .feet = {0, 0, 0},
         .velocity = {0, k_press, 3},
         .seconds = 2.0f,
         .stepOffset = 0.3f,
         .dt = k_dt,
         .check =
             [](const CharacterController& cc) {
                 EXPECT_LT(Feet(cc), 0.05f);
                 // The ramp starts at z = 2, so the centre has to stay short of it while the feet
                 // stay at floor level.
                 EXPECT_LT(cc.worldCenter().z, 2.0f);
             }},
        {.name = "a fall at 60 per second onto a thin floor stops on it",
         .build =
             [](auto& w) {
                 // The floor reaches from -0.1 to 0. At 60 per second and 30 frames per second one
                 // move is 2 units, twenty times the floor's thickness, so a move that looked only
                 // at where it ends could pass straight through.
                 w.Box("Thin", {0, -0.05f, 0}, {4, 0.1f, 4});
             },
         .feet = {0, 20, 0},
         .velocity = {0, -60, 0},
         .seconds = 1.0f,
         .stepOffset = 0.3f,
         .dt = 1.0f / 30,
         .check =
             [](const CharacterController& cc) {
                 EXPECT_NEAR(Feet(cc), cc.contactOffset(), 1e-3f);
                 EXPECT_TRUE(cc.isGrounded());
             }},
        {.name = "rising into a ceiling stops below it",
         .build =
             [](auto& w) {
                 w.Floor();
                 // The underside is at 3.5 - 0.5 = 3. Rising at 5 for a second would carry the
                 // feet far above that, so the last move is still pushing against the ceiling and
                 // reports Above.
                 w.Box("Ceiling", {0, 3.5f, 0}, {4, 1, 4});
             },
         .feet = {0, 0, 0},
         .velocity = {0, 5, 0},
         .seconds = 1.0f,
         .stepOffset = 0.3f,
         .dt = k_dt,
         .check =
             [](const CharacterController& cc) {
                 // Feet plus height is the capsule's top, which stops one contact offset below the
                 // underside.
                 EXPECT_NEAR(Feet(cc) + cc.worldHeight(), 3.0f - cc.contactOffset(), 1e-3f);
                 EXPECT_TRUE(HasFlag(cc.collisionFlags(), CollisionFlags::Above));
             }},
    };
    for (const ScenarioCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is built by hand here, outside a test of its own. GoogleTest leaves TestBody
        // pure virtual, so an empty one is needed to make an object of it.
        struct Local : test::PhysicsFixture { // each row in a world of its own
            void TestBody() override {}
        } w;
        c.build(w);
        CharacterController& cc = w.Character(c.feet);
        cc.stepOffset = c.stepOffset;
        // Adding 0.5 rounds to the nearest frame: 1.5 seconds at a sixtieth may come out a hair
        // under 90, and plain truncation would then give 89.
        int frames = int(c.seconds / c.dt + 0.5f);
        Walk(cc, c.velocity, c.dt, frames);
        c.check(cc);
    }
}

// A character standing still repeats the same move every frame (pressed onto the ground) and takes the last
// one's outcome again while nothing near it changes: each change near it must still move it, and each move
// must still report what it touches.
TEST_F(CharacterControllerTest, AStandingCharacterFollowsEveryChangeUnderIt) {
    BoxCollider& ground = Box("Ground", {0, -0.5f, 0}, {4, 1, 4});
    Box("Far", {40, -0.5f, 0}, {4, 1, 4});
    CharacterController& cc = Character({0, 0, 0});
    HitLog& log = cc.gameObject().AddComponent<HitLog>();
    CharacterController& other = Character({20, 0, 0});
    // One frame of pressing is 4 / 60, about 0.067 down. The small ground changes below are chosen
    // against this reach.
    const Vector3 pressed{0, k_press * k_dt, 0};
    // Settles the character first, so the first row already repeats an earlier move.
    for (int i = 0; i < 10; ++i) {
        cc.Move(pressed);
        host.Frame(k_dt);
    }
    struct Step {
        const char* name;
        std::function<void()> change;
        float feet; // where the capsule's bottom ends, within the resting gap
        bool grounded;
        const char* hit; // the collider the move reports, or null
    };
    const Step steps[] = {
        {.name = "standing", .change = [] {}, .feet = 0.0f, .grounded = true, .hit = "Ground"},
        {.name = "standing again", .change = [] {}, .feet = 0.0f, .grounded = true, .hit = "Ground"},
        {.name = "another character walks far away",
         .change =
             [&] {
                 // The move is 20 units away from the standing character, so that one's outcome
                 // must stay as it was.
                 other.Move({0.3f, 0, 0});
             },
         .feet = 0.0f,
         .grounded = true,
         .hit = "Ground"},
        {.name = "the ground sinks a little",
         .change =
             [&] {
                 // The top goes from 0 to -0.05. The press reaches 0.067, so a single move must
                 // follow the ground down and stay grounded.
                 ground.transform().setPosition({0, -0.55f, 0});
             },
         .feet = -0.05f,
         .grounded = true,
         .hit = "Ground"},
        {.name = "the ground rises under it",
         .change =
             [&] {
                 // The top jumps from -0.05 to 0.05, into the space the capsule occupies, so this
                 // move starts in an overlap and has to end on top.
                 ground.transform().setPosition({0, -0.45f, 0});
             },
         .feet = 0.05f,
         .grounded = true,
         .hit = "Ground"},
        {.name = "a slab slides in under its feet",
         .change =
             [&] {
                 // The slab's top is at 0.1, 0.05 above the ground, so it must be what carries the
                 // character and what is reported first.
                 Box("Slab", {0, 0.0f, 0}, {1, 0.2f, 1});
             },
         .feet = 0.1f,
         .grounded = true,
         .hit = "Slab"},
        {.name = "standing on the slab", .change = [] {}, .feet = 0.1f, .grounded = true, .hit = "Slab"},
        {.name = "standing on it again", .change = [] {}, .feet = 0.1f, .grounded = true, .hit = "Slab"},
        {.name = "the ground and slab are taken away",
         .change =
             [&] {
                 ground.setEnabled(false);
                 // The slab was made inside another row's lambda and no reference to it was kept,
                 // so it is found by name. With both gone the character drops by the full press,
                 // from 0.1 to about 0.033.
                 for (std::size_t i = 0; i < world().objectCount(); ++i)
                     if (world().objectAt(i).name == "Slab")
                         world().objectAt(i).GetComponent<BoxCollider>()->setEnabled(false);
             },
         .feet = 0.1f + k_press * k_dt,
         .grounded = false,
         .hit = nullptr},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        // The change is followed at once by the move, with no frame in between, so Move itself has
        // to notice it. Clearing the log after the change leaves only this move's reports for the
        // checks.
        st.change();
        log.entries.clear();
        cc.Move(pressed);
        EXPECT_NEAR(Feet(cc), st.feet, 0.012f);
        EXPECT_EQ(cc.isGrounded(), st.grounded);
        if (st.hit) {
            ASSERT_FALSE(log.entries.empty());
            EXPECT_EQ(log.entries[0].hit.collider->gameObject().name, st.hit);
        } else {
            EXPECT_TRUE(log.entries.empty());
        }
        host.Frame(k_dt);
    }
}

TEST_F(CharacterControllerTest, SlidesAlongAWallAndReportsItOncePerMove) {
    Floor();
    BoxCollider& wall = Box("Wall", {2.5f, 1, 0}, {1, 4, 40}); // face at x = 2
    CharacterController& cc = Character({0, 0, 0});
    HitLog& log = cc.gameObject().AddComponent<HitLog>();
    // Half of the motion points into the wall and half along it, so x must stop while z goes on to
    // nearly 4.
    WalkLogged(cc, log, {4, k_press, 4}, k_dt, 60);
    EXPECT_NEAR(cc.worldCenter().x, 2.0f - 0.5f - cc.contactOffset(), 2e-3f);
    EXPECT_GT(cc.worldCenter().z, 3.5f);
    int movesTouching = 0;
    for (int m = 0; m < 60; ++m) {
        int n = log.CountFor(m, &wall);
        // Sliding may meet the wall more than once within a move, yet it is reported no more than
        // once.
        EXPECT_LE(n, 1) << "move " << m;
        movesTouching += n;
    }
    // The centre has 1.5 units to go at 4 per second, about 23 moves, which leaves some 37 of the
    // 60 in contact.
    EXPECT_GT(movesTouching, 30);
    for (const auto& e : log.entries) {
        // The floor is reported as well, and its normal would fail the checks for the wall.
        if (e.hit.collider.get() != &wall) continue;
        // The normal points out of the wall, back toward the character.
        ExpectNear(e.hit.normal, {-1, 0, 0}, 1e-4f);
        EXPECT_EQ(e.hit.controller.get(), &cc);
        EXPECT_EQ(e.hit.gameObject.get(), &wall.gameObject());
        // The wall has no rigid body, so this reference is empty.
        EXPECT_FALSE(e.hit.rigidbody);
        EXPECT_NEAR(e.hit.point.x, 2.0f, 1e-3f);
        EXPECT_NEAR(e.hit.moveDirection.magnitude(), 1.0f, 1e-4f);
    }
}

TEST_F(CharacterControllerTest, MovesThatDoNothing) {
    Floor();
    struct Case {
        const char* name;
        std::function<void(CharacterController&)> prepare;
        Vector3 motion;
    };
    // In the row with a minimum, the motion's length is about 0.0085, below 0.01 although its
    // components add up to 0.012: it is the length that counts.
    const Case cases[] = {
        {.name = "disabled controller",
         .prepare = [](CharacterController& cc) { cc.setEnabled(false); },
         .motion = {1, 0, 0}},
        {.name = "inactive object",
         .prepare = [](CharacterController& cc) { cc.gameObject().SetActive(false); },
         .motion = {1, 0, 0}},
        {.name = "shorter than the minimum move distance",
         .prepare = [](CharacterController& cc) { cc.minMoveDistance = 0.01f; },
         .motion = {0.006f, 0, 0.006f}},
        {.name = "zero motion with no minimum",
         .prepare = [](CharacterController& cc) { cc.minMoveDistance = 0.0f; },
         .motion = {0, 0, 0}},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Characters from earlier rows stay in the world, so each new one gets its own spot 5
        // units on.
        x += 5.0f;
        // The character starts half a unit above the floor, so there is no contact to correct and
        // any change of position would come from the motion.
        CharacterController& cc = Character({x, 0.5f, 0});
        c.prepare(cc);
        Vector3 before = cc.transform().position();
        // Move is called without a host frame here, so the delta time is set by hand.
        TimeControl::SetDeltaTime(k_dt);
        EXPECT_EQ(cc.Move(c.motion), CollisionFlags::None);
        EXPECT_EQ(cc.transform().position(), before);
    }
    // Just above the minimum the same controller does move.
    CharacterController& cc = Character({-5, 0.5f, 0});
    cc.minMoveDistance = 0.01f;
    cc.Move({0.011f, 0, 0});
    EXPECT_NEAR(cc.transform().position().x, -5 + 0.011f, 1e-5f);
}

TEST_F(CharacterControllerTest, ReportsARigidBodyItRunsInto) {
    Floor();
    GameObject& crate = world().CreateGameObject("Crate");
    crate.transform().setPosition({3, 0.5f, 0});
    BoxCollider& box = crate.AddComponent<BoxCollider>();
    Rigidbody& rb = crate.AddComponent<Rigidbody>();
    // Being kinematic, the crate goes where MovePosition sends it and is not pushed back by the
    // controller.
    rb.setIsKinematic(true);
    CharacterController& cc = Character({0, 0, 0});
    HitLog& log = cc.gameObject().AddComponent<HitLog>();
    // The crate slides toward the controller while it walks toward the crate.
    for (int i = 0; i < 60; ++i) {
        // The crate comes 0.02 closer each frame, and the host frame carries this out before the
        // controller moves. The gap of 2 units closes at 1.2 + 2 = 3.2 per second, so they meet
        // after about 38 of the 60 frames and the crate then keeps advancing on the character.
        rb.MovePosition({3.0f - i * 0.02f, 0.5f, 0});
        host.Frame(k_dt);
        log.move = i;
        TimeControl::SetDeltaTime(k_dt);
        cc.Move(Vector3{2, k_press, 0} * k_dt);
    }
    bool reported = false;
    for (const auto& e : log.entries) {
        if (e.hit.collider.get() != &box) continue;
        reported = true;
        EXPECT_EQ(e.hit.rigidbody.get(), &rb);
        EXPECT_EQ(e.hit.transform.get(), &crate.transform());
        ExpectNear(e.hit.normal, {-1, 0, 0}, 1e-3f);
    }
    // Without this the checks in the loop would pass on an empty log.
    EXPECT_TRUE(reported);
    // It never ended up inside the crate.
    EXPECT_LE(cc.worldCenter().x + 0.5f, crate.transform().position().x - 0.5f + 1e-3f);
}

TEST_F(CharacterControllerTest, ReportsEachTouchedColliderOnceInContactOrder) {
    Floor();
    // The near face is at 1.0 - 0.1 = 0.9, which leaves 0.4 between it and the capsule's side.
    BoxCollider& wall = Box("Wall", {1.0f, 1, 0}, {0.2f, 4, 6});
    CharacterController& cc = Character({0, 0.5f, 0});
    HitLog& log = cc.gameObject().AddComponent<HitLog>();
    TimeControl::SetDeltaTime(k_dt);
    // One long move: down onto the floor, across into the wall.
    log.move = 0;
    // The wall is met first: 0.4 of the 2 units across is a fifth of the way, when the capsule has
    // dropped only 0.2 of the 0.5 down to the floor. What is left of the motion then slides down
    // the wall, so the floor comes second and the flags hold both contacts of the one move.
    CollisionFlags flags = cc.Move({2, -1, 0});
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].hit.collider->gameObject().name, "Wall");
    EXPECT_EQ(log.entries[1].hit.collider->gameObject().name, "Floor");
    EXPECT_EQ(log.CountFor(0, &wall), 1);
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Sides));
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Below));
    EXPECT_TRUE(cc.isGrounded());
}

TEST_F(CharacterControllerTest, ItsOwnCapsuleCastStillSeesWhatItRestsOn) {
    // The probes of a character cast its own capsule from where it stands: the resting gap must leave them
    // something to find, with the thin skin a character framework gives its controllers too.
    struct Case {
        const char* name;
        float skinWidth;
    };
    const Case cases[] = {{.name = "default skin", .skinWidth = 0.08f},
                          {.name = "thin skin", .skinWidth = 0.005f}};
    Floor();
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows are 20 units apart, so one row's wall is out of reach of the next row's character.
        x += 20.0f;
        Box("Wall", {x + 2.5f, 1.5f, 0}, {1, 3, 4}); // face at x + 2
        CharacterController& cc = Character({x, 0, 0});
        cc.skinWidth = c.skinWidth;
        // A second at 4 per second is twice the distance to the wall's face, so the character ends
        // up pressed against both floor and wall.
        Walk(cc, {4, k_press, 0}, k_dt, 60);
        ASSERT_TRUE(cc.isGrounded());
        Vector3 mid = cc.worldCenter();
        // From the centre to the middle of each end sphere: half the height less the radius. For a
        // capsule 2 high with a radius of 0.5 that is 0.5 up and 0.5 down.
        Vector3 offset = Vector3::up() * (cc.worldHeight() * 0.5f - cc.worldRadius());
        RaycastHit hit;
        ASSERT_TRUE(Physics::CapsuleCast(mid + offset, mid - offset, cc.worldRadius(), Vector3::down(), hit,
                                         0.1f, Physics::DefaultRaycastLayers,
                                         QueryTriggerInteraction::Ignore));
        EXPECT_EQ(hit.collider->gameObject().name, "Floor");
        // The cast starts from the resting place, so the distance it travels is the gap itself,
        // and the gap must be the same for both skin widths relative to contactOffset.
        EXPECT_NEAR(hit.distance, cc.contactOffset(), 1e-4f);
        // The same capsule cast sideways must find the wall it was walked into, at the same gap.
        ASSERT_TRUE(Physics::CapsuleCast(mid + offset, mid - offset, cc.worldRadius(), Vector3::right(), hit,
                                         cc.worldRadius(), Physics::DefaultRaycastLayers,
                                         QueryTriggerInteraction::Ignore));
        EXPECT_EQ(hit.collider->gameObject().name, "Wall");
        EXPECT_NEAR(hit.distance, cc.contactOffset(), 1e-4f);
        // And the ground probe: a sphere from the middle reaching 0.1 past the capsule's bottom.
        ASSERT_TRUE(Physics::SphereCast(mid, cc.worldRadius(), Vector3::down(), hit,
                                        cc.worldHeight() * 0.5f - cc.worldRadius() + 0.1f));
        EXPECT_EQ(hit.collider->gameObject().name, "Floor");
        cc.gameObject().SetActive(false);
    }
}

TEST_F(CharacterControllerTest, ReportsTheTrueNormalOfALeaningWall) {
    Floor();
    BoxCollider& wall = Box("Leaning", {3, 2, 0}, {1, 8, 6}, {0, 0, -5}); // its -x face tips up by 5 degrees
    CharacterController& cc = Character({0, 0, 0});
    HitLog& log = cc.gameObject().AddComponent<HitLog>();
    WalkLogged(cc, log, {3, k_press, 0}, k_dt, 60);
    // The factor turns degrees into radians.
    const float a = 5.0f * 0.017453292f;
    int reports = 0;
    for (const auto& e : log.entries) {
        if (e.hit.collider.get() != &wall) continue;
        ++reports;
        // Leaning by 5 degrees turns the face's normal from (-1, 0, 0) to about (-0.996, 0.087,
        // 0). The report must give this and not a normal flattened to the horizontal.
        ExpectNear(e.hit.normal, {-std::cos(a), std::sin(a), 0}, 1e-4f);
    }
    // Makes sure the normal was checked over a good number of moves and not just at first touch.
    EXPECT_GT(reports, 10);
}

TEST_F(CharacterControllerTest, CarriedByAPlatformItsColliderGoesAlong) {
    Floor();
    BoxCollider& platform = Box("Platform", {0, 0.25f, 0}, {4, 0.5f, 4});
    CharacterController& cc = Character({0, 0.5f, 0});
    Walk(cc, {0, k_press, 0}, k_dt, 5);
    // The character is parented only after it has settled on the platform's top at 0.5, so the
    // height noted next already includes the resting gap.
    cc.transform().SetParent(&platform.transform());
    float feet = Feet(cc);
    for (int i = 1; i <= 30; ++i) {
        // Each frame puts the platform 0.05 further along x and 0.02 higher, by setting the
        // transform directly. As a child, the character is carried by the same amount.
        platform.transform().setPosition({0.05f * float(i), 0.25f + 0.02f * float(i), 0}); // moved by code
        RaycastHit hit;
        // The ray is cast before the character's own move: its collider must already be where the
        // parent took it. It runs 1 unit above the expected feet and should meet the capsule's
        // side one radius, 0.5, short of its centre.
        ASSERT_TRUE(Physics::Raycast({-5, feet + 0.02f * float(i) + 1.0f, 0}, {1, 0, 0}, hit));
        ASSERT_EQ(hit.collider.get(), &cc);
        EXPECT_NEAR(hit.point.x, 0.05f * float(i) - 0.5f, 1e-3f);
        // Pressing down afterwards must neither sink the character into the risen platform nor
        // lose contact with it.
        Walk(cc, {0, k_press, 0}, k_dt, 1);
        EXPECT_NEAR(Feet(cc), feet + 0.02f * float(i), 1e-3f) << "frame " << i;
        EXPECT_TRUE(cc.isGrounded());
    }
}

TEST_F(CharacterControllerTest, SettingsChangedBetweenMovesApply) {
    Floor();
    BoxCollider& ceiling = Box("Ceiling", {0, 2.5f, 0}, {10, 1, 10});
    (void)ceiling;
    CharacterController& cc = Character({0, 0, 0}, 1.8f, 0.4f);
    Walk(cc, {0, k_press, 0}, k_dt, 5);
    // Shrunk as a crouch does it: the capsule's bottom stays where it was.
    cc.height = 1.0f;
    // The old bottom was 0 - 0.9 from the object's position, the new one is -0.4 - 0.5, also -0.9.
    // Changing the height alone would have lifted the feet off the ground.
    cc.center = {0, -0.4f, 0};
    Walk(cc, {0, k_press, 0}, k_dt, 2);
    EXPECT_NEAR(Feet(cc), cc.contactOffset(), 1e-3f);
    RaycastHit hit;
    // Another query sees the smaller capsule: a ray at head height of the old one passes over it.
    EXPECT_FALSE(Physics::Raycast({-3, 1.5f, 0}, {1, 0, 0}, hit, 6.0f));
    // The capsule now reaches from the floor to about 1, so a ray at 0.5 still hits it. Together
    // with the miss at 1.5 this shows the collider shrank and did not vanish.
    EXPECT_TRUE(Physics::Raycast({-3, 0.5f, 0}, {1, 0, 0}, hit, 6.0f));
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// The slope limit, swept: ramps up to the limit are walked up, steeper ones stop the walk at their foot.
TEST(CharacterControllerSlopes, ClimbsExactlyTheRampsWithinTheSlopeLimit) {
    struct Case {
        float degrees;
        float slopeLimit;
        bool climbs;
    };
    // 44 and 47 degrees bracket the limit of 45 closely. The last two rows change the limit, so
    // that 30 degrees fails and 50 passes, which a fixed limit of 45 would get wrong.
    const Case cases[] = {{.degrees = 5, .slopeLimit = 45, .climbs = true},
                          {.degrees = 20, .slopeLimit = 45, .climbs = true},
                          {.degrees = 40, .slopeLimit = 45, .climbs = true},
                          {.degrees = 44, .slopeLimit = 45, .climbs = true},
                          {.degrees = 47, .slopeLimit = 45, .climbs = false},
                          {.degrees = 55, .slopeLimit = 45, .climbs = false},
                          {.degrees = 70, .slopeLimit = 45, .climbs = false},
                          {.degrees = 85, .slopeLimit = 45, .climbs = false},
                          {.degrees = 30, .slopeLimit = 25, .climbs = false},
                          {.degrees = 50, .slopeLimit = 60, .climbs = true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees, limit " << c.slopeLimit);
        struct Local : test::PhysicsFixture {
            void TestBody() override {}
        } w;
        w.Floor();
        w.Ramp(c.degrees, 2);
        CharacterController& cc = w.Character({0, 0, 0});
        cc.slopeLimit = c.slopeLimit;
        // 90 frames at 3 per second are 4.5 units, well beyond the ramp's foot at z = 2 if nothing
        // stops the walk.
        test::PhysicsFixture::Walk(cc, {0, -4, 3}, 1.0f / 60, 90);
        if (c.climbs) {
            // Resting on the ramp's surface (a sphere on a slope sits r(1/cos - 1) above its touch point).
            float a = c.degrees * 0.017453292f;
            float z = cc.worldCenter().z;
            // Surface height below the centre, plus the sphere's lift on a slope, plus the contact
            // offset measured straight up instead of along the normal. For 20 degrees at z = 3 the
            // first two are 0.364 and 0.032, so the feet are at about 0.396 plus 1.064 contact
            // offsets.
            float expected = (z - 2.0f) * std::tan(a) + 0.5f * (1.0f / std::cos(a) - 1.0f) +
                             cc.contactOffset() / std::cos(a);
            // The formula holds only on the ramp, so the centre must first be clearly past its
            // foot.
            EXPECT_GT(z, 2.5f);
            EXPECT_NEAR(test::PhysicsFixture::Feet(cc), expected, 2e-3f);
        } else {
            // A ramp over the limit acts as a wall: the feet stay at floor level and the centre
            // short of the foot.
            EXPECT_LT(test::PhysicsFixture::Feet(cc), 0.05f);
            EXPECT_LT(cc.worldCenter().z, 2.0f);
        }
    }
}

} // namespace
} // namespace engine
