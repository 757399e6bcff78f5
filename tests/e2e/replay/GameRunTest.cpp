// The game layer in the real executable: a level whose builder puts the player straight into the goal wins at
// the first physics step, and the trace's game fields show it (the stored number, the win panel, the ads
// asked for) the same way headless and in a window, with the house ads in both.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

fs::path Scratch(const std::string& name) {
    fs::path dir = fs::path(KESTMOOR_EXE).parent_path() / "e2e-scratch" / ("GameRunTest." + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The game on the test assets' goal level, 12 frames, traced; the exit status.
int RunGoalLevel(const fs::path& dir, const std::string& env, bool headless) {
    std::string cmd = env + " " + Quote(KESTMOOR_EXE) + " --assets " +
                      Quote(std::string(KESTMOOR_TEST_DATA_DIR) + "/game") +
                      " --scene goal --frames 12 --seed 5" + " --input " +
                      Quote(std::string(KESTMOOR_TEST_DATA_DIR) + "/scripts/game_close_ad.json") +
                      " --trace " + Quote((dir / "trace.jsonl").string()) + " --data-dir " +
                      Quote((dir / "data").string()) + (headless ? " --headless --mute" : " --mute") +
                      " >/dev/null 2>" + Quote((dir / "stderr.txt").string());
    int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::vector<Json> GameFields(const fs::path& file) {
    std::vector<Json> out;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);)
        out.push_back(Json::parse(l).value("game", Json()));
    return out;
}

TEST(GameRunTest, TheGoalWinsStoresTheNumberAndRequestsTheAdsAlikeHeadlessAndInAWindow) {
    struct Mode {
        const char* name;
        bool headless;
        const char* env;
    };
    const Mode modes[] = {
        {.name = "headless", .headless = true, .env = ""},
        {.name = "window",
         .headless = false,
         .env = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0"},
    };
    std::vector<Json> runs;                // what each mode asked for and ended with
    std::vector<std::vector<Json>> traces; // a script runs at a fixed 1/60 s in a window too: frame for frame
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        fs::path dir = Scratch(m.name);
        ASSERT_EQ(RunGoalLevel(dir, m.env, m.headless), 0);
        std::vector<Json> game = GameFields(dir / "trace.jsonl");
        ASSERT_EQ(game.size(), 12u);
        EXPECT_EQ(game[0]["ads"], Json::array({"banner"}));
        EXPECT_EQ(game[0]["levelNo"], 0);
        EXPECT_EQ(game[0]["win"], false);
        Json asked = Json::array();
        for (std::size_t f = 0; f < game.size(); ++f) {
            for (const Json& a : game[f]["ads"])
                asked.push_back(a);
            // The win shows in the frame of the request and stays.
            if (!game[f]["ads"].empty() && game[f]["ads"][0] == "interstitial") {
                EXPECT_EQ(game[f]["win"], true) << "frame " << f;
                EXPECT_EQ(game[f]["levelNo"], 1) << "frame " << f;
            }
        }
        EXPECT_EQ(game[1]["win"], true); // the first physics step finds the body in the goal
        EXPECT_EQ(game.back()["gameOver"], false);

        std::ifstream settings(dir / "data" / "settings.json");
        Json stored = Json::parse(settings, nullptr, false);
        const Json& ints = stored.contains("ints") ? stored["ints"] : stored;
        EXPECT_EQ(ints.value("Level No.", -1), 1) << stored.dump();
        traces.push_back(game);
        runs.push_back(
            Json{{"asked", asked}, {"win", game.back()["win"]}, {"levelNo", game.back()["levelNo"]}});
    }
    EXPECT_EQ(runs[0], (Json{{"asked", {"banner", "interstitial"}}, {"win", true}, {"levelNo", 1}}));
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(traces[0], traces[1]);
}

} // namespace
