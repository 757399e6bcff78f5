// The police: a cone's alarm, the robot's chase over the navigation mesh and its catch at the stopping
// distance plus 0.1, the half second the caught player stands frozen, a drone's catch that stops it on its
// path, and the ways the alarm is ignored or undone.
#include <cmath>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/data/Assets.h"

#include "tests/game/PoliceWorld.h"
#include "tests/support/AllocationCounter.h"

namespace game::testing {
namespace {

class PoliceTest : public PoliceWorld {
protected:
    // A robot at the origin facing +z (its cone ahead of it) and the player well away to the side.
    void RobotAndPlayer() {
        MakeRobot({0, 1, 0});
        MakePlayer({-10, 1, -10});
        Frame();
    }
    // The alarm, raised by the body entering the cone; the body then goes back to the player.
    void Alarm() {
        Vector3 inCone = cone->transform().position();
        BodyTo(inCone);
        body->transform().setPosition(player->transform().position());
    }
    // The catch distance: the agent's stopping distance in the chase plus the margin.
    static float CatchDistance() { return k_jumpAttackDistance + EnemyRobot::k_catchMargin; }
};

TEST_F(PoliceTest, TheBodyInTheConeAlarmsTheRobot) {
    RobotAndPlayer();
    EXPECT_EQ(coneA->material.get(), calm.get());
    EXPECT_EQ(coneB->material.get(), calm.get());
    Vector3 patrolling = robot->transform().position();
    Frame();
    EXPECT_NE(robot->transform().position(), patrolling) << "the follower moves the robot while calm";

    Alarm();
    EXPECT_EQ(coneA->material.get(), alert.get());
    EXPECT_EQ(coneB->material.get(), alert.get());
    EXPECT_TRUE(robot->GetComponent<engine::CapsuleCollider>()->enabled());
    EXPECT_TRUE(enemy->angry);
    EXPECT_TRUE(agent->enabled());
    EXPECT_TRUE(patrol->isPaused());
    Frame();
    EXPECT_EQ(robotAnim->GetInteger("State"), EnemyRobot::k_chaseState);
    EXPECT_FLOAT_EQ(agent->speed, k_runspeed);
    EXPECT_FLOAT_EQ(agent->stoppingDistance, k_jumpAttackDistance);
}

// The cone sounds its alarm clip once, as it turns alarmed; the body entering again, still alarmed, is no
// new alarm. A cone without an alarm clip is silent.
TEST_F(PoliceTest, TheConeSoundsItsAlarmOnceAsItTurnsAlarmed) {
    engine::AudioClip siren(std::vector<std::int16_t>(4410, 100), 44100, 1);
    for (bool authored : {true, false}) {
        SCOPED_TRACE(authored ? "an alarm clip" : "no alarm clip");
        MakeRobot({0, 1, 0});
        if (authored) cone->Alarm = engine::Ref<engine::AudioClip>(&siren);
        MakePlayer({-10, 1, -10});
        Frame();
        engine::Audio::ClearHistory();
        Frames(5);
        EXPECT_TRUE(engine::Audio::history().empty()) << "calm: silent";
        Alarm();
        Frames(5);
        Alarm(); // in again
        Frames(5);
        int alarms = 0;
        for (const engine::PlayedSound& s : engine::Audio::history())
            alarms += s.clip.get() == &siren;
        EXPECT_EQ(alarms, authored ? 1 : 0);
        EXPECT_EQ(int(engine::Audio::history().size()), alarms);
        host.world().Destroy(*robot);
        host.world().Destroy(*player);
        Frame();
    }
}

// The street's police car as its prefab ships: its cone sees the body where the cone is drawn, and nowhere
// else round it. Places are given in the frame of the outer cone's mesh (the cone primitive: its tip at
// y = 1, its base of radius 0.5 at y = -1), so they follow the drawing wherever the prefab puts it.
TEST_F(PoliceTest, TheStreetConeSeesTheBodyWhereTheConeIsDrawnAndNowhereElse) {
    struct Case {
        const char* name;
        Vector3 inMesh;
        bool seen;
    };
    const Case cases[] = {
        {.name = "on the axis halfway along", .inMesh = {0, 0, 0}, .seen = true},
        {.name = "near the tip", .inMesh = {0, 0.8f, 0}, .seen = true},
        {.name = "near the base", .inMesh = {0, -0.9f, 0}, .seen = true},
        {.name = "by the rim of the base", .inMesh = {0.4f, -0.9f, 0}, .seen = true},
        {.name = "beside the narrow end", .inMesh = {0.45f, 0.3f, 0}, .seen = false},
        {.name = "over the narrow end", .inMesh = {0, 0.3f, 0.45f}, .seen = false},
        {.name = "beside the base", .inMesh = {0.6f, -0.9f, 0}, .seen = false},
        {.name = "past the base", .inMesh = {0, -1.1f, 0}, .seen = false},
        {.name = "behind the tip", .inMesh = {0, 1.15f, 0}, .seen = false},
    };
    // A world of its own for each place: the car, and the player's body put there.
    struct Local : PoliceTest {
        void TestBody() override {}
        bool Sees(Vector3 inMesh) {
            SetUp();
            std::string error;
            engine::Ref<engine::Prefab> car =
                engine::Assets::Load<engine::Prefab>("prefabs/street/police_car.json", &error);
            EXPECT_TRUE(car) << error;
            if (!car) return false;
            host.world().Instantiate(car->root(), Vector3{0, 0, 0}, engine::Quaternion::identity());
            MakePlayer({-10, 1, -10});
            // A body small enough to probe the cone's edges with.
            body->GetComponent<engine::BoxCollider>()->setSize({0.05f, 0.05f, 0.05f});
            Frame();
            // The robot holds still where its patrol starts, its cone ahead of it along the car's near end.
            EnemyRobot* police = host.world().FindObjectOfType<EnemyRobot>();
            GameObject* drawn = host.world().Find("Vision Cone");
            EXPECT_TRUE(police && drawn);
            if (!police || !drawn) return false;
            police->GetComponent<engine::SplineFollower>()->Pause(0.0f);
            Frame();
            BodyTo(drawn->transform().TransformPoint(inMesh));
            return police->angry;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Local w;
        EXPECT_EQ(w.Sees(c.inMesh), c.seen);
    }
}

TEST_F(PoliceTest, AColliderTaggedPlayerRatherThanBodyDoesNothing) {
    MakeRobot({0, 1, 0});
    MakeDrone({10, 1, 10});
    MakePlayer({-10, 1, -10});
    Frame();
    // The player's own capsule (tagged "Player") walks into the cone, then into the drone's volume.
    player->transform().setPosition(cone->transform().position());
    body->transform().setPosition({-10, 1, -10});
    Frames(3);
    EXPECT_FALSE(enemy->angry);
    EXPECT_FALSE(agent->enabled());
    EXPECT_FALSE(patrol->isPaused());
    EXPECT_EQ(coneA->material.get(), calm.get());
    player->transform().setPosition(droneCatcher->transform().position());
    body->transform().setPosition({-10, 1, -10});
    Frames(60);
    EXPECT_EQ(screens->gameOvers, 0);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Interstitials(), 0);
    EXPECT_TRUE(playerBehaviour->enabled());
}

TEST_F(PoliceTest, TheCatchComesInTheFirstFrameBelowTheStoppingDistancePlusATenth) {
    RobotAndPlayer();
    // The robot stands (no run speed) so that the test alone sets the distance, along x at the robot's
    // height.
    enemy->runspeed = 0.0f;
    Alarm();
    Frame();
    const Vector3 at = robot->transform().position();
    // The player's x for which the robot's straight-line measure comes out at exactly 'distance', or the
    // nearest float below it.
    auto playerXFor = [&](float distance, bool below) {
        float x = at.x + distance;
        auto measured = [&](float px) { return Vector3::Distance(at, Vector3{px, at.y, at.z}); };
        while (measured(x) > distance)
            x = std::nextafter(x, -1e9f);
        while (measured(x) < distance)
            x = std::nextafter(x, 1e9f);
        if (below)
            while (measured(x) >= distance)
                x = std::nextafter(x, -1e9f);
        return x;
    };
    struct Step {
        const char* name;
        float distance;
        bool below;
        bool caught;
    };
    const Step steps[] = {
        {.name = "well outside", .distance = 3.0f, .below = false, .caught = false},
        {.name = "exactly the catch distance", .distance = CatchDistance(), .below = false, .caught = false},
        {.name = "just inside", .distance = CatchDistance(), .below = true, .caught = true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        float x = playerXFor(s.distance, s.below);
        if (!s.below) {
            ASSERT_EQ(Vector3::Distance(at, {x, at.y, at.z}), s.distance);
        }
        player->transform().setPosition({x, at.y, at.z});
        body->transform().setPosition(player->transform().position());
        Frame();
        ASSERT_EQ(robot->transform().position(), at) << "the robot stood still";
        EXPECT_EQ(enemy->hasCaught(), s.caught);
        EXPECT_EQ(robotAnim->GetInteger("State"),
                  s.caught ? EnemyRobot::k_caughtState : EnemyRobot::k_chaseState);
        EXPECT_EQ(agent->isStopped, s.caught);
        EXPECT_EQ(cone->gameObject().activeSelf(), !s.caught);
    }
    // Turned to face the player.
    EXPECT_GT(Vector3::Dot(robot->transform().forward(), Vector3::right()), 0.999f);
}

TEST_F(PoliceTest, TheRobotChasesRoundAnObstacleAndCatches) {
    MakeRobot({0, 1, -6});
    // A car-sized block between the robot and the player, who stands still behind it.
    GameObject& car = Make("Car", {0, 0.75f, 0});
    car.AddComponent<engine::BoxCollider>().setSize({4, 1.5f, 2});
    MakePlayer({0, 1, 5});
    Frame();
    Alarm();
    int frames = 0;
    while (!enemy->hasCaught() && frames < 60 * 10) {
        Frame();
        ++frames;
        Vector3 p = robot->transform().position();
        ASSERT_FALSE(std::fabs(p.x) < 2.0f && std::fabs(p.z) < 1.0f) << "through the car at frame " << frames;
    }
    ASSERT_TRUE(enemy->hasCaught());
    float d = Vector3::Distance(robot->transform().position(), player->transform().position());
    EXPECT_LT(d, CatchDistance());
    EXPECT_GT(d, k_jumpAttackDistance - 0.3f) << "it stops short by its stopping distance";
    EXPECT_GT(frames, int(10.0f / k_runspeed / k_dt) - 30) << "it went round, not through";
}

TEST_F(PoliceTest, TheCaughtPlayerStandsFrozenHalfASecondBeforeTheGameOverAndTheAd) {
    RobotAndPlayer();
    enemy->runspeed = 0.0f;
    Alarm();
    Frame();
    player->transform().setPosition(robot->transform().position() + Vector3{1.0f, 0, 0});
    Frame();
    ASSERT_TRUE(enemy->hasCaught());
    const double caughtAt = engine::Time::timeAsDouble();
    EXPECT_FALSE(playerBehaviour->enabled());
    EXPECT_EQ(playerAnim->GetInteger("State"), 0);
    while (engine::Time::timeAsDouble() < caughtAt + k_catchFreezeSeconds - 1e-6) {
        ASSERT_FALSE(panel->activeSelf()) << "at " << engine::Time::timeAsDouble() - caughtAt << " s";
        ASSERT_EQ(Interstitials(), 0);
        Frame();
    }
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(screens->gameOvers, 1);
    EXPECT_EQ(Interstitials(), 1);
    EXPECT_NEAR(engine::Time::timeAsDouble() - caughtAt, 0.5, k_dt);
    // Only one catch, however long the robot then stands by the player.
    Frames(120);
    EXPECT_EQ(screens->gameOvers, 1);
    EXPECT_EQ(Interstitials(), 1);
}

TEST_F(PoliceTest, AfterACatchTheConeIsOffAndTheBodyInItDoesNothing) {
    RobotAndPlayer();
    enemy->runspeed = 0.0f;
    Alarm();
    Frame();
    player->transform().setPosition(robot->transform().position() + Vector3{1.0f, 0, 0});
    Frame();
    ASSERT_TRUE(enemy->hasCaught());
    EXPECT_FALSE(cone->gameObject().activeInHierarchy());
    // Undo what an alarm sets, then put the body where the cone was.
    enemy->angry = false;
    agent->setEnabled(false);
    BodyTo(cone->transform().position());
    Frames(3);
    EXPECT_FALSE(enemy->angry);
    EXPECT_FALSE(agent->enabled());
}

TEST_F(PoliceTest, AStateChangedFromOutsideDuringTheChaseIsSetBackWithSpeedAndStoppingDistance) {
    RobotAndPlayer();
    Alarm();
    Frame();
    ASSERT_EQ(robotAnim->GetInteger("State"), EnemyRobot::k_chaseState);
    robotAnim->SetInteger("State", 7);
    agent->speed = 99.0f;
    agent->stoppingDistance = 6.0f;
    Frame();
    EXPECT_EQ(robotAnim->GetInteger("State"), EnemyRobot::k_chaseState);
    EXPECT_FLOAT_EQ(agent->speed, k_runspeed);
    EXPECT_FLOAT_EQ(agent->stoppingDistance, k_jumpAttackDistance);
    // With the state left alone, an outside speed stays.
    agent->speed = 2.0f;
    Frame();
    EXPECT_FLOAT_EQ(agent->speed, 2.0f);
}

TEST_F(PoliceTest, ARobotWithoutAPlayerUndoesTheAlarmEveryFrame) {
    MakeRobot({0, 1, 0});
    Frame();
    ASSERT_FALSE(enemy->player);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        enemy->angry = true;
        robotAnim->SetInteger("State", 2);
        Frame();
        EXPECT_FALSE(enemy->angry);
        EXPECT_EQ(robotAnim->GetInteger("State"), EnemyRobot::k_caughtState);
    }
    EXPECT_FALSE(enemy->hasCaught());
}

TEST_F(PoliceTest, ADroneCatchesOnceAndStopsOnItsPath) {
    MakeDrone({0, 1, 0});
    MakePlayer({-10, 1, -10});
    Frame();
    Vector3 far{-10, 1, -10};
    // In, out, and in again within the catch's half second: the level has ended at the first entry.
    BodyTo(droneCatcher->transform().position());
    EXPECT_FALSE(playerBehaviour->enabled());
    EXPECT_EQ(playerAnim->GetInteger("State"), 0);
    BodyTo(far);
    Frames(5);
    BodyTo(droneCatcher->transform().position());
    Frames(2);
    EXPECT_EQ(screens->gameOvers, 0);
    EXPECT_FALSE(droneFollower->isPaused()) << "the drone moves on until the catch's last step";
    Frames(int(0.5f / k_dt) + 2);
    EXPECT_EQ(screens->gameOvers, 1);
    EXPECT_EQ(Interstitials(), 1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(droneFollower->isPaused());
    float stopped = droneFollower->distance();
    Frames(60);
    EXPECT_FLOAT_EQ(droneFollower->distance(), stopped);
    EXPECT_EQ(screens->gameOvers, 1);
    EXPECT_EQ(Interstitials(), 1);
}

TEST_F(PoliceTest, FramesOfAPatrolAChaseAndADroneAllocateNothing) {
    MakeRobot({0, 1, -6});
    MakeDrone({8, 1, 8});
    GameObject& car = Make("Car", {0, 0.75f, 0});
    car.AddComponent<engine::BoxCollider>().setSize({4, 1.5f, 2});
    MakePlayer({0, 1, 8});
    Frames(5);
    {
        engine::test::AllocationCounter patrolling;
        Frames(60);
        EXPECT_EQ(patrolling.count(), 0u);
    }
    Alarm();
    Frames(2);
    engine::test::AllocationCounter chasing;
    for (int i = 0; i < 60 && !enemy->hasCaught(); ++i) {
        // The player runs off along x: the robot replans every frame.
        player->transform().setPosition(player->transform().position() + Vector3{0.05f, 0, 0});
        Frame();
    }
    EXPECT_EQ(chasing.count(), 0u);
}

} // namespace
} // namespace game::testing
