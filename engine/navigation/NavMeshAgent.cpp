#include "engine/navigation/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/data/Registry.h"
#include "engine/math/Quaternion.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/navigation/detail/NavScene.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace engine {

void detail::RegisterNavMeshAgent() {
    Register<NavMeshAgent>("NavMeshAgent")
        .Field("speed", &NavMeshAgent::speed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("isStopped", &NavMeshAgent::isStopped)
        .Field("baseOffset", &NavMeshAgent::baseOffset);
}

namespace {
// Polygons a path may cross; a longer search ends at the polygon nearest the goal.
constexpr int k_maxPathPolys = 256;
// Polygons searched for the reachable point nearest to a destination that cannot be reached.
constexpr int k_maxAround = 512;
// Corners of the straight path looked at each frame: the next one steers, the rest measure what is left.
constexpr int k_maxCorners = 4;
// How far a destination off the mesh looks for a polygon to stand for it (units); an agent placing itself
// reaches detail::k_placeReach.
constexpr float k_destinationReach = 100.0f;
// A transform found this far (units) from where the agent left it was moved by someone else.
constexpr float k_movedTolerance = 0.05f;
// A corner closer than this counts as reached; the agent steers for the one after it.
constexpr float k_cornerReached = 0.01f;
} // namespace

using detail::k_placeReach;

namespace detail {
struct AgentPath {
    dtPathCorridor corridor;
    dtPolyRef polys[k_maxPathPolys];
    dtPolyRef around[k_maxAround];
    float corners[k_maxCorners * 3];
    unsigned char cornerFlags[k_maxCorners];
    dtPolyRef cornerPolys[k_maxCorners];
    AgentPath() { corridor.init(k_maxPathPolys); }
};
} // namespace detail

NavMeshAgent::NavMeshAgent() : m_path(std::make_unique<detail::AgentPath>()) {}
NavMeshAgent::~NavMeshAgent() = default;

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!m_hasDestination || target != m_destination) m_wantsPlan = true;
    m_destination = target;
    m_hasDestination = true;
    detail::NavScene& nav = detail::NavScene::Of(gameObject().world());
    return nav.built() ? nav.mesh() != nullptr : true;
}

void NavMeshAgent::ResetPath() {
    m_hasDestination = false;
    m_wantsPlan = false;
    m_hasPath = false;
    m_remaining = 0.0f;
}

void NavMeshAgent::OnEnable() {
    // Something else may have moved the object while the agent was off (a path follower on patrol).
    detail::NavScene::Of(gameObject().world());
    m_placed = false;
    m_velocity = Vector3::zero();
}

bool NavMeshAgent::Place() {
    detail::NavScene& nav = detail::NavScene::Of(gameObject().world());
    m_placed = false;
    m_hasPath = false;
    Vector3 nearest;
    dtPolyRef ref =
        nav.NearestPoly(transform().position() - Vector3::up() * baseOffset, k_placeReach, nearest);
    if (!ref) return false;
    const float p[3] = {nearest.x, nearest.y, nearest.z};
    m_path->corridor.reset(ref, p);
    Vector3 placed = nearest + Vector3::up() * baseOffset;
    transform().setPosition(placed);
    m_lastWritten = placed;
    m_generation = nav.generation();
    m_placed = true;
    if (m_hasDestination) m_wantsPlan = true;
    return true;
}

void NavMeshAgent::Plan() {
    m_wantsPlan = false;
    m_hasPath = false;
    detail::NavScene& nav = detail::NavScene::Of(gameObject().world());
    dtNavMeshQuery* query = nav.query();
    Vector3 end;
    dtPolyRef endRef = nav.NearestPoly(m_destination, k_destinationReach, end);
    if (!endRef) return;
    dtPathCorridor& corridor = m_path->corridor;
    const float endPos[3] = {end.x, end.y, end.z};
    int count = 0;
    dtStatus status = query->findPath(corridor.getFirstPoly(), endRef, corridor.getPos(), endPos,
                                      &nav.filter(), m_path->polys, &count, k_maxPathPolys);
    if (dtStatusFailed(status) || count == 0) return;
    float target[3] = {endPos[0], endPos[1], endPos[2]};
    if (m_path->polys[count - 1] != endRef) {
        // The destination cannot be reached from here: the path leads to the reachable point nearest to it
        // instead, found among the polygons connected to the agent's own.
        const float* from = corridor.getPos();
        const float want[3] = {m_destination.x, m_destination.y, m_destination.z};
        float reach = Vector3::Distance({from[0], from[1], from[2]}, m_destination) + k_placeReach;
        int around = 0;
        query->findPolysAroundCircle(corridor.getFirstPoly(), from, reach, &nav.filter(), m_path->around,
                                     nullptr, nullptr, &around, k_maxAround);
        dtPolyRef best = m_path->polys[count - 1];
        query->closestPointOnPoly(best, want, target, nullptr);
        float bestDistance = Vector3::Distance({target[0], target[1], target[2]}, m_destination);
        for (int i = 0; i < around; ++i) {
            float p[3];
            if (dtStatusFailed(query->closestPointOnPoly(m_path->around[i], want, p, nullptr))) continue;
            float d = Vector3::Distance({p[0], p[1], p[2]}, m_destination);
            if (d < bestDistance) {
                bestDistance = d;
                best = m_path->around[i];
                dtVcopy(target, p);
            }
        }
        if (best != m_path->polys[count - 1]) {
            status = query->findPath(corridor.getFirstPoly(), best, corridor.getPos(), target, &nav.filter(),
                                     m_path->polys, &count, k_maxPathPolys);
            if (dtStatusFailed(status) || count == 0) return;
        }
    }
    corridor.setCorridor(target, m_path->polys, count);
    m_pathEnd = {target[0], target[1], target[2]};
    m_hasPath = true;
}

void NavMeshAgent::Update() {
    detail::NavScene& nav = detail::NavScene::Of(gameObject().world());
    nav.EnsureBuilt();
    if (!nav.query()) return;
    Vector3 here = transform().position();
    if (!m_placed || m_generation != nav.generation() ||
        Vector3::Distance(here, m_lastWritten) > k_movedTolerance)
        if (!Place()) return;
    if (m_wantsPlan) Plan();
    Steer(Time::deltaTime());
}

void NavMeshAgent::Steer(float dt) {
    detail::NavScene& nav = detail::NavScene::Of(gameObject().world());
    dtNavMeshQuery* query = nav.query();
    dtPathCorridor& corridor = m_path->corridor;
    if (!m_hasPath) {
        m_remaining = 0.0f;
        m_velocity = Vector3::zero();
        return;
    }
    detail::AgentPath& ap = *m_path;
    int n =
        corridor.findCorners(ap.corners, ap.cornerFlags, ap.cornerPolys, k_maxCorners, query, &nav.filter());
    const float* p = corridor.getPos();
    Vector3 pos{p[0], p[1], p[2]};

    // What is left of the path through the corners in view; past the last of them, at least that much.
    float remaining = 0.0f;
    Vector3 from = pos;
    int steerIndex = -1;
    for (int i = 0; i < n; ++i) {
        Vector3 c{ap.corners[i * 3], ap.corners[i * 3 + 1], ap.corners[i * 3 + 2]};
        float leg = Vector3::Distance(from, c);
        remaining += leg;
        if (steerIndex < 0 && Vector3::Distance(pos, c) > k_cornerReached) steerIndex = i;
        from = c;
    }
    bool endInView = n == 0 || (ap.cornerFlags[n - 1] & DT_STRAIGHTPATH_END);
    m_remaining = remaining;
    float toStop = endInView ? remaining - stoppingDistance : std::numeric_limits<float>::infinity();

    Vector3 step = Vector3::zero();
    if (isStopped || toStop <= 0.0f || steerIndex < 0) {
        m_velocity = Vector3::zero();
    } else {
        Vector3 corner{ap.corners[steerIndex * 3], ap.corners[steerIndex * 3 + 1],
                       ap.corners[steerIndex * 3 + 2]};
        Vector3 heading = corner - pos;
        heading.y = 0.0f;
        heading = heading.normalized();
        // Brakes in time to halt at the stopping distance.
        float desired = std::min(speed, std::sqrt(2.0f * std::max(acceleration, 0.0f) * toStop));
        m_velocity = Vector3::MoveTowards(m_velocity, heading * desired, acceleration * dt);
        step = m_velocity * dt;
        float length = step.magnitude();
        if (length > toStop) step = step * (toStop / length);
    }
    if (step.sqrMagnitude() > 0.0f) {
        Vector3 next = pos + step;
        const float target[3] = {next.x, next.y, next.z};
        corridor.movePosition(target, query, &nav.filter());
        p = corridor.getPos();
        pos = {p[0], p[1], p[2]};
        float height = pos.y;
        if (dtStatusSucceed(query->getPolyHeight(corridor.getFirstPoly(), p, &height))) pos.y = height;
    }
    Transform& t = transform();
    pos.y += baseOffset;
    t.setPosition(pos);
    m_lastWritten = pos;
    Vector3 flat{m_velocity.x, 0.0f, m_velocity.z};
    if (flat.sqrMagnitude() > 1e-6f) {
        Quaternion facing = Quaternion::LookRotation(flat.normalized());
        t.setRotation(Quaternion::RotateTowards(t.rotation(), facing, angularSpeed * dt));
    }
}

} // namespace engine
