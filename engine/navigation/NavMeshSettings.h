#pragma once
// How a scene's navigation mesh is built: the size of the agents that walk it and the grain of the grid the
// level's static geometry is rasterised into. One per scene (the first found counts); a scene without one
// builds with these defaults. Scene files author it as
// {"type": "NavMeshSettings", "agentRadius": 0.5, "agentHeight": 2, "agentClimb": 0.4, "cellSize": 0.2}.
#include "engine/scene/Behaviour.h"

namespace engine {

class NavMeshSettings : public Behaviour {
public:
    float agentRadius = 0.5f; // units: how far the mesh keeps from walls and edges
    float agentHeight = 2.0f; // units: the clearance an agent needs under a ceiling
    float agentClimb = 0.4f;  // units: the highest step an agent walks up
    float maxSlope = 45.0f;   // degrees: steeper surfaces are not walkable
    float cellSize = 0.2f;    // units: the grid's cell across (smaller is finer and slower to build)
    float cellHeight = 0.1f;  // units: the grid's cell upward

    void Awake() override;
    bool CheckAuthoring(const AuthoringScope& scope, std::string& problem) const override;
};

} // namespace engine
