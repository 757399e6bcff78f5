// Live reload in the real executable (--watch), as a designer tunes the player while the game runs: the
// test plays a scripted run of two jumps on the test level with a copy of the assets, holds the run at a
// frame with --watch-wait, rewrites the player's tuning set there, and reads the trace. The run waits for the
// change at that frame, whatever the speed of the machine, so the whole trace is the same on every run.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string_view>

#include "tests/e2e/replay/RunGame.h"

namespace {

using namespace kestmoor::e2e;

constexpr const char* k_waitLine = "waiting for a watched file to change";
constexpr int k_frames = 170;
constexpr int k_firstJump = 30; // the script's presses of A
constexpr int k_secondJump = 100;

// A copy of the shipped assets the test may change, in its scratch folder.
fs::path CopyAssets(const fs::path& dir) {
    fs::path assets = dir / "assets";
    fs::copy(KESTMOOR_ASSETS_DIR, assets, fs::copy_options::recursive);
    return assets;
}

// Writes a whole file at once, as editors that save by renaming do, so the game never reads half of it.
void WriteWhole(const fs::path& path, const std::string& text) {
    fs::path temporary = path;
    temporary += ".saving";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
    }
    fs::rename(temporary, path);
}

// The game's output, line by line as it comes; at each line saying the run waits for a change, the next of
// the changes is made. Returns the exit status and everything the game wrote.
RunResult RunWatching(const std::vector<std::string>& args, const fs::path& dir,
                      const std::vector<std::function<void()>>& changes) {
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + Quote(KESTMOOR_EXE);
    for (const std::string& a : args)
        cmd += ' ' + Quote(a);
    cmd += " --data-dir " + Quote((dir / "data").string()) + " 2>&1";
    RunResult r;
    std::FILE* out = ::popen(cmd.c_str(), "r");
    if (!out) return r;
    std::size_t next = 0;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, out)) {
        r.err += buffer;
        if (std::string_view(buffer).find(k_waitLine) != std::string_view::npos && next < changes.size())
            changes[next++]();
    }
    int raw = ::pclose(out);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    EXPECT_EQ(next, changes.size()) << "the run did not wait at every frame asked for:\n" << r.err;
    return r;
}

std::vector<std::string> RunArgs(const fs::path& dir, const fs::path& assets, const std::string& trace) {
    return {"--headless",
            "--assets",
            assets.string(),
            "--scene",
            "testlevel",
            "--input",
            Script("watch_two_jumps.json"),
            "--frames",
            std::to_string(k_frames),
            "--seed",
            "3",
            "--trace",
            (dir / trace).string()};
}

// The same run with nothing watched: the figures as shipped.
std::vector<Json> PlainRun(const fs::path& dir, const fs::path& assets) {
    RunResult r = RunGame(RunArgs(dir, assets, "plain.jsonl"), dir);
    EXPECT_EQ(r.status, 0) << r.err;
    return Trace(dir / "plain.jsonl");
}

double TakeOffSpeed(const std::vector<Json>& trace, int frame) {
    const Json& line = trace.at(std::size_t(frame));
    EXPECT_NE(line["events"].dump().find("OnJump"), std::string::npos) << "no jump at frame " << frame;
    return line["player"]["velocity"][1].get<double>();
}

bool LogHas(const Json& line, const std::string& text) {
    for (const Json& l : line["game"]["log"])
        if (l.get<std::string>().find(text) != std::string::npos) return true;
    return false;
}

// The player's fields of each frame from..to, the same in both runs: its place, motion and state kept.
void ExpectSamePlayer(const std::vector<Json>& a, const std::vector<Json>& b, int from, int to) {
    for (int f = from; f < to; ++f)
        ASSERT_EQ(a.at(std::size_t(f))["player"], b.at(std::size_t(f))["player"]) << "frame " << f;
}

Json Stats(const fs::path& assets) {
    std::ifstream in(assets / "data/PlayerStats.json");
    return Json::parse(in);
}

TEST(WatchRunTest, ANewJumpHeightInThePlayersTuningIsTheNextJumpsTakeOff) {
    fs::path dir = Scratch();
    fs::path assets = CopyAssets(dir);
    const std::vector<Json> plain = PlainRun(dir, assets);
    ASSERT_EQ(plain.size(), std::size_t(k_frames));
    Json stats = Stats(assets);
    const double shipped = stats["maxJumpHeight"].get<double>();
    const double lower = shipped - 5.0;
    stats["maxJumpHeight"] = lower;

    std::vector<std::string> args = RunArgs(dir, assets, "watched.jsonl");
    args.insert(args.end(), {"--watch", "--watch-wait", "10"});
    RunResult r =
        RunWatching(args, dir, {[&] { WriteWhole(assets / "data/PlayerStats.json", stats.dump(1)); }});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> t = Trace(dir / "watched.jsonl");
    ASSERT_EQ(t.size(), std::size_t(k_frames));

    // Taken in at the end of frame 10, and said so in that frame's log.
    EXPECT_TRUE(LogHas(t[10], "watch: reloaded assets/data/PlayerStats.json")) << t[10].dump();
    for (int f : {9, 11})
        EXPECT_TRUE(t[std::size_t(f)]["game"]["log"].empty()) << "frame " << f;
    // Nothing else changed: the player is where and as it was, until the first jump uses the new figure.
    ExpectSamePlayer(plain, t, 0, k_firstJump);
    EXPECT_NEAR(TakeOffSpeed(plain, k_firstJump), shipped, 1e-3);
    EXPECT_NEAR(TakeOffSpeed(t, k_firstJump), lower, 1e-3);
    EXPECT_NEAR(TakeOffSpeed(t, k_secondJump), lower, 1e-3);
    auto peak = [](const std::vector<Json>& trace) {
        double top = -1e9;
        for (int f = k_firstJump; f < k_secondJump; ++f)
            top = std::max(top, trace[std::size_t(f)]["player"]["position"][1].get<double>());
        return top;
    };
    EXPECT_LT(peak(t), peak(plain) - 1.0) << "the lower take-off makes a lower jump";
}

TEST(WatchRunTest, ABrokenTuningFileKeepsTheRunningFiguresWithAMessageUntilItIsMended) {
    fs::path dir = Scratch();
    fs::path assets = CopyAssets(dir);
    const std::vector<Json> plain = PlainRun(dir, assets);
    ASSERT_EQ(plain.size(), std::size_t(k_frames));
    Json stats = Stats(assets);
    const double shipped = stats["maxJumpHeight"].get<double>();
    Json broken = stats;
    broken["maxJumpHeight"] = "high";
    Json mended = stats;
    mended["maxJumpHeight"] = shipped - 5.0;

    std::vector<std::string> args = RunArgs(dir, assets, "watched.jsonl");
    args.insert(args.end(), {"--watch", "--watch-wait", "10", "--watch-wait", "60"});
    const fs::path file = assets / "data/PlayerStats.json";
    RunResult r = RunWatching(
        args, dir, {[&] { WriteWhole(file, broken.dump(1)); }, [&] { WriteWhole(file, mended.dump(1)); }});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> t = Trace(dir / "watched.jsonl");
    ASSERT_EQ(t.size(), std::size_t(k_frames)) << "the run went on to its last frame";

    // The refusal names the file, the field and the problem, in the log of the frame and on the console.
    const std::string problem =
        "assets/data/PlayerStats.json: $.maxJumpHeight: expected a number, got a string";
    EXPECT_TRUE(LogHas(t[10], problem)) << t[10].dump();
    EXPECT_TRUE(LogHas(t[10], "the running version stays")) << t[10].dump();
    EXPECT_NE(r.err.find(problem), std::string::npos) << r.err;
    // The run went on with the figures it had: frame for frame the run that watched nothing, through the
    // first jump, until the mended file was taken in at frame 60.
    ExpectSamePlayer(plain, t, 0, k_secondJump);
    EXPECT_NEAR(TakeOffSpeed(t, k_firstJump), shipped, 1e-3);
    EXPECT_TRUE(LogHas(t[60], "watch: reloaded assets/data/PlayerStats.json")) << t[60].dump();
    EXPECT_NEAR(TakeOffSpeed(t, k_secondJump), shipped - 5.0, 1e-3);
}

TEST(WatchRunTest, AWaitThatCouldNeverBeMetIsRefusedBeforeTheRun) {
    fs::path dir = Scratch();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* expected;
    };
    const Case cases[] = {
        {.name = "a wait without watching",
         .args = {"--headless", "--watch-wait", "10"},
         .expected = "--watch-wait holds a headless run until a watched file changes: it needs --watch and "
                     "--headless"},
        {.name = "a wait in a window",
         .args = {"--watch", "--watch-wait", "10", "--frames", "20"},
         .expected = "it needs --watch and --headless"},
        {.name = "a wait at no frame",
         .args = {"--headless", "--watch", "--watch-wait", "ten"},
         .expected = "--watch-wait needs a frame number, got 'ten'"},
        {.name = "watching the autoplayer",
         .args = {"--headless", "--watch", "--autoplay", "1-1"},
         .expected = "--watch does not go with --autoplay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = RunGame(c.args, dir);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    }
}

} // namespace
