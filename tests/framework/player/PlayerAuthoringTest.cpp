// A scene whose player lacks a companion its verbs read every frame, or has one switched off, is refused
// when it loads, with a message naming the file and the object, instead of failing in its first frame.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/data/ReadContext.h"
#include "engine/data/SceneLoader.h"
#include "framework/presentation/PresentationRigs.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

using engine::Json;

// The shipped player prefab, as the objects of a scene of its own.
Json PlayerScene() {
    std::ifstream in(std::string(KESTMOOR_ASSETS_DIR) + "/prefabs/player.json");
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

// Hands back a reference into the caller's scene, so an edit through it changes that scene. A type
// that is absent fails the test at once, and the edit then lands in a static null value instead of
// the scene.
Json& PlayerComponent(Json& scene, const std::string& type) {
    for (Json& c : scene["objects"][0]["components"])
        if (c["type"] == type) return c;
    ADD_FAILURE() << "the player prefab has no " << type;
    static Json none;
    return none;
}

// Takes out the first component of the type and returns at once, since erasing shifts the later
// indices down. A type that is absent changes nothing.
void RemoveComponent(Json& scene, const std::string& type) {
    Json& comps = scene["objects"][0]["components"];
    for (std::size_t i = 0; i < comps.size(); ++i)
        if (comps[i]["type"] == type) {
            comps.erase(i);
            return;
        }
}

// The shipped player's figure names the humanoid rig.
class PlayerAuthoringTest : public ::testing::Test {
protected:
    // The call belongs in the framework's RegisterTypes().
    PlayerAuthoringTest() { RegisterPresentationRigs(); }
};

TEST_F(PlayerAuthoringTest, TheShippedPlayerLoads) {
    engine::ReadContext ctx("scenes/player.json");
    EXPECT_TRUE(engine::SceneLoader::Build(PlayerScene(), ctx)) << ctx.error();
}

TEST_F(PlayerAuthoringTest, AMissingOrDisabledCompanionIsRefusedNamingTheFileAndObject) {
    struct Case {
        const char* name;
        void (*edit)(Json& scene);
        const char* says;
    };
    const Case cases[] = {
        {.name = "stats manager disabled",
         .edit = [](Json& s) { PlayerComponent(s, "PlayerStatsManager")["enabled"] = false; },
         .says = "PlayerStatsManager is disabled"},
        {.name = "state manager disabled",
         .edit = [](Json& s) { PlayerComponent(s, "PlayerStateManager")["enabled"] = false; },
         .says = "PlayerStateManager is disabled"},
        {.name = "input manager disabled",
         .edit = [](Json& s) { PlayerComponent(s, "PlayerInputManager")["enabled"] = false; },
         .says = "PlayerInputManager is disabled"},
        {.name = "health disabled",
         .edit = [](Json& s) { PlayerComponent(s, "Health")["enabled"] = false; },
         .says = "Health is disabled"},
        {.name = "no stats manager",
         .edit = [](Json& s) { RemoveComponent(s, "PlayerStatsManager"); },
         .says = "needs a PlayerStatsManager"},
        {.name = "no health",
         .edit = [](Json& s) { RemoveComponent(s, "Health"); },
         .says = "needs a Health"},
        {.name = "no tuning set",
         .edit = [](Json& s) { PlayerComponent(s, "PlayerStatsManager")["stats"] = Json::array(); },
         .says = "no first tuning set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json scene = PlayerScene();
        c.edit(scene);
        engine::ReadContext ctx("scenes/bad_player.json");
        EXPECT_FALSE(engine::SceneLoader::Build(scene, ctx));
        const std::string& error = ctx.error();
        EXPECT_NE(error.find("scenes/bad_player.json"), std::string::npos) << error;
        EXPECT_NE(error.find("$.objects[0]"), std::string::npos) << error;
        EXPECT_NE(error.find("object 'Player'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
