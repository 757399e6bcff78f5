/*
 * Registers the authored fields of a mesh and derives its box and normals from them. Validate
 * checks the arrays against each other, and RecalculateNormals counts on indices that Validate
 * accepts, since it uses them directly to reach the vertices.
 */
#include "engine/data/Mesh.h"

#include "engine/data/DataTypes.h"
#include "engine/data/Registry.h"

namespace engine {

void detail::RegisterMesh() {
    Register<Mesh>("Mesh")
        .Field("vertices", &Mesh::vertices)
        .Field("normals", &Mesh::normals)
        .Field("uv", &Mesh::uv)
        .Field("triangles", &Mesh::triangles);
}

Bounds Mesh::bounds() const {
    if (vertices.empty()) return {};
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    Vector3 mn = vertices[0], mx = vertices[0];
    for (const Vector3& v : vertices) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    return Bounds::FromMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3::zero());
    // Stops before an incomplete last triple: with 7 indices it handles those at 0 and 3 and
    // leaves the seventh.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        auto a = std::size_t(triangles[t]), b = std::size_t(triangles[t + 1]),
             c = std::size_t(triangles[t + 2]);
        Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]); // length ~ area
        // Added at full length, so a face of twice the area pulls twice as hard; normalising here
        // would lose that weighting.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals)
        n = n.normalized();
}

bool Mesh::Validate(std::string& problem) const {
    if (triangles.size() % 3 != 0) {
        problem = "a mesh's 'triangles' holds three indices per triangle; it has " +
                  std::to_string(triangles.size());
        return false;
    }
    // With 3 vertices the indices 0 to 2 pass, while -1 and 3 are refused.
    for (std::size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || std::size_t(triangles[i]) >= vertices.size()) {
            problem = "triangle index " + std::to_string(triangles[i]) + " at position " + std::to_string(i) +
                      " is outside the " + std::to_string(vertices.size()) + " vertices";
            return false;
        }
    if (!normals.empty() && normals.size() != vertices.size()) {
        problem = "a mesh has one normal per vertex or none";
        return false;
    }
    if (!uv.empty() && uv.size() != vertices.size()) {
        problem = "a mesh has one uv per vertex or none";
        return false;
    }
    return true;
}

} // namespace engine
