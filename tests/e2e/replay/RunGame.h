#pragma once
// Runs the built kestmoor the way a player, a designer or a CI job does, and reads what it writes: the
// helpers of the executable's end-to-end tests.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kestmoor::e2e {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct RunResult {
    int status = -1;
    std::string err;
};

// A folder of this test's own for outputs and the settings file, in the build folder of the executable
// under test: other checkouts on the machine run the same tests at the same time.
inline fs::path Scratch() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::path(KESTMOOR_EXE).parent_path() / "e2e-scratch" /
                   (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the executable with the given arguments (and environment settings or a launcher such as `env -u X`
// in front), stderr kept; from the working folder `cwd` when one is given.
inline RunResult RunGame(const std::vector<std::string>& args, const fs::path& dir,
                         const std::string& env = "", const fs::path& cwd = {}) {
    std::string cmd = (cwd.empty() ? std::string() : "cd " + Quote(cwd.string()) + " && ") + env + " " +
                      Quote(KESTMOOR_EXE);
    for (const std::string& a : args) {
        cmd += ' ';
        cmd += Quote(a);
    }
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

inline std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

inline std::vector<Json> Trace(const fs::path& file) {
    std::vector<Json> out;
    for (const std::string& l : Lines(file))
        out.push_back(Json::parse(l));
    return out;
}

inline std::string Script(const char* name) {
    return std::string(KESTMOOR_TEST_DATA_DIR) + "/scripts/" + name;
}

// The street headless on a seed, driven by a script of tests/data/scripts for that many frames, in dir:
// its trace, a line a frame (the run and its length checked).
inline std::vector<Json> PlayStreetSeeded(const fs::path& dir, const char* seed, const char* script,
                                          int frames) {
    fs::path trace = dir / "trace.jsonl";
    RunResult r = RunGame({"--headless", "--mute", "--scene", "street", "--seed", seed, "--frames",
                           std::to_string(frames), "--input", Script(script), "--trace", trace.string()},
                          dir);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<Json> t = Trace(trace);
    EXPECT_EQ(int(t.size()), frames);
    return t;
}

// Window mode without a display: SDL's offscreen driver (EGL on Mesa). Mesa keeps a few allocations past the
// leak check, so it is off for these whole-game runs.
inline const char* k_windowEnv =
    "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0";

// True when the run failed only because this machine cannot make a GL context (the test is then skipped).
inline bool NoWindowHere(const RunResult& r) {
    return r.status == 1 && r.err.find("window") != std::string::npos;
}

} // namespace kestmoor::e2e
