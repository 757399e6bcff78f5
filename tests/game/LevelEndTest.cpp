// A level ends once: the first of a win at the goal, a drone's catch and the robot's catch decides it, and
// until the next load every later one does nothing (no second panel, no second ad, no number raised, no
// player frozen after a win).
#include <ostream>
#include <string>

#include "tests/game/PoliceWorld.h"

namespace game::testing {
namespace {

enum class End { Goal, Drone, Robot };

const char* Name(End e) {
    switch (e) {
    case End::Goal:
        return "the goal";
    case End::Drone:
        return "a drone";
    case End::Robot:
        return "the robot";
    }
    return "?";
}

class LevelEndTest : public PoliceWorld {
protected:
    // The robot at the origin (standing still once alarmed), a drone and the goal well away from its patrol,
    // and the player away from all three.
    void Level() {
        MakeRobot({0, 1, 0});
        enemy->runspeed = 0.0f;
        MakeDrone({10, 1, 14});
        MakeGoal({-12, 1, 14});
        MakePlayer(k_away);
        Frame();
    }
    // The body into the goal or the drone's volume and back; or the robot alarmed and the player put at
    // arm's length from it.
    void Meet(End e) {
        switch (e) {
        case End::Goal:
            BodyTo(goal->transform().position());
            break;
        case End::Drone:
            BodyTo(droneCatcher->transform().position());
            break;
        case End::Robot:
            BodyTo(cone->transform().position());
            Frame();
            player->transform().setPosition(robot->transform().position() + Vector3{1.0f, 0, 0});
            Frame();
            break;
        }
        player->transform().setPosition(k_away);
        BodyTo(k_away);
    }
    static constexpr Vector3 k_away{-10, 1, -10};
};

struct Ends {
    const char* name;
    End first;
    End then;
};

const Ends k_ends[] = {
    {.name = "WonThenADrone", .first = End::Goal, .then = End::Drone},
    {.name = "WonThenTheRobot", .first = End::Goal, .then = End::Robot},
    {.name = "CaughtByADroneThenTheGoal", .first = End::Drone, .then = End::Goal},
    {.name = "CaughtByADroneThenTheRobot", .first = End::Drone, .then = End::Robot},
    {.name = "CaughtByTheRobotThenTheGoal", .first = End::Robot, .then = End::Goal},
    {.name = "CaughtByTheRobotThenADrone", .first = End::Robot, .then = End::Drone},
};

// Printed as its name when a row fails.
void PrintTo(const Ends& row, std::ostream* out) {
    *out << row.name;
}

class TheFirstEnd : public LevelEndTest, public ::testing::WithParamInterface<Ends> {};

TEST_P(TheFirstEnd, DecidesAndTheLaterOneDoesNothing) {
    const Ends& c = GetParam();
    Level();
    Meet(c.first);
    Frames(int(k_catchFreezeSeconds / k_dt) + 2); // a catch's panel is up
    Meet(c.then);
    Frames(int(k_catchFreezeSeconds / k_dt) + 30);

    const bool won = c.first == End::Goal;
    EXPECT_EQ(winPanel->activeSelf(), won);
    EXPECT_EQ(Stored(), won ? 1 : 0);
    EXPECT_EQ(panel->activeSelf(), !won);
    EXPECT_EQ(screens->gameOvers, won ? 0 : 1);
    EXPECT_EQ(Interstitials(), 1);
    EXPECT_EQ(playerBehaviour->enabled(), won) << "frozen by " << Name(c.then) << " after the end";
    // Only the catcher that ended the level caught: the robot stands by a player it never caught, and a
    // drone that caught nobody flies on.
    EXPECT_EQ(enemy->hasCaught(), c.first == End::Robot);
    EXPECT_EQ(droneFollower->isPaused(), c.first == End::Drone);
}

INSTANTIATE_TEST_SUITE_P(LevelEnd, TheFirstEnd, ::testing::ValuesIn(k_ends),
                         [](const auto& row) { return std::string(row.param.name); });

// A catch ends the level at once, not with its panel half a second later: the goal entered while the caught
// player stands frozen wins nothing.
TEST_F(LevelEndTest, TheGoalDuringTheCatchsHalfSecondWinsNothing) {
    Level();
    Meet(End::Drone);
    ASSERT_FALSE(playerBehaviour->enabled());
    ASSERT_FALSE(panel->activeSelf());
    BodyTo(goal->transform().position());
    EXPECT_FALSE(winPanel->activeSelf());
    EXPECT_EQ(Stored(), 0);
    Frames(int(k_catchFreezeSeconds / k_dt) + 2);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(winPanel->activeSelf());
    EXPECT_EQ(Interstitials(), 1);
}

} // namespace
} // namespace game::testing
