#include "engine/physics/detail/Depenetration.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {

namespace {

constexpr float k_infinity = std::numeric_limits<float>::infinity();
// Linearised solves per call: a flat contact is done in one; a rounded one (a capsule on a box's edge) moves
// its normal as the capsule moves and may take another.
constexpr int k_maxRounds = 4;
constexpr int k_maxPenetrating = 16;
// Contacts within reach of the push that are not penetrated (the floor under a capsule pushed down).
constexpr int k_maxNearby = 32;
constexpr int k_maxRows = k_maxPenetrating + k_maxNearby;
// Sweeps of the solver over the contact rows; it stops earlier once a sweep changes less than the tolerance.
constexpr int k_solverSweeps = 64;
constexpr float k_solverTolerance = 1e-6f;
// A contact missed by less than this after the solve counts as met.
constexpr float k_feasibleSlack = 1e-4f;
// Ways out tried when no single push frees the capsule: up, the four sides and the four diagonals between
// them, then the normals of the deepest contacts and their level parts. Straight down is not among them: a
// character pressed from above leaves sideways or on top, not through the floor.
constexpr int k_maxEscapeContacts = 3;
constexpr int k_maxEscapeDirections = 9 + 2 * k_maxEscapeContacts;
// Obstacles passed in turn along one way out before it is given up.
constexpr int k_maxEscapeSteps = 8;

// A contact as a constraint on the displacement x: dot(normal, x) >= need.
struct Row {
    Vector3 normal;
    float need = 0.0f;
    float lambda = 0.0f; // the solver's multiplier, never negative
};

// The smallest displacement that meets every row (Hildreth's method: Gauss-Seidel over the rows' multipliers,
// each kept non-negative, converges to the least-norm point of the rows' intersection). False when the rows
// contradict each other (their multipliers then grow without end and some row stays unmet).
bool Solve(Row* rows, int count, Vector3& x) {
    x = Vector3::zero();
    for (int sweep = 0; sweep < k_solverSweeps; ++sweep) {
        float change = 0.0f;
        for (int i = 0; i < count; ++i) {
            Row& r = rows[i];
            float lambda = std::max(0.0f, r.lambda + r.need - Vector3::Dot(r.normal, x));
            float step = lambda - r.lambda;
            r.lambda = lambda;
            x += r.normal * step;
            change = std::max(change, std::fabs(step));
        }
        if (change < k_solverTolerance) break;
    }
    for (int i = 0; i < count; ++i)
        if (Vector3::Dot(rows[i].normal, x) < rows[i].need - k_feasibleSlack) return false;
    return true;
}

void Remember(PushOut& out, const Penetration& p) {
    for (int i = 0; i < out.count; ++i)
        if (out.contacts[std::size_t(i)].proxy == p.proxy) return;
    if (out.count < PushOut::k_capacity) out.contacts[std::size_t(out.count++)] = p;
}

class Resolver {
public:
    Resolver(PhysicsScene& scene, const QueryFilter& filter, const UprightCapsule& capsule, float gap,
             float reach)
        : m_scene(scene), m_filter(filter), m_capsule(capsule), m_gap(gap), m_reach(reach) {}

    // The penetrations at 'middle', deepest enough to count.
    int Penetrating(Vector3 middle) {
        return m_scene.Penetrations(m_capsule.At(middle), m_filter, k_minPenetration, m_penetrating.data(),
                                    k_maxPenetrating);
    }

    // One push that clears every penetration found at 'middle' (count of them in m_penetrating) and comes no
    // closer than the gap to what lies near; false when there is none within reach.
    bool Push(Vector3 middle, int count, Vector3& x) {
        std::array<Row, k_maxRows> rows;
        int n = 0;
        float deepest = 0.0f;
        for (int i = 0; i < count; ++i) {
            const Penetration& p = m_penetrating[std::size_t(i)];
            rows[std::size_t(n++)] = {p.normal, p.depth + m_gap};
            deepest = std::max(deepest, p.depth);
        }
        // Whatever a push of that size could run into: the penetrating ones come again and are skipped.
        int near = m_scene.Penetrations(m_capsule.At(middle), m_filter, -(deepest + 2.0f * m_gap),
                                        m_nearby.data(), k_maxNearby);
        for (int i = 0; i < near; ++i) {
            const Penetration& p = m_nearby[std::size_t(i)];
            if (p.depth <= k_minPenetration) rows[std::size_t(n++)] = {p.normal, p.depth + m_gap};
        }
        return Solve(rows.data(), n, x) && x.magnitude() <= m_reach;
    }

    // How far the capsule must go along 'dir' to be clear of everything, passing whatever it meets on the
    // way; infinity beyond 'limit' or when the way leads out behind a mesh's face.
    float Escape(Vector3 middle, Vector3 dir, float limit) {
        float t = 0.0f;
        for (int step = 0; step <= k_maxEscapeSteps; ++step) {
            Vector3 at = middle + dir * t;
            int count = Penetrating(at);
            if (count == 0) return t;
            if (step == k_maxEscapeSteps) break;
            float next = t;
            for (int i = 0; i < count; ++i) {
                float e = PhysicsScene::ExitDistance(m_penetrating[std::size_t(i)], m_capsule.At(at), dir,
                                                     m_gap, limit - t);
                if (e == k_infinity) return k_infinity;
                next = std::max(next, t + e);
            }
            t = std::max(next, t + m_gap); // always on: a graze the exit finds clear is still counted here
            if (t > limit) return k_infinity;
        }
        return k_infinity;
    }

    // The shortest of the ways out, or false when none is within reach.
    bool ShortestEscape(Vector3 middle, int count, Vector3& x) {
        std::array<Vector3, k_maxEscapeDirections> dirs;
        int n = 0;
        auto add = [&](Vector3 d) {
            float len = d.magnitude();
            if (len < 1e-4f || n >= k_maxEscapeDirections) return;
            d /= len;
            for (int i = 0; i < n; ++i)
                if (Vector3::Dot(dirs[std::size_t(i)], d) > 0.999f) return;
            dirs[std::size_t(n++)] = d;
        };
        add(Vector3::up());
        for (Vector3 d : {Vector3{1, 0, 0}, Vector3{-1, 0, 0}, Vector3{0, 0, 1}, Vector3{0, 0, -1},
                          Vector3{1, 0, 1}, Vector3{1, 0, -1}, Vector3{-1, 0, 1}, Vector3{-1, 0, -1}})
            add(d);
        // The deepest contacts' own ways out, and level ones beside them.
        std::array<bool, k_maxPenetrating> taken{};
        for (int k = 0; k < k_maxEscapeContacts; ++k) {
            int deepest = -1;
            for (int i = 0; i < count; ++i)
                if (!taken[std::size_t(i)] && (deepest < 0 || m_penetrating[std::size_t(i)].depth >
                                                                  m_penetrating[std::size_t(deepest)].depth))
                    deepest = i;
            if (deepest < 0) break;
            taken[std::size_t(deepest)] = true;
            Vector3 normal = m_penetrating[std::size_t(deepest)].normal;
            add(normal);
            add({normal.x, 0.0f, normal.z});
        }
        float best = m_reach;
        Vector3 bestDir;
        bool found = false;
        for (int i = 0; i < n; ++i) {
            float t = Escape(middle, dirs[std::size_t(i)], best);
            if (t <= best && (!found || t < best)) {
                best = t;
                bestDir = dirs[std::size_t(i)];
                found = true;
            }
        }
        if (found) x = bestDir * best;
        return found;
    }

    std::array<Penetration, k_maxPenetrating> m_penetrating;

private:
    PhysicsScene& m_scene;
    const QueryFilter& m_filter;
    UprightCapsule m_capsule;
    float m_gap;
    float m_reach;
    std::array<Penetration, k_maxNearby> m_nearby;
};

} // namespace

bool Depenetrate(PhysicsScene& scene, const QueryFilter& filter, const UprightCapsule& capsule, float gap,
                 float reach, Vector3& middle, PushOut& out) {
    Resolver resolver(scene, filter, capsule, gap, reach);
    const Vector3 start = middle;
    Vector3 pos = middle;
    int count = resolver.Penetrating(pos);
    if (count == 0) return true;
    for (int round = 0; round < k_maxRounds && count > 0; ++round) {
        for (int i = 0; i < count; ++i)
            Remember(out, resolver.m_penetrating[std::size_t(i)]);
        Vector3 x;
        if (!resolver.Push(pos, count, x)) break;
        pos += x;
        count = resolver.Penetrating(pos);
    }
    if (count > 0) {
        for (int i = 0; i < count; ++i)
            Remember(out, resolver.m_penetrating[std::size_t(i)]);
        Vector3 x;
        if (!resolver.ShortestEscape(pos, count, x)) {
            // From where the pushes ended no way out: try again from the start, before any push.
            if (pos == start) return false;
            count = resolver.Penetrating(start);
            if (!resolver.ShortestEscape(start, count, x)) return false;
            pos = start;
        }
        pos += x;
    }
    out.displacement += pos - middle;
    middle = pos;
    return true;
}

} // namespace engine::detail
