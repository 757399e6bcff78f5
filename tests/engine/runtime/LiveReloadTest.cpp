// Live reload over a small yard: a scene with a reader of a tuning asset and a mesh, and a crate prefab that
// reads them too. Each case changes one file on disk (written whole, by renaming, as editors save) and looks
// once: a data asset changes where it is, a prefab, a mesh or the scene file reload the scene, and a file
// that fails keeps everything running as it was, with its message logged and on screen until it is mended.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "engine/data/Assets.h"
#include "engine/data/Mesh.h"
#include "engine/data/Registry.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/LiveReload.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Debug.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// No file below sets the speed to 1 and none names a colour, so a speed of 1 means the file was
// not read and grey means the default was put back.
class YardTuning final : public Asset {
public:
    float speed = 1.0f;
    std::string colour = "grey";
};

class YardReader : public Behaviour {
public:
    std::string label;
    Ref<YardTuning> tuning;
    Ref<Mesh> mesh;
};

// The registered names are the type names in the JSON texts of these tests, and the field names
// are the JSON members; renaming one here means changing the texts as well.
static const auto k_tuningType = Register<YardTuning>("LiveReloadTest.Tuning")
                                     .Field("speed", &YardTuning::speed)
                                     .Field("colour", &YardTuning::colour);
static const auto k_readerType = Register<YardReader>("LiveReloadTest.Reader")
                                     .Field("label", &YardReader::label)
                                     .Field("tuning", &YardReader::tuning)
                                     .Field("mesh", &YardReader::mesh);

constexpr std::string_view k_tuning = R"({"type": "LiveReloadTest.Tuning", "speed": 2})";
constexpr std::string_view k_mesh =
    R"({"type": "Mesh", "vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "triangles": [0, 2, 1]})";
constexpr std::string_view k_crate = R"({"objects": [{"id": 1, "name": "Crate",
    "components": [{"type": "LiveReloadTest.Reader", "label": "crate", "tuning": "data/tuning.json"}]}]})";
// The scene names the other three files by paths under the assets root, the tuning through the
// prefab as well; together with itself that makes the four watched files.
constexpr std::string_view k_yard = R"({"objects": [
    {"id": 1, "name": "Yard", "components": [{"type": "LiveReloadTest.Reader", "label": "yard",
        "tuning": "data/tuning.json", "mesh": "meshes/tri.json"}]},
    {"id": 2, "prefab": "prefabs/crate.json"}]})";

// Saves a file whole: a new file renamed over the old one.
void Save(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    // The temporary name lies in the same folder and so on the same file system, where a rename
    // replaces the old file in one step and the watcher cannot find half a text.
    fs::path temporary = path;
    temporary += ".saving";
    {
        // The block closes the stream, which writes out its buffer, before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
    }
    fs::rename(temporary, path);
}

// Searches the lines since the last clear; Yard clears them once it is set up, so what loading
// logged cannot match.
bool Logged(std::string_view text) {
    for (const std::string& line : Debug::frameLines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// The yard's files in an assets folder of their own, loaded in a host with a watcher that has had its first
// look.
class Yard {
public:
    // The process id keeps test programs running side by side apart. Two Yards in one process
    // would share the folder, so a test holds one at a time; the folder is emptied first in case
    // an earlier run left it.
    Yard() : m_assets(fs::temp_directory_path() / ("kestmoor-livereload-" + std::to_string(::getpid()))) {
        fs::remove_all(m_assets);
        Save(m_assets / "data/tuning.json", k_tuning);
        Save(m_assets / "meshes/tri.json", k_mesh);
        Save(m_assets / "prefabs/crate.json", k_crate);
        Save(m_assets / "scenes/yard.json", k_yard);
        Assets::SetRoot(m_assets.string());
        // Assets keeps its state between tests, and every Yard uses the same relative paths, so
        // whatever an earlier one loaded has to go before the scene is loaded.
        Assets::Clear();
        Debug::SetEchoToStderr(false);
        std::string error;
        // Kept in a member because a constructor cannot use ASSERT; the tests assert on it before
        // they touch the scene.
        loaded = SceneManager::LoadSceneNow("scenes/yard.json", &error);
        EXPECT_TRUE(loaded) << error;
        // Takes the starting state of the files. Without this look the first Poll of a test would
        // be the one that only records, and the change would pass unnoticed.
        EXPECT_FALSE(watcher.Poll()) << "the first look only sees where the files stand";
        EXPECT_EQ(watcher.watchedCount(), 4u) << "the scene, the tuning, the mesh and the prefab";
        Debug::ClearFrameLines();
    }
    // Puts back the static state of Debug and Assets that other tests in the process share. It
    // runs while host and watcher still stand, as members are destroyed after the body; the error
    // code keeps a failed removal from throwing out of a destructor.
    ~Yard() {
        Debug::SetEchoToStderr(true);
        Debug::SetScreenMessage({});
        Assets::Clear();
        Assets::SetRoot(KESTMOOR_ASSETS_DIR);
        std::error_code ec;
        fs::remove_all(m_assets, ec);
    }
    Yard(const Yard&) = delete;
    Yard& operator=(const Yard&) = delete;

    // Looks the object up afresh on each call, since a scene reload replaces the objects and a
    // pointer from before it would dangle. Null when the object or its reader is missing.
    YardReader* Reader(std::string_view object) {
        GameObject* go = host.world().Find(object);
        return go ? go->GetComponent<YardReader>() : nullptr;
    }
    void Write(const char* file, std::string_view text) { Save(m_assets / file, text); }
    void Remove(const char* file) { fs::remove(m_assets / file); }

    bool loaded = false;
    Host host;
    LiveReload watcher{host};

private:
    fs::path m_assets;
};

// ---- one change at a time ----

struct Change {
    const char* name;
    const char* file; // under the assets folder
    std::string_view text;
    bool reloadsScene;
    const char* refusal; // part of the message when the file is refused, else null
    std::function<void(Yard&)> expect;
};

// A case without a refusal leaves that member null, and the test then expects no failure and an
// empty screen message.
const Change k_changes[] = {
    {.name = "a data asset is read where it is",
     .file = "data/tuning.json",
     .text = R"({"type": "LiveReloadTest.Tuning", "speed": 5})",
     .reloadsScene = false,
     .expect =
         [](Yard& t) {
             YardReader* yard = t.Reader("Yard");
             ASSERT_TRUE(yard && yard->tuning);
             EXPECT_EQ(yard->tuning->speed, 5.0f);
             EXPECT_EQ(yard->tuning->colour, "grey")
                 << "a field the file no longer lists is back at its default";
             EXPECT_EQ(yard->tuning->path(), "data/tuning.json");
             EXPECT_EQ(t.Reader("Crate")->tuning, yard->tuning) << "one asset for every holder";
             EXPECT_TRUE(Logged("watch: reloaded assets/data/tuning.json"));
         }},
    {.name = "a broken data asset",
     .file = "data/tuning.json",
     .text = R"({"type": "LiveReloadTest.Tuning", "speed": "fast"})",
     .reloadsScene = false,
     .refusal = "assets/data/tuning.json: $.speed: expected a number, got a string",
     .expect = [](Yard& t) { EXPECT_EQ(t.Reader("Yard")->tuning->speed, 2.0f); }},
    {.name = "a data asset that now holds another type",
     .file = "data/tuning.json",
     .text = k_mesh,
     .reloadsScene = false,
     .refusal = "assets/data/tuning.json: now holds another type of data asset than the one in use",
     .expect = [](Yard& t) { EXPECT_EQ(t.Reader("Yard")->tuning->speed, 2.0f); }},
    {.name = "a prefab reloads the scene with the new prefab",
     .file = "prefabs/crate.json",
     .text = R"({"objects": [{"id": 1, "name": "Crate",
        "components": [{"type": "LiveReloadTest.Reader", "label": "new crate", "tuning": "data/tuning.json"}]}]})",
     .reloadsScene = true,
     .expect =
         [](Yard& t) {
             ASSERT_TRUE(t.Reader("Crate"));
             EXPECT_EQ(t.Reader("Crate")->label, "new crate");
             // Loading by path must give the new prefab too, not only the crate already placed in
             // the scene.
             Ref<Prefab> crate = Assets::Load<Prefab>("prefabs/crate.json");
             ASSERT_TRUE(crate);
             EXPECT_EQ(crate->root().GetComponent<YardReader>()->label, "new crate");
             EXPECT_TRUE(Logged("watch: reloaded the scene for assets/prefabs/crate.json"));
         }},
    {.name = "a broken prefab",
     .file = "prefabs/crate.json",
     .text = R"({"objects": [{"id": 1, "name": "Crate", "components": [{"type": "LiveReloadTest.Reader",
        "label": 7}]}]})",
     .reloadsScene = false,
     .refusal =
         "assets/prefabs/crate.json: $.objects[0].components[0].label: expected a string, got an integer",
     .expect =
         [](Yard& t) {
             EXPECT_EQ(t.Reader("Crate")->label, "crate");
             // What game code instantiates by path is still the prefab in use.
             Ref<Prefab> crate = Assets::Load<Prefab>("prefabs/crate.json");
             ASSERT_TRUE(crate);
             EXPECT_EQ(crate->root().GetComponent<YardReader>()->label, "crate");
         }},
    {.name = "a mesh is replaced and the scene reloaded",
     .file = "meshes/tri.json",
     .text = R"({"type": "Mesh", "vertices": [[0, 0, 0], [2, 0, 0], [0, 0, 2]], "triangles": [0, 2, 1]})",
     .reloadsScene = true,
     .expect =
         [](Yard& t) {
             ASSERT_TRUE(t.Reader("Yard")->mesh);
             EXPECT_EQ(t.Reader("Yard")->mesh->vertices[1], Vector3(2, 0, 0));
         }},
    {.name = "the scene's own file",
     .file = "scenes/yard.json",
     .text = R"({"objects": [{"id": 1, "name": "Yard"}, {"id": 2, "name": "Shed"}]})",
     .reloadsScene = true,
     .expect =
         [](Yard& t) {
             EXPECT_TRUE(t.host.world().Find("Shed"));
             EXPECT_FALSE(t.host.world().Find("Crate"));
             EXPECT_TRUE(Logged("watch: reloaded the scene for assets/scenes/yard.json"));
         }},
    {.name = "a broken scene file",
     .file = "scenes/yard.json",
     .text = R"({"objects": [{"id": 1, "name": "Yard", "layer": 40}]})",
     .reloadsScene = false,
     .refusal = "assets/scenes/yard.json: $.objects[0].layer: a layer is between 0 and 31",
     .expect = [](Yard& t) { EXPECT_TRUE(t.Reader("Crate")); }},
    {.name = "a scene file that is gone",
     .file = "scenes/yard.json",
     .text = {},
     .reloadsScene = false,
     .refusal = "assets/scenes/yard.json: no such file",
     .expect = [](Yard& t) { EXPECT_TRUE(t.Reader("Yard")); }},
};

TEST(LiveReloadTest, EachKindOfFileIsTakenInOrRefusedWithTheRunningVersionKept) {
    for (const Change& c : k_changes) {
        SCOPED_TRACE(c.name);
        Yard t;
        ASSERT_TRUE(t.loaded);
        LiveReload& watcher = t.watcher;
        // The count is static and already holds the load made by Yard, so the test compares the
        // difference.
        const int loads = SceneManager::loadCount();
        // These Refs point at what ran before the change: the object's Ref goes false when a
        // reload destroys it, while the two assets have to outlive the change.
        Ref<GameObject> yard = t.host.world().Find("Yard");
        Ref<YardTuning> tuning = t.Reader("Yard")->tuning;
        Ref<Mesh> mesh = t.Reader("Yard")->mesh;
        if (c.text.empty())
            t.Remove(c.file);
        else
            t.Write(c.file, c.text);

        // Poll returns true for a refused file as well: it reports that a change was seen, not
        // that it was accepted.
        EXPECT_TRUE(watcher.Poll());
        EXPECT_EQ(SceneManager::loadCount(), loads + (c.reloadsScene ? 1 : 0));
        EXPECT_EQ(bool(yard), !c.reloadsScene) << "the running objects stay unless the scene reloads";
        EXPECT_TRUE(tuning) << "a data asset is never destroyed under its holders";
        EXPECT_TRUE(mesh) << "a replaced mesh stays alive for whoever holds it";
        // One refusal has to be found in three places: the watcher's failures, the log and the
        // screen.
        if (c.refusal) {
            ASSERT_EQ(watcher.failures().size(), 1u);
            EXPECT_EQ(watcher.failures()[0].file, std::string("assets/") + c.file);
            EXPECT_THAT(watcher.failures()[0].message, HasSubstr(c.refusal));
            EXPECT_TRUE(Logged(c.refusal));
            EXPECT_THAT(Debug::screenMessage(), HasSubstr(c.refusal));
        } else {
            // The streamed message is evaluated only when the check fails, so failures()[0] is not
            // read while the list is empty.
            EXPECT_TRUE(watcher.failures().empty()) << watcher.failures()[0].message;
            EXPECT_EQ(Debug::screenMessage(), "");
        }
        c.expect(t);
        // Holds for a refused file too: it is not taken up again until it changes once more.
        EXPECT_FALSE(watcher.Poll()) << "a change is taken in once";
    }
}

TEST(LiveReloadTest, ARefusedFileStaysOnScreenUntilItIsMended) {
    Yard t;
    ASSERT_TRUE(t.loaded);
    LiveReload& watcher = t.watcher;
    t.Write("data/tuning.json", R"({"type": "LiveReloadTest.Tuning", "speed": "fast"})");
    t.Write("prefabs/crate.json", R"({"objects": []})");
    EXPECT_TRUE(watcher.Poll());
    ASSERT_EQ(watcher.failures().size(), 2u);
    EXPECT_THAT(Debug::screenMessage(), HasSubstr("assets/data/tuning.json: $.speed"));
    EXPECT_THAT(Debug::screenMessage(), HasSubstr("assets/prefabs/crate.json"));

    // Frames go on with the message up and the figures in use.
    for (int i = 0; i < 3; ++i)
        t.host.Frame(1.0f / 60);
    EXPECT_THAT(Debug::screenMessage(), HasSubstr("assets/data/tuning.json"));
    EXPECT_EQ(t.Reader("Yard")->tuning->speed, 2.0f);

    // Mending one file takes only its own message off the screen; the crate keeps its failure
    // although this Poll did not see it change.
    t.Write("data/tuning.json", R"({"type": "LiveReloadTest.Tuning", "speed": 3})");
    EXPECT_TRUE(watcher.Poll());
    EXPECT_EQ(t.Reader("Yard")->tuning->speed, 3.0f);
    ASSERT_EQ(watcher.failures().size(), 1u);
    EXPECT_THAT(Debug::screenMessage(), Not(HasSubstr("tuning.json")));
    EXPECT_THAT(Debug::screenMessage(), HasSubstr("assets/prefabs/crate.json"));

    // The same text as at the start, but a change from the refused file, so it is read again and
    // clears its failure.
    t.Write("prefabs/crate.json", k_crate);
    EXPECT_TRUE(watcher.Poll());
    EXPECT_TRUE(watcher.failures().empty());
    EXPECT_EQ(Debug::screenMessage(), "");
}

TEST(LiveReloadTest, AFrameGivenToWaitAtTakesTheChangeInBeforeItEnds) {
    Yard t;
    ASSERT_TRUE(t.loaded);
    // Frame 0 is the first call of host.Frame. The file is written before that call because the
    // test is one thread: nothing in it could change the file once the frame is waiting.
    t.watcher.WaitAt({0});
    t.Write("data/tuning.json", R"({"type": "LiveReloadTest.Tuning", "speed": 4})");
    t.host.Frame(1.0f / 60);
    const std::vector<std::string>& lines = Debug::frameLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "watch: frame 0: waiting for a watched file to change");
    EXPECT_EQ(lines[1], "watch: reloaded assets/data/tuning.json");
    EXPECT_EQ(t.Reader("Yard")->tuning->speed, 4.0f);
}

TEST(LiveReloadTest, LookingWhileNothingChangesAllocatesNothing) {
    Yard t;
    ASSERT_TRUE(t.loaded);
    constexpr int k_looks = 50;
    std::size_t allocations = 0;
    bool changed = false;
    {
        // The counter lives in a block of its own around the loop, so neither building the Yard
        // nor the checks afterwards are counted.
        test::AllocationCounter count;
        for (int i = 0; i < k_looks; ++i) {
            // Poll stands first so that it runs on each pass; the other way round, || would skip
            // it once changed was true.
            changed = t.watcher.Poll() || changed;
            t.host.Frame(1.0f / 60);
        }
        allocations = count.count();
    }
    EXPECT_FALSE(changed);
    EXPECT_EQ(allocations, 0u) << double(allocations) / k_looks << " allocations per look";
    EXPECT_EQ(t.watcher.watchedCount(), 4u);
}

} // namespace
} // namespace engine
