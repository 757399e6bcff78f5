#pragma once
// The built-in shapes a MeshFilter can name, generated once in code at the sizes a level designer expects:
// a unit cube, a sphere of diameter 1, a capsule and a cylinder of height 2 and radius 0.5 standing on y, a
// cone of the same height and base, a 10x10 ground plane facing up and a 1x1 quad facing -z. The renderer
// uploads each once; colliders and tests read the same data.
#include <string_view>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class PrimitiveType { None, Cube, Sphere, Capsule, Cylinder, Cone, Plane, Quad };
constexpr int k_primitiveTypeCount = 8;

struct MeshData {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals; // unit length, one per position
    std::vector<Vector2> uv;
    // Three indices per triangle, wound so that (v1 - v0) x (v2 - v0) points out of the front face.
    std::vector<unsigned> indices;
    Bounds bounds;
};

// Round shapes come in two levels of detail: 0 for what is seen up close, 1 with about a quarter of the
// triangles for what is small on screen and for shadow maps. Flat shapes are the same at both levels.
constexpr int k_primitiveDetailLevels = 2;

// The shape's data, generated on first use and kept for the process (empty for None).
const MeshData& GetPrimitive(PrimitiveType type, int detail = 0);
// "cube", "sphere", ... as scene files name them.
const char* PrimitiveName(PrimitiveType type);

} // namespace engine
