#pragma once
// What a character controller's move touched: one record per distinct collider, handed to
// OnControllerColliderHit of the behaviours on the controller's object, in the order of contact. The
// player's contact reactions (pushing crates, springs, walls, poles, enemies) read it.
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"

namespace engine {

class CharacterController;
class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ControllerColliderHit {
    Ref<CharacterController> controller; // the controller that moved
    Ref<Collider> collider;              // what it touched
    Ref<Rigidbody> rigidbody;            // the touched collider's attached rigid body, or none
    Ref<GameObject> gameObject;          // the touched collider's object
    Ref<Transform> transform;            // the touched collider's transform
    Vector3 point;                       // world-space contact point on the touched surface
    Vector3 normal;                      // world-space surface normal at the point, unit length
    Vector3 moveDirection;               // unit direction of the motion that made the contact
    float moveLength = 0.0f;             // how far the controller went along moveDirection in that part
};

} // namespace engine
