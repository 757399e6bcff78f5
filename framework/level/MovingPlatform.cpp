#include "framework/level/MovingPlatform.h"

#include "engine/data/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "framework/core/Tags.h"
#include "framework/level/LevelTypes.h"

namespace ORVANTE::Kestmoor {

using engine::Vector3;

void detail::RegisterMovingPlatform() {
    engine::Register<MovingPlatform>("MovingPlatform").Field("speed", &MovingPlatform::speed);
}

void MovingPlatform::Awake() {
    gameObject().tag = Tags::Platform;
    m_waypoints = GetComponent<WaypointManager>();
}

void MovingPlatform::Update() {
    WaypointManager* route = m_waypoints.get();
    engine::Transform* point = route ? route->current() : nullptr;
    if (!point) return;
    engine::Transform& t = transform();
    Vector3 target = point->position();
    Vector3 next = Vector3::MoveTowards(t.position(), target, speed * engine::Time::deltaTime());
    t.setPosition(next);
    // Arrival is the step that lands on the point, not the position read back: under a moved, turned or
    // scaled parent the position is kept in the parent's frame and comes back a little off the point.
    if (next == target) route->Next();
}

bool MovingPlatform::CheckAuthoring(const engine::AuthoringScope&, std::string& problem) const {
    if (GetComponent<WaypointManager>()) return true;
    problem = "the MovingPlatform needs a WaypointManager (its route) on its object";
    return false;
}

} // namespace ORVANTE::Kestmoor
