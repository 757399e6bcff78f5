#include "engine/render/Primitives.h"

#include <array>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// Facets per level of detail: enough that silhouettes read as round at the sizes props are placed up close,
// and few enough far away that a thousand of them stay within a phone's triangle budget.
struct Detail {
    int segments;    // around the y axis
    int sphereRings; // pole to pole
    int capRings;    // per capsule hemisphere
};
// Segment counts are multiples of four so that every level reaches the full width on both axes.
constexpr Detail k_details[k_primitiveDetailLevels] = {{20, 12, 6}, {12, 6, 3}};

void AddVertex(MeshData& m, Vector3 p, Vector3 n, Vector2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n.normalized());
    m.uv.push_back(uv);
}

// A triangle facing along 'outward'; the indices are swapped when their order faces the other way.
void AddTriangle(MeshData& m, unsigned a, unsigned b, unsigned c, Vector3 outward) {
    Vector3 n = Vector3::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (Vector3::Dot(n, outward) < 0.0f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

void AddQuadFace(MeshData& m, Vector3 center, Vector3 u, Vector3 v, Vector3 normal) {
    unsigned base = unsigned(m.positions.size());
    AddVertex(m, center - u - v, normal, {0, 0});
    AddVertex(m, center + u - v, normal, {1, 0});
    AddVertex(m, center + u + v, normal, {1, 1});
    AddVertex(m, center - u + v, normal, {0, 1});
    AddTriangle(m, base, base + 1, base + 2, normal);
    AddTriangle(m, base, base + 2, base + 3, normal);
}

MeshData Cube() {
    MeshData m;
    const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    for (int a = 0; a < 3; ++a)
        for (float sign : {1.0f, -1.0f}) {
            Vector3 n = axes[a] * sign;
            AddQuadFace(m, n * 0.5f, axes[(a + 1) % 3] * 0.5f, axes[(a + 2) % 3] * 0.5f, n);
        }
    return m;
}

// A surface of revolution about y from a profile of (radius, height) points with their outward normals in
// the (radial, y) plane; rows are stitched into quads, and rows of radius 0 close the shape.
struct ProfilePoint {
    float radius, y;
    float normalRadial, normalY;
    float v;
};

void Revolve(MeshData& m, const ProfilePoint* profile, int count, const Detail& d) {
    unsigned base = unsigned(m.positions.size());
    for (int i = 0; i < count; ++i)
        for (int s = 0; s <= d.segments; ++s) {
            float angle = 2.0f * Mathf::PI * float(s) / float(d.segments);
            float c = std::cos(angle), sn = std::sin(angle);
            const ProfilePoint& p = profile[i];
            AddVertex(m, {p.radius * c, p.y, p.radius * sn},
                      {p.normalRadial * c, p.normalY, p.normalRadial * sn},
                      {float(s) / float(d.segments), p.v});
        }
    const unsigned row = d.segments + 1;
    for (int i = 0; i + 1 < count; ++i)
        for (int s = 0; s < d.segments; ++s) {
            unsigned a = base + unsigned(i) * row + unsigned(s);
            unsigned b = a + 1, c = a + row, e = a + row + 1;
            // The outward direction of a quad is the average of its corner normals.
            Vector3 out = m.normals[a] + m.normals[b] + m.normals[c] + m.normals[e];
            if (profile[i].radius > 0.0f) AddTriangle(m, a, b, e, out);
            if (profile[i + 1].radius > 0.0f) AddTriangle(m, a, e, c, out);
        }
}

MeshData Sphere(const Detail& d) {
    MeshData m;
    std::vector<ProfilePoint> p(std::size_t(d.sphereRings + 1));
    for (int i = 0; i <= d.sphereRings; ++i) {
        float phi = Mathf::PI * float(i) / float(d.sphereRings); // from the bottom pole to the top
        float r = std::sin(phi), y = -std::cos(phi);
        p[i] = {0.5f * r, 0.5f * y, r, y, float(i) / float(d.sphereRings)};
    }
    Revolve(m, p.data(), int(p.size()), d);
    return m;
}

MeshData Capsule(const Detail& d) {
    MeshData m;
    std::vector<ProfilePoint> p;
    for (int i = 0; i <= d.capRings; ++i) { // bottom hemisphere, centre at y = -0.5
        float phi = 0.5f * Mathf::PI * float(i) / float(d.capRings);
        float r = std::sin(phi), y = -std::cos(phi);
        p.push_back({0.5f * r, -0.5f + 0.5f * y, r, y, 0.25f * float(i) / float(d.capRings)});
    }
    for (int i = 0; i <= d.capRings; ++i) { // top hemisphere, centre at y = 0.5
        float phi = 0.5f * Mathf::PI * float(i) / float(d.capRings);
        float r = std::cos(phi), y = std::sin(phi);
        p.push_back({0.5f * r, 0.5f + 0.5f * y, r, y, 0.75f + 0.25f * float(i) / float(d.capRings)});
    }
    Revolve(m, p.data(), int(p.size()), d);
    return m;
}

// A flat disc closing a round shape at height y, facing up or down.
void Disc(MeshData& m, float y, float radius, float facing, const Detail& d) {
    const ProfilePoint p[2] = {{0.0f, y, 0.0f, facing, 0.0f}, {radius, y, 0.0f, facing, 1.0f}};
    Revolve(m, p, 2, d);
}

MeshData Cylinder(const Detail& d) {
    MeshData m;
    const ProfilePoint side[2] = {{0.5f, -1.0f, 1.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 1.0f, 0.0f, 1.0f}};
    Revolve(m, side, 2, d);
    Disc(m, 1.0f, 0.5f, 1.0f, d);
    Disc(m, -1.0f, 0.5f, -1.0f, d);
    return m;
}

MeshData Cone(const Detail& d) {
    MeshData m;
    // Side normals lean up by the slope: radius 0.5 over height 2.
    float len = std::sqrt(2.0f * 2.0f + 0.5f * 0.5f);
    float nr = 2.0f / len, ny = 0.5f / len;
    // The apex is a ring of radius 0 carrying the side normal, so the shading stays smooth up the side.
    const ProfilePoint side[2] = {{0.5f, -1.0f, nr, ny, 0.0f}, {0.0f, 1.0f, nr, ny, 1.0f}};
    Revolve(m, side, 2, d);
    Disc(m, -1.0f, 0.5f, -1.0f, d);
    return m;
}

MeshData PlaneMesh() {
    // Ten by ten cells, so fog and lighting vary across it even with per-vertex work.
    constexpr int k_cells = 10;
    MeshData m;
    for (int z = 0; z <= k_cells; ++z)
        for (int x = 0; x <= k_cells; ++x)
            AddVertex(m, {-5.0f + float(x), 0.0f, -5.0f + float(z)}, Vector3::up(),
                      {float(x) / k_cells, float(z) / k_cells});
    for (int z = 0; z < k_cells; ++z)
        for (int x = 0; x < k_cells; ++x) {
            unsigned a = unsigned(z * (k_cells + 1) + x), b = a + 1, c = a + k_cells + 1, d = c + 1;
            AddTriangle(m, a, b, d, Vector3::up());
            AddTriangle(m, a, d, c, Vector3::up());
        }
    return m;
}

MeshData QuadMesh() {
    MeshData m;
    AddQuadFace(m, Vector3::zero(), Vector3::right() * 0.5f, Vector3::up() * 0.5f, Vector3::back());
    return m;
}

MeshData Make(PrimitiveType t, const Detail& d) {
    MeshData m;
    switch (t) {
    case PrimitiveType::None:
        break;
    case PrimitiveType::Cube:
        m = Cube();
        break;
    case PrimitiveType::Sphere:
        m = Sphere(d);
        break;
    case PrimitiveType::Capsule:
        m = Capsule(d);
        break;
    case PrimitiveType::Cylinder:
        m = Cylinder(d);
        break;
    case PrimitiveType::Cone:
        m = Cone(d);
        break;
    case PrimitiveType::Plane:
        m = PlaneMesh();
        break;
    case PrimitiveType::Quad:
        m = QuadMesh();
        break;
    }
    if (!m.positions.empty()) {
        Vector3 mn = m.positions[0], mx = m.positions[0];
        for (Vector3 p : m.positions) {
            mn = Vector3::Min(mn, p);
            mx = Vector3::Max(mx, p);
        }
        m.bounds = Bounds::FromMinMax(mn, mx);
    }
    return m;
}

} // namespace

const MeshData& GetPrimitive(PrimitiveType type, int detail) {
    using Levels = std::array<std::array<MeshData, k_primitiveTypeCount>, k_primitiveDetailLevels>;
    static const Levels k_meshes = [] {
        Levels a;
        for (std::size_t level = 0; level < a.size(); ++level)
            for (int i = 0; i < k_primitiveTypeCount; ++i)
                a[level][std::size_t(i)] = Make(PrimitiveType(i), k_details[level]);
        return a;
    }();
    detail = detail < 0 ? 0 : (detail >= k_primitiveDetailLevels ? k_primitiveDetailLevels - 1 : detail);
    return k_meshes[std::size_t(detail)][std::size_t(type)];
}

const char* PrimitiveName(PrimitiveType type) {
    static const char* const k_names[k_primitiveTypeCount] = {"none",     "cube", "sphere", "capsule",
                                                              "cylinder", "cone", "plane",  "quad"};
    return k_names[std::size_t(type)];
}

} // namespace engine
