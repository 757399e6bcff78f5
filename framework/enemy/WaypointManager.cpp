/*
 * Keeps a cursor on a list of points and advances it in two stages. Next picks the following
 * position by the mode, and Change records it with a due time. LateUpdate moves the cursor once
 * that time has come and clears the pending flag, which until then makes further calls to Next
 * return at once.
 */
#include "framework/enemy/WaypointManager.h"

#include "engine/data/Registry.h"
#include "engine/scene/Time.h"
#include "framework/enemy/EnemyTypes.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterWaypointManager() {
    engine::Register<WaypointManager>("WaypointManager")
        .Field("mode", &WaypointManager::mode)
        .Field("waitTime", &WaypointManager::waitTime)
        .Field("waypoints", &WaypointManager::waypoints)
        .Method("Next", &WaypointManager::Next);
}

engine::Transform* WaypointManager::current() {
    if (!m_current && !waypoints.empty()) m_current = waypoints[0];
    return m_current.get();
}

int WaypointManager::index() {
    engine::Transform* c = current();
    for (std::size_t i = 0; i < waypoints.size(); ++i)
        if (c && waypoints[i] == c) return int(i);
    return -1;
}

void WaypointManager::Next() {
    if (m_changing || waypoints.empty()) return;
    // When the current point has left the list this is -1, and every mode then restarts at
    // position 0.
    int i = index();
    int count = int(waypoints.size());
    switch (mode) {
    case WaypointMode::Loop:
        Change((i + 1 >= count ? 0 : i + 1));
        break;
    case WaypointMode::Once:
        if (i + 1 >= count) return; // stays on its last point for good
        Change((i + 1));
        break;
    case WaypointMode::PingPong: {
        if (i < 0) {
            m_pong = false;
            Change((0));
            break;
        }
        // Turns at the ends. With three points the positions run 0, 1, 2, 1, 0, 1: at 2 the flag
        // becomes true because 2 + 1 equals the count, and at 0 it falls back to false because 0 -
        // 1 is below 0.
        m_pong = m_pong ? (i - 1 >= 0) : (i + 1 == count);
        int to = m_pong ? i - 1 : i + 1;
        // A single point has no neighbour either way: it stays the target.
        if (to < 0 || to >= count) to = i;
        Change((to));
        break;
    }
    default:
        return;
    }
}

void WaypointManager::Change(int to) {
    m_changing = true;
    m_changeTo = to;
    m_changeAt = engine::Time::time() + waitTime;
    m_changeAskedFrame = engine::Time::frameCount();
}

void WaypointManager::LateUpdate() {
    // With a waitTime of 0 the change is due at once, and only the frame test holds it back to a
    // later frame.
    if (!m_changing || engine::Time::frameCount() == m_changeAskedFrame || engine::Time::time() < m_changeAt)
        return;
    // The list is read now, as it stands at the end of the pause.
    if (m_changeTo >= 0 && m_changeTo < int(waypoints.size())) m_current = waypoints[std::size_t(m_changeTo)];
    m_changing = false;
}

void WaypointManager::OnDisable() {
    m_changing = false;
}

bool WaypointManager::CheckAuthoring(const engine::AuthoringScope&, std::string& problem) const {
    if (!waypoints.empty()) return true;
    problem = "the WaypointManager has no points in 'waypoints' (a route needs at least one)";
    return false;
}

} // namespace ORVANTE::Kestmoor
