#pragma once
// Builders of the tiny worlds the physics tests stand on: boxes, spheres, capsules, ramps, triangle floors
// and characters, each one call; and a fixture that owns a live host and the mesh assets its worlds use.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Host.h"
#include "engine/scene/Time.h"

namespace engine::test {

inline void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class PhysicsFixture : public ::testing::Test {
public:
    Host host;

    World& world() { return host.world(); }

    BoxCollider& Box(const std::string& name, Vector3 center, Vector3 size, Vector3 euler = {}) {
        GameObject& go = world().CreateGameObject(name);
        go.transform().SetPositionAndRotation(center, Quaternion::Euler(euler));
        BoxCollider& box = go.AddComponent<BoxCollider>();
        box.setSize(size);
        return box;
    }

    // A floor whose top face lies at y = top.
    BoxCollider& Floor(float top = 0.0f, float half = 50.0f) {
        return Box("Floor", {0, top - 0.5f, 0}, {half * 2, 1, half * 2});
    }

    // A convex hull round 'points' (local), its object at 'position', turned by 'euler' and scaled.
    ConvexHullCollider& Hull(const std::string& name, Vector3 position, std::vector<Vector3> points,
                             Vector3 euler = {}, Vector3 scale = Vector3::one()) {
        GameObject& go = world().CreateGameObject(name);
        go.transform().SetPositionAndRotation(position, Quaternion::Euler(euler));
        go.transform().setLocalScale(scale);
        ConvexHullCollider& hull = go.AddComponent<ConvexHullCollider>();
        hull.setPoints(std::move(points));
        return hull;
    }

    // The corners of a cone with its tip at the origin, opening along +z to a base of 'radius' at z =
    // 'length' (a ring of 'segments' points).
    static std::vector<Vector3> ConePoints(float length, float radius, int segments = 20) {
        std::vector<Vector3> points{{0, 0, 0}};
        for (int i = 0; i < segments; ++i) {
            float a = 6.2831853f * float(i) / float(segments);
            points.push_back({radius * std::cos(a), radius * std::sin(a), length});
        }
        return points;
    }

    SphereCollider& Sphere(const std::string& name, Vector3 center, float radius) {
        GameObject& go = world().CreateGameObject(name);
        go.transform().setPosition(center);
        SphereCollider& s = go.AddComponent<SphereCollider>();
        s.setRadius(radius);
        return s;
    }

    // A slab tilted about x so that walking along +z climbs it at 'degrees'; its foot edge lies at z = footZ
    // on the plane y = 0.
    BoxCollider& Ramp(float degrees, float footZ, float length = 20.0f) {
        float a = degrees * 0.017453292f;
        float thickness = 1.0f;
        // Top face through the foot edge: centre is half the length up the slope, half the thickness below.
        Vector3 along{0, std::sin(a), std::cos(a)};
        Vector3 normal{0, std::cos(a), -std::sin(a)};
        Vector3 center = Vector3{0, 0, footZ} + along * (length * 0.5f) - normal * (thickness * 0.5f);
        return Box("Ramp", center, {20, thickness, length}, {-degrees, 0, 0});
    }

    // A flat square of n x n cells of 'cell' units at height y, two triangles per cell, as a mesh collider.
    MeshCollider& TriangleFloor(int n, float cell, float y = 0.0f) {
        auto mesh = std::make_unique<Mesh>();
        float half = n * cell * 0.5f;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                mesh->vertices.push_back({i * cell - half, y, j * cell - half});
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
                mesh->triangles.insert(mesh->triangles.end(), {a, c, b, b, c, d});
            }
        return MeshFrom(std::move(mesh), "TriangleFloor");
    }

    MeshCollider& MeshFrom(std::unique_ptr<Mesh> mesh, const std::string& name) {
        GameObject& go = world().CreateGameObject(name);
        MeshCollider& mc = go.AddComponent<MeshCollider>();
        mc.setMesh(mesh.get());
        m_meshes.push_back(std::move(mesh));
        return mc;
    }

    // A controller whose capsule bottom rests at 'feet' (plus its resting gap once it has moved).
    CharacterController& Character(Vector3 feet, float height = 2.0f, float radius = 0.5f) {
        GameObject& go = world().CreateGameObject("Character");
        CharacterController& cc = go.AddComponent<CharacterController>();
        cc.height = height;
        cc.radius = radius;
        go.transform().setPosition(feet + Vector3{0, height * 0.5f, 0});
        return cc;
    }

    static float Feet(const CharacterController& cc) { return cc.worldCenter().y - cc.worldHeight() * 0.5f; }

    // The solid colliders, other than its own and those of its object's hierarchy, that a controller's
    // capsule overlaps deeper than 'tolerance', written to 'out' (at most 8); after any move there are none.
    static int SolidOverlaps(const CharacterController& cc, Collider* (&out)[8], float tolerance = 1e-3f) {
        Vector3 c = cc.worldCenter();
        Vector3 half = Vector3::up() * (cc.worldHeight() * 0.5f - cc.worldRadius());
        Collider* found[16];
        int n = Physics::OverlapCapsuleNonAlloc(c + half, c - half, cc.worldRadius() - tolerance, found,
                                                Physics::AllLayers, QueryTriggerInteraction::Ignore);
        int solid = 0;
        for (int i = 0; i < n; ++i)
            if (!found[i]->transform().IsChildOf(cc.transform()) && solid < 8) out[solid++] = found[i];
        return solid;
    }
    // The names of what SolidOverlaps finds, for a failure message.
    static std::string OverlapNames(const CharacterController& cc) {
        Collider* found[8];
        std::string names;
        for (int i = 0, n = SolidOverlaps(cc, found); i < n; ++i)
            names += (i ? ", " : "") + found[i]->gameObject().name;
        return names;
    }

    // Moves a controller by velocity x dt for 'frames' frames, with the frame's clock set as the host sets
    // it.
    static void Walk(CharacterController& cc, Vector3 velocity, float dt, int frames) {
        for (int i = 0; i < frames; ++i) {
            TimeControl::SetDeltaTime(dt);
            cc.Move(velocity * dt);
        }
    }

private:
    std::vector<std::unique_ptr<Mesh>> m_meshes;
};

} // namespace engine::test
