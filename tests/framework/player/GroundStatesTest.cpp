// The five ground states on a flat floor: each transition out of them in one step, the walk, brake and idle
// thresholds, crouching and crawling with the capsule's bottom kept, running, and walking off an edge.
#include <gtest/gtest.h>

#include <functional>
#include <typeindex>

#include "PlayerWorld.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

// Drives a player through simulated frames and compares the state it ends in, its velocity and the
// span of its capsule with values worked out by hand. A floor is laid before each test; a test
// then forces a state through the player's state manager or lets held input bring it about, and
// steps the world. Where a state is forced, the velocity is written after the change, so that
// nothing done on entering the state can alter the starting speed. Input stays as set until
// changed, so the table-driven loops release it and destroy the player after each case.
class GroundStatesTest : public PlayerWorld {
protected:
    void SetUp() override { Floor(); }
    Player& Standing() {
        Player& p = MakePlayer(Vector3{0, k_standingY, 0});
        Frame();
        return p;
    }
    // World height of the capsule's lowest point. Shrinking the height from 2 to 1 would lift it
    // by 0.5 unless the position or the centre drops by 0.5 too, so an unchanged value shows that
    // a resize kept the feet in place.
    static float Bottom(const Player& p) {
        return p.transform().position().y + p.center().y - p.height() * 0.5f;
    }
};

// One step from a given state, speed and input.
TEST_F(GroundStatesTest, OneStepTransitions) {
    using Enter = std::function<void(Player&)>;
    // Changing state directly skips the transitions that would lead there, so a case can start
    // from any pairing of state and speed, such as idling at 0.0001.
    const Enter idle = [](Player& p) { p.states()->Change<IdlePlayerState>(); };
    const Enter walk = [](Player& p) { p.states()->Change<WalkPlayerState>(); };
    const Enter brake = [](Player& p) { p.states()->Change<BrakePlayerState>(); };
    const Enter crouch = [](Player& p) { p.states()->Change<CrouchPlayerState>(); };
    const Enter crawl = [](Player& p) { p.states()->Change<CrawlingPlayerState>(); };
    struct Case {
        const char* name;
        Enter enter;
        float speedX; // lateral velocity along +x before the step
        float stickH, trigger;
        // A type_index can be stored in the table and compared with ==, which suits the typeid of
        // a state class.
        std::type_index to;
        float speedAfter;      // lateral velocity x after the step
        // Cases that leave this out expect the standing capsule; those ending in a crouch or crawl
        // set it to 1.
        float heightAfter = 2; // the capsule's, with its bottom where it was
    };
    const float dt = k_dt;
    // The rates are per second and a step is 1/60 s: letting go at 0.5 leaves 0.5 - 16/60 = 0.233,
    // while 0.2 would reach -0.067 and is held at 0. With the stick fully against the motion, a
    // speed of 5 brakes, but 0.5 and exactly 0.8 keep walking. A step that goes from idle to
    // walking does not accelerate yet, and one that goes from walking to braking keeps its 5. The
    // rates are literals, so changing the tuning means changing this table.
    const Case cases[] = {
        {.name = "idle at rest stays",
         .enter = idle,
         .speedX = 0,
         .stickH = 0,
         .trigger = 0,
         .to = typeid(IdlePlayerState),
         .speedAfter = 0},
        {.name = "idle with the tiniest speed walks",
         .enter = idle,
         .speedX = 0.0001f,
         .stickH = 0,
         .trigger = 0,
         .to = typeid(WalkPlayerState),
         .speedAfter = 0.0001f},
        {.name = "idle with the stick walks",
         .enter = idle,
         .speedX = 0,
         .stickH = 1,
         .trigger = 0,
         .to = typeid(WalkPlayerState),
         .speedAfter = 0},
        {.name = "idle with the trigger crouches",
         .enter = idle,
         .speedX = 0,
         .stickH = 0,
         .trigger = 1,
         .to = typeid(CrouchPlayerState),
         .speedAfter = 0,
         .heightAfter = 1},
        {.name = "walking fast against the stick brakes",
         .enter = walk,
         .speedX = 5,
         .stickH = -1,
         .trigger = 0,
         .to = typeid(BrakePlayerState),
         .speedAfter = 5},
        {.name = "walking slowly against the stick turns",
         .enter = walk,
         .speedX = 0.5f,
         .stickH = -1,
         .trigger = 0,
         .to = typeid(WalkPlayerState),
         .speedAfter = 0.5f - 13 * dt},
        {.name = "exactly -0.8 along the stick still turns",
         .enter = walk,
         .speedX = 0.8f,
         .stickH = -1,
         .trigger = 0,
         .to = typeid(WalkPlayerState),
         .speedAfter = 0.8f - 13 * dt},
        {.name = "walking along the stick speeds up",
         .enter = walk,
         .speedX = 3,
         .stickH = 1,
         .trigger = 0,
         .to = typeid(WalkPlayerState),
         .speedAfter = 3 + 13 * dt},
        {.name = "letting go slows with friction",
         .enter = walk,
         .speedX = 0.5f,
         .stickH = 0,
         .trigger = 0,
         .to = typeid(WalkPlayerState),
         .speedAfter = 0.5f - 16 * dt},
        {.name = "letting go stops exactly, then idles",
         .enter = walk,
         .speedX = 0.2f,
         .stickH = 0,
         .trigger = 0,
         .to = typeid(IdlePlayerState),
         .speedAfter = 0},
        {.name = "the trigger crouches whatever the stick",
         .enter = walk,
         .speedX = 5,
         .stickH = -1,
         .trigger = 1,
         .to = typeid(CrouchPlayerState),
         .speedAfter = 5,
         .heightAfter = 1},
        {.name = "the trigger turns a stop into a crouch",
         .enter = walk,
         .speedX = 0.2f,
         .stickH = 0,
         .trigger = 1,
         .to = typeid(CrouchPlayerState),
         .speedAfter = 0,
         .heightAfter = 1},
        {.name = "braking ignores the stick",
         .enter = brake,
         .speedX = 2,
         .stickH = 1,
         .trigger = 0,
         .to = typeid(BrakePlayerState),
         .speedAfter = 2 - 28 * dt},
        {.name = "braking to an exact stop idles",
         .enter = brake,
         .speedX = 0.4f,
         .stickH = 0,
         .trigger = 0,
         .to = typeid(IdlePlayerState),
         .speedAfter = 0},
        {.name = "crouched and still sliding",
         .enter = crouch,
         .speedX = 1,
         .stickH = 1,
         .trigger = 1,
         .to = typeid(CrouchPlayerState),
         .speedAfter = 1 - 10 * dt,
         .heightAfter = 1},
        {.name = "crouched at rest with the stick crawls",
         .enter = crouch,
         .speedX = 0,
         .stickH = 1,
         .trigger = 1,
         .to = typeid(CrawlingPlayerState),
         .speedAfter = 0,
         .heightAfter = 1},
        {.name = "crouched at rest without the stick",
         .enter = crouch,
         .speedX = 0,
         .stickH = 0,
         .trigger = 1,
         .to = typeid(CrouchPlayerState),
         .speedAfter = 0,
         .heightAfter = 1},
        {.name = "crouched, trigger released, stands",
         .enter = crouch,
         .speedX = 0,
         .stickH = 1,
         .trigger = 0,
         .to = typeid(IdlePlayerState),
         .speedAfter = 0},
        {.name = "crawling speeds up at the crawling rate",
         .enter = crawl,
         .speedX = 0,
         .stickH = 1,
         .trigger = 1,
         .to = typeid(CrawlingPlayerState),
         .speedAfter = 8 * dt,
         .heightAfter = 1},
        {.name = "crawling without the stick slows",
         .enter = crawl,
         .speedX = 1,
         .stickH = 0,
         .trigger = 1,
         .to = typeid(CrawlingPlayerState),
         .speedAfter = 1 - 32 * dt,
         .heightAfter = 1},
        {.name = "crawling, trigger released, stands",
         .enter = crawl,
         .speedX = 1,
         .stickH = 1,
         .trigger = 0,
         .to = typeid(IdlePlayerState),
         .speedAfter = 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = Standing();
        // Measured before the state change, because entering a crouch or crawl may already resize
        // the capsule.
        float bottom = Bottom(p);
        c.enter(p);
        p.velocity = {c.speedX, 0, 0};
        Stick(c.stickH, 0);
        Trigger(c.trigger);
        Frame();
        EXPECT_EQ(StateOf(p), c.to);
        EXPECT_EQ(p.height(), c.heightAfter);
        EXPECT_NEAR(Bottom(p), bottom, 1e-4f);
        EXPECT_NEAR(p.velocity.x, c.speedAfter, 1e-5f);
        // Motion and stick both lie along x, so a z speed would mean the step had bent the
        // velocity sideways.
        EXPECT_EQ(p.velocity.z, 0.0f);
        // The next player is made at the same spot and reads the same input, so both are cleared
        // and a frame is run first.
        Stick(0, 0);
        Trigger(0);
        engine::Destroy(p.gameObject());
        Frame();
    }
}

// The second step would take 0.233 to -0.033 and has to stop at zero. A leftover speed would
// matter, since idling with even 0.0001 changes back to walking.
TEST_F(GroundStatesTest, WalkingLetsGoIntoAnExactStopOnlyThen) {
    Player& p = Standing();
    p.states()->Change<WalkPlayerState>();
    p.velocity = {0.5f, 0, 0};
    Frame(); // 0.5 - 16/60 = 0.233: still walking
    EXPECT_TRUE(In<WalkPlayerState>(p));
    EXPECT_GT(p.lateralVelocity().sqrMagnitude(), 0.0f);
    Frame(); // reaches exactly zero in this step
    EXPECT_TRUE(In<IdlePlayerState>(p));
    EXPECT_EQ(p.lateralVelocity(), Vector3::zero());
}

TEST_F(GroundStatesTest, RunningRaisesTheTopSpeed) {
    Player& p = Standing();
    Stick(0, 1);
    // The first frame only changes idle to walking; the other 59 add 13/60 each, at most about
    // 12.8, so a larger topSpeed would need more frames here.
    Frames(60);
    EXPECT_TRUE(In<WalkPlayerState>(p));
    EXPECT_FLOAT_EQ(p.velocity.z, tuning->topSpeed);
    HoldX(true);
    Frames(30);
    EXPECT_FLOAT_EQ(p.velocity.z, tuning->runningTopSpeed);
    // Facing the way it goes.
    EXPECT_NEAR(Vector3::Dot(p.transform().forward(), {0, 0, 1}), 1.0f, 1e-5f);
}

// Stick and X stay held to the end, so the trigger alone decides when the player crouches and when
// it stands up again.
TEST_F(GroundStatesTest, CrouchingWhileRunningSlidesToAStopBeforeCrawling) {
    Player& p = Standing();
    Stick(0, 1);
    HoldX(true);
    Frames(60);
    ASSERT_FLOAT_EQ(p.velocity.z, tuning->runningTopSpeed);
    float bottom = Bottom(p);

    Trigger(1);
    Frame();
    EXPECT_TRUE(In<CrouchPlayerState>(p));
    EXPECT_EQ(p.height(), tuning->crouchHeight);
    EXPECT_NEAR(Bottom(p), bottom, 1e-4f);

    // The stick stays pushed all along; the crouch slides at crouchFriction and crawls only once stopped.
    int frames = 1;
    float previous = p.velocity.z;
    // The frame limit ends the loop if the player never leaves the crouch; the state check after
    // it then fails.
    while (In<CrouchPlayerState>(p) && frames < 120) {
        Frame();
        ++frames;
        // The frame that leaves the crouch is not compared, as the friction formula holds only
        // while still crouching.
        if (In<CrouchPlayerState>(p)) {
            EXPECT_NEAR(p.velocity.z, std::max(0.0f, previous - tuning->crouchFriction * k_dt), 1e-4f);
            previous = p.velocity.z;
        }
    }
    EXPECT_TRUE(In<CrawlingPlayerState>(p));
    // Speed divided by the loss per frame gives the sliding frames, plus one for the frame that
    // entered the crouch. At 5 with a friction of 10 that is 5 / (10/60) + 1 = 31. The tolerance
    // covers a last partial step and a separate frame for the change to crawling.
    EXPECT_NEAR(frames, tuning->runningTopSpeed / (tuning->crouchFriction * k_dt) + 1, 1.5f);
    EXPECT_EQ(p.height(), tuning->crouchHeight);
    EXPECT_NEAR(Bottom(p), bottom, 1e-4f);

    Frames(120);
    EXPECT_FLOAT_EQ(p.velocity.z, tuning->crawlingTopSpeed); // running does not apply to crawling
    EXPECT_NEAR(Bottom(p), bottom, 1e-4f);

    Trigger(0);
    // Just one frame, because the stick is still pushed and idle would change to walking in the
    // next.
    Frame();
    EXPECT_TRUE(In<IdlePlayerState>(p));
    EXPECT_EQ(p.height(), p.originalHeight());
    EXPECT_NEAR(Bottom(p), bottom, 1e-4f);
}

TEST_F(GroundStatesTest, LeavingTheGroundFallsInThePrologueAndFinishesTheStep) {
    struct Case {
        const char* name;
        std::function<void(Player&)> enter;
        float speedX, stickH;
        // The state left at the end of the step. Braking passes through falling but ends idle, as
        // 0.2 - 28/60 is held at zero.
        std::type_index after;
        float speedAfter;
    };
    const Case cases[] = {
        // The walk's acceleration still runs after the change to falling.
        {.name = "walking",
         .enter = [](Player& p) { p.states()->Change<WalkPlayerState>(); },
         .speedX = 3,
         .stickH = 1,
         .after = typeid(FallPlayerState),
         .speedAfter = 3 + 13 * k_dt},
        // The brake's deceleration reaches zero in the same step and changes on to idle.
        {.name = "braking to a stop",
         .enter = [](Player& p) { p.states()->Change<BrakePlayerState>(); },
         .speedX = 0.2f,
         .stickH = 0,
         .after = typeid(IdlePlayerState),
         .speedAfter = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // High enough that the floor from SetUp stays out of reach for the few frames a case
        // lasts.
        Player& p = MakePlayer(Vector3{0, 80, 0});
        Frame(); // nothing under it: it has left the ground
        ASSERT_FALSE(p.isGrounded());
        // The ground is already gone when the state is forced, so the next frame is the first in
        // which walking or braking finds itself in the air.
        c.enter(p);
        p.velocity = {c.speedX, 0, 0};
        Stick(c.stickH, 0);
        Frame();
        EXPECT_EQ(StateOf(p), c.after);
        EXPECT_NEAR(p.velocity.x, c.speedAfter, 1e-5f);
        // The vertical speed was reset to 0 above, so this is one step of gravity: changing state
        // in mid-step must neither skip the pull nor apply it twice.
        EXPECT_NEAR(p.velocity.y, -tuning->gravity * k_dt, 1e-5f);
        Stick(0, 0);
        engine::Destroy(p.gameObject());
        Frame();
    }
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
