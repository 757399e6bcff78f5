#pragma once
// A police robot's vision cone: a trigger volume drawn by two cone meshes. When the player's body (a collider
// tagged "body") enters it, the cones take their alarm look for good and the robot (Police) turns from its
// patrol to the chase: its capsule collider on, angry, its navigation agent on, its path follower held with
// no timed resume. Every entry does that again; after the robot's catch the cone's object is off and nothing
// enters it. The first alarm sounds the authored alarm clip once (none: silent).
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Material.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class detector : public engine::Behaviour {
public:
    engine::Ref<engine::Material> Cone_material; // both cones while calm
    engine::Ref<engine::Material> Cone_Alert;    // both cones after the alarm
    engine::Ref<engine::GameObject> cone;        // first cone mesh
    engine::Ref<engine::GameObject> cone1;       // second cone mesh
    engine::Ref<engine::GameObject> Police;      // the robot this cone alarms
    engine::Ref<engine::AudioClip> Alarm;        // sounded once, when the cone first turns alarmed

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // Police is set and carries what the alarm switches (EnemyRobot, CapsuleCollider, NavMeshAgent,
    // SplineFollower); a whole scene also holds the screens (UIGame) and the player's size (PlayerManger).
    bool CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const override;

private:
    void SetConeMaterial(const engine::Ref<engine::Material>& material) const;

    bool m_alarmed = false;
    engine::Ref<engine::AudioSource> m_audio; // where the alarm sounds (added when an alarm is authored)
};

// The scene-wide part of the police's authoring check: the screens and the player's size must exist.
bool PoliceSceneHasScreensAndPlayer(const engine::AuthoringScope& scope, std::string& problem);
