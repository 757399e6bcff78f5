#pragma once
// Triangle mesh data, shared by mesh colliders and renderers. Authored as a data asset:
//   {"type": "Mesh", "vertices": [[x, y, z], ...], "triangles": [0, 1, 2, ...]}
// with optional "normals" and "uv" (one per vertex). Triangles wind counter-clockwise seen from the front.
#include <string>
#include <vector>

#include "engine/data/Asset.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Mesh final : public Asset {
public:
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals; // empty, or one per vertex
    std::vector<Vector2> uv;      // empty, or one per vertex
    std::vector<int> triangles;   // three vertex indices per triangle

    // Local-space box around every vertex (empty box at the origin for no vertices).
    Bounds bounds() const;
    // Fills normals with the area-weighted average of the faces around each vertex.
    void RecalculateNormals();
    bool Validate(std::string& problem) const override;
    // Renderers and colliders build their buffers and shapes from a mesh once: a changed file replaces it.
    bool reloadsInPlace() const override { return false; }
};

} // namespace engine
