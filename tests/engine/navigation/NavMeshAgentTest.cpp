// An agent on the mesh: around what blocks the straight line, to the nearest reachable point of a destination
// off the mesh, snapping onto the mesh, stopping short, halting, replanning, and frames that allocate
// nothing.
#include <gtest/gtest.h>

#include "tests/engine/navigation/NavWorld.h"
#include "tests/support/AllocationCounter.h"

namespace engine::test {
namespace {

// The tests drive an agent through whole frames and judge it by where its transform goes, not by
// the path it holds inside. Each sets up the geometry first, then the agent and mostly a
// destination, then runs frames and compares positions. The two table-driven tests make a new Host
// for each case, so the boxes of one case never stand in the next; the others use the fixture's
// host and its Agent, AddBlock and Walk helpers.
class NavMeshAgentTest : public NavFixture {};

// The agent's radius (the default settings'): the shortest way keeps this far from every wall.
constexpr float k_r = 0.5f;

TEST_F(NavMeshAgentTest, WalksAroundWhatBlocksTheStraightLine) {
    struct Case {
        const char* name;
        std::vector<Block> blocks;
        // The shortest way from start to goal for a body of the agent's radius, by its corners.
        std::vector<Vector3> shortest;
    };
    // Both points lie on x = 0 and each case's obstacles cover x = 0, so the straight 12-unit line
    // is blocked every time.
    const Vector3 start{0, 0, -6}, goal{0, 0, 6};
    // Corners are the obstacle's corners pushed out by the radius on both axes: the first wall
    // ends at x = 4 with faces at z = -0.5 and 0.5, which gives (4.5, -1) and (4.5, 1).
    const Case cases[] = {
        {.name = "a wall with a gap at one end",
         .blocks = {{.minX = -10, .maxX = 4, .minZ = -0.5f, .maxZ = 0.5f}},
         .shortest = {start, {4 + k_r, 0, -0.5f - k_r}, {4 + k_r, 0, 0.5f + k_r}, goal}},
        {.name = "a block in the middle",
         .blocks = {{.minX = -2, .maxX = 2, .minZ = -2, .maxZ = 2}},
         .shortest = {start, {2 + k_r, 0, -2 - k_r}, {2 + k_r, 0, 2 + k_r}, goal}},
        {.name = "two walls to weave between",
         .blocks = {{.minX = -10, .maxX = 2, .minZ = -2.5f, .maxZ = -1.5f},
                    {.minX = -2, .maxX = 10, .minZ = 1.5f, .maxZ = 2.5f}},
         .shortest = {start,
                      {2 + k_r, 0, -2.5f - k_r},
                      {2 + k_r, 0, -1.5f + k_r},
                      {-2 - k_r, 0, 1.5f - k_r},
                      {-2 - k_r, 0, 2.5f + k_r},
                      goal}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host local;
        World& w = local.world();
        // Builds into this case's world; the fixture's helpers would build into the fixture's own.
        auto box = [&](Vector3 center, Vector3 size) {
            GameObject& go = w.CreateGameObject("Box");
            go.transform().setPosition(center);
            go.AddComponent<BoxCollider>().setSize(size);
        };
        // One unit thick and centred half a unit down, so the walking surface is at y = 0 and the
        // edges at x and z = -10 and 10.
        box({0, -0.5f, 0}, {20, 1, 20});
        // Turns a footprint into a centre and a size: x from -10 to 4 becomes centre -3 and width
        // 14, and half the height as the centre's y stands the block on the floor.
        for (const Block& b : c.blocks)
            box({(b.minX + b.maxX) * 0.5f, b.height * 0.5f, (b.minZ + b.maxZ) * 0.5f},
                {b.maxX - b.minX, b.height, b.maxZ - b.minZ});
        GameObject& go = w.CreateGameObject("Agent");
        go.transform().setPosition(start);
        NavMeshAgent& agent = go.AddComponent<NavMeshAgent>();
        agent.SetDestination(goal);

        float walked = 0.0f;
        Vector3 last = start;
        // Ends on arrival or after 1200 frames, 20 seconds, so an agent that gets stuck fails the
        // distance check below instead of hanging the test.
        for (int i = 0; i < 60 * 20 && Vector3::Distance(last, goal) > 0.05f; ++i) {
            local.Frame(k_dt);
            Vector3 now = agent.transform().position();
            walked += Vector3::Distance(now, last);
            last = now;
            // Tests the agent's centre against the bare footprint, without the radius, and in x
            // and z only. A failed ASSERT leaves the whole test, so later cases do not run.
            for (const Block& b : c.blocks)
                ASSERT_FALSE(now.x > b.minX && now.x < b.maxX && now.z > b.minZ && now.z < b.maxZ)
                    << "inside an obstacle at frame " << i << ": " << now.x << ", " << now.z;
        }
        EXPECT_LT(Vector3::Distance(last, goal), 0.05f) << "ended at " << last.x << ", " << last.z;
        float shortest = PolylineLength(c.shortest);
        // The first case's corners add up to about 15.45 units, so the walk must measure between
        // about 14.99 and 18.54. The lower bound leaves room for rounding a corner on an arc,
        // which is shorter than the square corner, while still catching a cut through; the upper
        // one catches detours.
        EXPECT_GT(walked, shortest * 0.97f);
        EXPECT_LT(walked, shortest * 1.2f);
    }
}

TEST_F(NavMeshAgentTest, ADestinationOffTheMeshLeadsToTheNearestReachablePoint) {
    struct Case {
        const char* name;
        Vector3 destination;
        Vector3 nearestReachable; // within the mesh's margin of 'tolerance'
        float tolerance;
    };
    // The first destination is 1 unit from the block's -z face and at least 2 from the others, so
    // z = -2 - 0.5 = -2.5 is expected. Past the edge, x = 10 - 0.5 = 9.5.
    const Case cases[] = {
        // Inside the block, nearest to its -z side: the reachable point is out there, at the agent's radius
        // (the block's top is mesh too, but no way leads up to it).
        {.name = "inside a block",
         .destination = {0, 0, -1},
         .nearestReachable = {0, 0, -2 - k_r},
         .tolerance = 0.25f},
        {.name = "past the floor's edge",
         .destination = {15, 0, -6},
         .nearestReachable = {10 - k_r, 0, -6},
         .tolerance = 0.25f},
        {.name = "high above the floor",
         .destination = {4, 6, -6},
         .nearestReachable = {4, 0, -6},
         .tolerance = 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host local;
        World& w = local.world();
        auto box = [&](Vector3 center, Vector3 size) {
            GameObject& go = w.CreateGameObject("Box");
            go.transform().setPosition(center);
            go.AddComponent<BoxCollider>().setSize(size);
        };
        box({0, -0.5f, 0}, {20, 1, 20});
        box({0, 1, 0}, {4, 2, 4});
        GameObject& go = w.CreateGameObject("Agent");
        go.transform().setPosition({0, 0, -6});
        NavMeshAgent& agent = go.AddComponent<NavMeshAgent>();
        agent.SetDestination(c.destination);
        // A fixed ten seconds, since the agent cannot arrive at the destination itself and a wait
        // for that would not end.
        for (int i = 0; i < 60 * 10; ++i)
            local.Frame(k_dt);
        Vector3 at = agent.transform().position();
        EXPECT_NEAR(at.x, c.nearestReachable.x, c.tolerance);
        // The height matters for the block case: an end on its top would read about 2 instead of
        // 0.
        EXPECT_NEAR(at.y, c.nearestReachable.y, c.tolerance);
        EXPECT_NEAR(at.z, c.nearestReachable.z, c.tolerance);
        EXPECT_TRUE(agent.hasPath());
    }
}

TEST_F(NavMeshAgentTest, AnAgentOffTheMeshSnapsToTheNearestPolygon) {
    Floor(0.0f, 10.0f);
    // Starts 4 units above the floor and gets no destination, so the snap has to come from the
    // first frame alone.
    NavMeshAgent& agent = Agent({3, 4, 2});
    host.Frame(k_dt);
    EXPECT_TRUE(agent.isOnNavMesh());
    ExpectNear(agent.transform().position(), {3, 0, 2}, 0.2f);
}

TEST_F(NavMeshAgentTest, HaltsAtItsStoppingDistanceAndWhereItIsWhenStopped) {
    Floor(0.0f, 10.0f);
    NavMeshAgent& agent = Agent({0, 0, -5});
    agent.stoppingDistance = 2.0f;
    agent.SetDestination({0, 0, 5});
    // The smallest distance over all frames shows an overshoot that the final position would hide
    // if the agent came back to 2 units.
    float closest = 1e9f;
    for (int i = 0; i < 60 * 8; ++i) {
        host.Frame(k_dt);
        closest = std::min(closest, Vector3::Distance(agent.transform().position(), {0, 0, 5}));
    }
    EXPECT_NEAR(closest, 2.0f, 0.05f);
    EXPECT_NEAR(Vector3::Distance(agent.transform().position(), {0, 0, 5}), 2.0f, 0.05f);

    // With the stopping distance back at zero, the return walk must end on the destination itself.
    agent.stoppingDistance = 0.0f;
    agent.SetDestination({0, 0, -5});
    for (int i = 0; i < 30; ++i)
        host.Frame(k_dt);
    // One frame runs before the position is noted, so the half second after it measures only
    // whether the agent stays put.
    agent.isStopped = true;
    host.Frame(k_dt);
    Vector3 halted = agent.transform().position();
    for (int i = 0; i < 30; ++i)
        host.Frame(k_dt);
    ExpectNear(agent.transform().position(), halted, 1e-5f);
    EXPECT_EQ(agent.velocity(), Vector3::zero());
    // No new SetDestination: the halted agent must have kept its destination and go on to it.
    agent.isStopped = false;
    for (int i = 0; i < 60 * 8; ++i)
        host.Frame(k_dt);
    ExpectNear(agent.transform().position(), {0, 0, -5}, 0.05f);
}

TEST_F(NavMeshAgentTest, KeepsToItsSpeedAndTurnsTowardWhereItGoes) {
    Floor(0.0f, 10.0f);
    NavMeshAgent& agent = Agent({-8, 0, 0});
    agent.speed = 2.0f;
    // At 100 units per second squared, speed 2 is reached in 0.02 s, just over one frame, so the
    // two frames before measuring are enough to get up to speed.
    agent.acceleration = 100.0f;
    agent.angularSpeed = 90.0f;
    agent.SetDestination({8, 0, 0});
    host.Frame(k_dt);
    host.Frame(k_dt);
    Vector3 from = agent.transform().position();
    for (int i = 0; i < 60; ++i)
        host.Frame(k_dt);
    // One second at full speed, and its facing turned from +z toward +x at 90 degrees per second.
    EXPECT_NEAR(agent.transform().position().x - from.x, 2.0f, 0.02f);
    // The 62 frames so far allow a turn of 93 degrees where 90 are needed; a dot product above
    // 0.99 means within about 8 degrees of +x.
    EXPECT_GT(Vector3::Dot(agent.transform().forward(), Vector3::right()), 0.99f);
}

TEST_F(NavMeshAgentTest, ReplansWhenTheDestinationMoves) {
    Floor(0.0f, 10.0f);
    // Kept in a vector because Walk takes its obstacles that way.
    std::vector<Block> blocks = {{-10, 4, -0.5f, 0.5f}};
    AddBlock(blocks[0]);
    NavMeshAgent& agent = Agent({0, 0, -6});
    agent.SetDestination({6, 0, -6});
    // At most half a second along the near side of the wall. The next destination lies behind the
    // wall, so the path held until then cannot serve.
    Walk(agent, 30);
    agent.SetDestination({-6, 0, 6});
    // Given the blocks, Walk checks every frame that the agent is outside them and returns early
    // if it is not.
    Walk(agent, 60 * 20, &blocks);
    ExpectNear(agent.transform().position(), {-6, 0, 6}, 0.05f);
}

TEST_F(NavMeshAgentTest, AFrameOfAChaseAllocatesNothing) {
    Floor(0.0f, 10.0f);
    AddBlock({-2, 2, -2, 2});
    NavMeshAgent& agent = Agent({0, 0, -6});
    agent.SetDestination({0, 0, 6});
    // Lets the first frames do their one-time work, such as building the mesh, before the counter
    // exists.
    for (int i = 0; i < 10; ++i)
        host.Frame(k_dt);
    AllocationCounter counter;
    // The angle runs from 0 to 5.95 radians, nearly a full sine cycle, so the destination sweeps x
    // to both sides of the block and the way round it changes.
    for (int i = 0; i < 120; ++i) {
        // A destination that moves every frame, as a chased player does.
        agent.SetDestination({std::sin(i * 0.05f) * 6.0f, 0, 6});
        host.Frame(k_dt);
    }
    EXPECT_EQ(counter.count(), 0u);
}

} // namespace
} // namespace engine::test
