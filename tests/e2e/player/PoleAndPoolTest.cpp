// The test level's pole with each of the player's tuning sets: the shipped one climbs it, the second one
// (climbing switched off) drags down it like a wall.
#include <gtest/gtest.h>

#include <typeindex>

#include "TestLevel.h"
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
        {"the shipped tuning climbs", 0, typeid(PoleClimbingPlayerState)},
        {"the tuning without climbing drags down the pole", 1, typeid(WallDragPlayerState)},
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

} // namespace
} // namespace ORVANTE::Kestmoor::testing
