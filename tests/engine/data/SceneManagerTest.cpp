// Scene loads through the scene manager: at once by name, index or path, and asked for during a frame, when
// the swap waits for the frame's end. Objects kept with DontDestroyOnLoad cross over; a broken scene is
// reported and the running one stays.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/Assets.h"
#include "engine/data/Registry.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Debug.h"
#include "engine/scene/Time.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using Lines = std::vector<std::string>;

// The log is static because the tracers that write it are destroyed along with their scene; lines
// from OnDestroy have to outlive the object that wrote them.
struct Trace {
    static inline Lines lines;
    // The swap leaves the shared log empty, so a call returns just what was written since the last
    // Take or clear.
    static Lines Take() {
        Lines out;
        out.swap(lines);
        return out;
    }
};

// Writes "<object>.<Hook>" for its hooks; asks for a scene load from its Update when told to.
class TestTracer : public Behaviour {
public:
    // Read once, in Awake, so it has to be filled in before Awake runs; scene files can set it
    // through the registered field.
    bool keep = false; // DontDestroyOnLoad at Awake
    // Compared with Time::frameCount(). The tests below use 1 for the first RunFrame and 2 for the
    // second, so the default 0 matches none of their frames.
    std::uint64_t loadOnFrame = 0;
    // Handed to LoadScene unchecked, so a test can ask for a scene outside the list on purpose,
    // such as 9.
    int loadIndex = -1;

    void Awake() override {
        Log("Awake");
        if (keep) DontDestroyOnLoad(gameObject());
    }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override {
        Log("Update");
        if (Time::frameCount() == loadOnFrame) {
            // Written before the request, so the trace shows at which point of the frame it was
            // made and which hooks still ran after it.
            Log("asks");
            SceneManager::LoadScene(loadIndex);
        }
    }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* what) const { Trace::lines.push_back(gameObject().name + "." + what); }
};

// Runs during static initialisation, before any test loads a scene that names "TestTracer". Only
// keep is registered, so loadOnFrame and loadIndex have to be set from test code after the scene
// is up.
static const auto k_tracerType = Register<TestTracer>("TestTracer").Field("keep", &TestTracer::keep);

const std::string k_testAssets = KESTMOOR_TEST_DATA_DIR "/assets";

// The test build list (menu, street, broken), with the menu running.
class SceneManagerTest : public ::testing::Test {
protected:
    // The host is a member and so already exists here, new for each test. The root has to be set
    // before the build list is read, and the list before "menu" can be found by name.
    void SetUp() override {
        Debug::SetEchoToStderr(false);
        Assets::SetRoot(k_testAssets);
        Assets::Clear();
        std::string error;
        ASSERT_TRUE(SceneManager::LoadBuildList(&error)) << error;
        ASSERT_TRUE(SceneManager::LoadSceneNow("menu", &error)) << error;
        // Drops the menu's own Awake and OnEnable lines, so the exact traces compared in the tests
        // start with their first frame.
        Trace::lines.clear();
    }
    void TearDown() override {
        Assets::Clear();
        Debug::SetEchoToStderr(true);
    }

    // Gives the first match in world order, or null. The raw pointer is no use once a load may
    // have destroyed the object; use Refs to look at objects across a load.
    GameObject* Named(std::string_view name) const {
        for (std::size_t i = 0; i < world.objectCount(); ++i)
            if (world.objectAt(i).name == name) return &world.objectAt(i);
        return nullptr;
    }
    // Taken before a load and tested after it: a Ref turns false once its object is destroyed,
    // which is how the tests tell objects that left from objects that stayed. A name that isn't in
    // the world fails the test and is printed.
    std::vector<Ref<GameObject>> Refs(std::initializer_list<const char*> names) const {
        std::vector<Ref<GameObject>> out;
        for (const char* n : names) {
            GameObject* go = Named(n);
            EXPECT_TRUE(go) << n;
            out.emplace_back(go);
        }
        return out;
    }
    // Returns the hooks of one whole frame, including those of a scene swap at its end.
    Lines RunFrame() {
        host.Frame(1.0f / 60);
        return Trace::Take();
    }

    Host host;
    // Declared after host, because members are initialised in declaration order and this binds to
    // the host's world.
    World& world = host.world();
};

TEST_F(SceneManagerTest, BuildListComesFromTheAssetsFolder) {
    const BuildList& list = SceneManager::buildList();
    // The build index is the position in the list: menu 0, street 1, broken 2. A scene's name is
    // its path without folder and extension, and an unknown name gives -1.
    ASSERT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
    EXPECT_EQ(list.scenes()[1].name, "street");
    EXPECT_EQ(list.scenes()[1].path, "scenes/street.json");
    EXPECT_EQ(list.IndexOfName("broken"), 2);
    EXPECT_EQ(list.IndexOfName("attic"), -1);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
}

TEST(BuildListTest, ABadListNamesItsFile) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("kestmoor_build_list_" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    // The scene listed in the third case really exists, so that case can fail only on the repeated
    // key "scenes", not on a missing file.
    std::ofstream(dir / "scenes" / "a.json") << R"({"objects": []})";
    // The assets root is shared by the whole process, so it is put back at the end for the tests
    // that follow.
    const std::string oldRoot = Assets::root();
    Assets::SetRoot(dir.string());
    struct Case {
        const char* name;
        const char* text; // null: build.json is a folder
        const char* message;
    };
    // 1e400 is above the largest double, about 1.8e308, so the JSON reader itself refuses it and
    // no field path is given. The other texts are well-formed enough to get a more exact message.
    const Case cases[] = {
        {.name = "an empty list",
         .text = R"({"scenes": []})",
         .message = "$.scenes: the build list is empty"},
        {.name = "a number beyond the double range",
         .text = R"({"scenes": 1e400})",
         .message = "not valid JSON"},
        {.name = "a scene named twice",
         .text = R"({"scenes": ["scenes/a.json"], "scenes": []})",
         .message = "appears more than once"},
        {.name = "a folder", .text = nullptr, .message = "is a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left a file or a folder under this name, and the two can't
        // replace each other without being removed first.
        fs::remove_all(dir / "build.json");
        if (c.text)
            std::ofstream(dir / "build.json") << c.text;
        else
            fs::create_directory(dir / "build.json");
        BuildList list;
        std::string error;
        EXPECT_FALSE(list.Load(&error));
        // The message shows the path under "assets/", even though the root is a temporary folder
        // here.
        EXPECT_THAT(error, HasSubstr("assets/build.json: "));
        EXPECT_THAT(error, HasSubstr(c.message));
    }
    Assets::SetRoot(oldRoot);
    fs::remove_all(dir);
}

TEST_F(SceneManagerTest, LoadNowFindsScenesByNameIndexAndPath) {
    const fs::path outside =
        fs::temp_directory_path() / ("kestmoor-yard-" + std::to_string(::getpid()) + ".json");
    {
        // The block closes the stream, so the whole text is on disk before a load reads it.
        std::ofstream out(outside);
        out << R"({"objects": [{"name": "Fence", "components": [{"type": "TestTracer"}]}]})";
    }
    struct Case {
        const char* name;
        std::string nameOrPath;
        std::string scene;
        int buildIndex;
        const char* object;
    };
    // The rows build on each other: each loads over the scene the row before it left running. A
    // full path that leads into the assets folder is matched to its build-list entry, so it gets
    // index 1, while a file elsewhere gets -1 and is named after its file stem.
    const Case cases[] = {
        {.name = "build-list name",
         .nameOrPath = "street",
         .scene = "street",
         .buildIndex = 1,
         .object = "Road"},
        {.name = "back to the first",
         .nameOrPath = "menu",
         .scene = "menu",
         .buildIndex = 0,
         .object = "Switch"},
        {.name = "build-list path",
         .nameOrPath = "scenes/street.json",
         .scene = "street",
         .buildIndex = 1,
         .object = "Road"},
        {.name = "assets path outside the build list",
         .nameOrPath = "scenes/attic.json",
         .scene = "attic",
         .buildIndex = -1,
         .object = "Trunk"},
        {.name = "file path into the assets folder",
         .nameOrPath = k_testAssets + "/scenes/street.json",
         .scene = "street",
         .buildIndex = 1,
         .object = "Road"},
        {.name = "file path elsewhere",
         .nameOrPath = outside.string(),
         .scene = outside.stem().string(),
         .buildIndex = -1,
         .object = "Fence"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Ref<GameObject>> previous;
        // Music and Speaker are kept across loads, so they are left out; everything else in the
        // world must be gone after the load.
        for (std::size_t i = 0; i < world.objectCount(); ++i)
            if (world.objectAt(i).name != "Music" && world.objectAt(i).name != "Speaker")
                previous.emplace_back(world.objectAt(i));
        // Compared as a difference, since the fixture's own load of the menu has already been
        // counted.
        const int loads = SceneManager::loadCount();
        std::string error;
        ASSERT_TRUE(SceneManager::LoadSceneNow(c.nameOrPath, &error)) << error;
        EXPECT_EQ(SceneManager::loadCount(), loads + 1);
        Scene active = SceneManager::GetActiveScene();
        EXPECT_EQ(active.name, c.scene);
        EXPECT_EQ(active.buildIndex, c.buildIndex);
        EXPECT_TRUE(active.isValid());
        for (const Ref<GameObject>& r : previous)
            EXPECT_FALSE(r);
        GameObject* go = Named(c.object);
        ASSERT_TRUE(go);
        EXPECT_THAT(Trace::lines, Contains(std::string(c.object) + ".Awake"));
    }
    fs::remove(outside);

    std::string error;
    // The last row left a scene from outside the list running, so loading by index is a real
    // change of scene.
    ASSERT_TRUE(SceneManager::LoadSceneNow(1, &error)) << error;
    EXPECT_EQ(SceneManager::GetActiveScene().name, "street");
}

TEST_F(SceneManagerTest, LoadNowRefusesWhatItCannotFind) {
    struct Case {
        const char* name;
        std::string nameOrPath;
        const char* message;
    };
    // The last row spells out a file that does exist, since the root ends in "/assets", but it is
    // refused because the path climbs out of the root with "..".
    const Case cases[] = {
        {.name = "unknown name", .nameOrPath = "nowhere", .message = "no scene named 'nowhere'"},
        {.name = "missing assets path",
         .nameOrPath = "scenes/nowhere.json",
         .message = "no scene named 'scenes/nowhere.json'"},
        {.name = "path out of the assets folder",
         .nameOrPath = "../assets/scenes/street.json",
         .message = "no scene named"},
    };
    std::vector<Ref<GameObject>> menu = Refs({"Switch", "Sign", "Music"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(SceneManager::LoadSceneNow(c.nameOrPath, &error));
        EXPECT_THAT(error, HasSubstr(c.message));
    }
    std::string error;
    // With three scenes the valid indices are 0 to 2, so 3 and -1 are the nearest ones on either
    // side.
    EXPECT_FALSE(SceneManager::LoadSceneNow(3, &error));
    EXPECT_THAT(error, HasSubstr("no scene with build index 3"));
    EXPECT_FALSE(SceneManager::LoadSceneNow(-1, &error));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "menu");
    for (const Ref<GameObject>& r : menu)
        EXPECT_TRUE(r);
}

TEST_F(SceneManagerTest, LoadAskedDuringAFrameHappensAtItsEnd) {
    GameObject* sw = Named("Switch");
    ASSERT_TRUE(sw);
    sw->GetComponent<TestTracer>()->loadOnFrame = 2;
    sw->GetComponent<TestTracer>()->loadIndex = 1;
    // The Refs have to be taken now, while the menu's objects are still alive.
    std::vector<Ref<GameObject>> leaving = Refs({"Switch", "Sign", "Sign Light"});
    std::vector<Ref<GameObject>> kept = Refs({"Music", "Speaker"});
    const int loads = SceneManager::loadCount();

    // Frame 1 uses up the menu's Start calls and its lines are thrown away, so the next trace
    // begins with Update. The load is asked for in frame 2.
    RunFrame();
    // The menu runs the rest of the frame that asked, Update and LateUpdate; at the frame's end it goes
    // (all OnDisable, then all OnDestroy) and the street wakes whole before the next frame.
    EXPECT_EQ(
        RunFrame(),
        (Lines{"Switch.Update",         "Switch.asks",          "Sign.Update",        "Sign Light.Update",
               "Music.Update",          "Speaker.Update",       "Switch.LateUpdate",  "Sign.LateUpdate",
               "Sign Light.LateUpdate", "Music.LateUpdate",     "Speaker.LateUpdate", "Switch.OnDisable",
               "Sign.OnDisable",        "Sign Light.OnDisable", "Switch.OnDestroy",   "Sign.OnDestroy",
               "Sign Light.OnDestroy",  "Road.Awake",           "Road.OnEnable",      "Car.Awake",
               "Car.OnEnable"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "street");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_EQ(SceneManager::loadCount(), loads + 1);
    for (const Ref<GameObject>& r : leaving)
        EXPECT_FALSE(r);
    for (const Ref<GameObject>& r : kept)
        EXPECT_TRUE(r);
    // Music and Speaker, which were kept, plus Road and Car from the street.
    EXPECT_EQ(world.objectCount(), 4u);
    ASSERT_TRUE(Named("Speaker"));
    // Being kept doesn't break up the hierarchy: Speaker is still a child of Music after the swap.
    EXPECT_EQ(Named("Speaker")->transform().parent(), &Named("Music")->transform());

    // Kept objects carry on, in their old order, before the new scene's.
    EXPECT_EQ(RunFrame(),
              (Lines{"Road.Start", "Car.Start", "Music.Update", "Speaker.Update", "Road.Update", "Car.Update",
                     "Music.LateUpdate", "Speaker.LateUpdate", "Road.LateUpdate", "Car.LateUpdate"}));
}

TEST_F(SceneManagerTest, BrokenSceneAskedDuringAFrameIsLoggedAndTheCurrentOneStays) {
    GameObject* sw = Named("Switch");
    ASSERT_TRUE(sw);
    sw->GetComponent<TestTracer>()->loadOnFrame = 1;
    sw->GetComponent<TestTracer>()->loadIndex = 2;
    std::vector<Ref<GameObject>> menu = Refs({"Switch", "Sign", "Sign Light", "Music", "Speaker"});
    // Counts live objects beyond those in the world, so anything built from the broken scene
    // before its error was found would show up here.
    const std::size_t live = Object::liveCount();
    const int loads = SceneManager::loadCount();

    Lines frame = RunFrame();
    // The fault is in the second object of the file, so reading has already got past the first one
    // when it is found.
    EXPECT_THAT(
        Debug::frameLines(),
        Contains(HasSubstr("assets/scenes/broken.json: $.objects[1].components[0].keep: expected true or "
                           "false, got a string")));
    // No line may show the menu being torn down or an object of the refused scene waking up.
    for (const std::string& line : frame) {
        EXPECT_THAT(line, ::testing::Not(HasSubstr("OnDestroy")));
        EXPECT_THAT(line, ::testing::Not(HasSubstr("Wreck")));
    }
    EXPECT_EQ(SceneManager::GetActiveScene().name, "menu");
    // A refused load isn't counted.
    EXPECT_EQ(SceneManager::loadCount(), loads);
    EXPECT_EQ(Object::liveCount(), live);
    for (const Ref<GameObject>& r : menu)
        EXPECT_TRUE(r);
    // The menu isn't just still there, it goes on getting its updates in the next frame.
    EXPECT_THAT(RunFrame(), Contains("Sign.Update"));
}

TEST_F(SceneManagerTest, LoadOfAnIndexOutsideTheListIsLoggedAndIgnored) {
    GameObject* sw = Named("Switch");
    ASSERT_TRUE(sw);
    sw->GetComponent<TestTracer>()->loadOnFrame = 1;
    sw->GetComponent<TestTracer>()->loadIndex = 9;
    RunFrame();
    // The request comes from inside Update, where the test has no error string to look at, so the
    // log is the place to find the refusal.
    EXPECT_THAT(Debug::frameLines(), Contains(HasSubstr("no scene with build index 9")));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "menu");
    EXPECT_TRUE(Named("Switch"));
}

} // namespace
} // namespace engine
