#pragma once
// Feeds the player's animation controller late in every frame: which state the player is in ("State", its
// place in the state list), how fast it moves sideways ("Lateral Speed") and up or down ("Vertical Speed"),
// and the pace of the movement cycle ("Lateral Animation Speed": lateral speed over the walking top speed,
// never below 0.3). The pose controller on the model reads them; the player's movement is not touched.
// A player held low by something above it (its capsule could not grow back) is shown crouching.
#include "engine/animation/Animator.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace ORVANTE::Kestmoor {

class Player;

class PlayerAnimator : public engine::Behaviour {
public:
    // The slowest pace of the movement cycle, also standing still.
    static constexpr float k_minLateralAnimationSpeed = 0.3f;

    engine::Ref<engine::Animator> animator; // the controller of the player's model

    void Start() override;
    void LateUpdate() override;

private:
    // The state's place in the list, or the crouch state's while the player is held low.
    int StateIndex(const Player& player) const;

    engine::Ref<Player> m_player;
};

} // namespace ORVANTE::Kestmoor
