// Query primitives of the physics scene: exact rays, sweeps with exact contact distances, sphere overlaps and
// capsule penetrations. Bullet's broadphase finds the candidates; each candidate is then measured here in
// closed form (detail/Geometry.h), so results carry neither Bullet's sweep tolerance nor its misses on casts
// that start close to a face. Only penetration depths against convex shapes use Bullet's GJK/EPA.
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/detail/Geometry.h"
#include "engine/physics/detail/PhysicsScene.h"

namespace engine::detail {

namespace {

// Queries reach at most this far (an infinite ray still needs an end point for the broadphase).
constexpr float k_maxQueryDistance = 100000.0f;
// A cast whose shape is deeper than this in something at its start counts as starting inside it.
constexpr float k_startOverlap = 1e-4f;
// A mesh contact within this angle of its triangle's face normal reports the face normal: on the flat
// inner edges between a mesh's own triangles the sweep's contact normal is only rounding noise.
constexpr float k_faceSnapCos = 0.9986f; // cos 3 degrees

Vector3 AxisOf(const ScaledShape& s) {
    Vector3 a;
    a[s.axis] = 1.0f;
    return a;
}

// Triangle of a mesh collider in world space.
void MeshTriangle(const ColliderProxy& p, int index, Vector3 (&out)[3]) {
    btTransform w = PhysicsScene::ShapeWorld(p);
    const MeshData& m = *p.mesh;
    for (int k = 0; k < 3; ++k)
        out[k] = FromBt(w(m.vertices[std::size_t(m.indices[std::size_t(index * 3 + k)])]));
}

Vector3 FilterMeshNormal(const ColliderProxy& p, int triangle, Vector3 n, Vector3 point) {
    if (!p.mesh || triangle < 0 || std::size_t(triangle * 3 + 2) >= p.mesh->indices.size()) return n;
    Vector3 v[3];
    MeshTriangle(p, triangle, v);
    Vector3 f = Vector3::Cross(v[1] - v[0], v[2] - v[0]).normalized();
    if (f == Vector3::zero()) return n;
    if (Vector3::Dot(f, n) < 0.0f) f = -f;
    if (Vector3::Dot(f, n) >= k_faceSnapCos) return f;
    // A contact inside the face (not on an edge or corner) has the face's normal.
    Vector3 c = ClosestOnTriangle(point, v[0], v[1], v[2]);
    Vector3 e0 = v[1] - v[0], e1 = v[2] - v[1], e2 = v[0] - v[2];
    auto inside = [&](Vector3 a, Vector3 e) { return Vector3::Dot(Vector3::Cross(e, c - a), f) > 1e-5f; };
    if (inside(v[0], e0) && inside(v[1], e1) && inside(v[2], e2)) return f;
    return n;
}

// The outward normal of a mesh triangle (world vertices in index order): counter-clockwise winding faces
// out, and a mirroring scale, already baked into the vertices, turns the winding round.
Vector3 FrontNormal(const ColliderProxy& p, Vector3 a, Vector3 b, Vector3 c) {
    Vector3 f = Vector3::Cross(b - a, c - a).normalized();
    return p.scale.x * p.scale.y * p.scale.z < 0.0f ? -f : f;
}

// Whether a point of the triangle's plane lies inside the face, away from its edges and corners.
bool InsideFace(Vector3 q, Vector3 a, Vector3 b, Vector3 c, Vector3 f) {
    auto inside = [&](Vector3 from, Vector3 to) {
        return Vector3::Dot(Vector3::Cross(to - from, q - from), f) > 1e-5f;
    };
    return inside(a, b) && inside(b, c) && inside(c, a);
}

// Whether the closest approach of a segment to a triangle (onSegment, onTriangle, 'dist' apart) is through
// the triangle's back: the segment pierces the face, comes closest to the face's inside from behind, or to
// an edge or a corner from well behind. Only well behind: a character standing beside a ridge is a little
// behind the plane of the ridge's other side.
bool FromBehind(Vector3 onSegment, Vector3 onTriangle, float dist, Vector3 a, Vector3 b, Vector3 c,
                Vector3 f) {
    constexpr float k_wellBehindCos = 0.7071f; // within 45 degrees of straight behind
    if (dist <= 1e-6f) return true;
    float side = Vector3::Dot(onSegment - onTriangle, f) / dist;
    return InsideFace(onTriangle, a, b, c, f) ? side < 0.0f : side < -k_wellBehindCos;
}

} // namespace

btTransform PhysicsScene::ShapeWorld(const ColliderProxy& p) {
    if (p.body && p.body->body) {
        const btTransform& w = p.body->body->getWorldTransform();
        return p.childIndex >= 0 ? w * p.localToBody : w;
    }
    return p.worldPose;
}

bool PhysicsScene::Contains(const ColliderProxy& p, Vector3 point) {
    if (!p.shape) return false;
    btTransform w = ShapeWorld(p);
    Vector3 l = FromBt(w.invXform(ToBt(point)));
    switch (p.desc.kind) {
    case ShapeKind::Box: {
        Vector3 h = FromBt(p.scaled.halfExtents);
        return std::fabs(l.x) <= h.x && std::fabs(l.y) <= h.y && std::fabs(l.z) <= h.z;
    }
    case ShapeKind::Sphere:
        return l.sqrMagnitude() <= p.scaled.radius * p.scaled.radius;
    case ShapeKind::Capsule: {
        Vector3 ax = AxisOf(p.scaled) * p.scaled.halfSegment;
        return (l - ClosestOnSegment(l, ax, -ax)).sqrMagnitude() <= p.scaled.radius * p.scaled.radius;
    }
    case ShapeKind::Hull:
        return p.hull && HullContains(*p.hull, l);
    default:
        return false;
    }
}

float PhysicsScene::SegmentDistance(const ColliderProxy& p, Vector3 a, Vector3 b) {
    if (!p.shape) return std::numeric_limits<float>::infinity();
    btTransform w = ShapeWorld(p);
    Vector3 la = FromBt(w.invXform(ToBt(a))), lb = FromBt(w.invXform(ToBt(b)));
    switch (p.desc.kind) {
    case ShapeKind::Box:
        return SegmentBoxDistance(la, lb, FromBt(p.scaled.halfExtents));
    case ShapeKind::Sphere:
        return (ClosestOnSegment(Vector3::zero(), la, lb)).magnitude() - p.scaled.radius;
    case ShapeKind::Capsule: {
        Vector3 ax = AxisOf(p.scaled) * p.scaled.halfSegment, c1, c2;
        ClosestBetweenSegments(la, lb, ax, -ax, c1, c2);
        return (c1 - c2).magnitude() - p.scaled.radius;
    }
    case ShapeKind::Hull:
        return p.hull ? HullSegmentDistance(*p.hull, la, lb) : std::numeric_limits<float>::infinity();
    default:
        return std::numeric_limits<float>::infinity();
    }
}

bool PhysicsScene::Accepts(const ColliderProxy& p, const QueryFilter& f) const {
    if (p.dead || !p.collider || !p.shape) return false;
    if (&p == f.ignore || &p == f.ignoreAlso) return false;
    if (p.isTrigger && (f.solidsOnly || !f.hitTriggers)) return false;
    int layer = p.collider->gameObject().layer;
    if (layer < 0 || layer > 31 || (f.layerMask & (1 << layer)) == 0) return false;
    if (f.ignoreHierarchy && p.transform->IsChildOf(*f.ignoreHierarchy)) return false;
    return true;
}

bool Distance(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb,
              ConvexDistance& out) {
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(&a, &b, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = ta;
    input.m_transformB = tb;
    input.m_maximumDistanceSquared = BT_LARGE_FLOAT;
    btPointCollector result;
    gjk.getClosestPoints(input, result, nullptr);
    if (!result.m_hasResult) return false;
    out.distance = float(result.m_distance);
    out.normalOnB = result.m_normalOnBInWorld;
    out.pointOnB = result.m_pointInWorld;
    return true;
}

// ---- rays ----

bool PhysicsScene::Raycast(Vector3 origin, Vector3 dir, float maxDistance, const QueryFilter& f,
                           QueryHit& hit, QueryRecord* record) {
    maxDistance = std::min(maxDistance, k_maxQueryDistance);
    if (!(maxDistance >= 0.0f)) return false;
    struct Callback : btBroadphaseRayCallback {
        PhysicsScene* scene;
        const QueryFilter* filter;
        Vector3 o, d;
        QueryHit* best;
        QueryRecord* record;
        bool found = false;

        void Test(ColliderProxy& p) {
            if (record && !p.dead && p.collider) record->Saw(p, p.collider->gameObject().layer);
            if (!scene->Accepts(p, *filter)) return;
            float maxT = float(m_lambda_max);
            btTransform w = ShapeWorld(p);
            Vector3 lo = FromBt(w.invXform(ToBt(o)));
            Vector3 ld = FromBt(w.getBasis().transpose() * ToBt(d));
            float t = 0.0f;
            Vector3 ln;
            int triangle = -1;
            bool ok = false;
            switch (p.desc.kind) {
            case ShapeKind::Box:
                ok = RayBox(lo, ld, FromBt(p.scaled.halfExtents), maxT, t, ln);
                break;
            case ShapeKind::Sphere:
                ok = RaySphere(lo, ld, p.scaled.radius, maxT, t, ln);
                break;
            case ShapeKind::Capsule: {
                Vector3 ax = AxisOf(p.scaled) * p.scaled.halfSegment;
                ok = RayCapsule(lo, ld, ax, -ax, p.scaled.radius, maxT, t, ln);
                break;
            }
            case ShapeKind::Hull:
                ok = p.hull && RayHull(*p.hull, lo, ld, maxT, t, ln);
                break;
            case ShapeKind::Mesh: {
                struct Tri : btTriangleRaycastCallback {
                    Tri(const btVector3& a, const btVector3& b) : btTriangleRaycastCallback(a, b) {}
                    btVector3 normal{0, 1, 0};
                    int index = -1;
                    btScalar reportHit(const btVector3& n, btScalar fraction, int,
                                       int triangleIndex) override {
                        normal = n;
                        index = triangleIndex;
                        return fraction;
                    }
                } tri(ToBt(lo), ToBt(lo + ld * maxT));
                static_cast<btBvhTriangleMeshShape*>(p.shape.get())
                    ->performRaycast(&tri, ToBt(lo), ToBt(lo + ld * maxT));
                if (tri.index >= 0 && tri.m_hitFraction < 1.0f) {
                    ok = true;
                    t = float(tri.m_hitFraction) * maxT;
                    ln = FromBt(tri.normal).normalized();
                    triangle = tri.index;
                }
                break;
            }
            default:
                break;
            }
            if (!ok || t > maxT) return;
            // Met at the same distance as the nearest so far: the later one is kept, so the order decides.
            best->tied = found && t == maxT && best->proxy != &p;
            found = true;
            best->proxy = &p;
            best->distance = t;
            best->point = o + d * t;
            best->normal = FromBt(w.getBasis() * ToBt(ln)).normalized();
            best->triangle = triangle;
            m_lambda_max = t;
        }

        bool process(const btBroadphaseProxy* proxy) override {
            auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (obj->getUserIndex() == 2) {
                auto* body = static_cast<BodyProxy*>(obj->getUserPointer());
                for (std::size_t i = 0; i < body->colliders.size(); ++i)
                    Test(*body->colliders[i]);
            } else if (obj->getUserIndex() == 1) {
                Test(*static_cast<ColliderProxy*>(obj->getUserPointer()));
            }
            return true;
        }
    } cb;
    cb.scene = this;
    cb.filter = &f;
    cb.o = origin;
    cb.d = dir;
    cb.best = &hit;
    cb.record = record;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    for (int i = 0; i < 3; ++i) {
        cb.m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.0;
    }
    cb.m_lambda_max = maxDistance;
    m_broadphase->rayTest(from, to, cb);
    return cb.found;
}

// ---- sweeps ----

bool PhysicsScene::Sweep(const QueryCapsule& s, Vector3 dir, float maxDistance, const QueryFilter& f,
                         QueryHit& hit, QueryRecord* record) {
    float len = std::min(maxDistance, k_maxQueryDistance);
    if (!(len > 1e-7f)) return false;
    // Every collider whose box meets the box of the whole path is swept in closed form: Bullet's own convex
    // casts stop up to a millimetre short and now and then miss when they start close to a face.
    struct Sweeper {
        const QueryCapsule* shape;
        Vector3 dir;
        float len;
        QueryHit* best;
        bool found = false;

        void Take(ColliderProxy& p, float t, Vector3 n, Vector3 point, int triangle) {
            if (found && t >= best->distance) {
                if (t == best->distance && &p != best->proxy) best->tied = true;
                return;
            }
            best->tied = false;
            found = true;
            best->proxy = &p;
            best->distance = t;
            best->point = point;
            best->normal = triangle >= 0 ? FilterMeshNormal(p, triangle, n, point) : n;
            best->triangle = triangle;
        }

        void Mesh(ColliderProxy& p, const btVector3& mn, const btVector3& mx) {
            ForEachTriangle(p, mn, mx, [&](const btVector3(&tri)[3], int index) {
                float t;
                Vector3 n, point;
                if (SweepCapsuleTriangle(shape->a, shape->b, shape->radius, dir, found ? best->distance : len,
                                         FromBt(tri[0]), FromBt(tri[1]), FromBt(tri[2]), k_startOverlap, t, n,
                                         point))
                    Take(p, t, n, point, index);
            });
        }

        void Convex(ColliderProxy& p) {
            btTransform w = ShapeWorld(p);
            btMatrix3x3 toLocal = w.getBasis().transpose();
            Vector3 a0 = FromBt(w.invXform(ToBt(shape->a))), a1 = FromBt(w.invXform(ToBt(shape->b)));
            Vector3 d = FromBt(toLocal * ToBt(dir));
            float limit = found ? best->distance : len;
            float t = 0.0f;
            Vector3 n, point;
            bool hit = false;
            switch (p.desc.kind) {
            case ShapeKind::Box:
                hit = SweepCapsuleBox(a0, a1, shape->radius, d, limit, FromBt(p.scaled.halfExtents),
                                      k_startOverlap, t, n, point);
                break;
            case ShapeKind::Sphere:
                hit = SweepCapsuleCapsule(a0, a1, shape->radius, d, limit, Vector3::zero(), Vector3::zero(),
                                          p.scaled.radius, k_startOverlap, t, n, point);
                break;
            case ShapeKind::Capsule: {
                Vector3 ax = AxisOf(p.scaled) * p.scaled.halfSegment;
                hit = SweepCapsuleCapsule(a0, a1, shape->radius, d, limit, ax, -ax, p.scaled.radius,
                                          k_startOverlap, t, n, point);
                break;
            }
            case ShapeKind::Hull:
                hit = p.hull &&
                      SweepCapsuleHull(a0, a1, shape->radius, d, limit, *p.hull, k_startOverlap, t, n, point);
                break;
            default:
                break;
            }
            if (hit) Take(p, t, FromBt(w.getBasis() * ToBt(n)).normalized(), FromBt(w(ToBt(point))), -1);
        }
    } sweeper{&s, dir, len, &hit};
    Vector3 end0 = s.a + dir * len, end1 = s.b + dir * len;
    Vector3 r{s.radius, s.radius, s.radius};
    btVector3 mn = ToBt(Vector3::Min(Vector3::Min(s.a, s.b), Vector3::Min(end0, end1)) - r);
    btVector3 mx = ToBt(Vector3::Max(Vector3::Max(s.a, s.b), Vector3::Max(end0, end1)) + r);
    ForEachCandidate(mn, mx, [&](ColliderProxy& p) {
        if (record && !p.dead && p.collider) record->Saw(p, p.collider->gameObject().layer);
        if (!Accepts(p, f)) return;
        if (p.desc.kind == ShapeKind::Mesh)
            sweeper.Mesh(p, mn, mx);
        else
            sweeper.Convex(p);
    });
    return sweeper.found;
}

// ---- remembered queries ----

namespace {

template <class T> bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool SameQuery(const QueryMemo& m, QueryMemo::Kind kind, const QueryCapsule& shape, Vector3 dir,
               float maxDistance, const QueryFilter& f) {
    return m.kind == kind && SameBits(m.shape.a, shape.a) && SameBits(m.shape.b, shape.b) &&
           SameBits(m.shape.radius, shape.radius) && SameBits(m.dir, dir) &&
           SameBits(m.maxDistance, maxDistance) && m.filter.layerMask == f.layerMask &&
           m.filter.hitTriggers == f.hitTriggers && m.filter.solidsOnly == f.solidsOnly &&
           m.filter.ignoreHierarchy == f.ignoreHierarchy && m.filter.ignore == f.ignore &&
           m.filter.ignoreAlso == f.ignoreAlso;
}

} // namespace

QueryMemo& QueryMemos::Slot(QueryMemo::Kind kind, const QueryCapsule& shape, Vector3 dir) {
    std::uint64_t h = 14695981039346656037ull; // FNV-1a over the inputs that most often differ
    auto add = [&](const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    };
    add(&shape.a, sizeof shape.a);
    add(&dir, sizeof dir);
    add(&kind, sizeof kind);
    // FNV's low bits see only the low bits of each byte (a direction up and one down would share a slot):
    // its high bits are folded in.
    return m_memos[(h ^ (h >> 32)) % k_memos];
}

bool QueryMemos::Holds(const QueryMemo& m, const ChangeLog& changes) {
    if (changes.ObstaclesChangedNear(m.epoch, m.min, m.max) ||
        changes.MotionNear(m.motions, m.min, m.max, nullptr))
        return false;
    // Nothing came, went or changed shape there: the same colliders are looked at, so only their layers
    // (which the game may set at any time) can change what the query accepts.
    for (int i = 0; i < m.seen.count; ++i) {
        const ColliderProxy& p = *m.seen.proxies[i];
        if (p.dead || !p.collider || p.collider->gameObject().layer != m.seen.layers[i]) return false;
    }
    return !m.found || (m.hit.proxy && !m.hit.proxy->dead && m.hit.proxy->collider);
}

void QueryMemos::Renew(QueryMemo& m, const ChangeLog& changes) {
    m.epoch = changes.obstacleEpoch();
    m.motions = changes.motionCount();
}

bool PhysicsScene::RememberedRaycast(Vector3 origin, Vector3 dir, float maxDistance, const QueryFilter& f,
                                     QueryHit& hit) {
    const QueryCapsule key{origin, origin, 0.0f};
    QueryMemo& m = m_memos.Slot(QueryMemo::Kind::Ray, key, dir);
    if (SameQuery(m, QueryMemo::Kind::Ray, key, dir, maxDistance, f) && QueryMemos::Holds(m, m_changes)) {
        QueryMemos::Renew(m, m_changes);
        if (m.found) hit = m.hit;
        return m.found;
    }
    QueryRecord record;
    const std::uint64_t epoch = m_changes.obstacleEpoch(), motions = m_changes.motionCount();
    const bool found = Raycast(origin, dir, maxDistance, f, hit, &record);
    m.kind = QueryMemo::Kind::None;
    if (record.overflow || (found && hit.tied)) return found;
    const float reach = std::min(maxDistance, k_maxQueryDistance);
    if (!(reach >= 0.0f)) return found;
    m = {.kind = QueryMemo::Kind::Ray,
         .shape = key,
         .dir = dir,
         .maxDistance = maxDistance,
         .filter = f,
         .found = found,
         .hit = found ? hit : QueryHit{},
         .epoch = epoch,
         .motions = motions,
         .min = Vector3::Min(origin, origin + dir * reach),
         .max = Vector3::Max(origin, origin + dir * reach),
         .seen = record};
    return found;
}

bool PhysicsScene::RememberedSweep(const QueryCapsule& shape, Vector3 dir, float maxDistance,
                                   const QueryFilter& f, QueryHit& hit) {
    QueryMemo& m = m_memos.Slot(QueryMemo::Kind::Sweep, shape, dir);
    if (SameQuery(m, QueryMemo::Kind::Sweep, shape, dir, maxDistance, f) && QueryMemos::Holds(m, m_changes)) {
        QueryMemos::Renew(m, m_changes);
        if (m.found) hit = m.hit;
        return m.found;
    }
    QueryRecord record;
    const std::uint64_t epoch = m_changes.obstacleEpoch(), motions = m_changes.motionCount();
    const bool found = Sweep(shape, dir, maxDistance, f, hit, &record);
    m.kind = QueryMemo::Kind::None;
    if (record.overflow || (found && hit.tied)) return found;
    const float len = std::min(maxDistance, k_maxQueryDistance);
    if (!(len > 1e-7f)) return found;
    const Vector3 end0 = shape.a + dir * len, end1 = shape.b + dir * len;
    const Vector3 r{shape.radius, shape.radius, shape.radius};
    m = {.kind = QueryMemo::Kind::Sweep,
         .shape = shape,
         .dir = dir,
         .maxDistance = maxDistance,
         .filter = f,
         .found = found,
         .hit = found ? hit : QueryHit{},
         .epoch = epoch,
         .motions = motions,
         .min = Vector3::Min(Vector3::Min(shape.a, shape.b), Vector3::Min(end0, end1)) - r,
         .max = Vector3::Max(Vector3::Max(shape.a, shape.b), Vector3::Max(end0, end1)) + r,
         .seen = record};
    return found;
}

// ---- overlaps ----

namespace {

// Keeps out[0..count) ordered by distance, nearest first, as colliders arrive: a new one goes after every
// one at the same distance (so ties keep the broadphase's order), and a full buffer drops its farthest. An
// insertion into a buffer a sight or pick-up probe holds (a handful) costs less than sorting afterwards and
// lets a full buffer keep the nearest instead of the first found.
struct NearestFirst {
    // Distances of the buffer's entries: on the stack for every buffer a probe uses, a scratch array grown
    // once to the largest buffer asked for beyond that.
    static constexpr int k_onStack = 64;
    float stack[k_onStack];
    float* distance = stack;
    Collider** out;
    int capacity;
    int count = 0;

    NearestFirst(Collider** results, int size) : out(results), capacity(size) {
        if (capacity > k_onStack) {
            thread_local std::vector<float> scratch;
            if (scratch.size() < std::size_t(capacity)) scratch.resize(std::size_t(capacity));
            distance = scratch.data();
        }
    }

    void Add(Collider* c, float d) {
        if (count == capacity && !(d < distance[count - 1])) return;
        int at = count < capacity ? count++ : count - 1;
        while (at > 0 && distance[at - 1] > d) {
            out[at] = out[at - 1];
            distance[at] = distance[at - 1];
            --at;
        }
        out[at] = c;
        distance[at] = d;
    }
};

} // namespace

int PhysicsScene::OverlapSphere(Vector3 center, float radius, const QueryFilter& f, Collider** out,
                                int capacity) {
    if (capacity <= 0 || !out || !(radius >= 0.0f)) return 0;
    NearestFirst found(out, capacity);
    btVector3 c = ToBt(center), e(radius, radius, radius);
    ForEachCandidate(c - e, c + e, [&](ColliderProxy& p) {
        if (!Accepts(p, f)) return;
        btTransform w = ShapeWorld(p);
        // How far the centre is from the collider's closest point (0 inside it).
        float d = std::numeric_limits<float>::infinity();
        switch (p.desc.kind) {
        case ShapeKind::Box: {
            Vector3 l = FromBt(w.invXform(c));
            Vector3 h = FromBt(p.scaled.halfExtents);
            Vector3 q = Vector3::Max(-h, Vector3::Min(h, l));
            d = (q - l).magnitude();
            break;
        }
        case ShapeKind::Sphere:
            d = std::max(0.0f, (FromBt(w.getOrigin()) - center).magnitude() - p.scaled.radius);
            break;
        case ShapeKind::Capsule: {
            Vector3 ax = FromBt(w.getBasis() * ToBt(AxisOf(p.scaled) * p.scaled.halfSegment));
            Vector3 o = FromBt(w.getOrigin());
            d = std::max(0.0f,
                         (center - ClosestOnSegment(center, o + ax, o - ax)).magnitude() - p.scaled.radius);
            break;
        }
        case ShapeKind::Hull: {
            Vector3 l = FromBt(w.invXform(c));
            if (p.hull) d = HullSegmentDistance(*p.hull, l, l);
            break;
        }
        case ShapeKind::Mesh:
            ForEachTriangle(p, c - e, c + e, [&](const btVector3(&t)[3], int) {
                Vector3 q = ClosestOnTriangle(center, FromBt(t[0]), FromBt(t[1]), FromBt(t[2]));
                d = std::min(d, (q - center).magnitude());
            });
            break;
        default:
            break;
        }
        if (d <= radius) found.Add(p.collider, d);
    });
    return found.count;
}

int PhysicsScene::OverlapCapsule(const QueryCapsule& s, const QueryFilter& f, Collider** out, int capacity) {
    if (capacity <= 0 || !out || !(s.radius >= 0.0f)) return 0;
    int count = 0;
    Vector3 r{s.radius, s.radius, s.radius};
    btVector3 mn = ToBt(Vector3::Min(s.a, s.b) - r), mx = ToBt(Vector3::Max(s.a, s.b) + r);
    ForEachCandidate(mn, mx, [&](ColliderProxy& p) {
        if (count >= capacity || !Accepts(p, f)) return;
        bool hit = false;
        if (p.desc.kind == ShapeKind::Mesh) {
            ForEachTriangle(p, mn, mx, [&](const btVector3(&t)[3], int) {
                Vector3 onS, onT;
                hit = hit || SegmentTriangleClosest(s.a, s.b, FromBt(t[0]), FromBt(t[1]), FromBt(t[2]), onS,
                                                    onT) <= s.radius;
            });
        } else {
            hit = SegmentDistance(p, s.a, s.b) <= s.radius;
        }
        if (hit) out[count++] = p.collider;
    });
    return count;
}

int PhysicsScene::Penetrations(const QueryCapsule& s, const QueryFilter& f, float minDepth, Penetration* out,
                               int capacity) {
    if (capacity <= 0) return 0;
    Vector3 axis = s.b - s.a;
    float segment = axis.magnitude();
    btTransform pose;
    pose.setIdentity();
    if (segment > 1e-6f) pose.setRotation(ToBt(Quaternion::FromToRotation(Vector3::up(), axis / segment)));
    pose.setOrigin(ToBt((s.a + s.b) * 0.5f));
    btCapsuleShape capsule(s.radius, segment);
    btSphereShape sphere(s.radius);
    const btConvexShape& shape = segment > 1e-6f ? static_cast<const btConvexShape&>(capsule) : sphere;
    btVector3 mn, mx;
    shape.getAabb(pose, mn, mx);
    if (minDepth < 0.0f) { // gaps are reported too: look that much further
        btVector3 reach(-minDepth, -minDepth, -minDepth);
        mn -= reach;
        mx += reach;
    }
    int count = 0;
    ForEachCandidate(mn, mx, [&](ColliderProxy& p) {
        if (!Accepts(p, f)) return;
        if (p.desc.kind == ShapeKind::Mesh) {
            ForEachTriangle(p, mn, mx, [&](const btVector3(&t)[3], int index) {
                if (count >= capacity) return;
                Vector3 v0 = FromBt(t[0]), v1 = FromBt(t[1]), v2 = FromBt(t[2]);
                Vector3 onS, onT;
                float dist = SegmentTriangleClosest(s.a, s.b, v0, v1, v2, onS, onT);
                if (dist >= s.radius - minDepth) return;
                Vector3 front = FrontNormal(p, v0, v1, v2);
                if (front == Vector3::zero()) return; // a degenerate triangle has no face to push out of
                Vector3 n;
                float depth;
                if (dist < s.radius && FromBehind(onS, onT, dist, v0, v1, v2, front)) {
                    // Inside the face from behind (below a terrain): out through the front, whatever is
                    // nearer, until the lower cap is a radius in front of the plane.
                    n = front;
                    float lower = std::min(Vector3::Dot(s.a - v0, front), Vector3::Dot(s.b - v0, front));
                    depth = s.radius - lower;
                } else if (dist > 1e-6f) {
                    // Depth along the reported normal: how far the capsule must move along it to clear the
                    // point.
                    n = FilterMeshNormal(p, index, (onS - onT) / dist, onT);
                    depth = s.radius - dist;
                } else {
                    return; // a capsule without radius on the triangle: no side to push it to
                }
                out[count++] = {&p, n, onT, depth, index};
            });
            return;
        }
        if (count >= capacity) return;
        ConvexDistance d;
        if (!Distance(shape, pose, static_cast<const btConvexShape&>(*p.shape), ShapeWorld(p), d)) return;
        if (d.distance >= -minDepth) return;
        Vector3 n = FromBt(d.normalOnB).normalized();
        if (n == Vector3::zero()) return;
        out[count++] = {&p, n, FromBt(d.pointOnB), -d.distance, -1};
    });
    return count;
}

float PhysicsScene::ExitDistance(const Penetration& pen, const QueryCapsule& s, Vector3 dir, float clearance,
                                 float limit) {
    constexpr float k_infinity = std::numeric_limits<float>::infinity();
    if (!pen.proxy || !pen.proxy->shape) return k_infinity;
    const ColliderProxy& p = *pen.proxy;
    const bool mesh = p.desc.kind == ShapeKind::Mesh;
    Vector3 v[3], front;
    if (mesh) {
        if (!p.mesh || pen.triangle < 0 || std::size_t(pen.triangle * 3 + 2) >= p.mesh->indices.size())
            return k_infinity;
        MeshTriangle(p, pen.triangle, v);
        front = FrontNormal(p, v[0], v[1], v[2]);
    }
    Vector3 onS, onT;
    // The capsule's distance to the shape after travelling t, less its radius: convex in t, so the stretch
    // where it is short of the clearance is one interval starting here, and its end is the way out.
    auto gap = [&](float t) {
        Vector3 a = s.a + dir * t, b = s.b + dir * t;
        if (!mesh) return SegmentDistance(p, a, b) - s.radius;
        return SegmentTriangleClosest(a, b, v[0], v[1], v[2], onS, onT) - s.radius;
    };
    if (gap(0.0f) >= clearance) return 0.0f;
    float lo = 0.0f, hi = std::max(s.radius * 0.5f, clearance);
    while (gap(hi) < clearance) {
        lo = hi;
        hi *= 2.0f;
        if (lo > limit) return k_infinity;
    }
    constexpr int k_bisections = 24;
    for (int i = 0; i < k_bisections; ++i) {
        float mid = 0.5f * (lo + hi);
        (gap(mid) < clearance ? lo : hi) = mid;
    }
    if (hi > limit) return k_infinity;
    if (mesh) {
        float dist = gap(hi) + s.radius; // sets the closest points at the exit
        if (FromBehind(onS, onT, dist, v[0], v[1], v[2], front)) return k_infinity;
    }
    return hi;
}

} // namespace engine::detail
