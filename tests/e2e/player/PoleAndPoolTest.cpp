// The test level's pole with each of the player's tuning sets: the shipped one climbs it, the second one
// (climbing switched off) drags down it like a wall; and the pole taken away under its climber.
#include <gtest/gtest.h>

#include <typeindex>

#include "TestLevel.h"
#include "engine/scene/World.h"
#include "framework/level/Pole.h"
#include "framework/player/states/FallPlayerState.h"
#include "framework/player/states/PoleClimbingPlayerState.h"
#include "framework/player/states/WallDragPlayerState.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

class PoleAndPoolTest : public TestLevel {};

TEST_F(PoleAndPoolTest, TheLevelsPoleIsClimbedOrWithClimbingOffDraggedDown) {
    struct Case {
        const char* name;
        int tuningSet;
        std::type_index state;
    };
    const Case cases[] = {
        {.name = "the shipped tuning climbs", .tuningSet = 0, .state = typeid(PoleClimbingPlayerState)},
        {.name = "the tuning without climbing drags down the pole",
         .tuningSet = 1,
         .state = typeid(WallDragPlayerState)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAt("Start Pole");
        player->stats()->Change(c.tuningSet);
        ASSERT_EQ(stats().canPoleClimb, c.tuningSet == 0);
        Stick(0, 1); // toward the pole, 4 ahead
        Frames(20);
        Gamepad::PressButton("A");
        auto current = [&] { return std::type_index(typeid(*player->states()->current())); };
        for (int i = 0; i < 60 && current() != c.state; ++i)
            Frame();
        Gamepad::ReleaseButton("A");
        EXPECT_EQ(current(), c.state);
        Stick(0, -1); // down again, whichever way
        Frames(120);
        Stick(0, 0);
        EXPECT_TRUE(player->isGrounded());
        EXPECT_EQ(player->controller()->ignoredCollider(), nullptr);
        player->stats()->Change(0);
    }
}

// Destroyed while it is climbed, the pole lets its climber go: it falls to the quay and stands there.
TEST_F(PoleAndPoolTest, ThePoleDestroyedUnderItsClimberDropsIt) {
    StartAt("Start Pole");
    Stick(0, 1);
    Frames(20);
    Gamepad::PressButton("A");
    for (int i = 0; i < 60 && !player->states()->IsCurrentOfType<PoleClimbingPlayerState>(); ++i)
        Frame();
    Gamepad::ReleaseButton("A");
    ASSERT_TRUE(player->states()->IsCurrentOfType<PoleClimbingPlayerState>());
    Frames(60); // up the pole
    Stick(0, 0);
    float high = Bottom();
    ASSERT_GT(high, 1.0f);
    Pole* pole = host.world().FindObjectOfType<Pole>();
    ASSERT_NE(pole, nullptr);
    engine::Destroy(pole->gameObject());
    Frames(2);
    EXPECT_TRUE(Contains(events, "state:FallPlayerState") ||
                player->states()->IsCurrentOfType<FallPlayerState>());
    int landed = FramesUntil("OnGroundEnter", 120);
    ASSERT_GT(landed, 0) << "still hanging where the pole was";
    EXPECT_LT(Bottom(), 0.1f);
    Frame();
    EXPECT_TRUE(player->states()->IsCurrentOfType<IdlePlayerState>());
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
