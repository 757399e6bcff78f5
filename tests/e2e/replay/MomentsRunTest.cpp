// The ends of a run as a player meets them, played by the real executable on the shipped street and read
// from its trace: the win panel with its sound, seen for a moment before the interstitial comes over it;
// the level's input not read under the panel and the ad; the police's alarm and the game over with their
// sounds and the interstitial after the panel; the landing's sound at every landing; a menu button's click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/replay/RunGame.h"

namespace kestmoor::e2e {
namespace {

// The least time from an interstitial's request (the frame the panel shows) to the ad on screen.
constexpr double k_panelSeenSeconds = 0.8;
constexpr double k_timeSlack = 1e-4; // a trace's times are floats of a sum of frames

bool Has(const Json& list, const char* item) {
    for (const Json& e : list)
        if (e == item) return true;
    return false;
}
template <class Pred> int First(const std::vector<Json>& t, Pred pred, int from = 0) {
    for (int i = from; i < int(t.size()); ++i)
        if (pred(t[std::size_t(i)])) return i;
    return -1;
}
double Time(const std::vector<Json>& t, int frame) {
    return t[std::size_t(frame)]["time"].get<double>();
}

// Every line with game fields names the full-screen ad on screen; between the request and the ad nothing is
// up, and the ad comes no sooner than k_panelSeenSeconds after the request, the panel showing all along.
// Returns the frame the ad came up, or -1.
int CheckAdAfterPanel(const std::vector<Json>& t, int requested, const char* panelField) {
    for (const Json& l : t) {
        EXPECT_TRUE(l["game"].contains("adShown")) << "frame " << l["frame"];
        if (!l["game"].contains("adShown")) return -1;
    }
    EXPECT_EQ(t[std::size_t(requested)]["game"]["ads"], Json::array({"interstitial"}));
    int shown = First(
        t, [](const Json& l) { return l["game"]["adShown"] == "interstitial"; }, requested);
    EXPECT_GT(shown, requested) << "the interstitial comes over the panel";
    if (shown < 0) return -1;
    for (int f = requested; f < shown; ++f) {
        EXPECT_EQ(t[std::size_t(f)]["game"]["adShown"], "") << "frame " << f;
        EXPECT_EQ(t[std::size_t(f)]["game"][panelField], true) << "frame " << f;
    }
    EXPECT_GE(Time(t, shown) - Time(t, requested), k_panelSeenSeconds - k_timeSlack)
        << "requested at frame " << requested << ", on screen at frame " << shown;
    EXPECT_EQ(t[std::size_t(shown)]["game"][panelField], true) << "the ad lies over the panel";
    return shown;
}

TEST(MomentsRunTest, TheWinPanelIsSeenWithItsSoundBeforeTheInterstitialAndHoldsTheLevelsInput) {
    // The first level won at the goal; then, under the panel and the ad, the script jumps, runs and steers
    // left and right, closes the ad with B and taps Next.
    std::vector<Json> t = PlayStreetSeeded(Scratch(), "972590", "street_first_level.json", 1200);
    ASSERT_EQ(t.size(), 1200u);
    int won = First(t, [](const Json& l) { return l["game"]["win"] == true; });
    ASSERT_GT(won, 0);
    EXPECT_TRUE(Has(t[std::size_t(won)]["sounds"], "win")) << t[std::size_t(won)]["sounds"];
    for (int f = 0; f < won; ++f)
        ASSERT_FALSE(Has(t[std::size_t(f)]["sounds"], "win")) << "frame " << f;
    int shown = CheckAdAfterPanel(t, won, "win");
    ASSERT_GT(shown, won);
    int closed = First(
        t, [](const Json& l) { return l["game"]["adShown"] == ""; }, shown);
    ASSERT_GT(closed, shown) << "B closes the ad";
    int next = First(
        t, [](const Json& l) { return l["game"]["win"] == false; }, won);
    ASSERT_GT(next, closed) << "Next, tapped after the ad was closed";

    // Under the panel the script's stick, run and jump reach nothing: the player, stopped a moment after
    // the goal, stands where it stopped, and never jumps.
    int settled = won + 60;
    ASSERT_LT(settled, next);
    for (int f = won + 1; f < next; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const Json& line = t[std::size_t(f)];
        ASSERT_FALSE(Has(line["events"], "OnJump"));
        if (f >= settled) {
            ASSERT_EQ(line["player"]["position"], t[std::size_t(settled)]["player"]["position"]);
        }
    }
}

TEST(MomentsRunTest, EveryLandingSoundsOnce) {
    // The first level's run: off the spring over the trench, the barrier's jump, the jumps after Next.
    std::vector<Json> t = PlayStreetSeeded(Scratch(), "972590", "street_first_level.json", 1200);
    int landings = 0;
    for (const Json& l : t) {
        SCOPED_TRACE("frame " + l["frame"].dump());
        int lands = 0;
        for (const Json& s : l["sounds"])
            lands += s == "land";
        bool landed = Has(l["events"], "OnGroundEnter");
        EXPECT_EQ(lands, landed ? 1 : 0) << l["sounds"] << " " << l["events"];
        landings += landed;
    }
    EXPECT_GE(landings, 2);
}

TEST(MomentsRunTest, TheAlarmAndTheCatchSoundAndTheInterstitialComesAfterTheGameOverPanel) {
    // Into the robot's cone by the parked car; the robot chases round the car and catches the player.
    std::vector<Json> t = PlayStreetSeeded(Scratch(), "456103", "street_police.json", 420);
    ASSERT_EQ(t.size(), 420u);
    int alarmed = First(t, [](const Json& l) { return l["police"][0]["angry"] == true; });
    ASSERT_GT(alarmed, 0);
    int alarms = 0;
    for (const Json& l : t)
        for (const Json& s : l["sounds"])
            alarms += s == "alarm";
    EXPECT_EQ(alarms, 1) << "the cone sounds once, when it turns alarmed";
    EXPECT_TRUE(Has(t[std::size_t(alarmed)]["sounds"], "alarm")) << t[std::size_t(alarmed)]["sounds"];

    int gameOver = First(t, [](const Json& l) { return l["game"]["gameOver"] == true; });
    ASSERT_GT(gameOver, alarmed);
    EXPECT_TRUE(Has(t[std::size_t(gameOver)]["sounds"], "game_over")) << t[std::size_t(gameOver)]["sounds"];
    for (int f = 0; f < gameOver; ++f)
        ASSERT_FALSE(Has(t[std::size_t(f)]["sounds"], "game_over")) << "frame " << f;
    EXPECT_GT(CheckAdAfterPanel(t, gameOver, "gameOver"), gameOver);
}

// On the title, A on the focused Play clicks in the frame it is pressed, and in no other: the click is the
// press's own sound, not the scene change's.
TEST(MomentsRunTest, AMenuButtonClicksInTheFrameItIsPressed) {
    fs::path dir = Scratch();
    fs::path trace = dir / "trace.jsonl";
    RunResult r = RunGame({"--headless", "--mute", "--scene", "title", "--seed", "1", "--frames", "30",
                           "--input", Script("shell_play_pause.json"), "--trace", trace.string()},
                          dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> t = Trace(trace);
    ASSERT_EQ(t.size(), 30u);
    constexpr int k_pressed = 5; // the script's A down on Play
    for (int f = 0; f < int(t.size()); ++f)
        EXPECT_EQ(Has(t[std::size_t(f)]["sounds"], "button"), f == k_pressed)
            << "frame " << f << ": " << t[std::size_t(f)]["sounds"];
}

} // namespace
} // namespace kestmoor::e2e