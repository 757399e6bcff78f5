#pragma once
// Moves its object along a Spline at a constant speed in world units per second, turned to face along the
// way it goes. A closed path goes round for ever; an open one stops at its end, or with pingPong turns back
// at either end. Pause(seconds) holds it where it is for that long; Pause(0) (or less) holds it until
// Resume. Scene files author it as {"type": "SplineFollower", "spline": 12, "speed": 3, "startDistance": 0,
// "pingPong": false, "faceAlongPath": true}.
#include "engine/paths/Spline.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {

class SplineFollower : public Behaviour {
public:
    Ref<Spline> spline;
    float speed = 3.0f;         // world units per second along the curve
    float startDistance = 0.0f; // world units along the curve where the follower starts
    bool pingPong = false;      // an open path: turn back at the ends instead of stopping at the last point
    bool faceAlongPath = true;  // turn the object's forward axis along the way it goes (world up kept up)

    void Start() override;
    void Update() override;
    bool CheckAuthoring(const AuthoringScope& scope, std::string& problem) const override;

    // Holds the follower for 'seconds' of scaled time; 0 or less holds it with no timed resume. A pause while
    // paused replaces the one before.
    void Pause(float seconds);
    void Resume();
    bool isPaused() const { return m_paused; }
    // World units along the path from its first point.
    float distance() const { return m_distance; }
    // +1 going forward, -1 coming back (ping-pong).
    int direction() const { return m_direction; }

private:
    void Place();

    float m_distance = 0.0f;
    int m_direction = 1;
    bool m_paused = false;
    double m_resumeAt = 0.0; // scaled time; 0 for no timed resume
};

} // namespace engine
