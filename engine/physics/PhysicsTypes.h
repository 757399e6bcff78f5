#pragma once
// The physics module's authored types: the colliders, the rigidbody and the character controller.
// RegisterPhysicsTypes registers them for scene files to name, after the types of the modules this one
// builds on; the program calls it (or its layer's RegisterTypes) at start-up, before it loads anything. A
// second call changes nothing.

namespace engine {

void RegisterPhysicsTypes();

namespace detail {
// One per source file, each beside the class it registers; called by RegisterPhysicsTypes alone.
void RegisterBoxCollider();
void RegisterCapsuleCollider();
void RegisterCharacterController();
void RegisterConvexHullCollider();
void RegisterMeshCollider();
void RegisterRigidbody();
void RegisterSphereCollider();
} // namespace detail

} // namespace engine
