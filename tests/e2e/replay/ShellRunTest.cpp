// The game around the levels in the real executable, driven by scripted named input as a controller would:
// the title's Play reaches a level, the pause holds the level still and Resume lets it go on without a
// jump, a volume set in the settings is there after a restart, and Title from the pause keeps the level
// number. Play starts the street (build index 1, after the title); scene changes fade out and in.
#include <fstream>

#include "tests/e2e/replay/RunGame.h"

namespace {

using namespace kestmoor::e2e;

Json Game(const Json& line) {
    return line.value("game", Json::object());
}

Json StoredInts(const fs::path& dir) {
    std::ifstream in(dir / "data" / "settings.json");
    return Json::parse(in).at("ints");
}

TEST(ShellRunTest, PlayReachesTheLevelPauseHoldsItAndResumeGoesOnWithoutAJump) {
    fs::path dir = Scratch();
    RunResult r = RunGame({"--headless", "--frames", "200", "--seed", "3", "--input",
                           Script("shell_play_pause.json"), "--trace", (dir / "trace.jsonl").string()},
                          dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> t = Trace(dir / "trace.jsonl");
    ASSERT_EQ(t.size(), 200u);
    // The title first (build index 0), its menu on screen; A on the focused Play at frame 5 fades the title
    // out (it holds still meanwhile), and the level loads once the screen is black, about 0.3 s later.
    EXPECT_EQ(t[4]["scene"], 0);
    EXPECT_EQ(Game(t[4])["panel"], "title");
    EXPECT_FALSE(t[4].contains("player"));
    std::size_t loaded = 5; // the frame at whose end the street loads
    while (loaded < t.size() && t[loaded]["scene"] == 0)
        ++loaded;
    EXPECT_GE(loaded, 5u + 18u);
    EXPECT_LE(loaded, 5u + 22u);
    for (std::size_t f = 5; f < loaded; ++f)
        EXPECT_EQ(Game(t[f])["paused"], true) << "the title holds still while it fades, frame " << f;
    ASSERT_LT(loaded, 29u);
    const Json& first = t[loaded + 1];
    EXPECT_EQ(first["scene"], 1) << "the street";
    ASSERT_TRUE(first.contains("player"));
    EXPECT_TRUE(Game(first).contains("slots")) << "the street's builder laid out its track";
    EXPECT_EQ(Game(first)["panel"], "");
    EXPECT_EQ(Game(first)["paused"], false);
    // Walking from frame 30; Start at frame 80 pauses from frame 81 on; A (on Resume) at frame 140 lets
    // the level run again from frame 141.
    EXPECT_NE(t[79]["player"]["position"], t[40]["player"]["position"])
        << "the player walks before the pause";
    for (int f = 80; f < 140; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(Game(t[f])["paused"], true);
        EXPECT_EQ(Game(t[f])["panel"], "pause");
        EXPECT_EQ(t[f + 1]["player"]["position"], t[80]["player"]["position"]);
        EXPECT_EQ(t[f + 1]["time"], t[80]["time"]);
    }
    EXPECT_EQ(Game(t[140])["paused"], false);
    EXPECT_EQ(Game(t[140])["panel"], "");
    EXPECT_GT(t[141]["player"]["position"][2].get<double>(), t[140]["player"]["position"][2].get<double>())
        << "the stick still held walks on";
    for (std::size_t f = 140; f < t.size(); ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(t[f]["player"]["jumps"], 0) << "the A that pressed Resume reached the player";
        for (const Json& e : t[f]["events"])
            EXPECT_NE(e, "OnJump");
    }
}

TEST(ShellRunTest, TheVolumeSetInTheSettingsIsStillSetAfterARestart) {
    fs::path dir = Scratch();
    // Down three times (past Roof and Playground) to Settings, A; A twice on "-" (80 -> 60); B back to the
    // title.
    RunResult r = RunGame({"--headless", "--frames", "40", "--input", Script("shell_volume_down.json"),
                           "--trace", (dir / "down.jsonl").string()},
                          dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> down = Trace(dir / "down.jsonl");
    EXPECT_EQ(Game(down[12])["panel"], "title");
    EXPECT_EQ(Game(down[13])["panel"], "settings");
    EXPECT_EQ(Game(down[30])["panel"], "title") << "B goes back";
    EXPECT_EQ(StoredInts(dir).value("Master Volume", -1), 60);
    // A new run on the same settings file: the d-pad to Settings, right to "+", A: 60 read back, 70 stored.
    r = RunGame({"--headless", "--frames", "40", "--input", Script("shell_volume_up.json")}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    Json ints = StoredInts(dir);
    EXPECT_EQ(ints.value("Master Volume", -1), 70);
    EXPECT_FALSE(ints.contains("Mute")) << "right from '-' went to '+', not to the row below";
}

TEST(ShellRunTest, TitleFromThePauseReturnsToTheTitleWithTheLevelNumberKept) {
    fs::path dir = Scratch();
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "settings.json") << R"({"version": 1, "ints": {"Level No.": 3}})";
    RunResult r = RunGame({"--headless", "--frames", "110", "--input", Script("shell_title_from_pause.json"),
                           "--trace", (dir / "trace.jsonl").string()},
                          dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> t = Trace(dir / "trace.jsonl");
    ASSERT_EQ(t.size(), 110u);
    EXPECT_EQ(t[39]["scene"], 1);
    EXPECT_EQ(Game(t[40])["panel"], "pause");
    // Down three times (Restart, Settings, Title), A at frame 64: the level fades out, still paused, and the
    // title loads, unpaused, once the screen is black.
    EXPECT_EQ(Game(t[63])["panel"], "pause");
    std::size_t title = 64;
    while (title < t.size() && t[title]["scene"] == 1) {
        EXPECT_EQ(Game(t[title])["paused"], true) << "frame " << title;
        ++title;
    }
    EXPECT_GE(title, 64u + 18u);
    EXPECT_LE(title, 64u + 22u);
    ASSERT_LT(title, t.size());
    EXPECT_EQ(t[title]["scene"], 0);
    EXPECT_EQ(Game(t[title])["paused"], false);
    EXPECT_EQ(Game(t[109])["panel"], "title");
    for (const Json& line : t)
        EXPECT_EQ(Game(line)["levelNo"], 3);
    EXPECT_EQ(StoredInts(dir).value("Level No.", -1), 3);
}

TEST(ShellRunTest, ThePauseHoldsTheLevelNumberBeingTypedAndBackResumesIt) {
    fs::path dir = Scratch();
    RunResult r = RunGame({"--headless", "--assets", std::string(KESTMOOR_TEST_DATA_DIR) + "/game", "--scene",
                           "level", "--frames", "120", "--input", Script("shell_banner_pause.json"),
                           "--trace", (dir / "trace.jsonl").string()},
                          dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> t = Trace(dir / "trace.jsonl");
    ASSERT_EQ(t.size(), 120u);
    // Start at frame 20 pauses; B at frame 80 goes back from the pause panel, which resumes.
    std::string held = Game(t[20])["levelBanner"];
    EXPECT_FALSE(held.empty());
    for (int f = 21; f <= 80; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(Game(t[f])["levelBanner"], held);
    }
    EXPECT_EQ(Game(t[80])["paused"], false);
    EXPECT_GT(Game(t[119])["levelBanner"].get<std::string>().size(), held.size());
}

} // namespace
