#pragma once
// Running the built kestmoor from a test, as a player, a designer or a CI job does, and reading its trace.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kestmoor::testing {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct GameRun {
    int status = -1;
    std::string err;
};

// A folder of this test's own for outputs and the settings file.
inline fs::path ScratchFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::temp_directory_path() / "kestmoor-e2e" /
                   (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the executable with the arguments (environment settings in front), its standard error kept.
inline GameRun RunKestmoor(const std::vector<std::string>& args, const fs::path& dir,
                           const std::string& env = "") {
    std::string cmd = env + " " + ShellQuote(KESTMOOR_EXE);
    for (const std::string& a : args)
        cmd += " " + ShellQuote(a);
    fs::path err = dir / "stderr.txt";
    cmd += " --data-dir " + ShellQuote((dir / "data").string()) + " >/dev/null 2>" + ShellQuote(err.string());
    int raw = std::system(cmd.c_str());
    GameRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(err);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    return r;
}

inline std::vector<Json> ReadTrace(const fs::path& file) {
    std::vector<Json> out;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);)
        out.push_back(Json::parse(l));
    return out;
}

inline std::string ScriptPath(const char* name) {
    return std::string(KESTMOOR_TEST_DATA_DIR) + "/scripts/" + name;
}

} // namespace kestmoor::testing
