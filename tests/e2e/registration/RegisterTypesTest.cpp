// The authored types are registered by the program's own calls, one per layer, and by nothing else: before
// the calls a scene that names a type fails to load with a message naming the file and the type; after them
// every type that a shipped scene, prefab or data asset names is known; a second round of calls changes
// nothing. This executable's main registers nothing (unlike the other tests' mains), and CTest runs each
// test in a process of its own, so the first test sees the registry as a program does before its calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "devtools/autoplay/AutoplayTypes.h"
#include "engine/RegisterTypes.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/scene/Debug.h"
#include "framework/RegisterTypes.h"
#include "game/GameTypes.h"

namespace {

namespace fs = std::filesystem;
using engine::Json;

// A floor of one engine type and a spring of one framework type.
constexpr const char* k_scene = R"({"objects": [
  {"id": 1, "name": "Floor", "components": [{"type": "BoxCollider", "id": 2}]},
  {"id": 3, "name": "Spring", "components": [{"type": "Spring", "id": 4}]}
]})";

std::unique_ptr<engine::World> Load(const char* text, std::string& error) {
    engine::ReadContext ctx("yard.json");
    Json doc;
    if (!engine::SceneLoader::Parse(text, doc, ctx)) {
        error = ctx.error();
        return nullptr;
    }
    std::unique_ptr<engine::World> world = engine::SceneLoader::Build(doc, ctx);
    error = ctx.error();
    return world;
}

void RegisterAll() {
    engine::RegisterTypes();
    ORVANTE::Kestmoor::RegisterTypes();
    RegisterGameTypes();
    RegisterAutoplayTypes();
}

TEST(RegisterTypes, BeforeTheCallsASceneNamingATypeFailsToLoadNamingTheFileAndTheType) {
    engine::Debug::SetEchoToStderr(false);
    EXPECT_EQ(engine::Registry::Find("BoxCollider"), nullptr) << "registered before any call";
    std::string error;
    EXPECT_EQ(Load(k_scene, error), nullptr);
    EXPECT_NE(error.find("yard.json"), std::string::npos) << error;
    EXPECT_NE(error.find("unknown component type 'BoxCollider'"), std::string::npos) << error;

    // The engine's call alone: the floor loads, the framework's spring is still unknown.
    engine::RegisterTypes();
    EXPECT_EQ(Load(k_scene, error), nullptr);
    EXPECT_NE(error.find("unknown component type 'Spring'"), std::string::npos) << error;

    ORVANTE::Kestmoor::RegisterTypes();
    EXPECT_NE(Load(k_scene, error), nullptr) << error;
}

// Each layer's call registers the types of every module of the layer.
TEST(RegisterTypes, EachLayersCallRegistersEveryModuleOfTheLayer) {
    struct Case {
        const char* name;
        std::function<void()> call;
        std::vector<const char*> types; // one or two of each module
    };
    const Case cases[] = {
        {.name = "engine",
         .call = engine::RegisterTypes,
         .types = {"GameObject", "Mesh", "BoxCollider", "CharacterController", "Animator", "AudioSource",
                   "ParticleSystem", "Spline", "Camera", "Material", "Canvas", "Button", "HouseAdsContent",
                   "NavMeshAgent"}},
        {.name = "framework",
         .call = ORVANTE::Kestmoor::RegisterTypes,
         .types = {"Health", "PlayerInputManager", "Player", "WalkPlayerState", "Enemy", "FollowEnemyState",
                   "Spring", "Water", "Score", "HUD", "PlayerCamera", "PlayerAnimator"}},
        {.name = "game",
         .call = RegisterGameTypes,
         .types = {"LevelManger", "EnemyRobot", "EnemyDrone", "TitleMenu", "PauseMenu", "EasyAds",
                   "detector"}},
        {.name = "autoplay", .call = RegisterAutoplayTypes, .types = {"TrapPlan"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        for (const char* t : c.types)
            EXPECT_NE(engine::Registry::Find(t), nullptr) << t;
    }
}

TEST(RegisterTypes, ASecondRoundOfCallsChangesNothing) {
    engine::Debug::SetEchoToStderr(false);
    RegisterAll();
    const std::size_t types = engine::Registry::All().size();
    const engine::TypeEntry* spring = engine::Registry::Find("Spring");
    ASSERT_NE(spring, nullptr);
    const std::size_t springFields = spring->fields.size();
    engine::Debug::ClearFrameLines();

    RegisterAll();
    EXPECT_EQ(engine::Registry::All().size(), types);
    EXPECT_EQ(engine::Registry::Find("Spring"), spring);
    EXPECT_EQ(spring->fields.size(), springFields);
    for (const std::string& line : engine::Debug::frameLines())
        ADD_FAILURE() << "logged: " << line;
}

// The type names of a parsed file: the root's (a data asset) and every component's.
void CollectTypes(const Json& j, bool component, std::set<std::string>& out) {
    if (j.is_object()) {
        if (component && j.contains("type") && j["type"].is_string())
            out.insert(j["type"].get<std::string>());
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.value().is_array() && it.key() == "components")
                for (const Json& c : it.value())
                    CollectTypes(c, true, out);
            else
                CollectTypes(it.value(), false, out);
    } else if (j.is_array()) {
        for (const Json& e : j)
            CollectTypes(e, false, out);
    }
}

// What the shipped game loads, its own test data's scenes too: a type that a module forgot to register shows
// here, named with the first file that uses it.
TEST(RegisterTypes, EveryTypeThatAShippedFileNamesIsRegistered) {
    RegisterAll();
    int files = 0;
    for (const char* root :
         {KESTMOOR_ASSETS_DIR "/scenes", KESTMOOR_ASSETS_DIR "/prefabs", KESTMOOR_ASSETS_DIR "/data",
          KESTMOOR_ASSETS_DIR "/animation", KESTMOOR_TEST_DATA_DIR "/game"}) {
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            if (!e.is_regular_file() || e.path().extension() != ".json") continue;
            std::ifstream in(e.path());
            std::stringstream text;
            text << in.rdbuf();
            Json doc = Json::parse(text.str(), nullptr, false);
            if (doc.is_discarded()) continue; // a damaged copy kept for a loader's test
            ++files;
            std::set<std::string> types;
            CollectTypes(doc, doc.contains("type"), types);
            for (const std::string& t : types)
                EXPECT_NE(engine::Registry::Find(t), nullptr)
                    << e.path().string() << ": names '" << t << "', which no module registers";
        }
    }
    EXPECT_GT(files, 50);
}

} // namespace
