// Runs the built kestmoor the way a player, a designer or a CI job does, and reads what it writes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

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

struct RunResult {
    int status = -1;
    std::string err;
};

// A folder of this test's own for outputs and the settings file; of this process too, since other checkouts
// may run the same tests on the machine at the same time.
fs::path Scratch() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::temp_directory_path() / ("kestmoor-e2e-" + std::to_string(::getpid())) /
                   (std::string(info->test_suite_name()) + "." + info->name());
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

// Runs the executable with the given arguments (and environment settings in front), stderr kept.
RunResult RunGame(const std::vector<std::string>& args, const fs::path& dir, const std::string& env = "") {
    std::string cmd = env + " " + Quote(KESTMOOR_EXE);
    for (const std::string& a : args)
        cmd += " " + Quote(a);
    fs::path err = dir / "stderr.txt";
    cmd += " --data-dir " + Quote((dir / "data").string()) + " >/dev/null 2>" + Quote(err.string());
    int raw = std::system(cmd.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(err);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    return r;
}

std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

std::vector<Json> Trace(const fs::path& file) {
    std::vector<Json> out;
    for (const std::string& l : Lines(file))
        out.push_back(Json::parse(l));
    return out;
}

std::string Script(const char* name) {
    return std::string(KESTMOOR_TEST_DATA_DIR) + "/scripts/" + name;
}

// Window mode without a display: SDL's offscreen driver (EGL on Mesa). Mesa keeps a few allocations past the
// leak check, so it is off for these whole-game runs.
const char* k_windowEnv = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0";

TEST(ExecutableTraceTest, TheRoadOfOneJumpInOrderWithTheBodyRisingAndFalling) {
    fs::path dir = Scratch();
    RunResult r = RunGame({"--headless", "--scene", "testlevel", "--input", Script("testlevel_jump.json"),
                           "--trace", (dir / "trace.jsonl").string(), "--frames", "150", "--seed", "3"},
                          dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> trace = Trace(dir / "trace.jsonl");
    ASSERT_EQ(trace.size(), 150u);
    EXPECT_EQ(trace[0]["seed"], 3);
    EXPECT_EQ(trace[0]["frame"], 0);

    // Every event in the order it happened, with the frame it happened in.
    std::vector<std::pair<int, std::string>> events;
    for (const Json& line : trace)
        for (const Json& e : line["events"])
            events.emplace_back(line["frame"].get<int>(), e.get<std::string>());
    const std::vector<std::string> road = {"OnJump", "OnGroundExit", "state:FallPlayerState", "OnGroundEnter",
                                           "state:IdlePlayerState"};
    std::size_t next = 0;
    std::vector<int> at;
    for (const auto& [frame, name] : events)
        if (next < road.size() && name == road[next]) {
            at.push_back(frame);
            ++next;
        }
    ASSERT_EQ(next, road.size()) << "the road stopped before " << (next < road.size() ? road[next] : "");
    EXPECT_EQ(at[0], 30); // the scripted press lands in frame 30 and the jump is read in that same frame
    EXPECT_LE(at[1], at[0] + 1);
    EXPECT_GT(at[2], at[1] - 1);
    EXPECT_GT(at[3], at[2]);
    EXPECT_GE(at[4], at[3]);

    // Up from the take-off to a peak, then down to the landing.
    auto y = [&](int frame) { return trace[std::size_t(frame)]["player"]["position"][1].get<double>(); };
    int peak = at[0];
    for (int f = at[0]; f <= at[3]; ++f)
        if (y(f) > y(peak)) peak = f;
    EXPECT_GT(y(peak), y(at[0] - 1) + 1.0);
    for (int f = at[0]; f < peak; ++f)
        EXPECT_LE(y(f), y(f + 1));
    for (int f = peak; f < at[3]; ++f)
        EXPECT_GE(y(f), y(f + 1));
    EXPECT_NEAR(y(at[3] + 2), y(at[0] - 1), 0.05);
    EXPECT_EQ(trace[std::size_t(at[4])]["player"]["state"], "IdlePlayerState");
}

TEST(ExecutableTraceTest, AScriptedFingerOnTheThumbStickMovesThePlayer) {
    fs::path dir = Scratch();
    RunResult r = RunGame({"--headless", "--scene", "testlevel", "--input", Script("testlevel_finger.json"),
                           "--trace", (dir / "trace.jsonl").string(), "--frames", "120"},
                          dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> trace = Trace(dir / "trace.jsonl");
    ASSERT_EQ(trace.size(), 120u);
    auto pos = [&](int f, int axis) {
        return trace[std::size_t(f)]["player"]["position"][axis].get<double>();
    };
    EXPECT_DOUBLE_EQ(pos(19, 2), pos(0, 2)); // nothing before the finger lands
    EXPECT_GT(pos(79, 2), pos(19, 2) + 2.0); // the stick pushed up: forward, away from the camera
    EXPECT_NEAR(pos(79, 0), pos(19, 0), 0.01);
    EXPECT_EQ(trace[60]["player"]["state"], "WalkPlayerState");
    // The finger lifted at frame 80: friction brings the player to a stop and back to idle.
    EXPECT_LT(trace[90]["player"]["velocity"][2].get<double>(),
              trace[80]["player"]["velocity"][2].get<double>());
    EXPECT_EQ(trace[119]["player"]["state"], "IdlePlayerState");
}

// A run recorded in a window (real, varying frame times), then played back headless: the traces agree line
// for line, every time, and tracing during the recording changes nothing.
TEST(ExecutableReplayTest, AWindowRecordingReplaysHeadlessLineForLine) {
    fs::path dir = Scratch();
    fs::path rec = dir / "run.jsonl", recTrace = dir / "recorded-trace.jsonl";
    RunResult r = RunGame({"--scene", "testlevel", "--mute", "--input", Script("testlevel_run.json"),
                           "--record", rec.string(), "--trace", recTrace.string(), "--frames", "390"},
                          dir, k_windowEnv);
    if (r.status == 1 && r.err.find("window") != std::string::npos)
        GTEST_SKIP() << "no GL context can be made here: " << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> recorded = Lines(recTrace);
    ASSERT_EQ(recorded.size(), 390u);

    // The recording really has varying frame times and the scripted run in it.
    std::vector<std::string> recLines = Lines(rec);
    ASSERT_EQ(recLines.size(), 391u); // a header and one line per frame
    double minDt = 1e9, maxDt = 0;
    for (std::size_t i = 1; i < recLines.size(); ++i) {
        double dt = Json::parse(recLines[i])["dt"].get<double>();
        minDt = std::min(minDt, dt);
        maxDt = std::max(maxDt, dt);
    }
    EXPECT_LT(minDt, maxDt);
    std::string all;
    for (const std::string& l : recorded)
        all += l;
    for (const char* e : {"OnJump", "state:CrouchPlayerState", "state:FallPlayerState", "OnGroundEnter"})
        EXPECT_NE(all.find(e), std::string::npos) << e;

    for (int replay = 0; replay < 2; ++replay) {
        SCOPED_TRACE("replay " + std::to_string(replay + 1));
        fs::path out = dir / ("replay" + std::to_string(replay) + ".jsonl");
        RunResult p = RunGame({"--headless", "--replay", rec.string(), "--trace", out.string()}, dir);
        ASSERT_EQ(p.status, 0) << p.err;
        std::vector<std::string> replayed = Lines(out);
        ASSERT_EQ(replayed.size(), recorded.size());
        for (std::size_t i = 0; i < recorded.size(); ++i)
            ASSERT_EQ(replayed[i], recorded[i]) << "line " << i + 1;
    }

    // Recorded without a trace: the replays still agree with each other, and with a traced replay of a
    // recording of the same run made without tracing.
    fs::path quiet = dir / "quiet.jsonl";
    r = RunGame({"--scene", "testlevel", "--mute", "--input", Script("testlevel_run.json"), "--record",
                 quiet.string(), "--frames", "390"},
                dir, k_windowEnv);
    ASSERT_EQ(r.status, 0) << r.err;
    RunResult a =
        RunGame({"--headless", "--replay", quiet.string(), "--trace", (dir / "qa.jsonl").string()}, dir);
    RunResult b =
        RunGame({"--headless", "--replay", quiet.string(), "--trace", (dir / "qb.jsonl").string()}, dir);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(Lines(dir / "qa.jsonl"), Lines(dir / "qb.jsonl"));
    EXPECT_EQ(Lines(dir / "qa.jsonl").size(), 390u);
}

TEST(ExecutableReplayTest, AHeadlessRecordingReplaysIdentically) {
    fs::path dir = Scratch();
    fs::path rec = dir / "run.jsonl";
    RunResult r =
        RunGame({"--headless", "--scene", "testlevel", "--input", Script("testlevel_run.json"), "--record",
                 rec.string(), "--trace", (dir / "t0.jsonl").string(), "--frames", "390"},
                dir);
    ASSERT_EQ(r.status, 0) << r.err;
    RunResult p =
        RunGame({"--headless", "--replay", rec.string(), "--trace", (dir / "t1.jsonl").string()}, dir);
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(Lines(dir / "t0.jsonl"), Lines(dir / "t1.jsonl"));
}

TEST(ExecutableBadFilesTest, BadInputRecordingAndSceneChoicesExitTwoWithTheReason) {
    fs::path dir = Scratch();
    // A good recording of the test level to spoil in ways a user could.
    fs::path good = dir / "good.jsonl";
    ASSERT_EQ(RunGame({"--headless", "--scene", "testlevel", "--record", good.string(), "--frames", "5"}, dir)
                  .status,
              0);
    std::vector<std::string> lines = Lines(good);
    ASSERT_EQ(lines.size(), 6u);
    auto write = [&](const char* name, const std::string& text) {
        fs::path p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    };
    Json header = Json::parse(lines[0]);
    Json otherBuild = header;
    otherBuild["build"] = "kestmoor-0000000000";
    std::string frames;
    for (std::size_t i = 1; i < lines.size(); ++i)
        frames += lines[i] + "\n";

    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* expected;
    };
    const Case cases[] = {
        {"input not JSON", {"--input", write("a.json", "{\"events\": [")}, "not valid JSON"},
        {"input unknown field",
         {"--input", write("b.json", R"({"events": [{"frame": 0, "button": "A", "down": true, "x": 1}]})")},
         "unknown field 'x'"},
        {"input frame out of order",
         {"--input",
          write(
              "c.json",
              R"({"events": [{"frame": 9, "button": "A", "down": true}, {"frame": 2, "button": "A", "down": false}]})")},
         "a frame out of order"},
        {"input unknown kind",
         {"--input", write("d.json", R"({"events": [{"frame": 0, "gesture": "swipe"}]})")},
         "exactly one of 'axis', 'button' or 'pointer'"},
        {"recording not JSON", {"--replay", write("e.jsonl", "{\"kestmoor\"\n")}, "not valid JSON"},
        {"recording of another build",
         {"--replay", write("f.jsonl", otherBuild.dump() + "\n" + frames)},
         "recorded by another build"},
        {"recording of another scene",
         {"--replay", good.string(), "--scene", "smoke"},
         "a recording of scene"},
        {"recording with a frame out of order",
         {"--replay", write("g.jsonl", lines[0] + "\n" + lines[2] + "\n")},
         "a frame out of order"},
        {"a missing script", {"--input", (dir / "nowhere.json").string()}, "no such file"},
        {"input with a misspelt axis",
         {"--input",
          write("h.json", R"({"events": [{"frame": 0, "axis": "LeftThumbVertcal", "value": 1}]})")},
         "$.events[0].axis: no control named 'LeftThumbVertcal' (the controls are A, B, Back,"},
        {"input with a button no binding defines",
         {"--input", write("i.json", R"({"events": [{"frame": 1, "button": "Jump", "down": true}]})")},
         "$.events[0].button: no control named 'Jump'"},
        {"input with an axis value beyond the float range",
         {"--input",
          write("j.json", R"({"events": [{"frame": 0, "axis": "LeftThumbVertical", "value": 1e39}]})")},
         "$.events[0].value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--headless", "--frames", "5"};
        if (c.args[0] == "--input") args.insert(args.end(), {"--scene", "testlevel"});
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = RunGame(args, dir);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        // The message names the file the user gave.
        EXPECT_NE(r.err.find(fs::path(c.args[1]).filename().string()), std::string::npos) << r.err;
    }
}

} // namespace
