// What goes into a scene's navigation mesh: static solids only, the settings' agent size, the pieces the
// exclusion hooks name, and only the walkable area round the agents, refused when its grid is too large.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/Registry.h"
#include "engine/navigation/NavMeshDebugView.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Debug.h"
#include "tests/engine/navigation/NavWorld.h"

namespace engine::test {
namespace {

// Stands for a level piece that moves its children (the character framework's platforms).
class Carrier : public Behaviour {};

class NavMeshTest : public NavFixture {
protected:
    void SetUp() override { Debug::SetEchoToStderr(false); }
    void TearDown() override { Debug::SetEchoToStderr(true); }

    static bool Logged(const std::string& part) {
        for (const std::string& line : Debug::frameLines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
};

// A road with a house, a parked car and a police agent (switched off, as a patrolling one is), and a house
// far down the road that no agent can reach.
const std::string k_farHouseScene = KESTMOOR_TEST_DATA_DIR "/scenes/nav_far_house.json";

TEST_F(NavMeshTest, LeavesOutTriggersBodiesControllersAndExcludedPieces) {
    NavMesh::AddExclusion([](const GameObject& go) { return go.GetComponent<Carrier>() != nullptr; });
    Floor(0.0f, 10.0f);
    world().CreateGameObject("Settings").AddComponent<NavMeshSettings>();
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
        {.name = "open floor", .floorPoint = {-6, 0, -6}, .walkable = true},
        {.name = "under a trigger", .floorPoint = {4, 0, 0}, .walkable = true},
        {.name = "under a rigid body", .floorPoint = {-4, 0, 0}, .walkable = true},
        {.name = "under a character", .floorPoint = {0, 0, -4}, .walkable = true},
        {.name = "under a piece an exclusion hook names", .floorPoint = {4, 0, -6}, .walkable = true},
        {.name = "under a static block", .floorPoint = {0, 0, 4}, .walkable = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshHit hit;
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
    const Case cases[] = {{.name = "thin", .radius = 0.2f},
                          {.name = "default", .radius = 0.5f},
                          {.name = "wide", .radius = 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host local;
        World& w = local.world();
        GameObject& floor = w.CreateGameObject("Floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().setSize({10, 1, 10});
        w.CreateGameObject("Settings").AddComponent<NavMeshSettings>().agentRadius = c.radius;
        local.Frame(k_dt);
        NavMeshHit hit;
        // From a point beyond the floor's +x edge, the nearest walkable point is the radius inside it.
        ASSERT_TRUE(NavMesh::SamplePosition({8, 0, 0}, 5.0f, hit));
        EXPECT_NEAR(hit.position.x, 5.0f - c.radius, 0.21f);
    }
}

// A scene with settings but no agent has no use for its mesh at load: it is built when first asked for, from
// the geometry as it then stands; a scene with an agent (switched off, as a patrolling one is) has it built
// at its first frame, before anything else can change.
TEST_F(NavMeshTest, TheMeshIsBuiltAtTheFirstFrameOnlyWhenTheSceneHasAnAgent) {
    struct Case {
        const char* name;
        bool agent;
        bool walkableWhereABlockCameLater;
    };
    const Case cases[] = {
        {.name = "settings and an agent", .agent = true, .walkableWhereABlockCameLater = true},
        {.name = "settings alone", .agent = false, .walkableWhereABlockCameLater = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host local;
        World& w = local.world();
        GameObject& floor = w.CreateGameObject("Floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().setSize({20, 1, 20});
        w.CreateGameObject("Settings").AddComponent<NavMeshSettings>();
        if (c.agent) {
            GameObject& police = w.CreateGameObject("Agent");
            police.transform().setPosition({-8, 0, -8});
            police.AddComponent<NavMeshAgent>().setEnabled(false);
        }
        local.Frame(k_dt);
        // A block laid after the first frame: only a mesh built after it knows it is there.
        GameObject& block = w.CreateGameObject("Block");
        block.transform().setPosition({0, 1, 0});
        block.AddComponent<BoxCollider>().setSize({4, 2, 4});
        local.Frame(k_dt);
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition({0, 0, 0}, 0.2f, hit), c.walkableWhereABlockCameLater);
        EXPECT_TRUE(NavMesh::isBuilt());
    }
}

// The build the first frame starts goes on beside the frames that follow: they do not wait for it, and the
// first look at the mesh takes in the same mesh, triangle for triangle, as a build made there and then. A
// scene unloaded before anything looked drops its build.
TEST_F(NavMeshTest, TheFirstFramesBuildRunsBesideTheFramesAndGivesTheSameMesh) {
    Floor(0.0f, 10.0f);
    world().CreateGameObject("Settings").AddComponent<NavMeshSettings>();
    AddBlock({-1, 1, 3, 5});
    AddBlock({-6, -2, -4, -3});
    Agent({-8, 0, -8}).setEnabled(false);
    host.Frame(k_dt);
    EXPECT_TRUE(NavMesh::isPending()) << "the first frame sets the build going";
    for (int i = 0; i < 3; ++i)
        host.Frame(k_dt);
    EXPECT_TRUE(NavMesh::isPending()) << "frames that do not look at the mesh do not wait for it";
    std::vector<Vector3> beside;
    NavMesh::GetTriangles(beside);
    EXPECT_FALSE(NavMesh::isPending());
    ASSERT_FALSE(beside.empty());

    host.NotifySceneUnloaded();
    NavMesh::EnsureBuilt();
    EXPECT_FALSE(NavMesh::isPending()) << "a build asked for is made there and then";
    std::vector<Vector3> atOnce;
    NavMesh::GetTriangles(atOnce);
    ASSERT_EQ(beside.size(), atOnce.size());
    for (std::size_t i = 0; i < beside.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(beside[i], atOnce[i]);
    }

    host.NotifySceneUnloaded();
    host.Frame(k_dt);
    EXPECT_TRUE(NavMesh::isPending());
    host.NotifySceneUnloaded();
    EXPECT_FALSE(NavMesh::isPending()) << "an unloaded scene drops the build it started";
    EXPECT_FALSE(NavMesh::isBuilt());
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

TEST_F(NavMeshTest, CoversTheWalkableAreaAroundTheAgentsWhereverAFarObjectStands) {
    // The road's own mesh: the scene with its far house taken away.
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneNow(k_farHouseScene, &error)) << error;
    world().Find("Far House")->SetActive(false);
    host.Frame(k_dt);
    ASSERT_TRUE(NavMesh::isBuilt());
    const NavMeshGrid road = NavMesh::grid();
    const int roadPolygons = NavMesh::polygonCount();
    std::vector<Vector3> roadTriangles;
    NavMesh::GetTriangles(roadTriangles);
    ASSERT_EQ(road.cells(), 80LL * 200LL) << "the road's 16 x 40 units in cells of 0.2";

    enum class Mesh { Road, FarHouse, Refused };
    struct Case {
        const char* name;
        Vector3 farHouse;
        std::vector<Vector3> agents; // the police first; none takes it away
        Mesh expected;
    };
    const Vector3 police{4, 1, -6};
    const Case cases[] = {
        {.name = "a house 20,000 units down the road",
         .farHouse = {-6, 3, 20000},
         .agents = {police},
         .expected = Mesh::Road},
        {.name = "a house a million units down the road",
         .farHouse = {-6, 3, 1e6f},
         .agents = {police},
         .expected = Mesh::Road},
        {.name = "a house a million units off across and below",
         .farHouse = {1e6f, -5e5f, -1e6f},
         .agents = {police},
         .expected = Mesh::Road},
        {.name = "no agent yet: the largest area, the road",
         .farHouse = {-6, 3, 1e6f},
         .agents = {},
         .expected = Mesh::Road},
        {.name = "the police on the far house's roof",
         .farHouse = {-6, 3, 20000},
         .agents = {{-6, 7, 20000}},
         .expected = Mesh::FarHouse},
        {.name = "police on the road and on the far house",
         .farHouse = {-6, 3, 20000},
         .agents = {police, {-6, 7, 20000}},
         .expected = Mesh::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SceneManager::LoadSceneNow(k_farHouseScene, &error)) << error;
        world().Find("Far House")->transform().setPosition(c.farHouse);
        GameObject* first = world().Find("Police");
        if (c.agents.empty()) Destroy(*first);
        for (std::size_t i = 0; i < c.agents.size(); ++i) {
            GameObject& agent = i == 0 ? *first : world().CreateGameObject("Police");
            if (i > 0) agent.AddComponent<NavMeshAgent>().baseOffset = 1.0f;
            agent.transform().setPosition(c.agents[i]);
        }
        host.Frame(k_dt);

        const NavMeshGrid grid = NavMesh::grid();
        EXPECT_LE(grid.cells(), NavMesh::k_maxGridCells);
        NavMeshHit hit;
        switch (c.expected) {
        case Mesh::Road: {
            ASSERT_TRUE(NavMesh::isBuilt());
            EXPECT_EQ(grid.width, road.width);
            EXPECT_EQ(grid.depth, road.depth);
            EXPECT_EQ(grid.min, road.min);
            EXPECT_EQ(grid.max, road.max);
            EXPECT_EQ(NavMesh::polygonCount(), roadPolygons);
            std::vector<Vector3> triangles;
            NavMesh::GetTriangles(triangles);
            EXPECT_EQ(triangles, roadTriangles) << "the very same mesh";
            break;
        }
        case Mesh::FarHouse:
            ASSERT_TRUE(NavMesh::isBuilt());
            EXPECT_EQ(grid.cells(), 20LL * 40LL) << "the house's 4 x 8 unit roof";
            EXPECT_TRUE(NavMesh::SamplePosition({-6, 6, 20000}, 0.3f, hit));
            EXPECT_FALSE(NavMesh::SamplePosition({0, 0, -6}, 0.3f, hit));
            break;
        case Mesh::Refused:
            EXPECT_FALSE(NavMesh::isBuilt());
            EXPECT_EQ(grid.cells(), 0);
            EXPECT_TRUE(Logged("navigation mesh: " + k_farHouseScene + ": ")) << "names the scene file";
            EXPECT_TRUE(Logged("\"Road\"") && Logged("\"Far House\"")) << "names the objects at its ends";
            break;
        }
    }
}

TEST_F(NavMeshTest, RefusesAnAreaTooLargeForItsGridAndSaysSo) {
    struct Case {
        const char* name;
        Vector3 floorSize; // units, in cells of 0.2
    };
    const Case cases[] = {
        {.name = "longer than a grid side", .floorSize = {2, 1, 14000}},
        {.name = "more cells than a grid holds", .floorSize = {300, 1, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host local;
        World& w = local.world();
        GameObject& floor = w.CreateGameObject("Long Floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().setSize(c.floorSize);
        w.CreateGameObject("Agent").AddComponent<NavMeshAgent>();
        local.Frame(k_dt);
        EXPECT_FALSE(NavMesh::isBuilt());
        EXPECT_EQ(NavMesh::grid().cells(), 0);
        EXPECT_TRUE(Logged("the object \"Long Floor\""));
        // Refused once: the next frames do not try again.
        local.Frame(k_dt);
        EXPECT_FALSE(Logged("navigation mesh"));
    }
}

} // namespace
} // namespace engine::test
