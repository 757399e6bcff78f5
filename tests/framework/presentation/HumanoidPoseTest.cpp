// The player's model in its poses: what the player looks like for the parameters its animator feed sets.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "framework/presentation/HumanoidPose.h"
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

// The controller asset names the humanoid rig, which the presentation registers at start-up.
class HumanoidPoseTest : public ::testing::Test {
protected:
    HumanoidPoseTest() { RegisterPresentationRigs(); }
};

// Indices of the player's state list, in its authored order.
enum StateIndex { Idle, Walk, Brake, Crouch, Crawl, Fall, WallDrag, Hurt, Die, Climb, Swim };

TEST_F(HumanoidPoseTest, EachStateShowsItsPose) {
    struct Case {
        int state;
        const char* pose;
    };
    // The last case, -1, is no place in the state list and has to fall back to idle.
    const Case cases[] = {{.state = Idle, .pose = "idle"},         {.state = Walk, .pose = "walk"},
                          {.state = Brake, .pose = "brake"},       {.state = Crouch, .pose = "crouch"},
                          {.state = Crawl, .pose = "crawl"},       {.state = Fall, .pose = "fall"},
                          {.state = WallDrag, .pose = "wallDrag"}, {.state = Hurt, .pose = "hurt"},
                          {.state = Die, .pose = "die"},           {.state = Climb, .pose = "climb"},
                          {.state = Swim, .pose = "swim"},         {.state = -1, .pose = "idle"}};
    Host host;
    PoseFigure<HumanoidPose> f(host, "animation/Player.json");
    // One figure goes through the whole table, so each pose is entered from the one before it, and
    // its name must change within a single frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "state " << c.state << ": " << c.pose);
        f.animator->SetInteger("State", c.state);
        // The same speed goes with each state. Idle is still expected at speed 3, so the state
        // picks the pose here and not the speed.
        f.animator->SetFloat("Lateral Speed", 3.0f);
        host.Frame(k_dt);
        EXPECT_EQ(f.pose->poseName(), c.pose);
    }
}

TEST_F(HumanoidPoseTest, WalkingSwingsTheLegsInOppositePhaseAndTheArmsAgainstThem) {
    Host host;
    PoseFigure<HumanoidPose> f(host, "animation/Player.json");
    f.animator->SetInteger("State", Walk);
    f.animator->SetFloat("Lateral Speed", 4.0f);
    f.animator->SetFloat("Lateral Animation Speed", 1.0f);
    // Half a second passes before measuring, so the blend into the walk does not distort the
    // swing.
    RunFor(host, 0.5f);
    // Both extremes start at 0, the straight leg, so the limits of 15 and -15 are met only by a
    // real swing to each side.
    float maxL = 0, minL = 0, opposite = 0, samples = 0;
    for (int i = 0; i < 120; ++i) {
        host.Frame(k_dt);
        float l = f.Swing("LegL"), r = f.Swing("LegR"), arm = f.Swing("ArmL");
        maxL = std::max(maxL, l);
        minL = std::min(minL, l);
        // Around straight the signs flip and say little, so frames within 5 of it are left out.
        if (std::fabs(l) > 5.0f) {
            samples += 1;
            // Counts a frame when the right leg and the left arm both have the opposite sign to
            // the left leg: with l = 20, r = -20 and arm = -15 it adds 1, with arm = 15 it adds 0.
            opposite += (l > 0) != (r > 0) && (arm > 0) != (l > 0) ? 1 : 0;
        }
    }
    EXPECT_GT(maxL, 15.0f) << "the left leg swings forward";
    EXPECT_LT(minL, -15.0f) << "and back";
    // Without enough samples the next check could pass as 0 equal to 0.
    ASSERT_GT(samples, 40);
    EXPECT_EQ(opposite, samples)
        << "whenever the left leg is out, the right leg and the left arm go the other way";
}

TEST_F(HumanoidPoseTest, TheStridePaceFollowsTheAnimationSpeed) {
    // Count how often the left leg passes forward through straight in two seconds.
    auto crossings = [](float pace) {
        // Each pace gets its own host and figure, so the second count does not start from the
        // first one's phase.
        Host host;
        PoseFigure<HumanoidPose> f(host, "animation/Player.json");
        f.animator->SetInteger("State", Walk);
        f.animator->SetFloat("Lateral Speed", 4.0f);
        f.animator->SetFloat("Lateral Animation Speed", pace);
        RunFor(host, 0.5f);
        int n = 0;
        float last = f.Swing("LegL");
        for (int i = 0; i < 120; ++i) {
            host.Frame(k_dt);
            float now = f.Swing("LegL");
            // Adds 1 only on the way forward: from -3 to 2 counts, from 2 to 6 or back from 1 to
            // -2 does not, which makes one per full stride.
            n += last < 0 && now >= 0;
            last = now;
        }
        return n;
    };
    int slow = crossings(0.5f), fast = crossings(1.5f);
    // The paces differ by a factor of three, but only twice the count is asked for, because a
    // stride cut off at either end of the window can shift a whole-number count.
    EXPECT_GE(fast, 2 * slow) << slow << " strides at half pace, " << fast << " at one and a half";
    // Keeps the check above from passing with no strides at all, as 0 >= 2 * 0 would.
    EXPECT_GT(slow, 0);
}

TEST_F(HumanoidPoseTest, CrouchingLowersTheTorsoAndCrawlingLowersItMore) {
    struct Case {
        const char* name;
        int state;
    };
    const Case cases[] = {{.name = "standing", .state = Idle},
                          {.name = "crouched", .state = Crouch},
                          {.name = "crawling", .state = Crawl}};
    float heights[3];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        // A new host for each case, so no height is still blending from the case before.
        Host host;
        PoseFigure<HumanoidPose> f(host, "animation/Player.json");
        f.animator->SetInteger("State", cases[i].state);
        RunFor(host, 1.0f);
        heights[i] = f.Part("Torso").position().y;
    }
    EXPECT_LT(heights[1], heights[0] - 0.25f);
    EXPECT_LT(heights[2], heights[1]);
}

TEST_F(HumanoidPoseTest, PosesBlendInsteadOfSnapping) {
    Host host;
    PoseFigure<HumanoidPose> f(host, "animation/Player.json");
    RunFor(host, 0.5f);
    float standing = f.Part("Torso").position().y;
    f.animator->SetInteger("State", Crouch);
    host.Frame(k_dt);
    float oneFrame = f.Part("Torso").position().y;
    RunFor(host, 1.0f);
    float crouched = f.Part("Torso").position().y;
    EXPECT_LT(oneFrame, standing);
    // The limit is the midpoint of the two heights: with 1.2 standing and 0.8 crouched, the torso
    // must still be above 1.0 after one frame.
    EXPECT_GT(oneFrame, crouched + 0.5f * (standing - crouched)) << "one frame goes only part of the way";
}

TEST_F(HumanoidPoseTest, LimbsTurnAboutTheirJoints) {
    Host host;
    PoseFigure<HumanoidPose> f(host, "animation/Player.json");
    Vector3 hipAtRest = f.Part("LegL").position() + Vector3{0, 0.4f, 0}; // top of a 0.8 leg centred at 0.4
    f.animator->SetInteger("State", Walk);
    f.animator->SetFloat("Lateral Speed", 3.0f);
    RunFor(host, 0.7f);
    // Whatever the swing, the leg's top stays at the hip (the walk's bob moves the whole body a little).
    Transform& leg = f.Part("LegL");
    // The leg's centre plus the turned half length gives its top in world space. A leg turned 30
    // degrees about its centre would move that top 0.4 * sin 30 = 0.2 sideways, far beyond the
    // 1e-4 allowed below.
    Vector3 top = leg.position() + leg.rotation() * Vector3{0, 0.4f, 0};
    // A straight leg would pass the hip checks however it was hinged, so the leg must be well out
    // at this moment.
    EXPECT_GT(std::fabs(f.Swing("LegL")), 5.0f);
    EXPECT_NEAR(top.x, hipAtRest.x, 1e-4f);
    EXPECT_NEAR(top.z, hipAtRest.z, 1e-4f);
    EXPECT_NEAR(top.y, hipAtRest.y, 0.08f);
}

TEST_F(HumanoidPoseTest, AJumpAndAFallLookDifferent) {
    auto armSpread = [](float vertical) {
        Host host;
        PoseFigure<HumanoidPose> f(host, "animation/Player.json");
        f.animator->SetInteger("State", Fall);
        f.animator->SetFloat("Vertical Speed", vertical);
        RunFor(host, 1.0f);
        // Turns a straight-down arm by the shoulder's rotation. In the angle below, a hanging arm
        // (0, -1) gives 0 degrees and one straight out to the side (1, 0) gives 90.
        Vector3 hand = f.Part("ArmR").localRotation() * Vector3{0, -1, 0};
        return std::atan2(hand.x, -hand.y) * Mathf::Rad2Deg; // out to the side, degrees
    };
    // The two speeds are equal and opposite, so only the direction of travel can make the
    // difference.
    EXPECT_GT(armSpread(-10.0f), armSpread(10.0f) + 30.0f) << "falling spreads the arms for balance";
}

} // namespace
} // namespace ORVANTE::Kestmoor
