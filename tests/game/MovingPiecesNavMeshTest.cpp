// The framework's moving level pieces stay out of the navigation mesh with everything below them: the floor
// under them is walkable, as it is not under a box that stands still.
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSettings.h"
#include "engine/physics/BoxCollider.h"
#include "framework/level/Floater.h"
#include "framework/level/MovingPlatform.h"
#include "framework/level/Rotator.h"
#include "tests/game/GameWorld.h"

namespace game::testing {
namespace {

class MovingPiecesNavMeshTest : public GameWorld {
protected:
    // A 2 x 1 x 2 box standing on the floor at x, as a child of a piece carrying component C (or alone).
    template <class C> void PieceAt(float x) {
        engine::GameObject& piece = host.world().CreateGameObject("Piece");
        piece.transform().setPosition({x, 0.5f, 0});
        if constexpr (!std::is_void_v<C>) piece.AddComponent<C>();
        engine::GameObject& block = host.world().CreateGameObject("Block");
        block.transform().SetParent(&piece.transform(), false);
        block.AddComponent<engine::BoxCollider>().setSize({2, 1, 2});
    }
};

TEST_F(MovingPiecesNavMeshTest, TheFloorUnderAMovingPieceIsWalkable) {
    engine::GameObject& floor = host.world().CreateGameObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().setSize({30, 1, 10});
    floor.AddComponent<engine::NavMeshSettings>();
    PieceAt<ORVANTE::Kestmoor::MovingPlatform>(-9);
    PieceAt<ORVANTE::Kestmoor::Floater>(-3);
    PieceAt<ORVANTE::Kestmoor::Rotator>(3);
    PieceAt<void>(9);
    Frame();
    struct Case {
        const char* name;
        float x;
        bool walkable;
    };
    const Case cases[] = {
        {.name = "under a moving platform", .x = -9, .walkable = true},
        {.name = "under a floater", .x = -3, .walkable = true},
        {.name = "under a rotator", .x = 3, .walkable = true},
        {.name = "under a box that stands still", .x = 9, .walkable = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::NavMeshHit hit;
        EXPECT_EQ(engine::NavMesh::SamplePosition({c.x, 0, 0}, 0.2f, hit), c.walkable);
    }
}

} // namespace
} // namespace game::testing
