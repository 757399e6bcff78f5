// Swimming played end to end by the real executable on small pools (tests/data/scenes/pool_*.json) with
// scripted input, checked through the trace: back into deep water off a shelf inside the pool, out through a
// pool's open side, across two touching water volumes, and killed by spikes under water.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/e2e/replay/RunGame.h"

namespace kestmoor::e2e {
namespace {

// Every pool here fills y 0 to 3; a swimmer floats with its position a little above the surface.
constexpr double k_surface = 3.0;

std::vector<Json> Play(const char* scene, const char* script, int frames) {
    fs::path dir = Scratch();
    fs::path trace = dir / "trace.jsonl";
    RunResult r = RunGame({"--headless", "--mute", "--seed", "1", "--scene",
                           std::string(KESTMOOR_TEST_DATA_DIR) + "/scenes/" + scene, "--input",
                           Script(script), "--frames", std::to_string(frames), "--trace", trace.string()},
                          dir);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<Json> t = Trace(trace);
    EXPECT_EQ(int(t.size()), frames);
    return t;
}

bool Has(const Json& line, const std::string& event) {
    for (const Json& e : line["events"])
        if (e == event) return true;
    return false;
}
double X(const Json& l) {
    return l["player"]["position"][0].get<double>();
}
double Y(const Json& l) {
    return l["player"]["position"][1].get<double>();
}
std::string State(const Json& l) {
    return l["player"]["state"];
}
bool OnWater(const Json& l) {
    return l["player"]["onWater"];
}
// The first frame from 'from' on where pred holds, or -1.
template <class Pred> int First(const std::vector<Json>& t, Pred pred, int from = 0) {
    for (int i = from; i < int(t.size()); ++i)
        if (pred(t[std::size_t(i)])) return i;
    return -1;
}

// Up out of the water onto a shelf inside the pool (the point below the player is still in the water), then
// back off it into deep water: the player swims again, floating at the surface instead of lying on the
// floor, and jumps out from there.
TEST(PoolRunTest, WalkingBackOffAShelfInsideThePoolSwimsAgain) {
    std::vector<Json> t = Play("pool_shelf.json", "pool_shelf.json", 600);
    ASSERT_EQ(t.size(), 600u);
    int onShelf = First(t, [](const Json& l) { return State(l) == "WalkPlayerState"; });
    ASSERT_GT(onShelf, 0) << "never walked up onto the shelf";
    EXPECT_TRUE(OnWater(t[std::size_t(onShelf)]));
    EXPECT_GT(X(t[std::size_t(onShelf)]), 1.5); // the shelf spans x 2 to 6
    int off = First(
        t, [](const Json& l) { return State(l) == "FallPlayerState"; }, onShelf);
    ASSERT_GT(off, onShelf) << "never went back off the shelf";
    int swims = First(
        t, [](const Json& l) { return Has(l, "state:SwimPlayerState"); }, off);
    ASSERT_GT(swims, off) << "sank to the floor and stayed there";
    EXPECT_LT(swims - off, 60);
    int jump = First(
        t, [](const Json& l) { return Has(l, "OnJump"); }, swims);
    ASSERT_GT(jump, swims) << "no water jump";
    for (int i = swims; i < jump; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const Json& l = t[std::size_t(i)];
        EXPECT_EQ(State(l), "SwimPlayerState");
        EXPECT_TRUE(OnWater(l));
        EXPECT_GT(Y(l), 2.0) << "down on the pool's floor";
        EXPECT_LT(X(l), 2.0) << "over the deep water";
    }
    const Json& before = t[std::size_t(jump - 1)];
    EXPECT_GE(Y(before), k_surface);
    EXPECT_EQ(before["player"]["velocity"][1], 0.0) << "floating";
    double top = 0;
    for (int i = jump; i < jump + 30; ++i)
        top = std::max(top, Y(t[std::size_t(i)]));
    EXPECT_GT(top, k_surface + 2.0) << "up and out of the water";
}

// Out through a side of the water box where the pool has no wall and nothing below: the player falls down to
// the yard below instead of swimming on over nothing at the old surface height.
TEST(PoolRunTest, SwimmingOutThroughAnOpenSideFallsToTheGroundBelow) {
    std::vector<Json> t = Play("pool_open_side.json", "pool_open_side.json", 400);
    ASSERT_EQ(t.size(), 400u);
    int in = First(t, OnWater);
    ASSERT_GE(in, 0);
    int out = First(
        t, [](const Json& l) { return !OnWater(l); }, in);
    ASSERT_GT(out, in) << "never left the water";
    EXPECT_GT(X(t[std::size_t(out)]), 6.0); // the water box's east side
    int falls = First(
        t, [](const Json& l) { return State(l) == "FallPlayerState"; }, out);
    ASSERT_GE(falls, out) << "swimming on air";
    EXPECT_LE(falls - out, 1);
    int landed = First(
        t, [](const Json& l) { return Has(l, "OnGroundEnter"); }, falls);
    ASSERT_GT(landed, falls) << "never landed";
    const Json& last = t.back();
    EXPECT_EQ(last["player"]["grounded"], true);
    EXPECT_NEAR(Y(last), -6 + 1.01, 0.02) << "standing in the yard";
    EXPECT_EQ(State(last), "IdlePlayerState");
    EXPECT_FALSE(OnWater(last));
}

// Two water boxes side by side make one pool: swum across into the second and back into the first, the
// player stays in the water all the way, with no second plunge.
TEST(PoolRunTest, TwoTouchingWaterVolumesSwimAsOnePool) {
    std::vector<Json> t = Play("pool_pair.json", "pool_pair.json", 560);
    ASSERT_EQ(t.size(), 560u);
    int in = First(t, OnWater);
    ASSERT_GE(in, 0);
    EXPECT_TRUE(Has(t[std::size_t(in)], "state:SwimPlayerState"));
    double east = X(t[std::size_t(in)]);
    for (int i = in; i < int(t.size()); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const Json& l = t[std::size_t(i)];
        ASSERT_TRUE(OnWater(l));
        ASSERT_EQ(State(l), "SwimPlayerState");
        if (i > in) {
            for (const Json& e : l["events"])
                EXPECT_NE(e.get<std::string>().rfind("state:", 0), 0u) << e;
        }
        if (i >= 60) {
            EXPECT_NEAR(Y(l), k_surface, 0.1) << "floating at the surface";
        }
        east = std::max(east, X(l));
    }
    EXPECT_GT(east, 3.0) << "well into the east volume (x 0 to 8)";
    EXPECT_LT(X(t.back()), -3.0) << "back in the west one";
}

// Spikes under water take all three hit points: the player dies there and lies dead (no swimming, no water
// jump, the stick ignored), sinks to the pool's floor, and comes back on the deck where it started, at rest
// and out of the water, a life less.
TEST(PoolRunTest, KilledInTheWaterThePlayerLiesDeadUntilItRespawnsOnTheDeck) {
    std::vector<Json> t = Play("pool_hazard.json", "pool_hazard.json", 500);
    ASSERT_EQ(t.size(), 500u);
    int died = First(t, [](const Json& l) { return Has(l, "OnDie"); });
    ASSERT_GT(died, 0);
    EXPECT_TRUE(OnWater(t[std::size_t(died)]));
    EXPECT_EQ(t[std::size_t(died)]["player"]["health"], 0);
    int back = First(
        t, [](const Json& l) { return l["game"]["lives"] == 2; }, died);
    ASSERT_GT(back, died + 60) << "no respawn";
    double lateral = 1e9;
    for (int i = died + 1; i < back; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const Json& l = t[std::size_t(i)];
        ASSERT_EQ(State(l), "DiePlayerState");
        EXPECT_EQ(l["player"]["jumps"], 0);
        double vx = l["player"]["velocity"][0].get<double>(), vz = l["player"]["velocity"][2].get<double>();
        double speed = std::hypot(vx, vz);
        EXPECT_LE(speed, lateral + 1e-6) << "steered while dead";
        lateral = speed;
    }
    const Json& dead = t[std::size_t(back - 1)];
    EXPECT_EQ(dead["player"]["grounded"], true);
    EXPECT_NEAR(Y(dead), 1.01, 0.02) << "lying on the pool's floor";

    const Json& r = t[std::size_t(back)];
    EXPECT_EQ(r["player"]["health"], 3);
    EXPECT_EQ(State(r), "IdlePlayerState");
    EXPECT_NEAR(X(r), -9.0, 0.01);
    EXPECT_NEAR(Y(r), 4.02, 0.01);
    EXPECT_EQ(First(
                  t, [](const Json& l) { return Has(l, "OnDie"); }, died + 1),
              -1);
    const Json& last = t.back();
    EXPECT_FALSE(OnWater(last));
    EXPECT_EQ(last["player"]["grounded"], true);
    EXPECT_NEAR(X(last), -9.0, 0.01) << "standing where it came back";
    EXPECT_EQ(last["game"]["lives"], 2);
}

} // namespace
} // namespace kestmoor::e2e
