/*
 * Turns a trigger entry into a police catch. The entry must pass the tag test and then BeginCatch,
 * after which the PoliceCatch routine gets the player and the path follower to work on.
 * CheckAuthoring tests beforehand the references that this path uses.
 */
#include "game/EnemyDrone.h"

#include "engine/data/Registry.h"
#include "engine/paths/SplineFollower.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "framework/core/Tags.h"
#include "game/GameTypes.h"
#include "game/PlayerManger.h"
#include "game/PoliceCatch.h"
#include "game/detector.h"

void detail::RegisterEnemyDrone() {
    engine::Register<EnemyDrone>("EnemyDrone").Field("Drone", &EnemyDrone::Drone);
}

void EnemyDrone::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag(ORVANTE::Kestmoor::Tags::Body)) return;
    if (!BeginCatch(m_screens)) return; // the level has ended
    PlayerManger* manger = gameObject().world().FindObjectOfType<PlayerManger>();
    // Without a PlayerManger in the scene the reference is empty, and the routine still starts.
    player = manger ? engine::Ref(&manger->gameObject()) : engine::Ref<engine::GameObject>();
    engine::Ref<engine::SplineFollower> follower;
    // The follower is looked up on Drone, which need not be the object holding this trigger.
    if (Drone) follower = engine::Ref(Drone->GetComponent<engine::SplineFollower>());
    StartRoutine(PoliceCatch(player, follower));
}

bool EnemyDrone::CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const {
    if (!Drone) {
        problem = "Drone is not set: the drone's catch stops the object its path follower moves";
        return false;
    }
    // Reads through Drone, so the unset case has to be refused first.
    if (!Drone->GetComponent<engine::SplineFollower>()) {
        problem = "Drone '" + Drone->name + "' has no SplineFollower: the drone moves along a path";
        return false;
    }
    return PoliceSceneHasScreensAndPlayer(scope, problem);
}
