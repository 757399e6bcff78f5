// Every JSON reader of the game against damaged copies of the files it reads: scenes, prefabs, data assets
// and the autoplayer's plans of the shipped assets, the bindings, the build list, the test scripts, a
// recording and a settings file made here. Each case must end in a load or in a message naming the file:
// never an exception out of the reader, a crash or a sanitizer report. A fixed seed and a fixed number of
// cases: the same run on any machine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "devtools/autoplay/TrapPlan.h"
#include "engine/data/Assets.h"
#include "engine/data/BuildList.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecording.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/scene/Debug.h"
#include "tests/e2e/fuzz/JsonMutator.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// About three seconds under the sanitizers (ten milliseconds a case), and the same cases on any machine.
constexpr int k_cases = 300;
constexpr std::uint32_t k_seed = 20261223;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// What the settings store must make of a settings text, worked out from the text alone: nothing of it when
// it is not a settings file (valid JSON, an object with "version" 1 and an "ints" member); else every entry
// of "ints" that holds an int, and none of the others.
struct KeptSettings {
    bool settingsFile = false;
    bool newer = false;   // a "version" above 1: read by no one, left as it is
    bool damaged = false; // some entry, or the "ints" section, is bad
    std::map<std::string, int> good;
    std::vector<std::string> bad;
};

KeptSettings WhatTheStoreKeeps(const std::string& text) {
    KeptSettings k;
    nlohmann::ordered_json doc;
    std::string problem;
    if (!ParseJsonText(text, doc, problem) || !doc.is_object()) return k;
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer()) return k;
    if (version->is_number_unsigned() ? version->get<std::uint64_t>() > 1
                                      : version->get<std::int64_t>() > 1) {
        k.newer = true;
        return k;
    }
    if (version->get<std::int64_t>() != 1 || !doc.contains("ints")) return k;
    k.settingsFile = true;
    const nlohmann::ordered_json& ints = doc["ints"];
    if (!ints.is_object()) {
        k.damaged = true;
        return k;
    }
    for (const auto& [key, value] : ints.items()) {
        bool fits = false;
        if (value.is_number_unsigned()) {
            fits = value.get<std::uint64_t>() <= std::uint64_t(INT_MAX);
        } else if (value.is_number_integer()) {
            fits = value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX;
        }
        if (fits) {
            k.good.emplace(key, value.get<int>());
        } else {
            k.bad.push_back(key);
            k.damaged = true;
        }
    }
    return k;
}

// Reads the settings file in `data` through the store and checks what it kept against what it must keep:
// every well-formed entry read back, no bad one, the damaged text set aside byte for byte and the good
// entries written back. Empty when all holds, else the first thing that does not.
std::string ReadSettingsBack(const fs::path& data) {
    const fs::path file = data / "settings.json";
    const std::string text = ReadAll(file);
    const KeptSettings k = WhatTheStoreKeeps(text);
    PlayerPrefs::SetDataDirectory(data.string());
    std::string wrong;
    for (const auto& [key, value] : k.good)
        if ((!PlayerPrefs::HasKey(key) || PlayerPrefs::GetInt(key) != value) && wrong.empty())
            wrong = "\"" + key + "\" is not read back as " + std::to_string(value);
    for (const std::string& key : k.bad)
        if (PlayerPrefs::HasKey(key) && wrong.empty()) wrong = "the bad entry \"" + key + "\" is read";
    if (!k.settingsFile)
        for (int i = 0; i < 12; ++i)
            if (PlayerPrefs::HasKey("level." + std::to_string(i) + ".stars") && wrong.empty())
                wrong = "an entry of a file that is no settings file is read";
    PlayerPrefs::SetDataDirectory("");
    if (!wrong.empty()) return wrong;

    std::vector<fs::path> aside;
    for (const auto& f : fs::directory_iterator(data))
        if (f.path().filename().string().rfind("settings.json.damaged-", 0) == 0) aside.push_back(f.path());
    const bool setAside = !k.newer && (!k.settingsFile || k.damaged);
    if (aside.size() != (setAside ? 1u : 0u))
        return std::to_string(aside.size()) + " copies set aside, " + (setAside ? "not one" : "not none");
    if (setAside && ReadAll(aside[0]) != text) return "the copy set aside differs from the damaged file";
    if (!setAside) return ReadAll(file) == text ? "" : "a file read whole was rewritten";
    if (!k.settingsFile) return fs::exists(file) ? "a file that is no settings file left values behind" : "";
    nlohmann::json written = nlohmann::json::parse(ReadAll(file), nullptr, false);
    if (!written.is_object() || written.value("ints", nlohmann::json()) != nlohmann::json(k.good))
        return "the file written back does not hold the good entries: " + written.dump();
    return {};
}

// One file and the reader that reads it; the reader returns false with a message on a refusal.
struct Target {
    std::string reader;     // which reader reads it
    std::string name;       // for failure messages
    fs::path file;          // where the damaged text goes
    std::string good;       // the text as made or shipped
    std::string mustName;   // what a refusal's message must contain: the file; empty for a reader that
                            // never refuses, whose false is a wrong read
    bool jsonLines = false; // a recording: one JSON value per line
    std::function<bool(std::string& error)> read;
};

class JsonReadersFuzzTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEchoToStderr(false);
        m_dir = fs::temp_directory_path() / ("kestmoor-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        fs::copy(KESTMOOR_ASSETS_DIR, m_dir / "assets", fs::copy_options::recursive);
        fs::create_directories(m_dir / "scripts");
        m_oldRoot = Assets::root();
        Assets::SetRoot((m_dir / "assets").string());
    }
    void TearDown() override {
        Assets::Clear();
        Assets::SetRoot(m_oldRoot);
        Input::ResetBindings();
        PlayerPrefs::SetDataDirectory("");
        Debug::ClearFrameLines();
        Debug::SetEchoToStderr(true);
        fs::remove_all(m_dir);
    }

    void AddAssets() {
        const fs::path root = m_dir / "assets";
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            std::string rel = entry.path().lexically_relative(root).generic_string();
            Target t{.reader = rel.rfind("prefabs/", 0) == 0 ? "prefab" : "data asset",
                     .name = rel,
                     .file = entry.path(),
                     .good = ReadAll(entry.path()),
                     .mustName = rel};
            if (rel == "input.json") {
                std::string full = entry.path().string();
                t.reader = "bindings";
                t.mustName = full;
                t.read = [full](std::string& e) { return Input::LoadBindings(full, &e); };
            } else if (rel == "build.json") {
                t.reader = "build list";
                t.read = [](std::string& e) { return BuildList().Load(&e); };
            } else if (rel.rfind("data/plans/", 0) == 0) {
                // Read as the autoplayer reads a trap's plan: as a plan, or not at all.
                t.reader = "plan";
                t.read = [rel](std::string& e) { return Assets::Load<TrapPlan>(rel, &e) != nullptr; };
            } else if (rel.rfind("scenes/", 0) == 0) {
                std::string full = entry.path().string();
                t.reader = "scene";
                t.read = [full](std::string& e) { return SceneLoader::BuildFile(full, &e) != nullptr; };
            } else {
                t.read = [rel](std::string& e) { return Assets::LoadAny(rel, &e) != nullptr; };
            }
            m_targets.push_back(std::move(t));
        }
    }

    void AddScripts() {
        for (const auto& entry : fs::directory_iterator(KESTMOOR_TEST_DATA_DIR "/scripts")) {
            std::string name = entry.path().filename().string();
            fs::path file = m_dir / "scripts" / name;
            std::string path = file.string();
            m_targets.push_back({.reader = "script",
                                 .name = "script " + name,
                                 .file = file,
                                 .good = ReadAll(entry.path()),
                                 .mustName = path,
                                 .jsonLines = false,
                                 .read = [path](std::string& e) {
                                     InputScript s;
                                     return InputScript::Load(path, s, &e);
                                 }});
        }
    }

    // A recording of a scripted run, made the way the executable makes one.
    void AddRecording() {
        const fs::path file = m_dir / "run.jsonl";
        {
            Host host;
            InputScript s;
            std::string error;
            ASSERT_TRUE(InputScript::Load(KESTMOOR_TEST_DATA_DIR "/scripts/testlevel_run.json", s, &error))
                << error;
            ScriptedInput script(host, std::move(s));
            InputSystem input(host);
            InputRecorder recorder(host, {"fuzz-build", "scenes/testlevel.json", 7, 800, 600});
            ASSERT_TRUE(recorder.Open(file.string(), &error)) << error;
            for (int i = 0; i < 40; ++i)
                host.Frame(1.0f / 60.0f);
        }
        Input::ResetBindings();
        std::string path = file.string();
        m_targets.push_back({.reader = "recording",
                             .name = "recording",
                             .file = file,
                             .good = ReadAll(file),
                             .mustName = path,
                             .jsonLines = true,
                             .read = [path](std::string& e) {
                                 Recording r;
                                 return Recording::Load(path, r, &e);
                             }});
    }

    // A settings file as the store writes it, with a member of another build beside the values.
    void AddSettings() {
        const fs::path data = m_dir / "data";
        PlayerPrefs::SetDataDirectory(data.string());
        for (int i = 0; i < 12; ++i)
            PlayerPrefs::SetInt("level." + std::to_string(i) + ".stars", i % 4);
        PlayerPrefs::SetDataDirectory("");
        nlohmann::ordered_json doc = nlohmann::ordered_json::parse(ReadAll(data / "settings.json"));
        doc["floats"] = {{"volume", 0.75}, {"sensitivity", nlohmann::ordered_json::array({1.5, 2.0})}};
        const fs::path file = data / "settings.json";
        m_targets.push_back({.reader = "settings",
                             .name = "settings",
                             .file = file,
                             .good = doc.dump(4),
                             .mustName = "",
                             .jsonLines = false,
                             .read = [data](std::string& error) {
                                 // The store never refuses: a damaged file is set aside and what it
                                 // keeps of it is read. False here is a wrong read, said in `error`.
                                 error = ReadSettingsBack(data);
                                 for (const auto& f : fs::directory_iterator(data))
                                     if (f.path() != data / "settings.json") fs::remove(f.path());
                                 return error.empty();
                             }});
    }

    std::string Damage(const Target& t, kestmoor::fuzz::JsonMutator& m, std::string& what) {
        if (!t.jsonLines) return m.Mutate(t.good, what);
        std::vector<std::string> lines;
        std::istringstream in(t.good);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::size_t i = std::size_t(m.Below(lines.size()));
        switch (m.Below(4)) {
        case 0:
            what = "drop line " + std::to_string(i + 1) + "; ";
            lines.erase(lines.begin() + std::ptrdiff_t(i));
            break;
        case 1:
            what = "repeat line " + std::to_string(i + 1) + "; ";
            lines.insert(lines.begin() + std::ptrdiff_t(i), lines[i]);
            break;
        default: {
            std::string w;
            lines[i] = m.Mutate(lines[i], w);
            what = "line " + std::to_string(i + 1) + ": " + w;
        }
        }
        std::string text;
        for (const std::string& l : lines)
            text += l + "\n";
        return text;
    }

    fs::path m_dir;
    std::string m_oldRoot;
    std::vector<Target> m_targets;
};

TEST_F(JsonReadersFuzzTest, NoDamagedFileEndsTheGame) {
    AddAssets();
    AddScripts();
    ASSERT_NO_FATAL_FAILURE(AddRecording());
    AddSettings();
    // Every reader is covered, and every shipped or made file reads as it is.
    ASSERT_GE(m_targets.size(), 12u);
    for (Target& t : m_targets) {
        SCOPED_TRACE(t.name);
        WriteAll(t.file, t.good);
        std::string error;
        EXPECT_TRUE(t.read(error)) << error;
        Assets::Clear();
        Input::ResetBindings();
    }

    std::vector<std::string> readers;
    for (const Target& t : m_targets)
        if (std::find(readers.begin(), readers.end(), t.reader) == readers.end()) readers.push_back(t.reader);
    ASSERT_EQ(readers.size(), 9u)
        << "scenes, prefabs, data assets, the autoplayer's plans, bindings, build list, scripts, recording, "
           "settings";

    kestmoor::fuzz::JsonMutator mutator(k_seed);
    int refused = 0;
    for (int n = 0; n < k_cases; ++n) {
        // Each reader as often as the others, whatever the number of files it reads.
        const std::string& reader = readers[std::size_t(mutator.Below(readers.size()))];
        std::vector<Target*> files;
        for (Target& c : m_targets)
            if (c.reader == reader) files.push_back(&c);
        Target& t = *files[std::size_t(mutator.Below(files.size()))];
        std::string what;
        WriteAll(t.file, Damage(t, mutator, what));
        std::string error;
        bool loaded = false;
        try {
            loaded = t.read(error);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "case " << n << ", " << t.name << " (" << what << "): escaped: " << e.what();
        } catch (...) {
            ADD_FAILURE() << "case " << n << ", " << t.name << " (" << what << "): something escaped";
        }
        if (!loaded && t.mustName.empty()) {
            ADD_FAILURE() << "case " << n << ", " << t.name << " (" << what << "): " << error;
        } else if (!loaded) {
            ++refused;
            EXPECT_NE(error.find(t.mustName), std::string::npos)
                << "case " << n << ", " << t.name << " (" << what << "): " << error;
        }
        WriteAll(t.file, t.good);
        Assets::Clear();
        Input::ResetBindings();
        Debug::ClearFrameLines();
    }
    // The damage is real: most cases are refused, and some still load (a dropped optional field).
    EXPECT_GT(refused, k_cases / 3);
    EXPECT_LT(refused, k_cases);
}

} // namespace
