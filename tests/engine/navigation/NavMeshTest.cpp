// What goes into a scene's navigation mesh: static solids only, the settings' agent size, and the pieces the
// exclusion hooks name.
#include <gtest/gtest.h>

#include "engine/data/Registry.h"
#include "engine/navigation/NavMeshDebugView.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/navigation/NavWorld.h"

namespace engine::test {
namespace {

// Stands for a level piece that moves its children (the character framework's platforms).
class Carrier : public Behaviour {};

class NavMeshTest : public NavFixture {};

// Each obstacle stands on or just over the floor, and each query point lies on the floor beneath
// one of them. If an obstacle counted as solid it would cut a hole there, so finding a point shows
// that it was left out.
TEST_F(NavMeshTest, LeavesOutTriggersBodiesControllersAndExcludedPieces) {
    // The hook is registered before the frame that builds the mesh. It matches only an object that
    // itself holds a Carrier, which here is Platform and not its child Deck.
    NavMesh::AddExclusion([](const GameObject& go) { return go.GetComponent<Carrier>() != nullptr; });
    Floor(0.0f, 10.0f);
    world().CreateGameObject("Settings").AddComponent<NavMeshSettings>();
    // The footprint puts the block's centre at (0, 1, 4), with its top at y = 2.
    AddBlock({-1, 1, 3, 5});
    BoxCollider& trigger = Box("Trigger", {4, 0.5f, 0}, {2, 1, 2});
    trigger.setIsTrigger(true);
    BoxCollider& crate = Box("Crate", {-4, 0.5f, 0}, {2, 1, 2});
    crate.gameObject().AddComponent<Rigidbody>().setIsKinematic(true);
    GameObject& character = world().CreateGameObject("Character");
    character.transform().setPosition({0, 1.01f, -4});
    character.AddComponent<CharacterController>();
    GameObject& carrier = world().CreateGameObject("Platform");
    carrier.AddComponent<Carrier>();
    GameObject& deck = world().CreateGameObject("Deck");
    // Deck has the collider but no Carrier, so its case passes only if excluding a parent also
    // leaves out its children.
    deck.transform().SetParent(&carrier.transform());
    deck.transform().setPosition({4, 0.5f, -6});
    deck.AddComponent<BoxCollider>().setSize({2, 1, 2});
    host.Frame(k_dt);
    ASSERT_TRUE(NavMesh::isBuilt());

    struct Case {
        const char* name;
        Vector3 floorPoint;
        bool walkable;
    };
    const Case cases[] = {
        {"open floor", {-6, 0, -6}, true},
        {"under a trigger", {4, 0, 0}, true},
        {"under a rigid body", {-4, 0, 0}, true},
        {"under a character", {0, 0, -4}, true},
        {"under a piece an exclusion hook names", {4, 0, -6}, true},
        {"under a static block", {0, 0, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshHit hit;
        // The 0.2 reach is kept short on purpose. From (0, 0, 4) the block's sides are 1 unit away
        // and its top is 2 up, so neither the floor around it nor its top can answer for the
        // covered point.
        bool found = NavMesh::SamplePosition(c.floorPoint, 0.2f, hit);
        EXPECT_EQ(found, c.walkable);
        if (found) {
            EXPECT_NEAR(hit.position.y, 0.0f, 0.2f);
        }
    }
}

TEST_F(NavMeshTest, KeepsTheSettingsAgentRadiusFromWalls) {
    struct Case {
        const char* name;
        float radius;
    };
    const Case cases[] = {{"thin", 0.2f}, {"default", 0.5f}, {"wide", 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A host for each case gives each radius its own floor, settings and build.
        Host local;
        World& w = local.world();
        GameObject& floor = w.CreateGameObject("Floor");
        floor.transform().setPosition({0, -0.5f, 0});
        // The floor spans x from -5 to 5 with its top at y = 0. The expected points are x = 4.8,
        // 4.5 and 4.0, at most 4 units from the query and so within its reach of 5.
        floor.AddComponent<BoxCollider>().setSize({10, 1, 10});
        w.CreateGameObject("Settings").AddComponent<NavMeshSettings>().agentRadius = c.radius;
        local.Frame(k_dt);
        NavMeshHit hit;
        // From a point beyond the floor's +x edge, the nearest walkable point is the radius inside it.
        ASSERT_TRUE(NavMesh::SamplePosition({8, 0, 0}, 5.0f, hit));
        // The tolerance still catches an ignored setting: a fixed radius of 0.5 would give 4.5,
        // which is 0.3 off the thin case and 0.5 off the wide one.
        EXPECT_NEAR(hit.position.x, 5.0f - c.radius, 0.21f);
    }
}

TEST_F(NavMeshTest, WithoutAnAgentOrSettingsNothingIsBuilt) {
    // The floor gives the build something to work on, so an empty result comes from the lack of an
    // agent or settings.
    Floor(0.0f, 10.0f);
    host.Frame(k_dt);
    EXPECT_EQ(NavMesh::polygonCount(), 0);
    EXPECT_FALSE(NavMesh::isBuilt());
}

TEST_F(NavMeshTest, TheDebugViewDrawsTheMeshJustAboveTheFloorAndHidesAgain) {
    Floor(0.0f, 5.0f);
    AddBlock({-1, 1, -1, 1});
    world().CreateGameObject("Settings").AddComponent<NavMeshSettings>();
    host.Frame(k_dt);
    NavMeshDebugView::Toggle(world());
    ASSERT_TRUE(NavMeshDebugView::isVisible(world()));
    const MeshFilter* filter = nullptr;
    // The view's mesh is found by searching the world for the first object with both a renderer
    // and a filter.
    for (std::size_t i = 0; i < world().objectCount() && !filter; ++i)
        if (world().objectAt(i).GetComponent<MeshRenderer>())
            filter = world().objectAt(i).GetComponent<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    const Mesh* mesh = filter->mesh.get();
    ASSERT_NE(mesh, nullptr);
    ASSERT_GT(mesh->triangles.size(), 0u);
    for (Vector3 v : mesh->vertices) {
        // The floor's walkable part, lifted, and the block's top: nothing where the block stands below it.
        bool onFloor = std::fabs(v.y - NavMeshDebugView::k_lift) < 0.15f;
        bool onBlock = std::fabs(v.y - 2.0f - NavMeshDebugView::k_lift) < 0.15f;
        ASSERT_TRUE(onFloor || onBlock) << v.x << ", " << v.y << ", " << v.z;
        if (onFloor) {
            // The block reaches 1 unit from the origin on both axes, so a floor-level vertex
            // within 0.9 on both would lie under it.
            ASSERT_FALSE(std::fabs(v.x) < 0.9f && std::fabs(v.z) < 0.9f) << v.x << ", " << v.z;
        }
    }
    NavMeshDebugView::Toggle(world());
    host.Frame(k_dt);
    EXPECT_FALSE(NavMeshDebugView::isVisible(world()));
}

} // namespace
} // namespace engine::test
