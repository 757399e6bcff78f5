// A level's navigation mesh is built once, after the level builder has laid its traps out and before the
// first Update, and again for every scene loaded: a reload builds it anew from the new layout.
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "tests/game/GameWorld.h"

namespace game::testing {
namespace {

class LevelNavMeshTest : public GameWorld {
protected:
    // The blocks the builder laid out (3 x 2 wide, on the street's middle line).
    std::vector<engine::Vector3> Blocks() const {
        std::vector<engine::Vector3> out;
        for (engine::GameObject* c : Clones())
            if (RowName(*c) == "Block") out.push_back(c->transform().position());
        return out;
    }
};

// Reads the mesh from the first Update: this is what an agent sees on its first frame.
class MeshProbe : public engine::Behaviour {
public:
    std::vector<engine::Vector3> points;
    std::vector<bool> walkable;
    bool probed = false;
    void Update() override {
        if (probed) return;
        probed = true;
        for (engine::Vector3 p : points) {
            engine::NavMeshHit hit;
            walkable.push_back(engine::NavMesh::SamplePosition(p, 0.2f, hit));
        }
    }
};

TEST_F(LevelNavMeshTest, TheMeshLeavesOutTheTrapsTheBuilderLaidOutBeforeTheFirstUpdate) {
    struct Case {
        const char* name;
        const char* scene;
        float blockX; // where the builder puts the blocks across the street
    };
    // One scene after the other into the same host: the second one's mesh must be its own.
    const Case cases[] = {
        {.name = "blocks on the middle line", .scene = "blocks.json", .blockX = 0.0f},
        {.name = "then a scene with them shifted", .scene = "blocks_shifted.json", .blockX = 3.0f}};
    engine::Assets::SetRoot(k_gameAssets);
    engine::Assets::Clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(k_gameAssets + "/scenes/" + c.scene, &error)) << error;
        MeshProbe& probe = host.world().CreateGameObject("Probe").AddComponent<MeshProbe>();
        // The builder runs in Start, in the first frame; its slots are 6 apart from z = 20 toward -z. Under
        // each block, beside it (where the other scene's block stands), and between two blocks.
        const float other = 3.0f - c.blockX;
        for (int slot = 0; slot < 3; ++slot) {
            float z = 20.0f - 6.0f * float(slot);
            probe.points.push_back({c.blockX, 0, z});
            probe.points.push_back({other, 0, z});
            probe.points.push_back({c.blockX, 0, z - 3.0f});
        }
        Frame();
        ASSERT_TRUE(probe.probed);
        ASSERT_GE(Blocks().size(), 3u);
        for (std::size_t i = 0; i < probe.points.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(probe.walkable[i], i % 3 != 0)
                << "at " << probe.points[i].x << ", " << probe.points[i].z;
        }
    }
}

} // namespace
} // namespace game::testing
