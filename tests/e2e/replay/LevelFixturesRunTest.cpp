// Small scenes of level objects where a plain authoring choice once left the level stuck, played by the real
// executable with scripted input: a lift under a turned and scaled rig carrying its rider there and back,
// an enemy standing over the dead player through the whole respawn, an enemy walking off the level, and two
// scenes that could never finish a collect or a fade, which are refused when they load.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/e2e/replay/RunGame.h"

namespace {

using namespace kestmoor::e2e;

std::string Scene(const char* name) {
    return std::string(KESTMOOR_TEST_DATA_DIR) + "/scenes/" + name;
}

// Runs a fixture scene headless for 'frames' frames, with a script when one is named, and returns its trace.
std::vector<Json> Play(const char* scene, const char* script, int frames) {
    fs::path dir = Scratch();
    fs::path trace = dir / "trace.jsonl";
    std::vector<std::string> args = {"--headless", "--mute",      "--seed",   "1",
                                     "--scene",    Scene(scene),  "--frames", std::to_string(frames),
                                     "--trace",    trace.string()};
    if (script) {
        args.push_back("--input");
        args.push_back(Script(script));
    }
    RunResult r = RunGame(args, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<Json> t = Trace(trace);
    EXPECT_EQ(int(t.size()), frames);
    return t;
}

bool Has(const Json& line, const char* event) {
    for (const Json& e : line["events"])
        if (e == event) return true;
    return false;
}
float Coord(const Json& position, int axis) {
    return position[std::size_t(axis)].get<float>();
}
// The first frame from 'from' on where pred holds, or -1.
template <class Pred> int First(const std::vector<Json>& t, Pred pred, int from = 0) {
    for (int i = from; i < int(t.size()); ++i)
        if (pred(t[std::size_t(i)])) return i;
    return -1;
}

// The lift sits under a rig that is moved, turned 30 degrees and scaled 1.5: every position it writes comes
// back a little off after the trip through the rig's frame. It still takes its rider from the dock to the far
// stop, waits there, brings it back, and the rider steps off onto the dock.
TEST(LevelFixturesRunTest, ALiftUnderATurnedScaledRigCarriesItsRiderThereAndBack) {
    constexpr float k_dockZ = 0.0f, k_farZ = 6.0f;
    std::vector<Json> t = Play("lift_under_rig.json", "lift_under_rig.json", 520);
    ASSERT_EQ(t.size(), 520u);
    auto z = [](const Json& l) { return Coord(l["player"]["position"], 2); };
    auto riding = [](const Json& l) { return l["player"]["riding"] == true; };

    int there = First(t, [&](const Json& l) { return riding(l) && std::abs(z(l) - k_farZ) < 0.01f; });
    ASSERT_GT(there, 0) << "never carried to the far stop";
    int leaves = First(
        t, [&](const Json& l) { return z(l) < k_farZ - 0.01f; }, there);
    ASSERT_GT(leaves, there) << "the lift stayed on the far stop for good";
    EXPECT_NEAR(leaves - there, 60, 3); // the route's one-second wait
    int back = First(
        t, [&](const Json& l) { return riding(l) && std::abs(z(l) - k_dockZ) < 0.01f; }, leaves);
    ASSERT_GT(back, leaves) << "never brought back to the dock";
    EXPECT_EQ(t[std::size_t(back)]["player"]["state"], "IdlePlayerState"); // carried, not walking

    // Stepping off toward the dock (the stick from frame 380) ends on the dock, not in the water.
    const Json& last = t.back()["player"];
    EXPECT_LT(Coord(last["position"], 2), -2.0f);
    EXPECT_EQ(last["grounded"], true);
    EXPECT_EQ(last["riding"], false);
    EXPECT_NEAR(Coord(last["position"], 1), 1.76f, 0.02f); // on the dock's top
}

// The enemy follows the player, which walks into spikes and dies, thrown back beside the enemy: it lies in
// the enemy's sight for the whole respawn. The enemy loses it once and goes back to its route; it sees the
// player again only once the player is alive again, back at its start near the route.
TEST(LevelFixturesRunTest, AnEnemyLosesADeadPlayerOnceAndSpotsItAgainOnlyAlive) {
    std::vector<Json> t = Play("enemy_over_dead_player.json", "enemy_over_dead_player.json", 330);
    ASSERT_EQ(t.size(), 330u);
    auto enemy = [](const Json& l) -> const Json& { return l["enemies"][0]; };
    auto alive = [](const Json& l) { return l["player"]["health"].get<int>() > 0; };

    EXPECT_EQ(enemy(t[1])["spotted"], true);
    EXPECT_EQ(enemy(t[2])["state"], "FollowEnemyState");
    int died = First(t, [](const Json& l) { return Has(l, "OnDie"); });
    ASSERT_GT(died, 2);
    int respawned = First(t, alive, died);
    ASSERT_GT(respawned, died + 100) << "the respawn takes the fade delay and the fade-out";

    // Between the death and the respawn the enemy's sight and state change once, in the frame of the death.
    int sightChanges = 0, stateChanges = 0, spottedDead = 0;
    for (int i = died; i < respawned; ++i) {
        const Json& now = enemy(t[std::size_t(i)]);
        const Json& before = enemy(t[std::size_t(i - 1)]);
        sightChanges += now["spotted"] != before["spotted"];
        stateChanges += now["state"] != before["state"];
        spottedDead += now["spotted"] == true;
    }
    EXPECT_EQ(enemy(t[std::size_t(died - 1)])["spotted"], true);
    EXPECT_EQ(sightChanges, 1);
    EXPECT_EQ(stateChanges, 1);
    EXPECT_EQ(spottedDead, 0) << "frames the enemy had the dead player in sight";
    EXPECT_EQ(enemy(t[std::size_t(respawned - 1)])["state"], "WaypointEnemyState");

    // Alive again within its sight: spotted and chased.
    int seen = First(
        t, [&](const Json& l) { return enemy(l)["spotted"] == true; }, respawned);
    ASSERT_GE(seen, respawned);
    EXPECT_LE(seen, respawned + 2);
    EXPECT_EQ(enemy(t[std::size_t(seen + 1)])["state"], "FollowEnemyState");
}

// An enemy patrols toward a point past the island's edge and walks off. Once it is well below the lowest
// thing it could land on it is switched off where it is, instead of falling for ever.
TEST(LevelFixturesRunTest, AnEnemyThatWalksOffTheLevelStopsFallingBelowIt) {
    constexpr float k_islandBottom = -1.0f;
    std::vector<Json> t = Play("enemy_off_the_edge.json", nullptr, 600);
    ASSERT_EQ(t.size(), 600u);
    auto y = [](const Json& l) { return Coord(l["enemies"][0]["position"], 1); };
    int off = First(t, [&](const Json& l) { return y(l) < k_islandBottom; });
    ASSERT_GT(off, 0) << "the enemy never walked off";
    const Json& rest = t.back()["enemies"][0]["position"];
    EXPECT_LT(y(t.back()), k_islandBottom - 5.0f); // well below, not caught on the way
    EXPECT_GT(y(t.back()), k_islandBottom - 20.0f);
    EXPECT_EQ(t[t.size() - 120]["enemies"][0]["position"], rest); // still for the last two seconds
}

// A coin that names its own object as the look it hides, and a fader that does not move: the collect and
// the fade could never finish (no coin counted; after a death the screen never darkens and the player never
// comes back). Both scenes are refused when they load, naming the file, the object and the field.
TEST(LevelFixturesRunTest, ScenesThatCouldNeverFinishACollectOrAFadeAreRefused) {
    struct Case {
        const char* scene;
        const char* object;
        const char* says;
    };
    const Case cases[] = {
        {.scene = "coin_showing_itself.json",
         .object = "Coin",
         .says = "'display' is the Collectable's own object"},
        {.scene = "fader_standing_still.json",
         .object = "Fader",
         .says = "the Fader's 'speed' must be above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        fs::path dir = Scratch();
        RunResult r = RunGame({"--headless", "--mute", "--frames", "400", "--scene", Scene(c.scene),
                               "--input", Script("walk_east.json")},
                              dir);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.scene), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(std::string("object '") + c.object + "'"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

} // namespace
