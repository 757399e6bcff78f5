/*
 * Static entry points that forward to the NavScene of the current world, which holds the mesh.
 * SamplePosition and EnsureBuilt ask for a build outright, while the count, grid and triangle
 * queries go through CurrentMesh, which does so only for a scene that wants a mesh. Without a
 * current world each query gives an empty or false answer.
 */
#include "engine/navigation/NavMesh.h"

#include <algorithm>

#include "engine/navigation/detail/NavScene.h"

namespace engine {

void NavMesh::AddExclusion(Exclusion hook) {
    auto& hooks = detail::NavScene::exclusions();
    if (hook && std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

bool NavMesh::SamplePosition(Vector3 p, float maxDistance, NavMeshHit& hit) {
    detail::NavScene* nav = detail::NavScene::Current();
    if (!nav) return false;
    nav->EnsureBuilt();
    Vector3 nearest;
    if (!nav->NearestPoly(p, maxDistance, nearest)) return false;
    float d = Vector3::Distance(p, nearest);
    // Straight-line distance decides: with maxDistance 2, a nearest point offset by (1.5, 0, 1.5)
    // is 2.12 away and is refused. hit is written only after this test.
    if (d > maxDistance) return false;
    hit.position = nearest;
    hit.distance = d;
    return true;
}

void NavMesh::EnsureBuilt() {
    if (detail::NavScene* nav = detail::NavScene::Current()) nav->EnsureBuilt();
}

namespace {

// The current scene's mesh, built now if the scene wants one and has not built it yet.
const dtNavMesh* CurrentMesh() {
    World* w = World::current();
    if (!w) return nullptr;
    detail::NavScene& nav = detail::NavScene::Of(*w);
    if (nav.wanted()) nav.EnsureBuilt();
    return nav.mesh();
}

} // namespace

bool NavMesh::isBuilt() {
    return CurrentMesh() != nullptr;
}

bool NavMesh::isPending() {
    World* w = World::current();
    return w && detail::NavScene::Of(*w).pending();
}

int NavMesh::polygonCount() {
    const dtNavMesh* mesh = CurrentMesh();
    if (!mesh) return 0;
    int count = 0;
    // getMaxTiles is the number of slots, not of tiles in use; an empty slot has no header and
    // must be skipped.
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (tile && tile->header) count += tile->header->polyCount;
    }
    return count;
}

NavMeshGrid NavMesh::grid() {
    World* w = World::current();
    if (!w) return {};
    // Called for its effect: a wanted mesh has to be built before its grid is read.
    CurrentMesh();
    return detail::NavScene::Of(*w).grid();
}

void NavMesh::GetTriangles(std::vector<Vector3>& out) {
    out.clear();
    const dtNavMesh* mesh = CurrentMesh();
    if (!mesh) return;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            const dtPolyDetail& pd = tile->detailMeshes[p];
            for (int t = 0; t < pd.triCount; ++t) {
                // Detour stores four bytes per detail triangle, three corner indices and one of
                // edge flags, hence the stride of 4.
                const unsigned char* tri = &tile->detailTris[(pd.triBase + unsigned(t)) * 4];
                for (int k = 0; k < 3; ++k) {
                    // Indices below vertCount name the polygon's own corners; higher ones continue
                    // into the tile's detail vertices. With vertCount 4, index 5 is detail vertex
                    // vertBase + 1.
                    const float* v = tri[k] < poly.vertCount
                                         ? &tile->verts[poly.verts[tri[k]] * 3]
                                         : &tile->detailVerts[(pd.vertBase + tri[k] - poly.vertCount) * 3];
                    out.push_back({v[0], v[1], v[2]});
                }
            }
        }
    }
}

} // namespace engine
