/*
 * Checks the built-in meshes that GetPrimitive returns, at every detail level: their size,
 * centring, unit normals and triangle winding. Each triangle's face direction comes from its
 * vertex order and is compared with the stored normals and, for closed shapes, with the direction
 * away from the centre. After that, the lower detail must use fewer triangles, and the flat shapes
 * must face the expected way.
 */
#include "engine/render/Primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace engine {
namespace {

TEST(PrimitivesTest, EveryShapeHasItsSizeUnitNormalsAndOutwardFacingTriangles) {
    struct Case {
        PrimitiveType type;
        Vector3 size;
        bool closed; // every normal points away from the centre
    };
    const Case cases[] = {
        {.type = PrimitiveType::Cube, .size = {1, 1, 1}, .closed = true},
        {.type = PrimitiveType::Sphere, .size = {1, 1, 1}, .closed = true},
        {.type = PrimitiveType::Capsule, .size = {1, 2, 1}, .closed = true},
        {.type = PrimitiveType::Cylinder, .size = {1, 2, 1}, .closed = true},
        {.type = PrimitiveType::Cone, .size = {1, 2, 1}, .closed = true},
        {.type = PrimitiveType::Plane, .size = {10, 0, 10}, .closed = false},
        {.type = PrimitiveType::Quad, .size = {1, 1, 0}, .closed = false},
    };
    for (int detail = 0; detail < k_primitiveDetailLevels; ++detail)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(PrimitiveName(c.type)) + " at detail " + std::to_string(detail));
            const MeshData& m = GetPrimitive(c.type, detail);
            ASSERT_FALSE(m.indices.empty());
            // Indices are read in threes below, so a leftover one or two would run past the end;
            // the next check does the same for reading normals by vertex index.
            ASSERT_EQ(m.indices.size() % 3, 0u);
            ASSERT_EQ(m.normals.size(), m.positions.size());
            EXPECT_NEAR(m.bounds.size().x, c.size.x, 1e-4f);
            EXPECT_NEAR(m.bounds.size().y, c.size.y, 1e-4f);
            EXPECT_NEAR(m.bounds.size().z, c.size.z, 1e-4f);
            EXPECT_NEAR(m.bounds.center.magnitude(), 0.0f, 1e-4f) << "centred on the object's origin";
            for (Vector3 n : m.normals)
                EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f);
            int wrongWay = 0, inward = 0, degenerate = 0;
            for (std::size_t i = 0; i < m.indices.size(); i += 3) {
                unsigned a = m.indices[i], b = m.indices[i + 1], d = m.indices[i + 2];
                ASSERT_LT(std::max({a, b, d}), m.positions.size());
                // The order of the vertices sets the direction: (0,0,0), (0,0,1), (1,0,0) gives
                // (0,1,0), a face pointing up. Swapping the last two turns it down.
                Vector3 face =
                    Vector3::Cross(m.positions[b] - m.positions[a], m.positions[d] - m.positions[a]);
                // A triangle without area has no usable direction. It is counted once here and
                // skipped, or it would be reported as facing the wrong way too.
                if (face.magnitude() < 1e-7f) {
                    ++degenerate;
                    continue;
                }
                // The sum needs no normalising, as only the sign of the dot product matters. On
                // curved shapes the three normals differ, and the sum stands for the whole
                // triangle.
                Vector3 normal = m.normals[a] + m.normals[b] + m.normals[d];
                if (Vector3::Dot(face, normal) <= 0.0f) ++wrongWay;
                Vector3 centroid = (m.positions[a] + m.positions[b] + m.positions[d]) / 3.0f;
                // The shapes are centred on the origin, so the centroid itself points outwards.
                // This catches a face whose winding and normals agree but are both reversed. The
                // plane and the quad pass through the origin, where this would mean nothing.
                if (c.closed && Vector3::Dot(face, centroid) <= 0.0f) ++inward;
            }
            EXPECT_EQ(wrongWay, 0) << "winding disagrees with the normals";
            EXPECT_EQ(inward, 0) << "a face of a closed shape points inward";
            EXPECT_EQ(degenerate, 0);
        }
    // Far away, round shapes cost fewer triangles: well under half for the curved ones.
    for (PrimitiveType t : {PrimitiveType::Sphere, PrimitiveType::Capsule})
        EXPECT_LT(GetPrimitive(t, 1).indices.size() * 2, GetPrimitive(t, 0).indices.size())
            << PrimitiveName(t);
    // For these two any saving is enough; the flat caps and straight sides are not held to the
    // half asked of the curved shapes.
    for (PrimitiveType t : {PrimitiveType::Cylinder, PrimitiveType::Cone})
        EXPECT_LT(GetPrimitive(t, 1).indices.size(), GetPrimitive(t, 0).indices.size()) << PrimitiveName(t);
    // The plane faces up and the quad faces -z, as props are authored against.
    EXPECT_EQ(GetPrimitive(PrimitiveType::Plane).normals[0], Vector3::up());
    EXPECT_EQ(GetPrimitive(PrimitiveType::Quad).normals[0], Vector3::back());
    EXPECT_TRUE(GetPrimitive(PrimitiveType::None).indices.empty());
}

} // namespace
} // namespace engine
