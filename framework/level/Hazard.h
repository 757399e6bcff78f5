#pragma once
// A trigger volume that hurts the player for as long as it stays inside: it asks for 'damage' at every
// physics step, and the player's health takes it once per cool-down (with the knock-back and hurt state).
// Below a level, one at least 5 units thick with the player's full health as damage ends a fall.
#include <string>

#include "engine/physics/Collider.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace ORVANTE::Kestmoor {

class Hazard : public engine::Behaviour {
public:
    int damage = 1; // hit points per accepted hit

    void Awake() override;
    void OnTriggerStay(engine::Collider& other) override;
    bool CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const override;

private:
    engine::Ref<engine::Collider> m_collider;
};

} // namespace ORVANTE::Kestmoor
