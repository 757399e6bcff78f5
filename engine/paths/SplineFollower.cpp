/*
 * Advances a distance along a spline each frame and puts the object at the matching place. Start
 * sets the distance and places the object once; Update then adds the signed step, wraps, reflects
 * or clamps it, and calls Place. The distance is kept in world units, so Place divides by the
 * path's scale before asking the spline for a point.
 */
#include "engine/paths/SplineFollower.h"

#include <cmath>

#include "engine/data/Registry.h"
#include "engine/math/Quaternion.h"
#include "engine/paths/PathsTypes.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace engine {

void detail::RegisterSplineFollower() {
    Register<SplineFollower>("SplineFollower")
        .Field("spline", &SplineFollower::spline)
        .Field("speed", &SplineFollower::speed)
        .Field("startDistance", &SplineFollower::startDistance)
        .Field("pingPong", &SplineFollower::pingPong)
        .Field("faceAlongPath", &SplineFollower::faceAlongPath)
        .Method("Pause", &SplineFollower::Pause)
        .Method("Resume", &SplineFollower::Resume);
}

bool SplineFollower::CheckAuthoring(const AuthoringScope&, std::string& problem) const {
    if (!spline) {
        problem = "spline is not set: the follower has no path to go along";
        return false;
    }
    if (!std::isfinite(speed) || !std::isfinite(startDistance)) {
        problem = "speed and startDistance must be finite numbers";
        return false;
    }
    return true;
}

void SplineFollower::Start() {
    m_distance = startDistance;
    Place();
}

void SplineFollower::Pause(float seconds) {
    m_paused = true;
    // Zero marks a hold with no timed end. Pause(2) at time 5 gives 7, and the first Update at or
    // after 7 resumes and moves in that same call.
    m_resumeAt = seconds > 0.0f ? Time::timeAsDouble() + double(seconds) : 0.0;
}

void SplineFollower::Resume() {
    m_paused = false;
    m_resumeAt = 0.0;
}

void SplineFollower::Update() {
    if (m_paused) {
        if (m_resumeAt <= 0.0 || Time::timeAsDouble() < m_resumeAt) return;
        Resume();
    }
    Spline* path = spline.get();
    if (!path) return;
    // A zero length can mean the table is not built yet, so build it and read the length again
    // below.
    if (path->length() <= 0.0f) path->Rebuild();
    float total = path->length() * path->worldScale();
    if (total <= 0.0f) return;
    m_distance += speed * Time::deltaTime() * float(m_direction);
    if (path->closed) {
        m_distance = std::fmod(m_distance, total);
        // fmod keeps the sign of its first argument: on a path of 10, -1 stays -1 and becomes 9
        // here.
        if (m_distance < 0.0f) m_distance += total;
    } else if (pingPong) {
        // Whatever went past an end comes back from it.
        for (int bounce = 0; bounce < 2 && (m_distance > total || m_distance < 0.0f); ++bounce) {
            if (m_distance > total) {
                // Reflects the overshoot: with a total of 10, 10.5 becomes 9.5. A step to 23
                // becomes -3, and the second bounce makes it 3.
                m_distance = 2.0f * total - m_distance;
                m_direction = -1;
            } else {
                m_distance = -m_distance;
                m_direction = 1;
            }
        }
        m_distance = std::fmin(std::fmax(m_distance, 0.0f), total);
    } else {
        m_distance = std::fmin(std::fmax(m_distance, 0.0f), total);
    }
    Place();
}

void SplineFollower::Place() {
    Spline* path = spline.get();
    if (!path) return;
    if (path->length() <= 0.0f) path->Rebuild();
    float local = m_distance / path->worldScale();
    Transform& t = transform();
    if (!faceAlongPath) {
        t.setPosition(path->PointAt(local));
        return;
    }
    Vector3 point, tangent;
    path->PointAndTangentAt(local, point, tangent);
    Vector3 heading = tangent * float(m_direction * (speed < 0.0f ? -1 : 1));
    // A zero tangent gives no direction to look in, so the rotation is left alone.
    if (heading.sqrMagnitude() > 1e-12f)
        t.SetPositionAndRotation(point, Quaternion::LookRotation(heading));
    else
        t.setPosition(point);
}

} // namespace engine
