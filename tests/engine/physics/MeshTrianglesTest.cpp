// The triangles a query box reaches in a mesh collider, as the queries and the box-against-mesh contacts
// walk the mesh's tree themselves: exactly the triangles Bullet's own processAllTriangles reports for the
// box, with the same vertices to the bit and in the same order, since the results of every query and of
// every step hang on that order.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/detail/PhysicsScene.h"
#include "tests/engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

using detail::ColliderProxy;
using detail::PhysicsScene;

// One reported triangle: its index and its vertices' bits.
struct Reported {
    int index = -1;
    float v[9] = {};

    bool operator==(const Reported& o) const {
        return index == o.index && std::memcmp(v, o.v, sizeof v) == 0;
    }
};

Reported Report(const btVector3 (&tri)[3], int index) {
    Reported r;
    r.index = index;
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
            r.v[k * 3 + c] = float(tri[k][c]);
    return r;
}

// What Bullet's own walk of the shape reports for the box [lo, hi] of the mesh's frame, with the vertices
// taken to 'toWorld'.
std::vector<Reported> BulletTriangles(const ColliderProxy& p, const btVector3& lo, const btVector3& hi,
                                      const btTransform& toWorld) {
    struct Callback : btTriangleCallback {
        const btTransform* toWorld;
        std::vector<Reported> out;
        void processTriangle(btVector3* tri, int part, int index) override {
            EXPECT_EQ(part, 0);
            const btVector3 w[3] = {(*toWorld)(tri[0]), (*toWorld)(tri[1]), (*toWorld)(tri[2])};
            out.push_back(Report(w, index));
        }
    } cb;
    cb.toWorld = &toWorld;
    static_cast<const btConcaveShape*>(p.shape.get())->processAllTriangles(&cb, lo, hi);
    return cb.out;
}

class MeshTrianglesTest : public test::PhysicsFixture {
public:
    // A bumpy square of n x n cells of 0.5, heights from a generator, placed at 'position', turned by 'euler'
    // and scaled by 'scale'.
    MeshCollider& Bumps(int n, Vector3 position, Vector3 euler, Vector3 scale) {
        auto mesh = std::make_unique<Mesh>();
        std::uint32_t state = 12345;
        auto next = [&] {
            state = state * 1664525u + 1013904223u;
            return float(state >> 8) / float(1u << 24);
        };
        const float half = float(n) * 0.25f;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                // Now and then a coordinate of -0: taken to the world, it must come out as the pose makes it.
                float x = 2 * i == n && j % 2 == 0 ? -0.0f : float(i) * 0.5f - half;
                float y = (i + j) % 7 == 0 ? -0.0f : 1.5f * next() - 0.5f;
                mesh->vertices.push_back({x, y, float(j) * 0.5f - half});
            }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
                mesh->triangles.insert(mesh->triangles.end(), {a, c, b, b, c, d});
            }
        MeshCollider& mc = MeshFrom(std::move(mesh), "Bumps");
        mc.transform().SetPositionAndRotation(position, Quaternion::Euler(euler));
        mc.transform().setLocalScale(scale);
        return mc;
    }

    const ColliderProxy& ProxyOf(const MeshCollider& mc) {
        PhysicsScene& scene = world().extension<PhysicsScene>();
        scene.Sync();
        const ColliderProxy* p = scene.proxyOf(mc);
        EXPECT_TRUE(p && p->mesh && p->mesh->nodes) << "the mesh has no tree of its own to walk";
        return *p;
    }
};

// Boxes of every kind against a mesh placed, turned and scaled, and against one at the origin unturned:
// a few named ones, and a spread of boxes of assorted sizes from a generator, over the mesh, across its edges
// and beyond them.
TEST_F(MeshTrianglesTest, SameTrianglesInTheSameOrderAsBulletsOwnWalk) {
    struct Placement {
        std::string name;
        Vector3 position, euler, scale;
    };
    const Placement placements[] = {
        {.name = "placed, turned and scaled",
         .position = {10, 0, -3},
         .euler = {0, 30, 0},
         .scale = {1.2f, 0.8f, 1.1f}},
        {.name = "at the origin, unturned", .position = {0, 0, 0}, .euler = {0, 0, 0}, .scale = {1, 1, 1}},
    };
    struct Box {
        std::string name;
        Vector3 min, max; // from the mesh's position
    };
    std::vector<Box> boxes = {
        {.name = "a capsule's sweep over the middle", .min = {-0.6f, -1, -0.4f}, .max = {0.2f, 2, 0.5f}},
        {.name = "the whole mesh and more", .min = {-30, -20, -20}, .max = {30, 20, 20}},
        {.name = "a flat box", .min = {-2, 0.25f, -1}, .max = {-1, 0.25f, 0}},
        {.name = "a point", .min = {0, 0.5f, 0}, .max = {0, 0.5f, 0}},
        {.name = "across the mesh's edge", .min = {-8, -2, -1}, .max = {-6, 2, 1}},
        {.name = "far beyond the mesh", .min = {50, 0, 60}, .max = {51, 1, 61}},
        {.name = "high above the mesh", .min = {-1, 30, -1}, .max = {0, 31, 0}},
    };
    std::uint32_t state = 99;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    };
    for (int i = 0; i < 300; ++i) {
        Vector3 c{-7.0f + 14.0f * next(), 3.0f * next() - 1.5f, -6.0f + 12.0f * next()};
        Vector3 e{0.05f + 1.5f * next(), 0.05f + 1.5f * next(), 0.05f + 1.5f * next()};
        boxes.push_back({.name = "spread box " + std::to_string(i), .min = c - e, .max = c + e});
    }
    for (const Placement& placement : placements) {
        SCOPED_TRACE(placement.name);
        MeshCollider& mc = Bumps(20, placement.position, placement.euler, placement.scale);
        const ColliderProxy& p = ProxyOf(mc);
        if (!p.mesh || !p.mesh->nodes) return;
        const btTransform world = PhysicsScene::ShapeWorld(p);
        int reached = 0;
        for (const Box& box : boxes) {
            SCOPED_TRACE(box.name);
            const btVector3 mn = detail::ToBt(placement.position + box.min);
            const btVector3 mx = detail::ToBt(placement.position + box.max);
            btVector3 lo, hi;
            detail::MeshLocalBox(world, mn, mx, lo, hi); // the world box as the queries turn it
            const std::vector<Reported> expected = BulletTriangles(p, lo, hi, world);
            if (!expected.empty()) ++reached;
            // In world space, as the queries see them.
            std::vector<Reported> inWorld;
            detail::ForEachTriangle(p, mn, mx, [&](const btVector3(&tri)[3], int index) {
                inWorld.push_back(Report(tri, index));
            });
            EXPECT_EQ(inWorld, expected);
            // In the mesh's frame, as the box-against-mesh contacts see them.
            std::vector<Reported> inMesh;
            detail::ForEachMeshTriangle(*p.mesh, lo, hi, [&](btVector3(&tri)[3], int index) {
                const btVector3 w[3] = {world(tri[0]), world(tri[1]), world(tri[2])};
                inMesh.push_back(Report(w, index));
            });
            EXPECT_EQ(inMesh, expected);
        }
        // The spread must reach the mesh for most of its boxes, or it shows little.
        EXPECT_GT(reached, 200);
        mc.gameObject().SetActive(false); // out of the way of the next placement
    }
}

} // namespace
} // namespace engine
