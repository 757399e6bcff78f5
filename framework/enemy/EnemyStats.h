#pragma once
// One tuning set of an enemy: a data asset whose fields the enemy's verbs and states read at every use.
// Defaults are those of a new asset; assets/data/EnemyStats.json holds them all.
#include "framework/core/EntityStats.h"

namespace ORVANTE::Kestmoor {

class EnemyStats : public EntityStats<EnemyStats> {
public:
    float gravity = 35.0f;              // units per second squared, while airborne
    float snapForce = 15.0f;            // downward speed that keeps a grounded enemy on the ground
    float rotationSpeed = 970.0f;       // degrees per second of FaceDirectionSmooth
    float deceleration = 28.0f;         // units per second squared of Decelerate
    float friction = 16.0f;             // units per second squared of Friction
    float turningDrag = 28.0f;          // units per second squared: how fast speed across the heading dies
    bool contactPushback = true;        // whether the enemy recoils after running into the player
    int contactDamage = 1;              // hit points the player loses on contact, either way round
    float contactPushBackForce = 18.0f; // recoil speed, units per second
    float spotRange = 5.0f;             // radius of the spotting sphere (against collider surfaces)
    float viewRange = 8.0f;             // distance between positions beyond which a spotted player is lost
    float followAcceleration = 10.0f;
    float followTopSpeed = 4.0f;
    bool faceWaypoint = true;         // turn towards the route's point while patrolling
    float waypointMinDistance = 0.5f; // horizontal arrival distance
    float waypointAcceleration = 10.0f;
    float waypointTopSpeed = 2.0f;
};

} // namespace ORVANTE::Kestmoor
