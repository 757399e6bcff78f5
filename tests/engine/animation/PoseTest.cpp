// The procedural poses of models built from parts: what the player, the robot and an enemy look like for
// the parameters their game code sets.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/EnemyPose.h"
#include "engine/animation/HumanoidPose.h"
#include "engine/animation/RobotPose.h"
#include "engine/data/Assets.h"
#include "engine/math/Mathf.h"
#include "engine/runtime/Host.h"

namespace engine {
namespace {

constexpr float k_dt = 1.0f / 60.0f;

// A figure of unit cubes scaled into parts, as the model prefabs build it: feet at y = 0, about 1.9 tall.
template <class PoseT> struct Figure {
    explicit Figure(Host& host, const char* controller) {
        GameObject& model = host.world().CreateGameObject("Model");
        model.SetActive(false);
        animator = &model.AddComponent<Animator>();
        std::string error;
        animator->controller = Assets::Load<AnimatorController>(controller, &error);
        EXPECT_TRUE(animator->controller) << error;
        pose = &model.AddComponent<PoseT>();
        struct PartLayout {
            const char* name;
            Vector3 at, size;
        };
        const PartLayout parts[] = {
            {"Torso", {0, 1.15f, 0}, {0.5f, 0.7f, 0.3f}},
            {"Head", {0, 1.7f, 0}, {0.35f, 0.35f, 0.35f}},
            {"ArmL", {-0.35f, 1.2f, 0}, {0.15f, 0.6f, 0.15f}},
            {"ArmR", {0.35f, 1.2f, 0}, {0.15f, 0.6f, 0.15f}},
            {"LegL", {-0.13f, 0.4f, 0}, {0.2f, 0.8f, 0.2f}},
            {"LegR", {0.13f, 0.4f, 0}, {0.2f, 0.8f, 0.2f}},
        };
        for (const PartLayout& p : parts) {
            GameObject& go = host.world().CreateGameObject(p.name);
            go.transform().SetParent(&model.transform(), false);
            go.transform().setLocalPosition(p.at);
            go.transform().setLocalScale(p.size);
        }
        model.SetActive(true);
        root = &model.transform();
    }
    Transform& Part(const char* name) const {
        for (int i = 0; i < root->childCount(); ++i)
            if (root->GetChild(i)->gameObject().name == name) return *root->GetChild(i);
        ADD_FAILURE() << "no part " << name;
        return *root;
    }
    // How far a limb swings forward (+) or back (-), degrees: the angle of its hanging axis from straight
    // down, seen from the side.
    float Swing(const char* limb) const {
        Vector3 down = Part(limb).localRotation() * Vector3{0, -1, 0};
        return std::atan2(down.z, -down.y) * Mathf::Rad2Deg;
    }

    Transform* root = nullptr;
    Animator* animator = nullptr;
    PoseT* pose = nullptr;
};

void RunFor(Host& host, float seconds) {
    for (int i = 0; i < int(seconds / k_dt + 0.5f); ++i)
        host.Frame(k_dt);
}

// Indices of the player's state list, in its authored order.
enum PlayerState { Idle, Walk, Brake, Crouch, Crawl, Fall, WallDrag, Hurt, Die, Climb, Swim };

TEST(HumanoidPoseTest, EachStateShowsItsPose) {
    struct Case {
        int state;
        const char* pose;
    };
    const Case cases[] = {{.state = Idle, .pose = "idle"},         {.state = Walk, .pose = "walk"},
                          {.state = Brake, .pose = "brake"},       {.state = Crouch, .pose = "crouch"},
                          {.state = Crawl, .pose = "crawl"},       {.state = Fall, .pose = "fall"},
                          {.state = WallDrag, .pose = "wallDrag"}, {.state = Hurt, .pose = "hurt"},
                          {.state = Die, .pose = "die"},           {.state = Climb, .pose = "climb"},
                          {.state = Swim, .pose = "swim"},         {.state = -1, .pose = "idle"}};
    Host host;
    Figure<HumanoidPose> f(host, "animation/Player.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pose);
        f.animator->SetInteger("State", c.state);
        f.animator->SetFloat("Lateral Speed", 3.0f);
        host.Frame(k_dt);
        EXPECT_EQ(f.pose->poseName(), c.pose);
    }
}

TEST(HumanoidPoseTest, WalkingSwingsTheLegsInOppositePhaseAndTheArmsAgainstThem) {
    Host host;
    Figure<HumanoidPose> f(host, "animation/Player.json");
    f.animator->SetInteger("State", Walk);
    f.animator->SetFloat("Lateral Speed", 4.0f);
    f.animator->SetFloat("Lateral Animation Speed", 1.0f);
    RunFor(host, 0.5f);
    float maxL = 0, minL = 0, opposite = 0, samples = 0;
    for (int i = 0; i < 120; ++i) {
        host.Frame(k_dt);
        float l = f.Swing("LegL"), r = f.Swing("LegR"), arm = f.Swing("ArmL");
        maxL = std::max(maxL, l);
        minL = std::min(minL, l);
        if (std::fabs(l) > 5.0f) {
            samples += 1;
            opposite += (l > 0) != (r > 0) && (arm > 0) != (l > 0) ? 1 : 0;
        }
    }
    EXPECT_GT(maxL, 15.0f) << "the left leg swings forward";
    EXPECT_LT(minL, -15.0f) << "and back";
    ASSERT_GT(samples, 40);
    EXPECT_EQ(opposite, samples)
        << "whenever the left leg is out, the right leg and the left arm go the other way";
}

TEST(HumanoidPoseTest, TheStridePaceFollowsTheAnimationSpeed) {
    // Count how often the left leg passes forward through straight in two seconds.
    auto crossings = [](float pace) {
        Host host;
        Figure<HumanoidPose> f(host, "animation/Player.json");
        f.animator->SetInteger("State", Walk);
        f.animator->SetFloat("Lateral Speed", 4.0f);
        f.animator->SetFloat("Lateral Animation Speed", pace);
        RunFor(host, 0.5f);
        int n = 0;
        float last = f.Swing("LegL");
        for (int i = 0; i < 120; ++i) {
            host.Frame(k_dt);
            float now = f.Swing("LegL");
            n += last < 0 && now >= 0;
            last = now;
        }
        return n;
    };
    int slow = crossings(0.5f), fast = crossings(1.5f);
    EXPECT_GE(fast, 2 * slow) << slow << " strides at half pace, " << fast << " at one and a half";
    EXPECT_GT(slow, 0);
}

TEST(HumanoidPoseTest, CrouchingLowersTheTorsoAndCrawlingLowersItMore) {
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
        Host host;
        Figure<HumanoidPose> f(host, "animation/Player.json");
        f.animator->SetInteger("State", cases[i].state);
        RunFor(host, 1.0f);
        heights[i] = f.Part("Torso").position().y;
    }
    EXPECT_LT(heights[1], heights[0] - 0.25f);
    EXPECT_LT(heights[2], heights[1]);
}

TEST(HumanoidPoseTest, PosesBlendInsteadOfSnapping) {
    Host host;
    Figure<HumanoidPose> f(host, "animation/Player.json");
    RunFor(host, 0.5f);
    float standing = f.Part("Torso").position().y;
    f.animator->SetInteger("State", Crouch);
    host.Frame(k_dt);
    float oneFrame = f.Part("Torso").position().y;
    RunFor(host, 1.0f);
    float crouched = f.Part("Torso").position().y;
    EXPECT_LT(oneFrame, standing);
    EXPECT_GT(oneFrame, crouched + 0.5f * (standing - crouched)) << "one frame goes only part of the way";
}

TEST(HumanoidPoseTest, LimbsTurnAboutTheirJoints) {
    Host host;
    Figure<HumanoidPose> f(host, "animation/Player.json");
    Vector3 hipAtRest = f.Part("LegL").position() + Vector3{0, 0.4f, 0}; // top of a 0.8 leg centred at 0.4
    f.animator->SetInteger("State", Walk);
    f.animator->SetFloat("Lateral Speed", 3.0f);
    RunFor(host, 0.7f);
    // Whatever the swing, the leg's top stays at the hip (the walk's bob moves the whole body a little).
    Transform& leg = f.Part("LegL");
    Vector3 top = leg.position() + leg.rotation() * Vector3{0, 0.4f, 0};
    EXPECT_GT(std::fabs(f.Swing("LegL")), 5.0f);
    EXPECT_NEAR(top.x, hipAtRest.x, 1e-4f);
    EXPECT_NEAR(top.z, hipAtRest.z, 1e-4f);
    EXPECT_NEAR(top.y, hipAtRest.y, 0.08f);
}

TEST(HumanoidPoseTest, AJumpAndAFallLookDifferent) {
    auto armSpread = [](float vertical) {
        Host host;
        Figure<HumanoidPose> f(host, "animation/Player.json");
        f.animator->SetInteger("State", Fall);
        f.animator->SetFloat("Vertical Speed", vertical);
        RunFor(host, 1.0f);
        Vector3 hand = f.Part("ArmR").localRotation() * Vector3{0, -1, 0};
        return std::atan2(hand.x, -hand.y) * Mathf::Rad2Deg; // out to the side, degrees
    };
    EXPECT_GT(armSpread(-10.0f), armSpread(10.0f) + 30.0f) << "falling spreads the arms for balance";
}

TEST(RobotPoseTest, TheCatchDiffersFromTheRun) {
    auto armsOverTime = [](int state, float& minSwing, float& maxSwing) {
        Host host;
        Figure<RobotPose> f(host, "animation/Robot.json");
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
    float patrolMin, patrolMax;
    EXPECT_EQ(armsOverTime(0, patrolMin, patrolMax), "patrol");
    EXPECT_LT(patrolMax - patrolMin, runMax - runMin) << "a patrol swings less than a chase";
}

TEST(EnemyPoseTest, SpeedsAndHealthPickThePose) {
    Host host;
    Figure<EnemyPose> f(host, "animation/Enemy.json");
    f.animator->SetInteger("Health", 3);
    host.Frame(k_dt);
    EXPECT_EQ(f.pose->poseName(), "idle");
    f.animator->SetFloat("Lateral Speed", 2.0f);
    host.Frame(k_dt);
    EXPECT_EQ(f.pose->poseName(), "walk");
    f.animator->SetFloat("Vertical Speed", -6.0f);
    host.Frame(k_dt);
    EXPECT_EQ(f.pose->poseName(), "air");
    f.animator->SetFloat("Vertical Speed", 0.0f);
    f.animator->SetInteger("Health", 2);
    host.Frame(k_dt);
    EXPECT_EQ(f.pose->poseName(), "hurt");
    RunFor(host, f.pose->flinchTime + 0.05f);
    EXPECT_EQ(f.pose->poseName(), "walk") << "the flinch passes";
    f.animator->SetInteger("Health", 0);
    RunFor(host, 1.0f);
    EXPECT_EQ(f.pose->poseName(), "die");
    EXPECT_LT(f.Part("Torso").position().y, 0.8f) << "down on the ground";
}

TEST(PoseControllerTest, AModelWithoutPartsOrAnimatorIsLeftAlone) {
    Host host;
    GameObject& bare = host.world().CreateGameObject("Bare");
    bare.AddComponent<Animator>();
    auto& pose = bare.AddComponent<HumanoidPose>();
    GameObject& orphan = host.world().CreateGameObject("Orphan");
    orphan.AddComponent<RobotPose>();
    GameObject& child = host.world().CreateGameObject("Torso");
    child.transform().SetParent(&orphan.transform(), false);
    child.transform().setLocalPosition({0, 1, 0});
    RunFor(host, 0.2f);
    EXPECT_FALSE(pose.rig().bound());
    EXPECT_EQ(child.transform().localPosition().y, 1.0f) << "no animator, no pose";
}

} // namespace
} // namespace engine
