/*
 * Ties each tuning value to the name that data uses for it; the values stay plain members that
 * other code reads.
 */
#include "framework/enemy/EnemyStats.h"

#include "engine/data/Registry.h"
#include "framework/enemy/EnemyTypes.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterEnemyStats() {
    // Each string is the key in the data and each member pointer the place it fills, so renaming a
    // member leaves existing assets readable while changing a string does not. The two recoil keys
    // are spelled differently: contactPushback is the switch, contactPushBackForce, with a capital
    // B, the speed.
    engine::Register<EnemyStats>("EnemyStats")
        .Field("gravity", &EnemyStats::gravity)
        .Field("snapForce", &EnemyStats::snapForce)
        .Field("rotationSpeed", &EnemyStats::rotationSpeed)
        .Field("deceleration", &EnemyStats::deceleration)
        .Field("friction", &EnemyStats::friction)
        .Field("turningDrag", &EnemyStats::turningDrag)
        .Field("contactPushback", &EnemyStats::contactPushback)
        .Field("contactDamage", &EnemyStats::contactDamage)
        .Field("contactPushBackForce", &EnemyStats::contactPushBackForce)
        .Field("spotRange", &EnemyStats::spotRange)
        .Field("viewRange", &EnemyStats::viewRange)
        .Field("followAcceleration", &EnemyStats::followAcceleration)
        .Field("followTopSpeed", &EnemyStats::followTopSpeed)
        .Field("faceWaypoint", &EnemyStats::faceWaypoint)
        .Field("waypointMinDistance", &EnemyStats::waypointMinDistance)
        .Field("waypointAcceleration", &EnemyStats::waypointAcceleration)
        .Field("waypointTopSpeed", &EnemyStats::waypointTopSpeed);
}

} // namespace ORVANTE::Kestmoor
