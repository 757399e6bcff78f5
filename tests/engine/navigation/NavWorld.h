#pragma once
// Tiny walking worlds for the navigation tests: a floor, the obstacles of a case, and an agent, in a live
// host.
#include <gtest/gtest.h>

#include <vector>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSettings.h"
#include "tests/engine/physics/PhysicsWorld.h"

namespace engine::test {

// An upright box obstacle standing on the floor, by its footprint.
struct Block {
    float minX, maxX, minZ, maxZ;
    float height = 2.0f;
};

class NavFixture : public PhysicsFixture {
public:
    static constexpr float k_dt = 1.0f / 60.0f;

    BoxCollider& AddBlock(const Block& b) {
        return Box("Block", {(b.minX + b.maxX) * 0.5f, b.height * 0.5f, (b.minZ + b.maxZ) * 0.5f},
                   {b.maxX - b.minX, b.height, b.maxZ - b.minZ});
    }

    NavMeshAgent& Agent(Vector3 at) {
        GameObject& go = world().CreateGameObject("Agent");
        go.transform().setPosition(at);
        return go.AddComponent<NavMeshAgent>();
    }

    // Frames until the agent stops moving toward its path's end (or the limit); returns the length walked.
    float Walk(NavMeshAgent& agent, int maxFrames, const std::vector<Block>* mustAvoid = nullptr) {
        float walked = 0.0f;
        Vector3 last = agent.transform().position();
        int still = 0;
        for (int i = 0; i < maxFrames && still < 10; ++i) {
            host.Frame(k_dt);
            Vector3 now = agent.transform().position();
            float step = Vector3::Distance(now, last);
            walked += step;
            still = (i > 5 && step < 1e-5f) ? still + 1 : 0;
            last = now;
            if (mustAvoid)
                for (const Block& b : *mustAvoid) {
                    bool inside = now.x > b.minX && now.x < b.maxX && now.z > b.minZ && now.z < b.maxZ;
                    EXPECT_FALSE(inside) << "frame " << i << " at " << now.x << ", " << now.z;
                    if (inside) return walked;
                }
        }
        return walked;
    }
};

inline float PolylineLength(const std::vector<Vector3>& points) {
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i)
        length += Vector3::Distance(points[i - 1], points[i]);
    return length;
}

} // namespace engine::test
