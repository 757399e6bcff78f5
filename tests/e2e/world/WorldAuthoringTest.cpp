// The framework's level objects state what they need, and a scene file that lacks it is refused when it
// loads, with a message naming the file and the object. Each case takes the shipped playground and breaks
// one thing. Also here: the playground's pick-up bindings, which hand the collecting player to the methods
// that ask for it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/data/ReadContext.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/Physics.h"
#include "framework/core/Health.h"
#include "framework/flow/Collectable.h"
#include "tests/e2e/world/Playground.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

using engine::Json;

Json PlaygroundJson() {
    std::ifstream in(std::string(KESTMOOR_ASSETS_DIR) + "/scenes/playground.json");
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

Json& Object(Json& scene, const std::string& name) {
    for (Json& o : scene["objects"])
        if (o["name"] == name) return o;
    ADD_FAILURE() << "the playground has no object " << name;
    static Json none;
    return none;
}
Json& Component(Json& scene, const std::string& object, const std::string& type) {
    for (Json& c : Object(scene, object)["components"])
        if (c["type"] == type) return c;
    ADD_FAILURE() << object << " has no " << type;
    static Json none;
    return none;
}
void Remove(Json& scene, const std::string& object, const std::string& type) {
    Json& comps = Object(scene, object)["components"];
    for (std::size_t i = 0; i < comps.size(); ++i)
        if (comps[i]["type"] == type) {
            comps.erase(i);
            return;
        }
    ADD_FAILURE() << object << " has no " << type;
}
void RemoveObject(Json& scene, const std::string& name) {
    Json& objs = scene["objects"];
    for (std::size_t i = 0; i < objs.size(); ++i)
        if (objs[i]["name"] == name) {
            objs.erase(i);
            return;
        }
}

// The playground's figures name the presentation's rigs.
class WorldAuthoringTest : public ::testing::Test {
protected:
    // The calls belong in the layers' RegisterTypes().
    WorldAuthoringTest() {}
};

TEST_F(WorldAuthoringTest, TheShippedPlaygroundLoads) {
    engine::ReadContext ctx("scenes/playground.json");
    EXPECT_TRUE(engine::SceneLoader::Build(PlaygroundJson(), ctx)) << ctx.error();
}

TEST_F(WorldAuthoringTest, AMissingRequirementIsRefusedNamingTheFileAndTheObject) {
    struct Case {
        const char* name;
        void (*edit)(Json& scene);
        const char* object; // the object the message names
        const char* says;
    };
    const Case cases[] = {
        {"platform without a route", [](Json& s) { Remove(s, "Lift", "WaypointManager"); }, "Lift",
         "MovingPlatform needs a WaypointManager"},
        {"patrolling enemy without a route", [](Json& s) { Remove(s, "Enemy", "WaypointManager"); }, "Enemy",
         "WaypointEnemyState needs a WaypointManager"},
        {"route without points",
         [](Json& s) { Component(s, "Lift", "WaypointManager")["waypoints"] = Json::array(); }, "Lift",
         "no points in 'waypoints'"},
        {"sign without its panel", [](Json& s) { Component(s, "Sign", "Sign")["canvas"] = nullptr; }, "Sign",
         "no panel in 'canvas'"},
        {"sign without its label", [](Json& s) { Component(s, "Sign", "Sign")["uiText"] = nullptr; }, "Sign",
         "no label in 'uiText'"},
        {"sign without its volume", [](Json& s) { Remove(s, "Sign", "BoxCollider"); }, "Sign",
         "Sign needs a trigger collider"},
        {"respawner without a fader", [](Json& s) { RemoveObject(s, "Fader"); }, "Game",
         "Respawner needs a Fader"},
        {"respawner without a score", [](Json& s) { Remove(s, "Game", "Score"); }, "Game",
         "Respawner needs a Score"},
        {"respawner without a player", [](Json& s) { RemoveObject(s, "Player"); }, "Game",
         "Respawner needs a Player"},
        {"fader without its image", [](Json& s) { Remove(s, "Fader", "Image"); }, "Fader",
         "Fader needs an Image"},
        {"HUD without a score",
         [](Json& s) {
             Remove(s, "Game", "Respawner");
             Remove(s, "Game", "Score");
         },
         "HUD", "HUD needs a Score"},
        {"HUD without a player",
         [](Json& s) {
             Remove(s, "Game", "Respawner");
             RemoveObject(s, "Player");
         },
         "HUD", "HUD needs a Player with a Health"},
        {"hazard without its volume", [](Json& s) { Remove(s, "Spikes", "BoxCollider"); }, "Spikes",
         "Hazard needs a collider"},
        {"force field without its volume", [](Json& s) { Remove(s, "Updraft", "BoxCollider"); }, "Updraft",
         "ForceField needs a collider"},
        {"checkpoint without its volume", [](Json& s) { Remove(s, "Checkpoint East", "BoxCollider"); },
         "Checkpoint East", "Checkpoint needs a collider"},
        {"collectable without its volume", [](Json& s) { Remove(s, "Coin 2", "SphereCollider"); }, "Coin 2",
         "Collectable needs a collider"},
        {"collectable without its display",
         [](Json& s) { Component(s, "Coin 2", "Collectable")["display"] = nullptr; }, "Coin 2",
         "no pick-up in 'display'"},
        {"collectable whose display is its own object",
         [](Json& s) { Component(s, "Coin 2", "Collectable")["display"] = Object(s, "Coin 2")["id"]; },
         "Coin 2", "'display' is the Collectable's own object"},
        {"collectable whose display holds it",
         [](Json& s) {
             s["objects"].push_back(
                 {{"id", 9001}, {"name", "Coin Stand"}, {"children", {Object(s, "Coin 2")["id"]}}});
             Component(s, "Coin 2", "Collectable")["display"] = 9001;
         },
         "Coin 2", "'display' is the Collectable's own object or one above it"},
        {"fader that does not move", [](Json& s) { Component(s, "Fader", "Fader")["speed"] = 0; }, "Fader",
         "the Fader's 'speed' must be above 0"},
        {"fader that moves backwards", [](Json& s) { Component(s, "Fader", "Fader")["speed"] = -1; }, "Fader",
         "the Fader's 'speed' must be above 0"},
        {"enemy without its stats manager", [](Json& s) { Remove(s, "Enemy", "EnemyStatsManager"); }, "Enemy",
         "Enemy needs an EnemyStatsManager"},
        {"enemy without its health", [](Json& s) { Remove(s, "Enemy", "Health"); }, "Enemy",
         "Enemy needs a Health"},
        {"enemy without its state manager",
         [](Json& s) {
             // The enemy's events bind its state manager: they go with it.
             Json& e = Component(s, "Enemy", "Enemy");
             e.erase("OnPlayerSpotted");
             e.erase("OnPlayerScaped");
             e.erase("OnDie");
             Remove(s, "Enemy", "EnemyStateManager");
         },
         "Enemy", "Enemy needs an EnemyStateManager"},
        {"enemy without a tuning set",
         [](Json& s) { Component(s, "Enemy", "EnemyStatsManager")["stats"] = Json::array(); }, "Enemy",
         "no first tuning set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json scene = PlaygroundJson();
        c.edit(scene);
        engine::ReadContext ctx("scenes/bad_playground.json");
        EXPECT_FALSE(engine::SceneLoader::Build(scene, ctx));
        const std::string& error = ctx.error();
        EXPECT_NE(error.find("scenes/bad_playground.json"), std::string::npos) << error;
        EXPECT_NE(error.find(std::string("object '") + c.object + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST_F(WorldAuthoringTest, APrefabIsNotAskedForTheScenesFlowObjects) {
    // A respawner or HUD in a prefab file finds the fader, score and player in the scene it is put into.
    Json prefab = PlaygroundJson();
    RemoveObject(prefab, "Fader");
    RemoveObject(prefab, "Player");
    Remove(prefab, "Game", "Score");
    engine::ReadContext ctx("prefabs/flow.json");
    EXPECT_TRUE(engine::SceneLoader::Build(prefab, ctx, /*wholeScene=*/false)) << ctx.error();
}

TEST_F(WorldAuthoringTest, APickUpBindingWithoutItsAmountIsRefused) {
    Json scene = PlaygroundJson();
    Component(scene, "Coin 1", "Collectable")["onCollect"][0]["args"] = Json::array();
    engine::ReadContext ctx("scenes/bad_playground.json");
    EXPECT_FALSE(engine::SceneLoader::Build(scene, ctx));
    EXPECT_NE(ctx.error().find("AddCoins takes 1 argument(s), got 0"), std::string::npos) << ctx.error();
}

// The gem's onCollect binds ScoreController.AddCoins with an authored 1 and PlayerController.AddHealth with
// no authored argument: the second receives the collecting player.
TEST_F(Playground, TheGemPaysFiveCoinsAndHandsThePlayerToTheHealthBinding) {
    Collectable* gem = host.world().Find("Gem")->GetComponent<Collectable>();
    ASSERT_NE(gem, nullptr);
    Frames(70); // past the start cool-down of the player's health
    player->health()->Damage(2);
    ASSERT_EQ(player->health()->current(), 1);
    std::vector<int> coins, health;
    gem->onCollect.AddListener([&](Player&) {
        coins.push_back(score->coins());
        health.push_back(player->health()->current());
    });
    gem->Collect(*player);
    Frames(40);
    EXPECT_EQ(coins, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(health, (std::vector<int>{2, 3, 3, 3, 3})); // one point each time, up to the max
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing

namespace ORVANTE::Kestmoor::testing {
namespace {

// The enemy examines the first five colliders its sight sphere overlaps, nearest first. Walking up to it
// from the east checkpoint, the player is among those five on every frame its capsule is in the sphere:
// no more than four things (the enemy itself, the island, the hedge, the player's body sensor) are ever
// nearer to the enemy than the player, so it is spotted however much else the sphere holds.
TEST_F(Playground, ThePlayerWalkingUpIsAmongTheFiveCollidersNearestTheEnemysSight) {
    Put({14.5f, 1.02f, -3});
    Frames(10);
    Stick(1, 0.3f);
    int frames = 0, inSphere = 0;
    while (!enemy->player() && frames < 600) {
        Frames(1);
        ++frames;
        engine::Collider* found[32] = {};
        int n = engine::Physics::OverlapSphereNonAlloc(enemy->transform().position(),
                                                       enemy->stats()->current()->spotRange, found);
        for (int i = 0; i < n; ++i) {
            if (found[i] != player->controller()) continue;
            ++inSphere;
            EXPECT_LT(i, Enemy::k_sightBuffer) << "frame " << frames;
        }
    }
    Stick(0, 0);
    EXPECT_EQ(enemy->player(), player);
    EXPECT_GT(inSphere, 0);
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
