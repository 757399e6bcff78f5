// The executable refusing what it cannot run, with a message that names the file the user gave and what is
// wrong with it: bad scripts and recordings, wrong paths, no display.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/replay/RunGame.h"

namespace {

using namespace kestmoor::e2e;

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
        {.name = "input not JSON",
         .args = {"--input", write("a.json", "{\"events\": [")},
         .expected = "not valid JSON"},
        {.name = "input unknown field",
         .args = {"--input",
                  write("b.json", R"({"events": [{"frame": 0, "button": "A", "down": true, "x": 1}]})")},
         .expected = "unknown field 'x'"},
        {.name = "input frame out of order",
         .args =
             {"--input",
              write(
                  "c.json",
                  R"({"events": [{"frame": 9, "button": "A", "down": true}, {"frame": 2, "button": "A", "down": false}]})")},
         .expected = "a frame out of order"},
        {.name = "input unknown kind",
         .args = {"--input", write("d.json", R"({"events": [{"frame": 0, "gesture": "swipe"}]})")},
         .expected = "exactly one of 'axis', 'button' or 'pointer'"},
        {.name = "recording not JSON",
         .args = {"--replay", write("e.jsonl", "{\"kestmoor\"\n")},
         .expected = "not valid JSON"},
        {.name = "recording of another build",
         .args = {"--replay", write("f.jsonl", otherBuild.dump() + "\n" + frames)},
         .expected = "recorded by another build"},
        {.name = "recording of another scene",
         .args = {"--replay", good.string(), "--scene", "showcase"},
         .expected = "a recording of scene"},
        {.name = "recording with a frame out of order",
         .args = {"--replay", write("g.jsonl", lines[0] + "\n" + lines[2] + "\n")},
         .expected = "a frame out of order"},
        {.name = "a missing script",
         .args = {"--input", (dir / "nowhere.json").string()},
         .expected = "nowhere.json: no such file"},
        {.name = "input with a misspelt axis",
         .args = {"--input",
                  write("h.json", R"({"events": [{"frame": 0, "axis": "LeftThumbVertcal", "value": 1}]})")},
         .expected = "$.events[0].axis: no control named 'LeftThumbVertcal' (the controls are A, B, Back,"},
        {.name = "input with a button no binding defines",
         .args = {"--input",
                  write("i.json", R"({"events": [{"frame": 1, "button": "Jump", "down": true}]})")},
         .expected = "$.events[0].button: no control named 'Jump'"},
        {.name = "input with an axis value beyond the float range",
         .args = {"--input",
                  write("j.json",
                        R"({"events": [{"frame": 0, "axis": "LeftThumbVertical", "value": 1e39}]})")},
         .expected = "$.events[0].value"},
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

// Paths that lead nowhere useful, told before anything runs, in words about that path: a folder where a
// file belongs, a file that is not there, a folder that is not there to write into, a link in a loop of
// links, a name longer than a path may be (given as an option or named by a recording).
TEST(ExecutableBadFilesTest, WrongPathsAreToldUpFrontNamingThePathAndTheProblem) {
    fs::path dir = Scratch();
    fs::create_directories(dir / "scripts");
    // A recording of a scene file that has since gone: the recording is what the user gave.
    fs::path gone = dir / "gone.jsonl", yard = dir / "yard.json";
    std::ofstream(yard) << R"({"objects": [{"id": 1, "name": "Fence"}]})";
    ASSERT_EQ(
        RunGame({"--headless", "--scene", yard.string(), "--record", gone.string(), "--frames", "3"}, dir)
            .status,
        0);
    fs::remove(yard);
    const std::string missingFolder = (dir / "no" / "such").string();
    // A scene file that is a link in a loop of links, and a name longer than any path may be.
    const fs::path loop = dir / "loop.json", loopBack = dir / "loop_back.json";
    fs::create_symlink(loopBack, loop);
    fs::create_symlink(loop, loopBack);
    const std::string longName(5000, 'n');
    // Recordings of those scenes, as a recording edited by hand or made by another machine may name them.
    std::vector<std::string> goneLines = Lines(gone);
    auto recordingOf = [&](const char* name, const std::string& scene) {
        Json header = Json::parse(goneLines.at(0));
        header["scene"] = scene;
        fs::path p = dir / name;
        std::ofstream out(p);
        out << header.dump() << "\n";
        for (std::size_t i = 1; i < goneLines.size(); ++i)
            out << goneLines[i] << "\n";
        return p.string();
    };
    const std::string loopRecording = recordingOf("loop.jsonl", loop.string());
    const std::string longRecording = recordingOf("long.jsonl", longName);

    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::vector<std::string> words; // each in the message
    };
    const Case cases[] = {
        {.name = "scene is a folder",
         .args = {"--scene", dir.string()},
         .status = 2,
         .words = {dir.string() + ": is a folder, not a scene file"}},
        {.name = "script is a folder",
         .args = {"--scene", "testlevel", "--input", (dir / "scripts").string()},
         .status = 2,
         .words = {(dir / "scripts").string() + ": is a folder, not a file"}},
        {.name = "missing recording",
         .args = {"--replay", (dir / "nowhere.jsonl").string()},
         .status = 2,
         .words = {(dir / "nowhere.jsonl").string() + ": no such file"}},
        {.name = "recording is a folder",
         .args = {"--replay", dir.string()},
         .status = 2,
         .words = {dir.string() + ": is a folder, not a file"}},
        {.name = "recording of a scene that has gone",
         .args = {"--replay", gone.string()},
         .status = 2,
         .words = {gone.string() + ": its scene", yard.string()}},
        // Checked before the run: exit 2 like every refused option, not 1 after a whole run.
        {.name = "screenshot into a missing folder",
         .args = {"--screenshot", missingFolder + "/shot.png"},
         .status = 2,
         .words = {missingFolder + "/shot.png: no folder " + missingFolder}},
        {.name = "screenshot onto a folder",
         .args = {"--screenshot", dir.string()},
         .status = 2,
         .words = {dir.string() + ": is a folder"}},
        {.name = "trace into a missing folder",
         .args = {"--headless", "--trace", missingFolder + "/t.jsonl"},
         .status = 2,
         .words = {missingFolder + "/t.jsonl: no folder " + missingFolder}},
        {.name = "scene in a loop of links",
         .args = {"--headless", "--scene", loop.string()},
         .status = 2,
         .words = {loop.string() + ": cannot be read (Too many levels of symbolic links)"}},
        {.name = "scene name too long for a path",
         .args = {"--headless", "--scene", longName},
         .status = 2,
         .words = {longName + ": cannot be read (File name too long)"}},
        {.name = "script in a loop of links",
         .args = {"--headless", "--scene", "testlevel", "--input", loop.string()},
         .status = 2,
         .words = {loop.string() + ": cannot be read (Too many levels of symbolic links)"}},
        {.name = "recording of a scene in a loop of links",
         .args = {"--headless", "--replay", loopRecording},
         .status = 2,
         .words = {loopRecording + ": its scene cannot be loaded: " + loop.string() +
                   ": cannot be read (Too many levels of symbolic links)"}},
        {.name = "recording of a scene whose name is too long for a path",
         .args = {"--headless", "--replay", longRecording},
         .status = 2,
         .words = {longRecording + ": its scene cannot be loaded: " + longName +
                   ": cannot be read (File name too long)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--frames", "5"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = RunGame(args, dir, k_windowEnv);
        EXPECT_EQ(r.status, c.status) << r.err;
        for (const std::string& w : c.words)
            EXPECT_NE(r.err.find(w), std::string::npos) << "expected '" << w << "' in:\n" << r.err;
        EXPECT_EQ(r.err.find(":0:"), std::string::npos) << r.err;
    }
}

// A level that fails to load while the game runs (the title's Play) is told in the log of that frame, and the
// trace carries that line like any other: the loader's message quotes the file's bytes that are not UTF-8
// (a name saved as Latin-1) as \xNN escapes, so the line stays JSON and the run goes on, on the title.
TEST(ExecutableBadFilesTest, ALevelThatFailsToLoadMidRunIsLoggedAndTracedWithItsBadBytesEscaped) {
    fs::path dir = Scratch();
    fs::path assets = dir / "assets";
    fs::copy(KESTMOOR_ASSETS_DIR, assets, fs::copy_options::recursive);
    std::ofstream(assets / "scenes" / "street.json", std::ios::trunc | std::ios::binary)
        << "{\"objects\": [{\"id\": 1, \"name\": \"Caf\xE9 Royal\"}]}";
    fs::path trace = dir / "t.jsonl";
    // Play at frame 5: the load is tried once the title has faded out, and the title fades back in.
    RunResult r = RunGame({"--headless", "--assets", assets.string(), "--frames", "60", "--input",
                           Script("shell_play_pause.json"), "--trace", trace.string()},
                          dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = Lines(trace);
    ASSERT_EQ(lines.size(), 60u);
    std::vector<std::string> logged;
    for (const std::string& l : lines) {
        Json line = Json::parse(l, nullptr, false);
        ASSERT_FALSE(line.is_discarded()) << l;
        EXPECT_EQ(line["scene"], 0) << "the title stays";
        for (const Json& entry : line["game"]["log"])
            logged.push_back(entry.get<std::string>());
    }
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("LoadScene: "), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("scenes/street.json"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("Caf\\xE9"), std::string::npos) << logged[0];
    EXPECT_NE(r.err.find("Caf\\xE9"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\xE9'), std::string::npos) << "no raw byte in the message";
}

// A scene path is the working folder's file first: a designer's scenes/testlevel.json beside them is what
// runs, not the build list's scene of the same assets path; and a recording of it names the file so that it
// replays from any folder.
// The house ads' words come only from the assets' data/HouseAds.json: an assets folder whose file is gone or
// leaves a text out stops the game before anything runs, naming the file and the field.
TEST(ExecutableBadFilesTest, HouseAdsWithoutTheirWordsExitTwoNamingTheFileAndTheField) {
    fs::path dir = Scratch();
    struct Case {
        const char* name;
        const char* content; // data/HouseAds.json; null: no such file
        const char* expected;
    };
    const Case cases[] = {
        {.name = "no close text",
         .content =
             R"({"type": "HouseAdsContent", "bannerText": "b", "interstitialTitle": "t", "interstitialText": "i",
             "rewardedTitle": "r", "rewardedText": "w", "countdownText": "c", "readyText": "y"})",
         .expected = "closeText: missing or empty"},
        {.name = "no file", .content = nullptr, .expected = "no file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path assets = dir / "assets";
        fs::remove_all(assets);
        fs::copy(std::string(KESTMOOR_TEST_DATA_DIR) + "/game", assets, fs::copy_options::recursive);
        fs::remove(assets / "data" / "HouseAds.json");
        if (c.content) std::ofstream(assets / "data" / "HouseAds.json") << c.content;
        RunResult r =
            RunGame({"--headless", "--assets", assets.string(), "--scene", "goal", "--frames", "3"}, dir);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("data/HouseAds.json"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    }
}

TEST(ExecutableSceneTest, ASceneFileIsFoundFromTheWorkingFolderFirst) {
    fs::path dir = Scratch();
    fs::path work = dir / "work", elsewhere = dir / "elsewhere";
    fs::create_directories(work / "scenes");
    fs::create_directories(elsewhere);
    std::ofstream(work / "scenes" / "testlevel.json") << R"({"objects": [{"id": 1, "name": "Fence"}]})";

    RunResult r = RunGame({"--headless", "--scene", "scenes/testlevel.json", "--frames", "3", "--trace",
                           (dir / "t.jsonl").string(), "--record", (dir / "r.jsonl").string()},
                          dir, "", work);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> trace = Trace(dir / "t.jsonl");
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_FALSE(trace[0].contains("player")) << trace[0]; // the designer's file, which has none
    EXPECT_EQ(trace[0]["scene"], -1);                      // and not in the build list

    RunResult p =
        RunGame({"--headless", "--replay", (dir / "r.jsonl").string(), "--trace", (dir / "p.jsonl").string()},
                dir, "", elsewhere);
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(Lines(dir / "p.jsonl"), Lines(dir / "t.jsonl"));

    // A build-list name stays the build list's scene, whatever the working folder holds.
    r = RunGame(
        {"--headless", "--scene", "testlevel", "--frames", "1", "--trace", (dir / "n.jsonl").string()}, dir,
        "", work);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Trace(dir / "n.jsonl").at(0).contains("player"));
}

// With no display, a window would open offscreen where nobody sees it and run until killed: the game says
// so and stops. A run of counted frames (a screenshot, a check) still draws offscreen.
TEST(ExecutableNoDisplayTest, AWindowWithoutADisplayIsRefusedUnlessTheFramesAreCounted) {
    fs::path dir = Scratch();
    // The timeout only ends a run that would otherwise never stop.
    const std::string noDisplay =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "
        "ASAN_OPTIONS=detect_leaks=0 timeout 120";
    RunResult r = RunGame({"--scene", "testlevel", "--mute"}, dir, noDisplay);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("no display found; use --headless, or run under xvfb-run"), std::string::npos)
        << r.err;

    r = RunGame({"--scene", "testlevel", "--mute", "--frames", "3"}, dir, noDisplay);
    if (NoWindowHere(r)) GTEST_SKIP() << "no GL context can be made here: " << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
}

} // namespace

namespace {

using namespace kestmoor::e2e;

// --size takes WIDTHxHEIGHT in pixels; anything else is refused before a window opens or a frame runs.
TEST(ExecutableBadFilesTest, ASizeThatIsNoWindowSizeIsRefused) {
    fs::path dir = Scratch();
    for (const char* size : {"390", "390x", "x844", "0x844", "390x-844", "390x844x2", "99999x844", "wide"}) {
        SCOPED_TRACE(size);
        RunResult r = RunGame({"--headless", "--scene", "testlevel", "--frames", "2", "--size", size}, dir);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("--size needs WIDTHxHEIGHT"), std::string::npos) << r.err;
    }
    RunResult ok = RunGame({"--headless", "--scene", "testlevel", "--frames", "2", "--size", "390x844"}, dir);
    EXPECT_EQ(ok.status, 0) << ok.err;
}

} // namespace
