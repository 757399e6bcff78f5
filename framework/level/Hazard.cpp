/*
 * Tags its object and makes its collider a trigger at creation, then passes its damage to the
 * player on each stay report. It keeps no timer: how often a hit counts is left to ApplyDamage.
 */
#include "framework/level/Hazard.h"

#include "engine/data/Registry.h"
#include "framework/core/Tags.h"
#include "framework/level/LevelTypes.h"
#include "framework/player/Player.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterHazard() {
    engine::Register<Hazard>("Hazard").Field("damage", &Hazard::damage);
}

void Hazard::Awake() {
    gameObject().tag = Tags::Hazard;
    m_collider = GetComponent<engine::Collider>();
    if (m_collider) m_collider->setIsTrigger(true);
}

void Hazard::OnTriggerStay(engine::Collider& other) {
    if (!other.CompareTag(Tags::Player)) return;
    // The tag is only a first filter; a tagged collider whose object has no Player component is
    // ignored.
    if (Player* p = other.GetComponent<Player>()) p->ApplyDamage(damage);
}

bool Hazard::CheckAuthoring(const engine::AuthoringScope&, std::string& problem) const {
    if (GetComponent<engine::Collider>()) return true;
    problem = "the Hazard needs a collider on its object (its volume)";
    return false;
}

} // namespace ORVANTE::Kestmoor
