#pragma once
// A police scene built in code: a floor with a navigation mesh, the screens (a UIGame counting its game
// overs, its panels hidden), the ad facade, a player (tagged "Player", with its size keeper, an animated
// model and a body collider tagged "body"), and on request a patrolling robot with its vision cone, or a
// drone on a path with its trigger volume, or the goal.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSettings.h"
#include "engine/paths/SplineFollower.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "framework/player/Player.h"
#include "game/EnemyDrone.h"
#include "game/EnemyRobot.h"
#include "game/PlayerManger.h"
#include "game/PoliceCatch.h"
#include "game/UIGame.h"
#include "game/Win.h"
#include "game/detector.h"
#include "tests/game/GameWorld.h"

namespace game::testing {

using engine::GameObject;
using engine::Vector3;

// The screens, counting what the police ask of them.
class CountingUIGame : public UIGame {
public:
    int gameOvers = 0;
    void GameOver() override {
        ++gameOvers;
        UIGame::GameOver();
    }
};

class PoliceWorld : public GameWorld {
protected:
    static constexpr float k_jumpAttackDistance = 1.5f;
    static constexpr float k_runspeed = 4.0f;

    PoliceWorld() : calm(std::make_unique<engine::Material>()), alert(std::make_unique<engine::Material>()) {}

    void SetUp() override {
        GameObject& floor = Make("Floor", {0, -0.5f, 0});
        floor.AddComponent<engine::BoxCollider>().setSize({40, 1, 40});
        floor.AddComponent<engine::NavMeshSettings>();
        GameObject& ui = Make("Screens", {});
        panel = &Make("GameOverPanel", {});
        panel->SetActive(false);
        screens = &ui.AddComponent<CountingUIGame>();
        screens->GameOverPanel = engine::Ref(panel);
        winPanel = &Make("WinPanel", {});
        winPanel->SetActive(false);
        screens->GameWin = engine::Ref(winPanel);
        Make("Ads", {}).AddComponent<EasyAds>();
    }

    GameObject& Make(const char* name, Vector3 at, GameObject* parent = nullptr) {
        GameObject& go = host.world().CreateGameObject(name);
        if (parent) go.transform().SetParent(&parent->transform(), false);
        go.transform().setPosition(at);
        return go;
    }

    // The player standing at 'at' (its capsule's middle, 1 above the floor), its body 0.5 across.
    GameObject& MakePlayer(Vector3 at) {
        player = &Make("Player", at);
        player->tag = "Player";
        player->AddComponent<engine::CharacterController>();
        player->AddComponent<PlayerManger>();
        playerBehaviour = &player->AddComponent<ORVANTE::Kestmoor::Player>();
        GameObject& model = Make("Model", at, player);
        playerAnim = &model.AddComponent<engine::Animator>();
        playerAnim->SetInteger("State", 1);
        body = &Make("Body", at, player);
        body->tag = "body";
        body->AddComponent<engine::BoxCollider>().setSize({0.5f, 0.5f, 0.5f});
        return *player;
    }

    // A robot patrolling a square round 'at' (its middle 1 above the floor), its cone a trigger volume ahead
    // of it: a cone 4 long, its tip a unit ahead of the robot, its base of radius 1 (the cone object's
    // origin lies halfway along it).
    GameObject& MakeRobot(Vector3 at) {
        GameObject& path = Make("Patrol", at - Vector3{0, 1, 0});
        engine::Spline& spline = path.AddComponent<engine::Spline>();
        spline.points = {{0, 1, 0}, {3, 1, 0}, {3, 1, 3}, {0, 1, 3}};
        spline.closed = true;
        spline.Rebuild();
        robot = &Make("Robot", at);
        engine::CapsuleCollider& capsule = robot->AddComponent<engine::CapsuleCollider>();
        capsule.setEnabled(false);
        robotAnim = &robot->AddComponent<engine::Animator>();
        enemy = &robot->AddComponent<EnemyRobot>();
        agent = &robot->AddComponent<engine::NavMeshAgent>();
        agent->baseOffset = 1.0f;
        agent->setEnabled(false);
        patrol = &robot->AddComponent<engine::SplineFollower>();
        patrol->spline = engine::Ref(&spline);
        patrol->speed = 1.0f;
        enemy->agent = engine::Ref(agent);
        enemy->anim = engine::Ref(robotAnim);
        enemy->jumpAttackDistance = k_jumpAttackDistance;
        enemy->runspeed = k_runspeed;

        GameObject& coneObject = Make("Cone", at + Vector3{0, 0, 3}, robot);
        std::vector<Vector3> corners{{0, 0, -2}};
        for (int i = 0; i < 16; ++i)
            corners.push_back({std::cos(0.3926991f * float(i)), std::sin(0.3926991f * float(i)), 2});
        engine::ConvexHullCollider& hull = coneObject.AddComponent<engine::ConvexHullCollider>();
        hull.setPoints(std::move(corners));
        hull.setIsTrigger(true);
        cone = &coneObject.AddComponent<detector>();
        cone->Cone_material = engine::Ref(calm.get());
        cone->Cone_Alert = engine::Ref(alert.get());
        GameObject& meshA = Make("ConeMesh", at, &coneObject);
        GameObject& meshB = Make("ConeMesh1", at, &coneObject);
        coneA = &meshA.AddComponent<engine::MeshRenderer>();
        coneB = &meshB.AddComponent<engine::MeshRenderer>();
        cone->cone = engine::Ref(&meshA);
        cone->cone1 = engine::Ref(&meshB);
        cone->Police = engine::Ref(robot);
        return *robot;
    }

    // A drone going to and fro along x at height 1 from 'at', its trigger volume 1 x 1 x 1.
    GameObject& MakeDrone(Vector3 at) {
        GameObject& path = Make("DronePath", at);
        engine::Spline& spline = path.AddComponent<engine::Spline>();
        spline.points = {{0, 0, 0}, {6, 0, 0}};
        spline.Rebuild();
        drone = &Make("Drone", at);
        droneFollower = &drone->AddComponent<engine::SplineFollower>();
        droneFollower->spline = engine::Ref(&spline);
        droneFollower->speed = 1.0f;
        droneFollower->pingPong = true;
        GameObject& volume = Make("DroneVolume", at, drone);
        volume.AddComponent<engine::BoxCollider>().setIsTrigger(true);
        droneCatcher = &volume.AddComponent<EnemyDrone>();
        droneCatcher->Drone = engine::Ref(drone);
        return *drone;
    }

    // The goal: a 2 x 2 x 2 trigger volume at 'at'.
    GameObject& MakeGoal(Vector3 at) {
        goal = &Make("Goal", at);
        goal->AddComponent<engine::BoxCollider>().setSize({2, 2, 2});
        goal->GetComponent<engine::BoxCollider>()->setIsTrigger(true);
        goal->AddComponent<::Win>();
        return *goal;
    }

    // Puts the body somewhere and runs two frames: at least one physics step, which reports triggers.
    void BodyTo(Vector3 at) {
        body->transform().setPosition(at);
        Frames(2);
    }
    int Interstitials() const { return ads.Count("ShowInterstitial"); }

    std::unique_ptr<engine::Material> calm, alert;
    GameObject* panel = nullptr;
    GameObject* winPanel = nullptr;
    GameObject* goal = nullptr;
    CountingUIGame* screens = nullptr;
    GameObject* player = nullptr;
    ORVANTE::Kestmoor::Player* playerBehaviour = nullptr;
    engine::Animator* playerAnim = nullptr;
    GameObject* body = nullptr;
    GameObject* robot = nullptr;
    engine::Animator* robotAnim = nullptr;
    EnemyRobot* enemy = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    engine::SplineFollower* patrol = nullptr;
    detector* cone = nullptr;
    engine::MeshRenderer* coneA = nullptr;
    engine::MeshRenderer* coneB = nullptr;
    GameObject* drone = nullptr;
    engine::SplineFollower* droneFollower = nullptr;
    EnemyDrone* droneCatcher = nullptr;
};

} // namespace game::testing
