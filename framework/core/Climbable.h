#pragma once
// A vertical pole as the player's contact handling and its climbing state see it: the player grabs it on a
// collider tagged "Pole" that carries one, passes through its collider while climbing, circles its axis and
// keeps to its height. A pole implements it.
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Transform.h"

namespace ORVANTE::Kestmoor {

class Climbable {
public:
    virtual ~Climbable() = default;

    // The pole's own solid collider (the climber's controller passes through it).
    virtual engine::Collider* collider() const = 0;
    // The pole's radius in the world, units.
    virtual float radius() const = 0;
    // A point of the pole's axis in the world (its object's position).
    virtual engine::Vector3 center() const = 0;
    // The horizontal unit vector from 'other' to the axis, taken at other's own height; zero on the axis.
    virtual engine::Vector3 GetDirectionToPole(const engine::Transform& other) const = 0;
    // 'point' with its height clamped to the pole's vertical extent; x and z unchanged.
    virtual engine::Vector3 ClampPointToPoleHeight(engine::Vector3 point) const = 0;
};

} // namespace ORVANTE::Kestmoor
