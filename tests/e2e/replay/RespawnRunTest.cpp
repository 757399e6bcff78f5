// The respawn played end to end by the real executable on a small ledge
// (tests/data/scenes/respawn_ledge.json): the player starts at the ledge's west edge, walks off its east
// edge, dies in the fall-out volume below and comes back where it started, standing still there instead of
// sliding on with the speed it died with.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/e2e/replay/RunGame.h"

namespace kestmoor::e2e {
namespace {

TEST(RespawnRunTest, TheRespawnStartsAtRestBesideTheLedge) {
    fs::path dir = Scratch();
    fs::path trace = dir / "trace.jsonl";
    RunResult r = RunGame({"--headless", "--mute", "--seed", "1", "--scene",
                           std::string(KESTMOOR_TEST_DATA_DIR) + "/scenes/respawn_ledge.json", "--input",
                           Script("respawn_ledge.json"), "--frames", "900", "--trace", trace.string()},
                          dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> t = Trace(trace);
    ASSERT_EQ(t.size(), 900u);

    int deaths = 0, back = -1;
    for (int i = 0; i < int(t.size()); ++i) {
        const Json& l = t[std::size_t(i)];
        for (const Json& e : l["events"])
            deaths += e == "OnDie";
        if (back < 0 && l["game"]["lives"] == 2) back = i;
    }
    EXPECT_EQ(deaths, 1) << "went over the ledge again after the respawn";
    ASSERT_GT(back, 0);
    const Json& at = t[std::size_t(back)]["player"];
    EXPECT_EQ(at["velocity"], Json::array({0.0, 0.0, 0.0}));
    EXPECT_NEAR(at["position"][0].get<double>(), 0.2, 1e-3);
    EXPECT_NEAR(at["position"][2].get<double>(), 0.0, 1e-3);
    for (int i = back; i < int(t.size()); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const Json& p = t[std::size_t(i)]["player"];
        ASSERT_NEAR(std::hypot(p["position"][0].get<double>() - 0.2, p["position"][2].get<double>()), 0.0,
                    1e-3)
            << "slid off its respawn point";
    }
    EXPECT_EQ(t.back()["player"]["grounded"], true);
    EXPECT_EQ(t.back()["player"]["state"], "IdlePlayerState");
    EXPECT_EQ(t.back()["game"]["lives"], 2);
}

} // namespace
} // namespace kestmoor::e2e
