/*
 * Raises an alarm when a collider tagged as the player's body enters the trigger. Start gives the
 * cones their calm material and readies a sound source if an alarm clip is set; OnTriggerEnter
 * swaps in the alert material, sounds the alarm and switches the police robot's components.
 * Nothing here switches them back when the body leaves. CheckAuthoring asks beforehand for the
 * parts the alarm relies on.
 */
#include "game/detector.h"

#include "engine/audio/AudioSource.h"
#include "engine/data/Registry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/paths/SplineFollower.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "framework/core/Tags.h"
#include "game/EnemyRobot.h"
#include "game/GameTypes.h"
#include "game/PlayerManger.h"
#include "game/UIGame.h"

void detail::RegisterDetector() {
    engine::Register<detector>("detector")
        .Field("Cone_material", &detector::Cone_material)
        .Field("Cone_Alert", &detector::Cone_Alert)
        .Field("cone", &detector::cone)
        .Field("cone1", &detector::cone1)
        .Field("Police", &detector::Police)
        .Field("Alarm", &detector::Alarm);
}

// Either cone may be unset or lack a MeshRenderer; it is then skipped and the other still changes.
void detector::SetConeMaterial(const engine::Ref<engine::Material>& material) const {
    for (const auto& c : {cone, cone1})
        if (c)
            if (auto* r = c->GetComponent<engine::MeshRenderer>()) r->material = material;
}

void detector::Start() {
    SetConeMaterial(Cone_material);
    if (Alarm) {
        engine::AudioSource* source = GetComponent<engine::AudioSource>();
        m_audio = source ? source : &gameObject().AddComponent<engine::AudioSource>();
    }
}

void detector::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag(ORVANTE::Kestmoor::Tags::Body)) return;
    SetConeMaterial(Cone_Alert);
    // m_alarmed gates only the sound, which plays on the first entry; the material and the robot's
    // switches are set again on every entry.
    if (!m_alarmed)
        if (engine::AudioSource* source = m_audio.get()) source->PlayOneShot(Alarm);
    m_alarmed = true;
    // Without a robot the cones have still turned to their alert material. Each component below is
    // looked up on its own, so a missing one does not stop the rest.
    engine::GameObject* police = Police.get();
    if (!police) return;
    if (auto* capsule = police->GetComponent<engine::CapsuleCollider>()) capsule->setEnabled(true);
    if (auto* robot = police->GetComponent<EnemyRobot>()) robot->angry = true;
    if (auto* agent = police->GetComponent<engine::NavMeshAgent>()) agent->setEnabled(true);
    if (auto* follower = police->GetComponent<engine::SplineFollower>()) follower->Pause(0.0f);
}

bool PoliceSceneHasScreensAndPlayer(const engine::AuthoringScope& scope, std::string& problem) {
    // The searches below make sense only over a whole scene; a smaller scope passes unsearched.
    if (!scope.wholeScene) return true;
    std::vector<UIGame*> screens;
    std::vector<PlayerManger*> players;
    for (std::size_t i = 0; i < scope.world.objectCount(); ++i) {
        scope.world.objectAt(i).GetComponents(screens);
        scope.world.objectAt(i).GetComponents(players);
    }
    if (screens.empty()) {
        problem = "the scene has no UIGame: a catch shows its game-over panel";
        return false;
    }
    if (players.empty()) {
        problem = "the scene has no PlayerManger: the police catch the player it sits on";
        return false;
    }
    return true;
}

bool detector::CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const {
    if (!Police) {
        problem = "Police is not set: the cone has no robot to alarm";
        return false;
    }
    // These are the four components OnTriggerEnter switches, so the two lists must stay in step.
    // Only the first gap is reported: a robot lacking both the capsule and the agent is named for
    // CapsuleCollider, and for NavMeshAgent once that is added.
    const char* missing = nullptr;
    if (!Police->GetComponent<EnemyRobot>())
        missing = "EnemyRobot";
    else if (!Police->GetComponent<engine::CapsuleCollider>())
        missing = "CapsuleCollider";
    else if (!Police->GetComponent<engine::NavMeshAgent>())
        missing = "NavMeshAgent";
    else if (!Police->GetComponent<engine::SplineFollower>())
        missing = "SplineFollower";
    if (missing) {
        problem = "Police '" + Police->name + "' has no " + missing + ": the alarm switches it";
        return false;
    }
    return PoliceSceneHasScreensAndPlayer(scope, problem);
}
