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
        {.name = "platform without a route",
         .edit = [](Json& s) { Remove(s, "Lift", "WaypointManager"); },
         .object = "Lift",
         .says = "MovingPlatform needs a WaypointManager"},
        {.name = "patrolling enemy without a route",
         .edit = [](Json& s) { Remove(s, "Enemy", "WaypointManager"); },
         .object = "Enemy",
         .says = "WaypointEnemyState needs a WaypointManager"},
        {.name = "route without points",
         .edit = [](Json& s) { Component(s, "Lift", "WaypointManager")["waypoints"] = Json::array(); },
         .object = "Lift",
         .says = "no points in 'waypoints'"},
        {.name = "sign without its panel",
         .edit = [](Json& s) { Component(s, "Sign", "Sign")["canvas"] = nullptr; },
         .object = "Sign",
         .says = "no panel in 'canvas'"},
        {.name = "sign without its label",
         .edit = [](Json& s) { Component(s, "Sign", "Sign")["uiText"] = nullptr; },
         .object = "Sign",
         .says = "no label in 'uiText'"},
        {.name = "sign without its volume",
         .edit = [](Json& s) { Remove(s, "Sign", "BoxCollider"); },
         .object = "Sign",
         .says = "Sign needs a trigger collider"},
        {.name = "respawner without a fader",
         .edit = [](Json& s) { RemoveObject(s, "Fader"); },
         .object = "Game",
         .says = "Respawner needs a Fader"},
        {.name = "respawner without a score",
         .edit = [](Json& s) { Remove(s, "Game", "Score"); },
         .object = "Game",
         .says = "Respawner needs a Score"},
        {.name = "respawner without a player",
         .edit = [](Json& s) { RemoveObject(s, "Player"); },
         .object = "Game",
         .says = "Respawner needs a Player"},
        {.name = "fader without its image",
         .edit = [](Json& s) { Remove(s, "Fader", "Image"); },
         .object = "Fader",
         .says = "Fader needs an Image"},
        {.name = "HUD without a score",
         .edit =
             [](Json& s) {
                 Remove(s, "Game", "Respawner");
                 Remove(s, "Game", "Score");
             },
         .object = "HUD",
         .says = "HUD needs a Score"},
        {.name = "HUD without a player",
         .edit =
             [](Json& s) {
                 Remove(s, "Game", "Respawner");
                 RemoveObject(s, "Player");
             },
         .object = "HUD",
         .says = "HUD needs a Player with a Health"},
        {.name = "hazard without its volume",
         .edit = [](Json& s) { Remove(s, "Spikes", "BoxCollider"); },
         .object = "Spikes",
         .says = "Hazard needs a collider"},
        {.name = "force field without its volume",
         .edit = [](Json& s) { Remove(s, "Updraft", "BoxCollider"); },
         .object = "Updraft",
         .says = "ForceField needs a collider"},
        {.name = "checkpoint without its volume",
         .edit = [](Json& s) { Remove(s, "Checkpoint East", "BoxCollider"); },
         .object = "Checkpoint East",
         .says = "Checkpoint needs a collider"},
        {.name = "collectable without its volume",
         .edit = [](Json& s) { Remove(s, "Coin 2", "SphereCollider"); },
         .object = "Coin 2",
         .says = "Collectable needs a collider"},
        {.name = "collectable without its display",
         .edit = [](Json& s) { Component(s, "Coin 2", "Collectable")["display"] = nullptr; },
         .object = "Coin 2",
         .says = "no pick-up in 'display'"},
        {.name = "collectable whose display is its own object",
         .edit =
             [](Json& s) { Component(s, "Coin 2", "Collectable")["display"] = Object(s, "Coin 2")["id"]; },
         .object = "Coin 2",
         .says = "'display' is the Collectable's own object"},
        {.name = "collectable whose display holds it",
         .edit =
             [](Json& s) {
                 s["objects"].push_back(
                     {{"id", 9001}, {"name", "Coin Stand"}, {"children", {Object(s, "Coin 2")["id"]}}});
                 Component(s, "Coin 2", "Collectable")["display"] = 9001;
             },
         .object = "Coin 2",
         .says = "'display' is the Collectable's own object or one above it"},
        {.name = "fader that does not move",
         .edit = [](Json& s) { Component(s, "Fader", "Fader")["speed"] = 0; },
         .object = "Fader",
         .says = "the Fader's 'speed' must be above 0"},
        {.name = "fader that moves backwards",
         .edit = [](Json& s) { Component(s, "Fader", "Fader")["speed"] = -1; },
         .object = "Fader",
         .says = "the Fader's 'speed' must be above 0"},
        {.name = "enemy without its stats manager",
         .edit = [](Json& s) { Remove(s, "Enemy", "EnemyStatsManager"); },
         .object = "Enemy",
         .says = "Enemy needs an EnemyStatsManager"},
        {.name = "enemy without its health",
         .edit = [](Json& s) { Remove(s, "Enemy", "Health"); },
         .object = "Enemy",
         .says = "Enemy needs a Health"},
        {.name = "enemy without its state manager",
         .edit =
             [](Json& s) {
                 // The enemy's events bind its state manager: they go with it.
                 Json& e = Component(s, "Enemy", "Enemy");
                 e.erase("OnPlayerSpotted");
                 e.erase("OnPlayerScaped");
                 e.erase("OnDie");
                 Remove(s, "Enemy", "EnemyStateManager");
             },
         .object = "Enemy",
         .says = "Enemy needs an EnemyStateManager"},
        {.name = "enemy without a tuning set",
         .edit = [](Json& s) { Component(s, "Enemy", "EnemyStatsManager")["stats"] = Json::array(); },
         .object = "Enemy",
         .says = "no first tuning set"},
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
