// The test level's player is its humanoid figure, posed from the animator the player feeds: crouching while
// held low under the bar after standing up there, climbing on the pole, swimming in the pool, leaning into
// a turn on the ground.
#include <gtest/gtest.h>

#include <string>

#include "TestLevel.h"
#include "engine/math/Mathf.h"
#include "framework/player/states/CrawlingPlayerState.h"
#include "framework/player/states/PoleClimbingPlayerState.h"
#include "framework/player/states/SwimPlayerState.h"
#include "framework/presentation/HumanoidPose.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

class FigureTest : public TestLevel {
protected:
    engine::Transform& Figure() const { return *player->transform().GetChild(0); }
    std::string Pose() const {
        auto* pose = Figure().gameObject().GetComponent<HumanoidPose>();
        return pose ? std::string(pose->poseName()) : "no pose controller";
    }
};

TEST_F(FigureTest, TheFigureIsThePlayersFirstChildStandingOnItsFeet) {
    EXPECT_EQ(Figure().localPosition(), (Vector3{0, -1, 0}));
    EXPECT_EQ(Pose(), "idle");
}

TEST_F(FigureTest, HeldLowUnderTheBarTheFigureCrouches) {
    StartAt("Start Bar");
    Trigger(1);
    Stick(0, 1);
    engine::GameObject* bar = host.world().Find("Low Bar");
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < 600 && player->transform().position().z < bar->transform().position().z; ++i)
        Frame();
    ASSERT_TRUE(player->states()->IsCurrentOfType<CrawlingPlayerState>());
    EXPECT_EQ(Pose(), "crawl");
    Stick(0, 0);
    Trigger(0); // stands up under the bar: idle, but there is no room
    Frames(3);
    ASSERT_TRUE(player->isForcedLow());
    EXPECT_EQ(Pose(), "crouch");
}

TEST_F(FigureTest, OnThePoleTheFigureClimbsInThePoolItSwims) {
    StartAt("Start Pole");
    Stick(0, 1);
    Frames(20);
    Gamepad::PressButton("A");
    for (int i = 0; i < 60 && !player->states()->IsCurrentOfType<PoleClimbingPlayerState>(); ++i)
        Frame();
    Gamepad::ReleaseButton("A");
    Frames(3);
    ASSERT_TRUE(player->states()->IsCurrentOfType<PoleClimbingPlayerState>());
    EXPECT_EQ(Pose(), "climb");
    Stick(0, -1);
    Frames(120);
    Stick(0, 0);

    StartAt("Start Pool");
    Stick(1, 0);
    for (int i = 0; i < 200 && !player->states()->IsCurrentOfType<SwimPlayerState>(); ++i)
        Frame();
    Frames(3);
    ASSERT_TRUE(player->states()->IsCurrentOfType<SwimPlayerState>());
    EXPECT_EQ(Pose(), "swim");
}

TEST_F(FigureTest, TurningOnTheGroundTheFigureLeansIntoTheTurn) {
    StartAt("Start Run");
    Stick(1, 0); // running along +x
    Frames(40);
    Stick(0, 1); // then the stick to +z: the turn toward the left of the motion
    Frame();
    Frames(3);
    float roll = engine::Mathf::DeltaAngle(0, Figure().localEulerAngles().z);
    EXPECT_GT(roll, 1.0f);
    EXPECT_LE(roll, 15.0f);
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
