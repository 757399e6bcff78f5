// The four animator parameters the player's model is posed from: the state's place in the list, the speeds,
// and the movement cycle's pace relative to the walking top speed, never below 0.3.
#include <gtest/gtest.h>

#include "PresentationWorld.h"
#include "engine/animation/Animator.h"
#include "framework/presentation/PlayerAnimator.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

class PlayerAnimatorTest : public PresentationWorld {};

TEST_F(PlayerAnimatorTest, TheStateAndSpeedsReachTheAnimatorEachFrame) {
    struct Case {
        const char* name;
        Vector3 velocity;
        void (*change)(Player&);
        int state;
        float lateral, vertical, pace;
    };
    // The states are places in the order MakePlayer adds them: idle 0, walk 1, fall 5, pole
    // climbing 9, swim 10. The pace is the lateral speed over 6, so 3 gives 0.5 and 12 gives 2
    // with no upper cap. Falling at {3, -5, 4} has a lateral speed of sqrt(9 + 16) = 5, and
    // climbing has none, so it gets the floor of 0.3. Swimming at 2 gives 0.333, just above that
    // floor.
    const Case cases[] = {
        {.name = "standing still: the slowest pace",
         .velocity = {0, 0, 0},
         .change = nullptr,
         .state = 0,
         .lateral = 0,
         .vertical = 0,
         .pace = 0.3f},
        {.name = "walking at half the top speed",
         .velocity = {0, 0, 3},
         .change = [](Player& p) { p.states()->Change<WalkPlayerState>(); },
         .state = 1,
         .lateral = 3,
         .vertical = 0,
         .pace = 0.5f},
        {.name = "running at twice the top speed",
         .velocity = {12, 0, 0},
         .change = [](Player& p) { p.states()->Change<WalkPlayerState>(); },
         .state = 1,
         .lateral = 12,
         .vertical = 0,
         .pace = 2},
        {.name = "falling",
         .velocity = {3, -5, 4},
         .change = [](Player& p) { p.states()->Change<FallPlayerState>(); },
         .state = 5,
         .lateral = 5,
         .vertical = -5,
         .pace = 5.0f / 6},
        {.name = "climbing a pole",
         .velocity = {0, 3, 0},
         .change = [](Player& p) { p.states()->Change<PoleClimbingPlayerState>(); },
         .state = 9,
         .lateral = 0,
         .vertical = 3,
         .pace = 0.3f},
        {.name = "swimming",
         .velocity = {0, 0, 2},
         .change = [](Player& p) { p.states()->Change<SwimPlayerState>(); },
         .state = 10,
         .lateral = 2,
         .vertical = 0,
         .pace = 2.0f / 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PresentedPlayer& p = Presented({0, 1, 0});
        engine::Animator& animator = Model(p).gameObject().AddComponent<engine::Animator>();
        p.gameObject().AddComponent<PlayerAnimator>().animator = &animator;
        Frame(); // everything started
        Freeze(p);
        if (c.change) c.change(p);
        // Set after the state change, so this is the velocity in place when the frame starts,
        // whatever entering the state did to it.
        p.velocity = c.velocity;
        // One frame only: the values must reach the animator in the same frame, not one later.
        Frame();
        EXPECT_EQ(animator.GetInteger("State"), c.state);
        EXPECT_NEAR(animator.GetFloat("Lateral Speed"), c.lateral, 1e-5f);
        EXPECT_FLOAT_EQ(animator.GetFloat("Vertical Speed"), c.vertical);
        EXPECT_NEAR(animator.GetFloat("Lateral Animation Speed"), c.pace, 1e-5f);
        // Each case makes its own player, and a frame runs after the old one is destroyed so that
        // the two do not overlap.
        engine::Destroy(p.gameObject());
        Frame();
    }
}

TEST_F(PlayerAnimatorTest, HeldLowUnderABarThePlayerIsShownCrouchingUntilItCanStand) {
    Floor();
    PresentedPlayer& p = Presented({0, k_standingY, 0});
    engine::Animator& animator = Model(p).gameObject().AddComponent<engine::Animator>();
    p.gameObject().AddComponent<PlayerAnimator>().animator = &animator;
    Frame();
    Trigger(1); // crouch: the capsule is 1 high
    Frames(2);
    ASSERT_TRUE(In<CrouchPlayerState>(p));
    EXPECT_EQ(animator.GetInteger("State"), 3);
    // The underside is at 1.6 - 0.2 = 1.4, above the crouched capsule of 1 and below the standing
    // one of 2. The bar comes in only after the crouch, because it would cut into a standing
    // player.
    engine::GameObject& bar = Box("Bar", {0, 1.6f, 0}, {4, 0.4f, 4}); // 1.4 above the floor
    Trigger(0); // stands up into the bar: idle, but held low
    Frames(2);
    ASSERT_TRUE(In<IdlePlayerState>(p));
    ASSERT_TRUE(p.isForcedLow());
    // The machine is in idle, place 0, yet the animator gets 3, the crouch: the number shown is
    // not always the current state's place.
    EXPECT_EQ(animator.GetInteger("State"), 3);
    engine::Destroy(bar);
    Frames(3);
    EXPECT_FALSE(p.isForcedLow());
    // Nothing but the bar has changed since the last check, so its removal alone brings the idle
    // number back.
    EXPECT_EQ(animator.GetInteger("State"), 0);
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
