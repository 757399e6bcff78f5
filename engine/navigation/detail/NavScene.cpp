#include "engine/navigation/detail/NavScene.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "engine/data/Mesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSettings.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/runtime/CacheFolder.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Debug.h"
#include "engine/scene/Transform.h"

// The browser build has no threads: there a build started at a scene's first frame runs there and then.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define KESTMOOR_NAV_WORKER 0
#else
#define KESTMOOR_NAV_WORKER 1
#include <thread>
#endif

namespace engine::detail {

namespace {

// Polygons of the mesh carry one area and one flag: walkable ground.
constexpr unsigned char k_groundArea = RC_WALKABLE_AREA;
constexpr unsigned short k_walkFlag = 1;
// Search nodes of one path query; a street of a few hundred polygons needs far fewer.
constexpr int k_queryNodes = 4096;
// Polygons narrower than this many cells squared are dropped as noise; regions smaller than the merge area
// join their neighbours.
constexpr int k_minRegionCells = 8;
constexpr int k_mergeRegionCells = 20;
// Longest polygon edge along a wall (units) and how far a simplified contour may stray (cells).
constexpr float k_maxEdgeLength = 12.0f;
constexpr float k_maxSimplificationError = 1.3f;
constexpr int k_vertsPerPoly = 6;

void AddTriangle(std::vector<float>& verts, std::vector<int>& tris, Vector3 a, Vector3 b, Vector3 c,
                 Vector3 outward) {
    // Recast takes (b - a) x (c - a) as the face's normal: it must point out of the solid (up for a floor).
    Vector3 n = Vector3::Cross(b - a, c - a);
    if (Vector3::Dot(n, outward) < 0.0f) std::swap(b, c);
    int base = int(verts.size() / 3);
    for (Vector3 v : {a, b, c}) {
        verts.push_back(v.x);
        verts.push_back(v.y);
        verts.push_back(v.z);
    }
    tris.push_back(base);
    tris.push_back(base + 1);
    tris.push_back(base + 2);
}

// The six faces of a box given by its eight corners (bit 0: +x, bit 1: +y, bit 2: +z).
void AddBox(std::vector<float>& verts, std::vector<int>& tris, const Vector3 (&c)[8]) {
    static constexpr int k_faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                          {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    Vector3 middle;
    for (const Vector3& p : c)
        middle += p;
    middle = middle / 8.0f;
    for (const auto& f : k_faces) {
        Vector3 faceMiddle = (c[f[0]] + c[f[1]] + c[f[2]] + c[f[3]]) / 4.0f;
        Vector3 outward = faceMiddle - middle;
        AddTriangle(verts, tris, c[f[0]], c[f[1]], c[f[2]], outward);
        AddTriangle(verts, tris, c[f[0]], c[f[2]], c[f[3]], outward);
    }
}

// A character's own parts (a body volume below its controller) move with it; so do the pieces an exclusion
// hook names, and everything below them.
bool Excluded(const GameObject& go) {
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        if (t->gameObject().GetComponent<CharacterController>()) return true;
        for (auto hook : NavScene::exclusions())
            if (hook(t->gameObject())) return true;
    }
    return false;
}

// Union-find over the pieces of level geometry: an area is the set of pieces joined to one another.
struct Areas {
    std::vector<int> parent;
    explicit Areas(std::size_t n) : parent(n) {
        for (std::size_t i = 0; i < n; ++i)
            parent[i] = int(i);
    }
    int Root(int i) {
        while (parent[std::size_t(i)] != i) {
            parent[std::size_t(i)] = parent[std::size_t(parent[std::size_t(i)])];
            i = parent[std::size_t(i)];
        }
        return i;
    }
    void Join(int a, int b) { parent[std::size_t(Root(a))] = Root(b); }
};

bool Overlap(Vector3 aMin, Vector3 aMax, Vector3 bMin, Vector3 bMax, Vector3 grow) {
    return aMin.x <= bMax.x + grow.x && bMin.x <= aMax.x + grow.x && aMin.y <= bMax.y + grow.y &&
           bMin.y <= aMax.y + grow.y && aMin.z <= bMax.z + grow.z && bMin.z <= aMax.z + grow.z;
}

std::string Format(float f) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", double(f));
    return text;
}

std::string Format(Vector3 p) {
    char text[96];
    std::snprintf(text, sizeof(text), "(%g, %g, %g)", double(p.x), double(p.y), double(p.z));
    return text;
}

struct Recast {
    rcContext ctx{false};
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* poly = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    ~Recast() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(poly);
        rcFreePolyMeshDetail(detail);
    }
};

} // namespace

// One collider's share of the mesh's input: the box round the corners it gave, and its object.
struct GeometryPiece {
    Vector3 min;
    Vector3 max;
    const GameObject* object = nullptr;
};

NavScene::NavScene(World& world) : m_world(world) {
    m_filter.setIncludeFlags(k_walkFlag);
    m_filter.setExcludeFlags(0);
    Host* host = Host::current();
    if (host && &host->world() == &world) {
        m_host = host;
        host->AddSubsystem(*this);
    }
}

NavScene& NavScene::Of(World& world) {
    return world.extension<NavScene>();
}

NavScene* NavScene::Current() {
    World* w = World::current();
    return w ? &Of(*w) : nullptr;
}

std::vector<bool (*)(const GameObject&)>& NavScene::exclusions() {
    static std::vector<bool (*)(const GameObject&)> hooks;
    return hooks;
}

void NavScene::SceneUnloaded() {
    Clear();
    m_wanted = false; // until the next scene's settings ask again
}

void NavScene::EnsureBuilt() {
    Finish();
    if (m_built || m_world.isInert()) return;
    Build();
}

void NavScene::BeginFrame() {
    if (m_built || m_firstFrameSeen) return;
    m_firstFrameSeen = true;
    // Most of a level's load is this build: a level whose police never walk does without it, and one whose
    // police do has it made on a worker while its first frames run (a police robot's agent wakes only when
    // its cone sees the player); whatever first looks at the mesh waits for it.
    if (HasAgents() && !m_world.isInert()) Start(true);
}

bool NavScene::HasAgents() const {
    for (std::size_t i = 0; i < m_world.objectCount(); ++i) {
        const GameObject& go = m_world.objectAt(i);
        if (!go.isDestroying() && go.GetComponent<NavMeshAgent>()) return true;
    }
    return false;
}

void NavScene::Gather(std::vector<float>& verts, std::vector<int>& tris, std::vector<GeometryPiece>& pieces,
                      int& sceneTriangles) const {
    std::vector<Collider*> colliders;
    sceneTriangles = 0;
    for (std::size_t i = 0; i < m_world.objectCount(); ++i) {
        if (i == m_sceneObjects) sceneTriangles = int(tris.size() / 3);
        GameObject& go = m_world.objectAt(i);
        if (!go.activeInHierarchy()) continue;
        colliders.clear();
        go.GetComponents(colliders);
        if (colliders.empty() || Excluded(go)) continue;
        const Transform& t = go.transform();
        for (Collider* c : colliders) {
            if (!c->enabled() || c->isTrigger() || c->attachedRigidbody()) continue;
            const std::size_t first = verts.size();
            if (auto* box = dynamic_cast<BoxCollider*>(c)) {
                Vector3 half = box->size() * 0.5f;
                Vector3 corners[8];
                for (int k = 0; k < 8; ++k) {
                    Vector3 local{box->center().x + ((k & 1) ? half.x : -half.x),
                                  box->center().y + ((k & 2) ? half.y : -half.y),
                                  box->center().z + ((k & 4) ? half.z : -half.z)};
                    corners[k] = t.TransformPoint(local);
                }
                AddBox(verts, tris, corners);
            } else if (auto* mc = dynamic_cast<MeshCollider*>(c)) {
                const Mesh* mesh = mc->mesh().get();
                if (!mesh) continue;
                for (std::size_t k = 0; k + 2 < mesh->triangles.size(); k += 3) {
                    Vector3 a = t.TransformPoint(mesh->vertices[std::size_t(mesh->triangles[k])]);
                    Vector3 b = t.TransformPoint(mesh->vertices[std::size_t(mesh->triangles[k + 1])]);
                    Vector3 d = t.TransformPoint(mesh->vertices[std::size_t(mesh->triangles[k + 2])]);
                    // Physics meshes are solid from both sides; for walking, a face counts from above.
                    AddTriangle(verts, tris, a, b, d, Vector3::up());
                }
            } else {
                // Spheres and capsules (poles, posts) stand in as their world box: an agent walks round them
                // at its radius either way.
                Bounds b = c->bounds();
                Vector3 corners[8];
                for (int k = 0; k < 8; ++k)
                    corners[k] = {(k & 1) ? b.max().x : b.min().x, (k & 2) ? b.max().y : b.min().y,
                                  (k & 4) ? b.max().z : b.min().z};
                AddBox(verts, tris, corners);
            }
            if (verts.size() == first) continue;
            GeometryPiece piece{{verts[first], verts[first + 1], verts[first + 2]},
                                {verts[first], verts[first + 1], verts[first + 2]},
                                &go};
            for (std::size_t k = first; k < verts.size(); k += 3) {
                piece.min = Vector3::Min(piece.min, {verts[k], verts[k + 1], verts[k + 2]});
                piece.max = Vector3::Max(piece.max, {verts[k], verts[k + 1], verts[k + 2]});
            }
            pieces.push_back(piece);
        }
    }
    if (m_sceneObjects >= m_world.objectCount()) sceneTriangles = int(tris.size() / 3);
}

void NavScene::AgentPositions(std::vector<Vector3>& out) const {
    // Every agent counts, switched on or not: a police robot's agent wakes when its cone sees the player.
    std::vector<NavMeshAgent*> agents;
    for (std::size_t i = 0; i < m_world.objectCount(); ++i) {
        GameObject& go = m_world.objectAt(i);
        if (go.isDestroying()) continue;
        agents.clear();
        go.GetComponents(agents);
        for (const NavMeshAgent* a : agents)
            out.push_back(go.transform().position() - Vector3::up() * a->baseOffset);
    }
}

namespace {

// The box the mesh is built over, and the objects at its two ends along its longer side (named when it is
// too large to build).
struct Region {
    Vector3 min;
    Vector3 max;
    const GameObject* low = nullptr;
    const GameObject* high = nullptr;
};

// Joins the pieces into areas and keeps those that an agent stands on or within its placing reach of; when no
// agent reaches any (or there is none yet), the area of the largest ground footprint: the level itself, not a
// stray object far from it.
Region ReachableRegion(const std::vector<GeometryPiece>& pieces, const std::vector<Vector3>& agents,
                       float joinGap) {
    const std::size_t n = pieces.size();
    Areas areas(n);
    // Sweep along x: only pieces whose x ranges come within the gap can join.
    std::vector<int> byX(n);
    for (std::size_t i = 0; i < n; ++i)
        byX[i] = int(i);
    std::sort(byX.begin(), byX.end(),
              [&](int a, int b) { return pieces[std::size_t(a)].min.x < pieces[std::size_t(b)].min.x; });
    const Vector3 grow{joinGap, joinGap, joinGap};
    for (std::size_t i = 0; i < n; ++i) {
        const GeometryPiece& a = pieces[std::size_t(byX[i])];
        for (std::size_t j = i + 1; j < n; ++j) {
            const GeometryPiece& b = pieces[std::size_t(byX[j])];
            if (b.min.x > a.max.x + joinGap) break;
            if (Overlap(a.min, a.max, b.min, b.max, grow)) areas.Join(byX[i], byX[j]);
        }
    }
    auto root = [&](std::size_t i) { return std::size_t(areas.Root(int(i))); };

    std::vector<bool> kept(n, false); // by an area's root piece
    const Vector3 reach = NavScene::SearchExtents(k_placeReach);
    bool reached = false;
    for (Vector3 agent : agents)
        for (std::size_t i = 0; i < n; ++i)
            if (Overlap(pieces[i].min, pieces[i].max, agent, agent, reach)) {
                kept[root(i)] = true;
                reached = true;
            }
    if (!reached) {
        std::vector<double> footprint(n, 0.0);
        for (std::size_t i = 0; i < n; ++i)
            footprint[root(i)] +=
                double(pieces[i].max.x - pieces[i].min.x) * (pieces[i].max.z - pieces[i].min.z);
        kept[std::size_t(std::max_element(footprint.begin(), footprint.end()) - footprint.begin())] = true;
    }

    Region region;
    bool first = true;
    for (std::size_t i = 0; i < n; ++i) {
        if (!kept[root(i)]) continue;
        region.min = first ? pieces[i].min : Vector3::Min(region.min, pieces[i].min);
        region.max = first ? pieces[i].max : Vector3::Max(region.max, pieces[i].max);
        first = false;
    }
    const bool alongX = region.max.x - region.min.x >= region.max.z - region.min.z;
    for (std::size_t i = 0; i < n; ++i) {
        if (!kept[root(i)]) continue;
        const GeometryPiece& p = pieces[i];
        if ((alongX ? p.min.x == region.min.x : p.min.z == region.min.z) && !region.low)
            region.low = p.object;
        if ((alongX ? p.max.x == region.max.x : p.max.z == region.max.z) && !region.high)
            region.high = p.object;
    }
    return region;
}

// The heightfield of a scene's own triangles, kept in the cache folder between builds and runs: rasterising
// the fixed part of a level (its street, its houses) is a third of a build, and it is the same for every
// layout of traps laid over it. The file holds a key over everything the heightfield depends on (the grid and
// the triangles with their areas) and each column's spans bottom to top; spans put back in that order into an
// empty column come out exactly as they were (a column's spans neither overlap nor touch).
} // namespace

class FixedPartCache {
public:
    FixedPartCache(const rcConfig& cfg, const std::vector<float>& verts, const std::vector<int>& tris,
                   const std::vector<unsigned char>& areas, int count)
        : m_width(cfg.width), m_height(cfg.height) {
        const std::string folder = CacheFolder();
        if (count <= 0 || folder.empty()) return;
        // One file a scene: levels of different scenes built in turn do not push each other's out.
        std::uint64_t scene = 14695981039346656037ull;
        for (char c : SceneManager::GetActiveScene().path) {
            scene ^= static_cast<unsigned char>(c);
            scene *= 1099511628211ull;
        }
        char name[64];
        std::snprintf(name, sizeof name, "navmesh-fixed-part-%016llx.bin", (unsigned long long)scene);
        m_path = folder + "/" + name;
        Add(&k_version, sizeof k_version);
        for (int v : {cfg.width, cfg.height, cfg.walkableClimb, count})
            Add(&v, sizeof v);
        for (float v :
             {cfg.cs, cfg.ch, cfg.bmin[0], cfg.bmin[1], cfg.bmin[2], cfg.bmax[0], cfg.bmax[1], cfg.bmax[2]})
            Add(&v, sizeof v);
        for (int t = 0; t < count; ++t)
            for (int k = 0; k < 3; ++k)
                Add(&verts[std::size_t(tris[std::size_t(t * 3 + k)]) * 3], 3 * sizeof(float));
        Add(areas.data(), std::size_t(count));
    }

    // Puts the kept spans into the empty heightfield; false when there is no usable file for this key.
    bool Restore(rcContext& ctx, rcHeightfield& hf) const {
        if (m_path.empty()) return false;
        std::ifstream in(m_path, std::ios::binary);
        Header h;
        if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return false;
        if (std::memcmp(h.magic, k_magic, sizeof h.magic) != 0 || h.key != m_key || h.width != m_width ||
            h.height != m_height ||
            h.spans > std::uint64_t(m_width) * std::uint64_t(m_height) * k_maxPerColumn)
            return false;
        std::vector<Span> spans(std::size_t(h.spans));
        if (!in.read(reinterpret_cast<char*>(spans.data()), std::streamsize(spans.size() * sizeof(Span))) ||
            in.peek() != std::char_traits<char>::eof())
            return false;
        // Checked whole before any goes in: columns in order, each bottom to top with gaps between.
        for (std::size_t i = 0; i < spans.size(); ++i) {
            const Span& s = spans[i];
            if (s.column >= std::uint32_t(m_width * m_height) || s.smin >= s.smax ||
                s.smax > RC_SPAN_MAX_HEIGHT || s.area > RC_WALKABLE_AREA)
                return false;
            if (i > 0 && (spans[i - 1].column > s.column ||
                          (spans[i - 1].column == s.column && spans[i - 1].smax >= s.smin)))
                return false;
        }
        for (const Span& s : spans)
            if (!rcAddSpan(&ctx, hf, int(s.column % std::uint32_t(m_width)),
                           int(s.column / std::uint32_t(m_width)), s.smin, s.smax, s.area, 0))
                return false;
        return true;
    }

    // Writes the heightfield of the scene's triangles for the next build (beside, then renamed over).
    void Keep(const rcHeightfield& hf) const {
        if (m_path.empty()) return;
        std::vector<Span> spans;
        for (int c = 0; c < m_width * m_height; ++c)
            for (const rcSpan* s = hf.spans[c]; s; s = s->next)
                spans.push_back({std::uint32_t(c),
                                 std::uint16_t(s->smin),
                                 std::uint16_t(s->smax),
                                 std::uint8_t(s->area),
                                 {}});
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::create_directories(fs::path(m_path).parent_path(), ec);
        // Builds of two worlds may write at once: each writes a temporary file of its own.
        static std::atomic<unsigned> s_writes{0};
        const std::string temporary =
            m_path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(s_writes.fetch_add(1));
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            Header h;
            std::memcpy(h.magic, k_magic, sizeof h.magic);
            h.key = m_key;
            h.width = m_width;
            h.height = m_height;
            h.spans = spans.size();
            out.write(reinterpret_cast<const char*>(&h), sizeof h);
            out.write(reinterpret_cast<const char*>(spans.data()),
                      std::streamsize(spans.size() * sizeof(Span)));
            if (!out) {
                out.close();
                fs::remove(temporary, ec);
                return;
            }
        }
        fs::rename(temporary, m_path, ec);
        if (ec) fs::remove(temporary, ec);
    }

private:
    static constexpr int k_version = 1; // bumped whenever the file's layout or the rasterising changes
    static constexpr char k_magic[4] = {'K', 'N', 'H', 'F'};
    static constexpr std::uint64_t k_maxPerColumn = 1024;

    struct Header {
        char magic[4] = {};
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::uint64_t key = 0;
        std::uint64_t spans = 0;
    };
    struct Span {
        std::uint32_t column; // x + y * width
        std::uint16_t smin;
        std::uint16_t smax;
        std::uint8_t area;
        std::uint8_t padding[3];
    };

    void Add(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            m_key ^= p[i];
            m_key *= 1099511628211ull;
        }
    }

    int m_width;
    int m_height;
    std::string m_path;
    std::uint64_t m_key = 14695981039346656037ull; // FNV-1a
};

// One build of the mesh: the input gathered from the scene on the main thread, then Recast's and Detour's
// steps, which read nothing but this (so they may run on a worker), and what they made, until the scene takes
// it in. The steps give the same mesh wherever they run: they are the same calls on the same input.
struct NavBuild {
    rcConfig cfg{};
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    int sceneTriangles = 0;
    std::optional<FixedPartCache> fixedPart;
    float agentHeight = 0.0f;
    float agentRadius = 0.0f;
    float agentClimb = 0.0f;
    NavMeshGrid grid;

    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    const char* failed = nullptr; // the step that failed, told when the scene takes the build in
    // Set when the scene is unloaded before it took the build in: the steps left are skipped.
    std::atomic<bool> abandoned{false};
#if KESTMOOR_NAV_WORKER
    std::thread worker;
#endif

    NavBuild() = default;
    NavBuild(const NavBuild&) = delete;
    NavBuild& operator=(const NavBuild&) = delete;
    ~NavBuild() {
        Wait();
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    void Wait() {
#if KESTMOOR_NAV_WORKER
        if (worker.joinable()) worker.join();
#endif
    }

    void Run();
};

void NavBuild::Run() {
    Recast rc;
    // A step that fails, or a build abandoned before the step, ends the build without a mesh.
    auto stop = [this](const char* step) {
        if (!abandoned.load(std::memory_order_relaxed)) failed = step;
    };
    auto goOn = [this] { return !abandoned.load(std::memory_order_relaxed); };
    const int nv = int(verts.size() / 3), nt = int(tris.size() / 3);
    rc.solid = rcAllocHeightfield();
    if (!rc.solid ||
        !rcCreateHeightfield(&rc.ctx, *rc.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return stop("heightfield");
    // The scene's own triangles come first: their heightfield is the same for every layout a builder lays
    // over them, and is kept (FixedPartCache); the rest is rasterised over it as Recast would have in one go.
    if (!fixedPart->Restore(rc.ctx, *rc.solid)) {
        if (!rcRasterizeTriangles(&rc.ctx, verts.data(), nv, tris.data(), areas.data(), sceneTriangles,
                                  *rc.solid, cfg.walkableClimb))
            return stop("rasterising");
        fixedPart->Keep(*rc.solid);
    }
    const std::size_t first = std::size_t(sceneTriangles);
    if (!rcRasterizeTriangles(&rc.ctx, verts.data(), nv, tris.data() + 3 * first, areas.data() + first,
                              nt - sceneTriangles, *rc.solid, cfg.walkableClimb))
        return stop("rasterising");
    rcFilterLowHangingWalkableObstacles(&rc.ctx, cfg.walkableClimb, *rc.solid);
    rcFilterLedgeSpans(&rc.ctx, cfg.walkableHeight, cfg.walkableClimb, *rc.solid);
    rcFilterWalkableLowHeightSpans(&rc.ctx, cfg.walkableHeight, *rc.solid);

    if (!goOn()) return;
    rc.compact = rcAllocCompactHeightfield();
    if (!rc.compact ||
        !rcBuildCompactHeightfield(&rc.ctx, cfg.walkableHeight, cfg.walkableClimb, *rc.solid, *rc.compact))
        return stop("compact heightfield");
    rcFreeHeightField(rc.solid);
    rc.solid = nullptr;
    if (!goOn()) return;
    if (!rcErodeWalkableArea(&rc.ctx, cfg.walkableRadius, *rc.compact)) return stop("erosion");
    if (!goOn()) return;
    if (!rcBuildDistanceField(&rc.ctx, *rc.compact)) return stop("distance field");
    if (!goOn()) return;
    if (!rcBuildRegions(&rc.ctx, *rc.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return stop("regions");
    if (!goOn()) return;
    rc.contours = rcAllocContourSet();
    if (!rc.contours ||
        !rcBuildContours(&rc.ctx, *rc.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *rc.contours))
        return stop("contours");
    if (!goOn()) return;
    rc.poly = rcAllocPolyMesh();
    if (!rc.poly || !rcBuildPolyMesh(&rc.ctx, *rc.contours, cfg.maxVertsPerPoly, *rc.poly))
        return stop("polygons");
    if (!goOn()) return;
    rc.detail = rcAllocPolyMeshDetail();
    if (!rc.detail || !rcBuildPolyMeshDetail(&rc.ctx, *rc.poly, *rc.compact, cfg.detailSampleDist,
                                             cfg.detailSampleMaxError, *rc.detail))
        return stop("detail mesh");
    if (rc.poly->npolys == 0 || !goOn()) return;
    for (int i = 0; i < rc.poly->npolys; ++i) {
        if (rc.poly->areas[i] == k_groundArea) rc.poly->flags[i] = k_walkFlag;
    }

    // Surfaces come out one cell height above the geometry (a span's top is the cell above the surface):
    // lowered here, agents stand on the floor itself.
    for (int i = 0; i < rc.detail->nverts; ++i)
        rc.detail->verts[i * 3 + 1] -= cfg.ch;

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = rc.poly->verts;
    params.vertCount = rc.poly->nverts;
    params.polys = rc.poly->polys;
    params.polyAreas = rc.poly->areas;
    params.polyFlags = rc.poly->flags;
    params.polyCount = rc.poly->npolys;
    params.nvp = rc.poly->nvp;
    params.detailMeshes = rc.detail->meshes;
    params.detailVerts = rc.detail->verts;
    params.detailVertsCount = rc.detail->nverts;
    params.detailTris = rc.detail->tris;
    params.detailTriCount = rc.detail->ntris;
    params.walkableHeight = agentHeight;
    params.walkableRadius = agentRadius;
    params.walkableClimb = agentClimb;
    rcVcopy(params.bmin, rc.poly->bmin);
    rcVcopy(params.bmax, rc.poly->bmax);
    params.bmin[1] -= cfg.ch;
    params.bmax[1] -= cfg.ch;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return stop("Detour data");
    mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        dtFreeNavMesh(mesh);
        mesh = nullptr;
        return stop("Detour mesh");
    }
    query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(mesh, k_queryNodes))) {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
        return stop("Detour query");
    }
}

NavScene::~NavScene() {
    if (m_host) m_host->RemoveSubsystem(*this);
    Clear();
}

void NavScene::Clear() {
    if (m_pending) {
        // A build the scene never took in: its worker stops at its next step, and what it made is dropped.
        m_pending->abandoned = true;
        m_pending.reset();
    }
    m_firstFrameSeen = false;
    m_grid = {};
    dtFreeNavMeshQuery(m_query);
    dtFreeNavMesh(m_mesh);
    m_query = nullptr;
    m_mesh = nullptr;
    if (m_built) ++m_generation;
    m_built = false;
}

void NavScene::Build() {
    Start(false);
    Finish();
}

void NavScene::Finish() {
    if (!m_pending) return;
    std::unique_ptr<NavBuild> build = std::move(m_pending);
    build->Wait();
    if (build->failed) Debug::Log(std::string("navigation mesh: ") + build->failed + " failed");
    if (!build->mesh) return;
    m_mesh = std::exchange(build->mesh, nullptr);
    m_query = std::exchange(build->query, nullptr);
    m_grid = build->grid;
}

void NavScene::Start(bool onWorker) {
    Clear();
    m_built = true; // a scene whose geometry yields no mesh is not retried every frame
    ++m_generation;

    NavMeshSettings defaults;
    const NavMeshSettings* s = m_world.FindObjectOfType<NavMeshSettings>();
    if (!s) s = &defaults;

    auto build = std::make_unique<NavBuild>();
    std::vector<float>& verts = build->verts;
    std::vector<int>& tris = build->tris;
    std::vector<GeometryPiece> pieces;
    int sceneTriangles = 0;
    Gather(verts, tris, pieces, sceneTriangles);
    const int nv = int(verts.size() / 3), nt = int(tris.size() / 3);
    if (nt == 0) return;
    std::vector<Vector3> agents;
    AgentPositions(agents);
    // Pieces closer than an agent is wide (or than a cell, or a climb) are one area: the rasteriser joins
    // surfaces a cell apart or a climb above one another, and a level authored with slivers between its
    // pieces must not fall apart into areas.
    const float joinGap = std::max({2.0f * s->agentRadius, s->cellSize, s->agentClimb});
    const Region region = ReachableRegion(pieces, agents, joinGap);

    rcConfig& cfg = build->cfg;
    cfg.cs = s->cellSize;
    cfg.ch = s->cellHeight;
    cfg.walkableSlopeAngle = s->maxSlope;
    cfg.walkableHeight = int(std::ceil(s->agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s->agentClimb / cfg.ch));
    // The border cells of a floor are dropped as ledges, and a wall's rasterised footprint spills into the
    // cells it touches: both already keep about one cell of room, which the erosion need not add again.
    cfg.walkableRadius = std::max(0, int(std::ceil(s->agentRadius / cfg.cs - 1.0f - 1e-3f)));
    cfg.maxEdgeLen = int(k_maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = k_maxSimplificationError;
    cfg.minRegionArea = k_minRegionCells * k_minRegionCells;
    cfg.mergeRegionArea = k_mergeRegionCells * k_mergeRegionCells;
    cfg.maxVertsPerPoly = k_vertsPerPoly;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    // Pieces outside the region's box are clipped away as Recast rasterises.
    const float bmin[3] = {region.min.x, region.min.y, region.min.z};
    const float bmax[3] = {region.max.x, region.max.y, region.max.z};
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    // Recast's own rounding of the grid, in double first so that a huge area cannot overflow an int.
    const double width = double(bmax[0] - bmin[0]) / double(cfg.cs) + 0.5;
    const double depth = double(bmax[2] - bmin[2]) / double(cfg.cs) + 0.5;
    if (!(width <= NavMesh::k_maxGridSide && depth <= NavMesh::k_maxGridSide &&
          std::floor(width) * std::floor(depth) <= double(NavMesh::k_maxGridCells))) {
        std::string scene = SceneManager::GetActiveScene().path;
        auto name = [](const GameObject* go) {
            return "\"" + go->name + "\" at " + Format(go->transform().position());
        };
        std::string ends = region.low == region.high
                               ? "the object " + name(region.low)
                               : "the objects " + name(region.low) + " and " + name(region.high);
        char size[64];
        std::snprintf(size, sizeof(size), "%.0f x %.0f cells", std::floor(width), std::floor(depth));
        Debug::LogError("navigation mesh: " + (scene.empty() ? std::string("the scene") : scene) +
                        ": the walkable area the mesh would cover spans " + size + " of " + Format(cfg.cs) +
                        " units, from " + ends + " (at most " + std::to_string(NavMesh::k_maxGridCells) +
                        " cells, " + std::to_string(NavMesh::k_maxGridSide) +
                        " a side); no mesh is built: bring the pieces closer together or raise the "
                        "NavMeshSettings cellSize");
        return;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    build->areas.assign(std::size_t(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt,
                            build->areas.data());
    build->sceneTriangles = sceneTriangles;
    build->fixedPart.emplace(cfg, verts, tris, build->areas, sceneTriangles);
    build->agentHeight = s->agentHeight;
    build->agentRadius = s->agentRadius;
    build->agentClimb = s->agentClimb;
    build->grid = {region.min, region.max, cfg.width, cfg.height};
    m_pending = std::move(build);
#if KESTMOOR_NAV_WORKER
    if (onWorker) {
        m_pending->worker = std::thread([job = m_pending.get()] { job->Run(); });
        return;
    }
#else
    (void)onWorker;
#endif
    m_pending->Run();
}

dtPolyRef NavScene::NearestPoly(Vector3 p, float maxReach, Vector3& nearest) {
    Finish();
    if (!m_query) return 0;
    const float pos[3] = {p.x, p.y, p.z};
    // A small box first: the nearest polygon of a wide box may be a floor far below the one under the point.
    for (float reach = 0.5f;; reach *= 4.0f) {
        reach = std::min(reach, maxReach);
        const Vector3 e = SearchExtents(reach);
        const float ext[3] = {e.x, e.y, e.z};
        dtPolyRef ref = 0;
        float out[3];
        if (dtStatusSucceed(m_query->findNearestPoly(pos, ext, &m_filter, &ref, out)) && ref) {
            nearest = {out[0], out[1], out[2]};
            return ref;
        }
        if (reach >= maxReach) return 0;
    }
}

} // namespace engine::detail
