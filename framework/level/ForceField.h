#pragma once
// A trigger volume that keeps accelerating the player along the field object's up direction while the
// player is inside: force x the physics step is added to the whole velocity at each step (never set, never
// limited). A grounded player first loses its vertical speed (the ground snap), so the push can lift it.
#include <string>

#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace ORVANTE::Kestmoor {

class ForceField : public engine::Behaviour {
public:
    float force = 75.0f; // units per second squared along direction()

    // The field object's up: its rotation aims the field.
    engine::Vector3 direction() const;

    void Start() override;
    void OnTriggerStay(engine::Collider& other) override;
    bool CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const override;

private:
    engine::Ref<engine::Collider> m_collider;
};

} // namespace ORVANTE::Kestmoor
