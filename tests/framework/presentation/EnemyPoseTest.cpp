// An enemy's model in its poses: how its speeds and health show.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "framework/presentation/EnemyPose.h"
#include "framework/presentation/PresentationRigs.h"
#include "tests/support/PoseFigure.h"

namespace ORVANTE::Kestmoor {
namespace {

using engine::Host;
namespace Mathf = engine::Mathf;
using engine::Transform;
using engine::Vector3;
using engine::testing::PoseFigure;
using engine::testing::RunFor;

constexpr float k_dt = 1.0f / 60.0f;

// The controller asset names the enemy rig, which the presentation registers at start-up.
class EnemyPoseTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture before each test body, so the rigs are registered by the
    // time the body makes its figure.
    EnemyPoseTest() { RegisterPresentationRigs(); }
};

TEST_F(EnemyPoseTest, SpeedsAndHealthPickThePose) {
    Host host;
    PoseFigure<EnemyPose> f(host, "animation/Enemy.json");
    f.animator->SetInteger("Health", 3);
    host.Frame(k_dt);
    EXPECT_EQ(f.pose->poseName(), "idle");
    f.animator->SetFloat("Lateral Speed", 2.0f);
    host.Frame(k_dt);
    EXPECT_EQ(f.pose->poseName(), "walk");
    // Lateral Speed is still 2 here, so this also shows that the air pose wins over the walk.
    f.animator->SetFloat("Vertical Speed", -6.0f);
    host.Frame(k_dt);
    EXPECT_EQ(f.pose->poseName(), "air");
    f.animator->SetFloat("Vertical Speed", 0.0f);
    // Health falls from 3 to 2 between two frames, and that drop is what has to show as hurt.
    f.animator->SetInteger("Health", 2);
    host.Frame(k_dt);
    EXPECT_EQ(f.pose->poseName(), "hurt");
    // The wait is read from the pose, so it follows the pose's own setting; the extra 0.05 is
    // three frames. Lateral Speed was never reset, hence walk and not idle afterwards.
    RunFor(host, f.pose->flinchTime + 0.05f);
    EXPECT_EQ(f.pose->poseName(), "walk") << "the flinch passes";
    f.animator->SetInteger("Health", 0);
    RunFor(host, 1.0f);
    EXPECT_EQ(f.pose->poseName(), "die");
    EXPECT_LT(f.Part("Torso").position().y, 0.8f) << "down on the ground";
}

} // namespace
} // namespace ORVANTE::Kestmoor
