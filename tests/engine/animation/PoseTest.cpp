// The pose controllers' shared frame: a controller finds its model's parts and Animator, and leaves a model
// without them alone. The poses of the game's own models are tested with their layers.
#include <cstdint>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/PoseController.h"
#include "engine/runtime/Host.h"
#include "tests/support/PoseFigure.h"

namespace engine {
namespace {

// A pose that raises the right arm straight forward whatever the parameters say.
class ReachPose : public PoseController {
protected:
    std::string_view Evaluate(const Animator&, float, Pose& target) override {
        target.Turn(Part::ArmR).x -= 90.0f;
        return "reach";
    }
};

TEST(PoseControllerTest, APartEasesIntoThePoseTurningAboutItsJoint) {
    Host host;
    testing::PoseFigure<ReachPose> f(host, nullptr);
    Transform& arm = f.Part("ArmR");
    Vector3 shoulder = arm.position() + Vector3{0, 0.3f, 0}; // top of a 0.6 arm
    host.Frame(testing::k_figureFrame);
    float oneFrame = f.Swing("ArmR");
    testing::RunFor(host, 1.0f);
    EXPECT_GT(oneFrame, 0.0f);
    EXPECT_LT(oneFrame, 45.0f) << "one frame goes only part of the way";
    EXPECT_NEAR(f.Swing("ArmR"), 90.0f, 0.5f) << "straight forward in the end";
    EXPECT_EQ(f.pose->poseName(), "reach");
    Vector3 top = arm.position() + arm.rotation() * Vector3{0, 0.3f, 0};
    EXPECT_NEAR(Vector3::Distance(top, shoulder), 0.0f, 1e-4f) << "the arm turns about the shoulder";
}

// A part is written only when its pose changes: one on its way into the pose is marked changed every frame,
// one that has settled or is never posed is left alone (whatever mirrors poses, physics or drawing, need not
// look at it again), and stays exactly where the pose put it.
TEST(PoseControllerTest, APartIsMarkedChangedOnlyWhileItsPoseChanges) {
    Host host;
    testing::PoseFigure<ReachPose> f(host, nullptr);
    Transform& arm = f.Part("ArmR");
    Transform& leg = f.Part("LegL");
    host.Frame(testing::k_figureFrame);
    const std::uint32_t armMoving = arm.worldVersion();
    const Vector3 legAtRest = leg.localPosition();
    host.Frame(testing::k_figureFrame);
    EXPECT_NE(arm.worldVersion(), armMoving) << "the arm is still on its way";

    testing::RunFor(host, 10.0f); // long past settling
    const std::uint32_t armSettled = arm.worldVersion(), legSettled = leg.worldVersion();
    const Vector3 armAt = arm.localPosition();
    const Quaternion armTurn = arm.localRotation();
    testing::RunFor(host, 1.0f);
    EXPECT_EQ(arm.worldVersion(), armSettled) << "a settled arm is not written again";
    EXPECT_EQ(leg.worldVersion(), legSettled) << "a part the pose leaves alone is not written";
    EXPECT_NEAR(f.Swing("ArmR"), 90.0f, 0.5f);
    EXPECT_EQ(arm.localPosition(), armAt);
    EXPECT_EQ(arm.localRotation(), armTurn);
    EXPECT_EQ(leg.localPosition(), legAtRest);
}

TEST(PoseControllerTest, AModelWithoutPartsOrAnimatorIsLeftAlone) {
    Host host;
    GameObject& bare = host.world().CreateGameObject("Bare");
    bare.AddComponent<Animator>();
    auto& pose = bare.AddComponent<ReachPose>();
    GameObject& orphan = host.world().CreateGameObject("Orphan");
    orphan.AddComponent<ReachPose>();
    GameObject& child = host.world().CreateGameObject("ArmR");
    child.transform().SetParent(&orphan.transform(), false);
    child.transform().setLocalPosition({0, 1, 0});
    testing::RunFor(host, 0.2f);
    EXPECT_FALSE(pose.rig().bound());
    EXPECT_EQ(child.transform().localPosition().y, 1.0f) << "no animator, no pose";
}

} // namespace
} // namespace engine
