// The hand-made roof level played by the real executable through scripted input and its trace: over two
// gaps, past the drones on the second roof, onto the pole in the third gap, up it, round it and off onto the
// high roof, over the last gap and through the goal, never hurt and never caught.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/replay/RunGame.h"

namespace kestmoor::e2e {
namespace {

constexpr float k_highRoof = 13.0f; // the two last roofs' height (the first two stand at 10)

TEST(RoofRunTest, AScriptedRunReachesTheGoal) {
    fs::path dir = Scratch();
    fs::path trace = dir / "trace.jsonl";
    RunResult r = RunGame({"--headless", "--mute", "--scene", "roof", "--seed", "1", "--frames", "760",
                           "--input", Script("roof_run.json"), "--trace", trace.string()},
                          dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> t = Trace(trace);
    ASSERT_EQ(t.size(), 760u);

    // The builder leaves a roof level as authored: no slots, the player where the scene puts it.
    EXPECT_TRUE(t[0]["game"]["slots"].empty());
    EXPECT_EQ(t[0]["player"]["position"][2], 0.0);
    EXPECT_EQ(t[0]["game"]["ads"], Json::array({"banner"}));

    int climbed = -1, won = -1;
    for (int f = 0; f < int(t.size()); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const Json& l = t[std::size_t(f)];
        ASSERT_EQ(l["player"]["health"], 3) << "never hurt, never fallen";
        ASSERT_EQ(l["game"]["gameOver"], false) << "never caught by a drone";
        if (climbed < 0 && l["player"]["state"] == "PoleClimbingPlayerState") climbed = f;
        if (won < 0 && l["game"]["win"] == true) won = f;
    }
    ASSERT_GT(climbed, 0) << "the pole was climbed";
    ASSERT_GT(won, climbed);
    const Json& atGoal = t[std::size_t(won)];
    EXPECT_GT(atGoal["player"]["position"][1].get<float>(), k_highRoof) << "on the goal roof";
    EXPECT_EQ(atGoal["game"]["levelNo"], 1);
    EXPECT_EQ(atGoal["game"]["ads"], Json::array({"interstitial"}));
    EXPECT_EQ(t.back()["game"]["win"], true);
    EXPECT_GT(t.back()["player"]["position"][1].get<float>(), k_highRoof) << "still on the goal roof";
}

} // namespace
} // namespace kestmoor::e2e
