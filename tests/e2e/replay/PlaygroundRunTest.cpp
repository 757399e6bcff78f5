// The framework playground played end to end by the real executable: scripted input in, the per-frame trace
// out. Each run starts where the level puts the player and goes one way: east over the coins, the spring and
// into the enemy's arms; east again to stomp it; north onto the lift; south off the edge; up the pole and
// into the pool.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the playground headless with a script from tests/data/scripts and returns its trace, a line a frame.
std::vector<Json> Play(const char* script, int frames) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::path(KESTMOOR_EXE).parent_path() / "e2e-scratch" /
                   (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path trace = dir / "trace.jsonl";
    std::string cmd = Quote(KESTMOOR_EXE) + " --headless --scene playground --seed 1 --frames " +
                      std::to_string(frames) + " --input " +
                      Quote(std::string(KESTMOOR_TEST_DATA_DIR) + "/scripts/" + script) + " --trace " +
                      Quote(trace.string()) + " --data-dir " + Quote((dir / "data").string()) +
                      " >/dev/null 2>" + Quote((dir / "stderr.txt").string());
    int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << "kestmoor failed; see " << dir / "stderr.txt";
    std::vector<Json> out;
    std::ifstream in(trace);
    for (std::string l; std::getline(in, l);)
        out.push_back(Json::parse(l));
    EXPECT_EQ(int(out.size()), frames);
    return out;
}

bool Has(const Json& line, const char* event) {
    for (const Json& e : line["events"])
        if (e == event) return true;
    return false;
}
float X(const Json& line) {
    return line["player"]["position"][0].get<float>();
}
float Z(const Json& line) {
    return line["player"]["position"][2].get<float>();
}
float Distance(const Json& a, std::initializer_list<float> p) {
    const Json& q = a["player"]["position"];
    auto it = p.begin();
    float dx = q[0].get<float>() - it[0], dy = q[1].get<float>() - it[1], dz = q[2].get<float>() - it[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
// The first frame from 'from' on where pred holds, or -1.
template <class Pred> int First(const std::vector<Json>& t, Pred pred, int from = 0) {
    for (int i = from; i < int(t.size()); ++i)
        if (pred(t[std::size_t(i)])) return i;
    return -1;
}

// The east run: three coins counted on the HUD, the spring over the gap, then the enemy spots the player,
// chases it and hurts it three times; the screen fades and the player comes back at the east checkpoint
// with a life less and its coins gone.
TEST(PlaygroundRunTest, CoinsSpringEnemyDeathAndRespawnAtTheLastCheckpoint) {
    std::vector<Json> t = Play("playground_east.json", 720);
    ASSERT_EQ(t.size(), 720u);
    EXPECT_EQ(t[0]["game"]["hud"]["coins"], "COINS  000");
    EXPECT_EQ(t[0]["game"]["hud"]["lives"], "LIVES  03");
    // Each coin counts once, and the HUD shows every count.
    std::vector<int> counts;
    for (const Json& l : t) {
        int c = l["game"]["coins"];
        if (counts.empty() || counts.back() != c) counts.push_back(c);
        char shown[16];
        std::snprintf(shown, sizeof shown, "COINS  %03d", c);
        ASSERT_EQ(l["game"]["hud"]["coins"], shown) << "frame " << l["frame"];
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2, 3, 0}));

    // The spring: exactly its force upward at the start island's edge, then across the gap to the east
    // island without touching anything in between.
    int bounce = First(t, [](const Json& l) { return l["player"]["velocity"][1] == 25.0; });
    ASSERT_GE(bounce, 0);
    EXPECT_NEAR(X(t[std::size_t(bounce)]), 7.0f, 1.2f);
    int landed = First(
        t, [](const Json& l) { return Has(l, "OnGroundEnter"); }, bounce);
    ASSERT_GT(landed, bounce);
    EXPECT_GT(X(t[std::size_t(landed)]), 13.0f); // the east island begins at x = 13
    EXPECT_GT(t[std::size_t(landed)]["player"]["position"][1].get<float>(), 0.9f);

    // Spotted, chased and caught: three hurts, the last one empties the health.
    int spotted = First(
        t, [](const Json& l) { return l["enemies"][0]["spotted"] == true; }, landed);
    ASSERT_GT(spotted, landed);
    EXPECT_EQ(t[std::size_t(spotted + 1)]["enemies"][0]["state"], "FollowEnemyState");
    int hurts = 0, died = -1;
    for (int i = spotted; i < int(t.size()) && died < 0; ++i) {
        hurts += Has(t[std::size_t(i)], "OnHurt");
        if (Has(t[std::size_t(i)], "OnDie")) died = i;
    }
    ASSERT_GT(died, spotted);
    EXPECT_EQ(hurts, 3);
    EXPECT_EQ(t[std::size_t(died)]["player"]["health"], 0);

    // About a second's wait, a second of fade-out, then the respawn under a black screen.
    int fading = First(
        t, [](const Json& l) { return l["game"]["fade"].get<float>() > 0.0f; }, died);
    EXPECT_NEAR(fading - died, 60, 3);
    int back = First(
        t, [](const Json& l) { return l["game"]["lives"] == 2; }, died);
    ASSERT_GT(back, fading);
    EXPECT_NEAR(back - died, 120, 4);
    const Json& r = t[std::size_t(back)];
    EXPECT_LT(Distance(r, {14.5f, 1.02f, -3.0f}), 0.05f); // the east checkpoint's marker
    EXPECT_EQ(r["player"]["health"], 3);
    EXPECT_EQ(r["game"]["coins"], 0);
    EXPECT_EQ(r["game"]["hud"]["coins"], "COINS  000");
    EXPECT_EQ(r["game"]["hud"]["lives"], "LIVES  02");
    EXPECT_GT(r["game"]["fade"].get<float>(), 0.95f);
    int clear = First(
        t, [](const Json& l) { return l["game"]["fade"].get<float>() <= 0.0f; }, back);
    EXPECT_NEAR(clear - back, 60, 3);
}

// Standing in the enemy's way and jumping as it comes: the fall onto its head stomps it (its only hit
// point), the player rebounds, and the enemy stops where it is.
TEST(PlaygroundRunTest, JumpingOnTheEnemyStompsIt) {
    std::vector<Json> t = Play("playground_stomp.json", 420);
    ASSERT_EQ(t.size(), 420u);
    int dead = First(t, [](const Json& l) { return l["enemies"][0]["health"] == 0; });
    ASSERT_GT(dead, 0);
    EXPECT_EQ(First(t, [](const Json& l) { return Has(l, "OnHurt"); }), -1);
    const Json& stomp = t[std::size_t(dead)];
    EXPECT_GE(stomp["player"]["velocity"][1].get<float>(), 10.0f);                // the rebound
    EXPECT_EQ(t[std::size_t(dead + 1)]["enemies"][0]["state"], "IdleEnemyState"); // its OnDie wiring
    const Json& at = t[std::size_t(dead)]["enemies"][0]["position"];
    EXPECT_EQ(t.back()["enemies"][0]["position"], at); // frozen for good
}

// Onto the lift while it waits at the start island, carried across without touching the stick, and off onto
// the north island.
TEST(PlaygroundRunTest, RidingTheLiftAcrossToTheNorthIsland) {
    std::vector<Json> t = Play("playground_ride.json", 840);
    ASSERT_EQ(t.size(), 840u);
    int on = First(t, [](const Json& l) { return l["player"]["riding"] == true; });
    ASSERT_GT(on, 0);
    int off = First(
        t, [](const Json& l) { return l["player"]["riding"] == false; }, on);
    ASSERT_GT(off, on);
    EXPECT_GT(off - on, 120); // carried for a couple of seconds
    // The stick is let go at frame 470 (the player stands still from about 495) and taken again at 720: the
    // lift alone moved the player north.
    EXPECT_EQ(t[600]["player"]["state"], "IdlePlayerState");
    EXPECT_GT(Z(t[719]) - Z(t[500]), 5.0f);
    EXPECT_LT(std::abs(X(t[719]) - X(t[500])), 0.01f);
    EXPECT_GT(Z(t.back()), 18.0f); // on the north island
    EXPECT_EQ(t.back()["player"]["grounded"], true);
    EXPECT_EQ(t.back()["player"]["health"], 3);
}

// Walking off the edge before any checkpoint: the fall-out volume below the level ends the fall, and the
// player comes back where it started, a life less and standing still, instead of falling forever.
TEST(PlaygroundRunTest, FallingOffTheLevelRespawnsAtTheStart) {
    std::vector<Json> t = Play("playground_fall.json", 300);
    ASSERT_EQ(t.size(), 300u);
    int died = First(t, [](const Json& l) { return Has(l, "OnDie"); });
    ASSERT_GT(died, 0);
    EXPECT_LT(t[std::size_t(died)]["player"]["position"][1].get<float>(), -15.0f);
    int back = First(
        t, [](const Json& l) { return l["game"]["lives"] == 2; }, died);
    ASSERT_GT(back, died);
    EXPECT_LT(Distance(t[std::size_t(back)], {-4.0f, 1.02f, -3.0f}), 0.05f); // the scene's start pose
    // At rest there: the speed of the fall does not carry it on across the grass.
    EXPECT_EQ(t[std::size_t(back)]["player"]["velocity"], Json::array({0.0, 0.0, 0.0}));
    for (std::size_t i = std::size_t(back); i < t.size(); ++i)
        ASSERT_LT(std::hypot(X(t[i]) + 4.0f, Z(t[i]) + 3.0f), 0.01f) << "frame " << i;
    float lowest = 0.0f;
    for (const Json& l : t)
        lowest = std::min(lowest, l["player"]["position"][1].get<float>());
    EXPECT_GT(lowest, -200.0f);
    EXPECT_GT(t.back()["player"]["position"][1].get<float>(), 0.9f);
}

// The pole beside the pool: jumped at and grabbed in the air, climbed to the coin on its top, jumped off;
// then the walk into the pool, a swim across it, a dive to its floor, back up to float at the surface, and a
// jump out onto the grass past its west wall.
TEST(PlaygroundRunTest, ClimbingThePoleToItsCoinThenSwimmingAndDivingInThePool) {
    constexpr float k_poleX = 4.5f, k_poleZ = -0.6f, k_poleTop = 6.0f;
    constexpr float k_surface = -0.3f, k_poolWest = 2.0f;
    std::vector<Json> t = Play("playground_pole_pool.json", 780);
    ASSERT_EQ(t.size(), 780u);
    auto climbing = [](const Json& l) { return l["player"]["climbing"] == true; };
    auto fromPole = [&](const Json& l) { return std::hypot(X(l) - k_poleX, Z(l) - k_poleZ); };
    auto y = [](const Json& l) { return l["player"]["position"][1].get<float>(); };

    int grab = First(t, climbing);
    ASSERT_GT(grab, 0) << "never grabbed the pole";
    EXPECT_EQ(t[std::size_t(grab)]["player"]["state"], "PoleClimbingPlayerState");
    EXPECT_EQ(t[std::size_t(grab)]["player"]["grounded"], false);
    EXPECT_GT(First(t, [](const Json& l) { return Has(l, "OnJump"); }), 0);
    int off = First(
        t, [&](const Json& l) { return !climbing(l); }, grab);
    ASSERT_GT(off, grab) << "never left the pole";
    float top = 0.0f;
    for (int i = grab + 6; i < off; ++i) { // pulled in to its hold within a few frames of the grab
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_NEAR(fromPole(t[std::size_t(i)]), 0.56, 0.01);
        top = std::max(top, y(t[std::size_t(i)]));
    }
    EXPECT_GE(top, k_poleTop - 0.01f);
    int coinsAtGrab = t[std::size_t(grab)]["game"]["coins"], coinsOff = t[std::size_t(off)]["game"]["coins"];
    EXPECT_EQ(coinsOff, coinsAtGrab + 1) << "the coin on the pole's top";
    EXPECT_TRUE(Has(t[std::size_t(off)], "OnJump"));

    int in = First(
        t, [](const Json& l) { return l["player"]["onWater"] == true; }, off);
    ASSERT_GT(in, off) << "never got into the pool";
    EXPECT_TRUE(Has(t[std::size_t(in)], "state:SwimPlayerState"));
    int out = First(
        t, [](const Json& l) { return Has(l, "OnJump"); }, in);
    ASSERT_GT(out, in) << "never jumped out";
    float deepest = k_surface, entryZ = Z(t[std::size_t(in)]), farthest = entryZ;
    int deepAt = in;
    for (int i = in; i < out; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const Json& l = t[std::size_t(i)];
        EXPECT_EQ(l["player"]["state"], "SwimPlayerState");
        EXPECT_EQ(l["player"]["onWater"], true);
        farthest = std::max(farthest, Z(l));
        if (y(l) < deepest) {
            deepest = y(l);
            deepAt = i;
        }
    }
    EXPECT_GT(farthest, entryZ + 4.0f) << "swam across";
    EXPECT_LT(deepest, k_surface - 0.8f) << "dived";
    int surfaced = First(
        t, [&](const Json& l) { return y(l) >= k_surface - 0.01f && l["player"]["velocity"][1] == 0.0; },
        deepAt);
    EXPECT_TRUE(surfaced > deepAt && surfaced < out) << "floating at the surface again before the jump";

    int land = First(
        t, [](const Json& l) { return Has(l, "OnGroundEnter"); }, out);
    ASSERT_GT(land, out) << "never landed";
    EXPECT_FALSE(t[std::size_t(land)]["player"]["onWater"].get<bool>());
    EXPECT_LT(X(t[std::size_t(land)]), k_poolWest);
    EXPECT_NEAR(y(t.back()), 1.01f, 0.02f); // standing on the grass
    EXPECT_EQ(t.back()["player"]["grounded"], true);
    EXPECT_EQ(t.back()["player"]["health"], 3);
}

} // namespace
