// The executable's traces, scripts, recordings and replays, as designers and players use them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/replay/RunGame.h"

namespace {

using namespace kestmoor::e2e;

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

// Every line lists the clips started in its frame: the jump's clip in the frame of the jump and in no other,
// an empty list in a frame where nothing sounds, and the list on every line of a scene without a player too.
TEST(ExecutableTraceTest, TheSoundsOfAFrameAreTheClipsStartedInIt) {
    fs::path dir = Scratch();
    RunResult r = RunGame({"--headless", "--scene", "testlevel", "--input", Script("testlevel_jump.json"),
                           "--trace", (dir / "jump.jsonl").string(), "--frames", "90", "--seed", "3"},
                          dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> trace = Trace(dir / "jump.jsonl");
    ASSERT_EQ(trace.size(), 90u);
    std::vector<int> jumpSounds, jumps;
    for (const Json& line : trace) {
        SCOPED_TRACE(line["frame"].get<int>());
        ASSERT_TRUE(line.contains("sounds") && line["sounds"].is_array()) << line;
        for (const Json& clip : line["sounds"])
            if (clip == "jump") jumpSounds.push_back(line["frame"].get<int>());
        for (const Json& e : line["events"])
            if (e == "OnJump") jumps.push_back(line["frame"].get<int>());
    }
    EXPECT_EQ(jumps, std::vector<int>{30});
    EXPECT_EQ(jumpSounds, jumps) << "the jump's clip sounds in the frame of the jump, once";
    EXPECT_EQ(trace[20]["sounds"], Json::array()) << "standing still, nothing sounds";

    r = RunGame({"--headless", "--scene", std::string(KESTMOOR_TEST_DATA_DIR) + "/scenes/smoke.json",
                 "--trace", (dir / "smoke.jsonl").string(), "--frames", "5"},
                dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> smoke = Trace(dir / "smoke.jsonl");
    ASSERT_EQ(smoke.size(), 5u);
    for (const Json& line : smoke)
        EXPECT_EQ(line["sounds"], Json::array()) << line;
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

// A script numbers its events by frame, so a scripted run in a window is the headless run: every frame
// takes the fixed 1/60 s whatever the machine's pace (the first frames after loading take long, a slow
// machine draws at 18 frames a second), the recording and the trace say so, and the traces agree line for
// line.
TEST(ExecutableScriptTest, AScriptInAWindowPlaysTheHeadlessRunFrameForFrame) {
    fs::path dir = Scratch();
    fs::path rec = dir / "run.jsonl";
    const std::vector<std::string> run = {"--scene",  "testlevel", "--input", Script("testlevel_run.json"),
                                          "--frames", "390",       "--seed",  "5"};
    std::vector<std::string> windowArgs = run, headlessArgs = run;
    windowArgs.insert(windowArgs.end(),
                      {"--mute", "--record", rec.string(), "--trace", (dir / "window.jsonl").string()});
    headlessArgs.insert(headlessArgs.end(), {"--headless", "--trace", (dir / "headless.jsonl").string()});
    RunResult r = RunGame(windowArgs, dir, k_windowEnv);
    if (NoWindowHere(r)) GTEST_SKIP() << "no GL context can be made here: " << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    RunResult h = RunGame(headlessArgs, dir);
    ASSERT_EQ(h.status, 0) << h.err;

    std::vector<std::string> recLines = Lines(rec);
    ASSERT_EQ(recLines.size(), 391u); // a header and one line per frame
    for (std::size_t i = 1; i < recLines.size(); ++i)
        ASSERT_EQ(Json::parse(recLines[i])["dt"].get<float>(), 1.0f / 60.0f) << "frame " << i - 1;
    std::vector<Json> trace = Trace(dir / "window.jsonl");
    ASSERT_EQ(trace.size(), 390u);
    // The game's clock adds every frame's time step in double precision; the trace writes it as a float.
    double time = 0;
    for (const Json& line : trace) {
        time += double(1.0f / 60.0f);
        ASSERT_EQ(line["time"].get<float>(), float(time)) << "frame " << line["frame"];
    }

    std::vector<std::string> window = Lines(dir / "window.jsonl"), headless = Lines(dir / "headless.jsonl");
    ASSERT_EQ(window.size(), headless.size());
    for (std::size_t i = 0; i < window.size(); ++i)
        ASSERT_EQ(window[i], headless[i]) << "line " << i + 1;
}

// A scripted run recorded in a window, then played back headless: the traces agree line for line, every
// time, and tracing during the recording changes nothing.
TEST(ExecutableReplayTest, AWindowRecordingReplaysHeadlessLineForLine) {
    fs::path dir = Scratch();
    fs::path rec = dir / "run.jsonl", recTrace = dir / "recorded-trace.jsonl";
    RunResult r =
        RunGame({"--scene", "testlevel", "--mute", "--input", Script("testlevel_run.json"), "--record",
                 rec.string(), "--trace", recTrace.string(), "--frames", "390", "--seed", "7"},
                dir, k_windowEnv);
    if (NoWindowHere(r)) GTEST_SKIP() << "no GL context can be made here: " << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> recorded = Lines(recTrace);
    ASSERT_EQ(recorded.size(), 390u);
    // The scripted run is in it: the player runs, jumps, lands and crouches on the floor.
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

    // Recorded without a trace (same script, same seed): its replays agree with each other and with the
    // traced recording.
    fs::path quiet = dir / "quiet.jsonl";
    r = RunGame({"--scene", "testlevel", "--mute", "--input", Script("testlevel_run.json"), "--record",
                 quiet.string(), "--frames", "390", "--seed", "7"},
                dir, k_windowEnv);
    ASSERT_EQ(r.status, 0) << r.err;
    RunResult a =
        RunGame({"--headless", "--replay", quiet.string(), "--trace", (dir / "qa.jsonl").string()}, dir);
    RunResult b =
        RunGame({"--headless", "--replay", quiet.string(), "--trace", (dir / "qb.jsonl").string()}, dir);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(Lines(dir / "qa.jsonl"), Lines(dir / "qb.jsonl"));
    EXPECT_EQ(Lines(dir / "qa.jsonl"), recorded);
}

// A player's recording keeps the frame times of the machine it was played on, long and uneven ones too (a
// slow machine, a hitch while loading): the replay runs every frame with its recorded time, the same run
// every time. The uneven times are written into a real recording, so the test does not wait for a slow
// machine to make them.
TEST(ExecutableReplayTest, ARecordingOfUnevenFrameTimesReplaysThemFrameForFrame) {
    fs::path dir = Scratch();
    fs::path rec = dir / "run.jsonl";
    ASSERT_EQ(RunGame({"--headless", "--scene", "testlevel", "--input", Script("testlevel_run.json"),
                       "--record", rec.string(), "--frames", "390"},
                      dir)
                  .status,
              0);
    std::vector<std::string> lines = Lines(rec);
    ASSERT_EQ(lines.size(), 391u);
    const float uneven[] = {1.0f / 60, 1.0f / 18, 1.0f / 30, 0.1f, 1.0f / 45};
    fs::path slow = dir / "slow.jsonl";
    std::vector<float> dts;
    {
        std::ofstream out(slow);
        out << lines[0] << "\n";
        for (std::size_t i = 1; i < lines.size(); ++i) {
            Json frame = Json::parse(lines[i]);
            dts.push_back(uneven[i % std::size(uneven)]);
            frame["dt"] = dts.back();
            out << frame.dump() << "\n";
        }
    }
    for (const char* name : {"a.jsonl", "b.jsonl"})
        ASSERT_EQ(
            RunGame({"--headless", "--replay", slow.string(), "--trace", (dir / name).string()}, dir).status,
            0);
    std::vector<Json> trace = Trace(dir / "a.jsonl");
    ASSERT_EQ(trace.size(), dts.size());
    double time = 0;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        time += double(dts[i]);
        ASSERT_EQ(trace[i]["time"].get<float>(), float(time)) << "frame " << i;
    }
    EXPECT_EQ(Lines(dir / "a.jsonl"), Lines(dir / "b.jsonl"));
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

} // namespace
