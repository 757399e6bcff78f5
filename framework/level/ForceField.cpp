/*
 * Makes the object's collider a trigger at start, then adds to the velocity of a player reported
 * inside it at each physics step. Other colliders, and tagged ones without a Player component, are
 * passed over.
 */
#include "framework/level/ForceField.h"

#include "engine/data/Registry.h"
#include "engine/scene/Time.h"
#include "framework/core/Tags.h"
#include "framework/level/LevelTypes.h"
#include "framework/player/Player.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterForceField() {
    engine::Register<ForceField>("ForceField").Field("force", &ForceField::force);
}

engine::Vector3 ForceField::direction() const {
    return transform().up();
}

void ForceField::Start() {
    m_collider = GetComponent<engine::Collider>();
    if (m_collider) m_collider->setIsTrigger(true);
}

void ForceField::OnTriggerStay(engine::Collider& other) {
    if (!other.CompareTag(Tags::Player)) return;
    Player* p = other.GetComponent<Player>();
    if (!p) return;
    // Cleared before the push is added, so that the push is not spent on cancelling downward
    // speed. With the default force and a step of 0.02 s one step adds 75 * 0.02 = 1.5, which a
    // downward speed of 5 would outweigh for three steps.
    if (p->isGrounded()) p->setVerticalVelocity(engine::Vector3::zero());
    // Trigger reports run inside the physics step, where the frame time reads the step's length.
    p->velocity = p->velocity + direction() * force * engine::Time::deltaTime();
}

bool ForceField::CheckAuthoring(const engine::AuthoringScope&, std::string& problem) const {
    if (GetComponent<engine::Collider>()) return true;
    problem = "the ForceField needs a collider on its object (its volume)";
    return false;
}

} // namespace ORVANTE::Kestmoor
