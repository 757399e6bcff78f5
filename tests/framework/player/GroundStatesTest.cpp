// The five ground states on a flat floor: each transition out of them in one step, the walk, brake and idle
// thresholds, crouching and crawling with the capsule's bottom kept, running, and walking off an edge.
#include <gtest/gtest.h>

#include <functional>
#include <typeindex>

#include "PlayerWorld.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

// The floor is laid before the body of a test runs, so a player made by Standing() has ground
// under it from its first frame. Tests then force a state through the player's state machine, set
// speed and input, and step frames.
class GroundStatesTest : public PlayerWorld {
protected:
    void SetUp() override { Floor(); }
    // One frame has already run when this returns, and it reads whatever input is still held, so
    // input left over from an earlier player would act here.
    Player& Standing() {
        Player& p = MakePlayer(Vector3{0, k_standingY, 0});
        Frame();
        return p;
    }
    // Height of the capsule's lowest point. A standing capsule 2 high, centred on a position at 1,
    // gives 1 + 0 - 1 = 0. Crouched to a height of 1 at the same position, the centre has to drop
    // by 0.5 to keep it: 1 - 0.5 - 0.5 = 0.
    static float Bottom(const Player& p) {
        return p.transform().position().y + p.center().y - p.height() * 0.5f;
    }
};

// One step from a given state, speed and input.
TEST_F(GroundStatesTest, OneStepTransitions) {
    using Enter = std::function<void(Player&)>;
    // The states are forced rather than reached through input, so a row can pair a state with a
    // speed that normal play would take many frames to build up.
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
        // A type_index because type_info itself cannot be copied into a table row.
        std::type_index to;
        float speedAfter;      // lateral velocity x after the step
        float heightAfter = 2; // the capsule's, with its bottom where it was
    };
    const float dt = k_dt;
    // The stick is weighed against the motion as speed times direction: 5 gives -5, below -0.8,
    // and brakes with the speed untouched; 0.5 gives -0.5 and turns, ending at 0.5 - 13/60 =
    // 0.283. A slowdown stops at zero instead of reversing: letting go at 0.2 would lose 16/60 =
    // 0.267, so it ends at 0 and idles. The trigger wins over both results, brake and idle.
    const Case cases[] = {
        {"idle at rest stays", idle, 0, 0, 0, typeid(IdlePlayerState), 0},
        {"idle with the tiniest speed walks", idle, 0.0001f, 0, 0, typeid(WalkPlayerState), 0.0001f},
        {"idle with the stick walks", idle, 0, 1, 0, typeid(WalkPlayerState), 0},
        {"idle with the trigger crouches", idle, 0, 0, 1, typeid(CrouchPlayerState), 0, 1},
        {"walking fast against the stick brakes", walk, 5, -1, 0, typeid(BrakePlayerState), 5},
        {"walking slowly against the stick turns", walk, 0.5f, -1, 0, typeid(WalkPlayerState),
         0.5f - 13 * dt},
        {"exactly -0.8 along the stick still turns", walk, 0.8f, -1, 0, typeid(WalkPlayerState),
         0.8f - 13 * dt},
        {"walking along the stick speeds up", walk, 3, 1, 0, typeid(WalkPlayerState), 3 + 13 * dt},
        {"letting go slows with friction", walk, 0.5f, 0, 0, typeid(WalkPlayerState), 0.5f - 16 * dt},
        {"letting go stops exactly, then idles", walk, 0.2f, 0, 0, typeid(IdlePlayerState), 0},
        {"the trigger crouches whatever the stick", walk, 5, -1, 1, typeid(CrouchPlayerState), 5, 1},
        {"the trigger turns a stop into a crouch", walk, 0.2f, 0, 1, typeid(CrouchPlayerState), 0, 1},
        {"braking ignores the stick", brake, 2, 1, 0, typeid(BrakePlayerState), 2 - 28 * dt},
        {"braking to an exact stop idles", brake, 0.4f, 0, 0, typeid(IdlePlayerState), 0},
        {"crouched and still sliding", crouch, 1, 1, 1, typeid(CrouchPlayerState), 1 - 10 * dt, 1},
        {"crouched at rest with the stick crawls", crouch, 0, 1, 1, typeid(CrawlingPlayerState), 0, 1},
        {"crouched at rest without the stick", crouch, 0, 0, 1, typeid(CrouchPlayerState), 0, 1},
        {"crouched, trigger released, stands", crouch, 0, 1, 0, typeid(IdlePlayerState), 0},
        {"crawling speeds up at the crawling rate", crawl, 0, 1, 1, typeid(CrawlingPlayerState), 8 * dt, 1},
        {"crawling without the stick slows", crawl, 1, 0, 1, typeid(CrawlingPlayerState), 1 - 32 * dt, 1},
        {"crawling, trigger released, stands", crawl, 1, 1, 0, typeid(IdlePlayerState), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = Standing();
        // Measured before the state is entered, since entering a crouch or crawl may already
        // resize the capsule.
        float bottom = Bottom(p);
        c.enter(p);
        // Set after the state change, so the step starts from exactly this speed whatever entering
        // the state did.
        p.velocity = {c.speedX, 0, 0};
        Stick(c.stickH, 0);
        Trigger(c.trigger);
        Frame();
        EXPECT_EQ(StateOf(p), c.to);
        EXPECT_EQ(p.height(), c.heightAfter);
        EXPECT_NEAR(Bottom(p), bottom, 1e-4f);
        EXPECT_NEAR(p.velocity.x, c.speedAfter, 1e-5f);
        EXPECT_EQ(p.velocity.z, 0.0f);
        // Released before the next case, whose Standing() steps a frame of its own and would
        // otherwise move under this input.
        Stick(0, 0);
        Trigger(0);
        engine::Destroy(p.gameObject());
        Frame();
    }
}

TEST_F(GroundStatesTest, WalkingLetsGoIntoAnExactStopOnlyThen) {
    Player& p = Standing();
    p.states()->Change<WalkPlayerState>();
    p.velocity = {0.5f, 0, 0};
    Frame(); // 0.5 - 16/60 = 0.233: still walking
    EXPECT_TRUE(In<WalkPlayerState>(p));
    EXPECT_GT(p.lateralVelocity().sqrMagnitude(), 0.0f);
    Frame(); // reaches exactly zero in this step
    EXPECT_TRUE(In<IdlePlayerState>(p));
    // Exact equality matters: idle walks again at a speed as small as 0.0001, so a leftover would
    // make the two states alternate.
    EXPECT_EQ(p.lateralVelocity(), Vector3::zero());
}

TEST_F(GroundStatesTest, RunningRaisesTheTopSpeed) {
    Player& p = Standing();
    Stick(0, 1);
    Frames(60);
    EXPECT_TRUE(In<WalkPlayerState>(p));
    // Sixty frames at 13 per second squared can add nearly 13, so equality here shows that the
    // speed is capped, not merely still rising.
    EXPECT_FLOAT_EQ(p.velocity.z, tuning->topSpeed);
    HoldX(true);
    Frames(30);
    EXPECT_FLOAT_EQ(p.velocity.z, tuning->runningTopSpeed);
    // Facing the way it goes.
    EXPECT_NEAR(Vector3::Dot(p.transform().forward(), {0, 0, 1}), 1.0f, 1e-5f);
}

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
    // Read after the frame that entered the crouch, so the first comparison covers one full step
    // of sliding.
    float previous = p.velocity.z;
    while (In<CrouchPlayerState>(p) && frames < 120) {
        Frame();
        ++frames;
        // The frame that changes to crawling is left out, because the sliding formula is only
        // claimed for frames that end crouched.
        if (In<CrouchPlayerState>(p)) {
            EXPECT_NEAR(p.velocity.z, std::max(0.0f, previous - tuning->crouchFriction * k_dt), 1e-4f);
            previous = p.velocity.z;
        }
    }
    EXPECT_TRUE(In<CrawlingPlayerState>(p));
    // Steps needed to lose the whole speed, plus the frame that entered the crouch. With a
    // friction of 10, a speed of 7.5 would take 7.5 / (10/60) = 45 steps, so 46 frames. The
    // tolerance covers a last step that is only partly used.
    EXPECT_NEAR(frames, tuning->runningTopSpeed / (tuning->crouchFriction * k_dt) + 1, 1.5f);
    EXPECT_EQ(p.height(), tuning->crouchHeight);
    EXPECT_NEAR(Bottom(p), bottom, 1e-4f);

    // X and the stick are both still held from the start of the test.
    Frames(120);
    EXPECT_FLOAT_EQ(p.velocity.z, tuning->crawlingTopSpeed); // running does not apply to crawling
    EXPECT_NEAR(Bottom(p), bottom, 1e-4f);

    // Letting go of the trigger stands the player up at once, even while it moves with the stick
    // pushed.
    Trigger(0);
    Frame();
    EXPECT_TRUE(In<IdlePlayerState>(p));
    EXPECT_EQ(p.height(), p.originalHeight());
    EXPECT_NEAR(Bottom(p), bottom, 1e-4f);
}

// The change to falling comes early in the step and does not cut it short: the old state's
// remaining work still runs, and a later change in that same step replaces the fall.
TEST_F(GroundStatesTest, LeavingTheGroundFallsInThePrologueAndFinishesTheStep) {
    struct Case {
        const char* name;
        std::function<void(Player&)> enter;
        float speedX, stickH;
        std::type_index after;
        float speedAfter;
    };
    const Case cases[] = {
        // The walk's acceleration still runs after the change to falling.
        {"walking", [](Player& p) { p.states()->Change<WalkPlayerState>(); }, 3, 1, typeid(FallPlayerState),
         3 + 13 * k_dt},
        // The brake's deceleration reaches zero in the same step and changes on to idle.
        {"braking to a stop", [](Player& p) { p.states()->Change<BrakePlayerState>(); }, 0.2f, 0,
         typeid(IdlePlayerState), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Far above the fixture's floor, so the ground is out of reach for both frames.
        Player& p = MakePlayer(Vector3{0, 80, 0});
        Frame(); // nothing under it: it has left the ground
        ASSERT_FALSE(p.isGrounded());
        c.enter(p);
        // Also clears the vertical speed left by the first frame, so the check on y below sees one
        // step of gravity alone.
        p.velocity = {c.speedX, 0, 0};
        Stick(c.stickH, 0);
        Frame();
        // Braking from 0.2 would lose 28/60 = 0.467, so it reaches zero and the change to idle
        // comes last, although the player is in mid-air.
        EXPECT_EQ(StateOf(p), c.after);
        EXPECT_NEAR(p.velocity.x, c.speedAfter, 1e-5f);
        EXPECT_NEAR(p.velocity.y, -tuning->gravity * k_dt, 1e-5f);
        Stick(0, 0);
        engine::Destroy(p.gameObject());
        Frame();
    }
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
