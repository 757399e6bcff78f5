// The street level played end to end by the real executable: scripted input in, the per-frame trace and the
// settings file out. The first level, with a fixed seed, is run to the goal (over the barrier, past the
// pepper cart eating a pepper, crawling under the roadworks board), the interstitial closed with B once it
// has come over the win panel, and on to the next level with a tap on the win panel's Next; the same level is
// won by fingers alone on a phone held upright; a stored fourth win opens the bonus level.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/replay/RunGame.h"

namespace kestmoor::e2e {
namespace {

constexpr float k_firstPoint = 0.0f; // the street's LevelManger
constexpr float k_spacing = 10.0f;
// The seed whose first draw from the street's table is the level the script plays: the burger cart, the
// roadworks board, the pepper cart, the barrier and the trench, from the goal back to the start.
constexpr const char* k_seed = "972590";

bool Logged(const Json& line, const char* text) {
    for (const Json& l : line["game"]["log"])
        if (l == text) return true;
    return false;
}
float Z(const Json& line) {
    return line["player"]["position"][2].get<float>();
}
template <class Pred> int First(const std::vector<Json>& t, Pred pred, int from = 0) {
    for (int i = from; i < int(t.size()); ++i)
        if (pred(t[std::size_t(i)])) return i;
    return -1;
}

std::vector<Json> PlayStreet(const fs::path& dir, const char* script, int frames,
                             const std::vector<std::string>& more = {}) {
    fs::path trace = dir / "trace.jsonl";
    std::vector<std::string> args = {"--headless", "--mute",       "--scene",  "street",
                                     "--seed",     k_seed,         "--frames", std::to_string(frames),
                                     "--input",    Script(script), "--trace",  trace.string()};
    args.insert(args.end(), more.begin(), more.end());
    RunResult r = RunGame(args, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<Json> t = Trace(trace);
    EXPECT_EQ(int(t.size()), frames);
    return t;
}

int StoredLevelNo(const fs::path& dir) {
    std::ifstream in(dir / "data" / "settings.json");
    Json stored = Json::parse(in, nullptr, false);
    if (stored.is_discarded() || !stored.contains("ints")) return -1;
    return stored["ints"].value("Level No.", -1);
}

TEST(StreetRunTest, TheFirstLevelIsWonAndNextBuildsTheLongerSecondLevel) {
    fs::path dir = Scratch();
    std::vector<Json> t = PlayStreet(dir, "street_first_level.json", 1200);
    ASSERT_EQ(t.size(), 1200u);

    // The first level: five slots, no row twice in a row, the player one spacing beyond the last one.
    const Json& start = t[0]["game"];
    EXPECT_EQ(start["levelNo"], 0);
    ASSERT_EQ(start["slots"].size(), 5u);
    for (std::size_t i = 1; i < start["slots"].size(); ++i)
        EXPECT_NE(start["slots"][i], start["slots"][i - 1]) << "slot " << i;
    EXPECT_FLOAT_EQ(Z(t[0]), k_firstPoint - 5 * k_spacing);
    EXPECT_EQ(start["ads"], Json::array({"banner"}));
    EXPECT_EQ(start["win"], false);

    // On the way: the pepper shrinks the player to 0.8, after which the burger changes nothing.
    int shrunk = First(
        t, [](const Json& l) { return l.contains("player") && l["player"]["scale"].get<float>() < 0.9f; });
    ASSERT_GT(shrunk, 0);
    EXPECT_NEAR(t[std::size_t(shrunk)]["player"]["scale"].get<float>(), 0.8f, 1e-5f);
    EXPECT_TRUE(Logged(t[std::size_t(shrunk)], "Size Increas"));
    int eaten = 0;
    for (const Json& l : t)
        eaten += Logged(l, "Size Increas");
    EXPECT_EQ(eaten, 2);
    EXPECT_NEAR(t[1100]["player"]["scale"].get<float>(), 0.8f, 1e-5f);

    // The goal: the stored number goes to 1 in the frame the win panel shows, with an interstitial.
    int won = First(t, [](const Json& l) { return l["game"]["win"] == true; });
    ASSERT_GT(won, 0);
    EXPECT_GT(Z(t[std::size_t(won)]), k_firstPoint); // past the first slot
    EXPECT_EQ(t[std::size_t(won)]["game"]["levelNo"], 1);
    EXPECT_EQ(t[std::size_t(won)]["game"]["ads"], Json::array({"interstitial"}));
    EXPECT_EQ(First(t, [](const Json& l) { return l.contains("player") && l["player"]["health"] != 3; }),
              -1); // played well: never hurt
    EXPECT_EQ(StoredLevelNo(dir), 1);

    // Next: the reload builds the second level, six slots long, and the player starts one spacing beyond.
    int next = First(
        t, [](const Json& l) { return l["game"]["win"] == false; }, won);
    ASSERT_GT(next, won);
    // After the win the script goes on steering, jumping and running (the panel holds the level's input),
    // closes the interstitial and taps Next: until Next the win panel stays, nothing wins again and nothing
    // ends the run.
    for (int f = won; f < next; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const Json& g = t[std::size_t(f)]["game"];
        ASSERT_EQ(g["win"], true);
        ASSERT_EQ(g["levelNo"], 1);
        if (f > won) {
            ASSERT_TRUE(g["ads"].empty());
        }
    }
    EXPECT_GT(next - won, 400);
    for (const Json& l : t)
        ASSERT_EQ(l["game"]["gameOver"], false) << "frame " << l["frame"];

    int built = First(
        t, [](const Json& l) { return l.contains("player") && l["game"]["slots"].size() == 6; }, next);
    ASSERT_GT(built, won);
    const Json& second = t[std::size_t(built)];
    EXPECT_EQ(second["scene"], t[0]["scene"]); // the same scene, reloaded
    EXPECT_EQ(second["game"]["levelNo"], 1);
    EXPECT_EQ(second["game"]["win"], false);
    EXPECT_NE(second["game"]["slots"][0], start["slots"].back()); // the draw goes on across the reload
    EXPECT_FLOAT_EQ(Z(second), k_firstPoint - 6 * k_spacing);
    EXPECT_EQ(second["game"]["ads"], Json::array({"banner"}));
    EXPECT_EQ(second["player"]["scale"], 1.0); // a new level, a new player
    EXPECT_EQ(StoredLevelNo(dir), 1);
}

// A phone held upright (390x844, laid out headless for that size): one finger holds the stick forward (and
// right, to the pepper cart), the other taps Jump over the barrier and holds Crouch under the roadworks
// board; at the goal it closes the interstitial and taps Next. Nothing but fingers drives the run.
TEST(StreetRunTest, FingersAloneWinTheFirstLevelOnAPhoneHeldUpright) {
    fs::path dir = Scratch();
    std::vector<Json> t = PlayStreet(dir, "street_touch_portrait.json", 840, {"--size", "390x844"});
    ASSERT_EQ(t.size(), 840u);
    EXPECT_EQ(t[0]["game"]["slots"], Json::array({5, 1, 6, 9, 2})); // the keyboard run's level

    auto firstEvent = [&](const char* event, int from = 0) {
        return First(
            t,
            [&](const Json& l) {
                if (!l.contains("events")) return false;
                for (const Json& e : l["events"])
                    if (e == event) return true;
                return false;
            },
            from);
    };
    // Over the barrier (slot 3, 30 units before the goal's slot) on the Jump button.
    int jumped = firstEvent("OnJump", 180);
    ASSERT_GT(jumped, 0);
    EXPECT_NEAR(Z(t[std::size_t(jumped)]), k_firstPoint - 3 * k_spacing, 3.0f);
    // Crouched on the Crouch button before the roadworks board (slot 1) and crawled under it.
    int crouched = firstEvent("state:CrouchPlayerState");
    int crawled = firstEvent("state:CrawlingPlayerState");
    ASSERT_GT(crouched, jumped);
    ASSERT_GT(crawled, crouched);
    int stoodUp = First(
        t, [](const Json& l) { return l.contains("player") && l["player"]["state"] == "WalkPlayerState"; },
        crawled);
    ASSERT_GT(stoodUp, crawled);
    EXPECT_LT(Z(t[std::size_t(crawled)]), k_firstPoint - k_spacing);
    EXPECT_GT(Z(t[std::size_t(stoodUp)]), k_firstPoint - k_spacing);

    // The goal: the stored number goes to 1, never hurt on the way.
    int won = First(t, [](const Json& l) { return l["game"]["win"] == true; });
    ASSERT_GT(won, stoodUp);
    EXPECT_EQ(t[std::size_t(won)]["game"]["levelNo"], 1);
    EXPECT_EQ(t[std::size_t(won)]["game"]["ads"], Json::array({"interstitial"}));
    for (int f = 0; f < won; ++f)
        ASSERT_EQ(t[std::size_t(f)]["player"]["health"], 3) << "frame " << f;
    // The interstitial closed with a tap on its close button, then Next builds the six-slot second level.
    int built = First(
        t, [](const Json& l) { return l.contains("player") && l["game"]["slots"].size() == 6; }, won);
    ASSERT_GT(built, won);
    EXPECT_EQ(t[std::size_t(built)]["game"]["win"], false);
    EXPECT_EQ(StoredLevelNo(dir), 1);
}

TEST(StreetRunTest, AStoredFourthWinOpensTheBonusLevel) {
    fs::path dir = Scratch();
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "settings.json") << R"({"version": 1, "ints": {"Level No.": 4}})";
    std::vector<Json> t = PlayStreet(dir, "street_stand.json", 30);
    ASSERT_EQ(t.size(), 30u);
    const Json& g = t[0]["game"];
    EXPECT_EQ(g["levelNo"], 4);
    EXPECT_EQ(g["slots"], Json(std::vector<int>(10, 10))); // ten slots of the bonus row
    EXPECT_FLOAT_EQ(Z(t[0]), k_firstPoint - 10 * k_spacing);
    EXPECT_EQ(t.back()["game"]["win"], false);
}

} // namespace
} // namespace kestmoor::e2e
