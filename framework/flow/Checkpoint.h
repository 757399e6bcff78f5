#pragma once
// A trigger volume that the player's first touch activates, for good: it plays its sound once, moves the
// player's respawn point to its marker and fires OnActivate. Only a collider tagged "Player" whose object
// carries a Player counts (not the player's "body" sensor).
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace ORVANTE::Kestmoor {

class Player;

class Checkpoint : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> respawn; // the pose given to the player as its respawn point
    engine::Ref<engine::AudioClip> clip;    // played once on activation
    engine::GameEvent OnActivate;           // after activation

    bool activated() const { return m_activated; }

    // Nothing when already activated; otherwise the sound, the player's new respawn point (the marker's
    // world pose now) and OnActivate.
    virtual void Activate(Player& player);

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    bool CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const override;

private:
    engine::Ref<engine::Collider> m_collider;
    engine::Ref<engine::AudioSource> m_audio;
    bool m_activated = false;
};

} // namespace ORVANTE::Kestmoor
