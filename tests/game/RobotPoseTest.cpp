// The police robot's model in its poses: its patrol, its chase and its catch.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "game/GameRigs.h"
#include "game/RobotPose.h"
#include "tests/support/PoseFigure.h"

namespace {

using engine::Host;
using engine::testing::PoseFigure;
using engine::testing::RunFor;

// Each check builds a fresh host and a figure driven by the shipped controller, sets or reads its
// State number, and judges the pose by its name and by the swing of one arm. Nothing carries over
// between states, because each measurement has its own host.
constexpr float k_dt = 1.0f / 60.0f;

// The controller asset names the robot rig, which the game registers at start-up.
class RobotPoseTest : public ::testing::Test {
protected:
    RobotPoseTest() { RegisterGameRigs(); }
};

TEST_F(RobotPoseTest, TheShippedControllerStartsInStateZero) {
    Host host;
    PoseFigure<RobotPose> f(host, "animation/Robot.json");
    ASSERT_TRUE(f.animator->HasParameter("State"));
    EXPECT_EQ(f.animator->GetInteger("State"), 0);
}

TEST_F(RobotPoseTest, TheCatchDiffersFromTheRun) {
    // The half second run first keeps the change of state out of the figures. The next 90 frames,
    // 1.5 seconds, are sampled, and the huge starting bounds make the first sample replace both.
    auto armsOverTime = [](int state, float& minSwing, float& maxSwing) {
        Host host;
        PoseFigure<RobotPose> f(host, "animation/Robot.json");
        f.animator->SetInteger("State", state);
        RunFor(host, 0.5f);
        minSwing = 1e9f;
        maxSwing = -1e9f;
        for (int i = 0; i < 90; ++i) {
            host.Frame(k_dt);
            minSwing = std::min(minSwing, f.Swing("ArmR"));
            maxSwing = std::max(maxSwing, f.Swing("ArmR"));
        }
        return std::string(f.pose->poseName());
    };
    float runMin, runMax, catchMin, catchMax;
    EXPECT_EQ(armsOverTime(2, runMin, runMax), "run");
    EXPECT_EQ(armsOverTime(3, catchMin, catchMax), "catch");
    EXPECT_GT(runMax - runMin, 60.0f) << "running pumps the arms";
    EXPECT_LT(catchMax - catchMin, 2.0f) << "the catch holds still";
    EXPECT_GT(catchMin, 80.0f) << "with both arms thrown forward";
    // The patrol's check is relative to the run's range, so the run must be measured first.
    float patrolMin, patrolMax;
    EXPECT_EQ(armsOverTime(0, patrolMin, patrolMax), "patrol");
    EXPECT_LT(patrolMax - patrolMin, runMax - runMin) << "a patrol swings less than a chase";
}

} // namespace
