#pragma once
// Tilts the player's model sideways into a turn, late in every frame: the roll follows the signed angle
// between where the stick points and where the player moves, clamped to maxTilt, through a critically damped
// follow. Only on the ground or in water, and not crouching or crawling; elsewhere the model straightens.
// Only the model's roll changes; the player's movement is not touched.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace ORVANTE::Kestmoor {

class Player;

class PlayerLean : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target; // the model that is tilted
    float maxTilt = 15.0f;                 // degrees, either side
    float duration = 0.2f;                 // smoothing time of the tilt, seconds

    // On the ground or in water, and neither crouching nor crawling.
    virtual bool CanLean();
    // The roll the model turns toward this frame, degrees (0 when it may not lean).
    float TiltTarget();

    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<Player> m_player;
    float m_velocity = 0.0f; // degrees per second, carried by the smoothing
};

} // namespace ORVANTE::Kestmoor
