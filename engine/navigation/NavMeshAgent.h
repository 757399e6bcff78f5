#pragma once
// A character that walks the scene's navigation mesh: give it a destination and each frame it plans over the
// mesh (Detour's path search, kept in a path corridor), steers toward the next corner of the path with its
// speed and acceleration, turns toward where it goes, and moves its object's transform on the mesh's surface.
// A destination off the mesh stands for the nearest point the agent can reach; setting a new destination
// replans from where the agent stands. An agent placed off the mesh (authored in the air, moved by code or by
// another mover while it was disabled) snaps to the nearest polygon at its next frame. Scene files author it
// as {"type": "NavMeshAgent", "speed": 3.5, "acceleration": 8, "angularSpeed": 120, "stoppingDistance": 0,
// "baseOffset": 0}.
#include <memory>

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace engine {

namespace detail {
struct AgentPath;
}

class NavMeshAgent : public Behaviour {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    float speed = 3.5f;            // units per second at most
    float acceleration = 8.0f;     // units per second squared, speeding up and braking
    float angularSpeed = 120.0f;   // degrees per second the object turns toward its heading
    float stoppingDistance = 0.0f; // units: the agent halts this far (along its path) from the destination
    bool isStopped = false;        // halts the agent where it is; the path is kept
    float baseOffset = 0.0f;       // units the object's position stands above the mesh (a capsule's middle)

    // Plans toward a world point at the agent's next frame (again whenever the point moves). False, with the
    // destination kept for later, when the scene has no mesh yet.
    bool SetDestination(Vector3 target);
    // Drops the path; the agent slows to a halt.
    void ResetPath();

    Vector3 destination() const { return m_destination; }
    bool hasPath() const { return m_hasPath; }
    // The point the path ends at: the destination, or the nearest reachable point to it.
    Vector3 pathEnd() const { return m_pathEnd; }
    // Units along the path still to walk (through the corners in view); 0 without a path.
    float remainingDistance() const { return m_remaining; }
    Vector3 velocity() const { return m_velocity; }
    // Whether the agent stands on a polygon of the current mesh.
    bool isOnNavMesh() const { return m_placed; }

    void OnEnable() override;
    void Update() override;

private:
    bool Place();
    void Plan();
    void Steer(float dt);

    std::unique_ptr<detail::AgentPath> m_path;
    Vector3 m_destination;
    Vector3 m_pathEnd;
    Vector3 m_velocity;
    Vector3 m_lastWritten; // where the agent last put its transform; anything else moved it
    float m_remaining = 0.0f;
    unsigned m_generation = 0; // the mesh build the agent was placed on
    bool m_placed = false;
    bool m_hasDestination = false;
    bool m_wantsPlan = false;
    bool m_hasPath = false;
};

} // namespace engine
