// The police's authoring rules, checked when a scene or a trap template loads: a robot needs its agent, its
// animator and a vision cone below it; a cone needs its robot; a drone needs the object it moves; and a scene
// with police needs the screens and the player's size. Each refusal names the file and the object.
#include <string>

#include "engine/data/Assets.h"
#include "engine/data/ReadContext.h"
#include "engine/data/SceneLoader.h"
#include "tests/game/GameWorld.h"

namespace game::testing {
namespace {

using engine::Json;

// Ads (1), the player (2), the screens (3, its level panel 4 with a label 5), a robot (6) with its cone (7)
// on a patrol path (8), and a drone (9) with its trigger volume (10).
Json PoliceScene() {
    // Parsed anew on each call, so one case's edits never reach another. Objects refer to each
    // other by id: the robot's agent and anim both name the robot itself (6), and the cone's
    // Police points back up to it. The tests find what they edit by these ids too, so renumbering
    // an object means changing the cases as well.
    return Json::parse(R"({"objects": [
      {"id": 1, "name": "Ads", "components": [{"type": "EasyAds"}]},
      {"id": 2, "name": "Player", "tag": "Player", "components": [{"type": "PlayerManger"}]},
      {"id": 3, "name": "Screens", "children": [4], "components": [{"type": "UIGame", "LevelNoPanel": 4}]},
      {"id": 4, "name": "LevelNoPanel", "children": [5]},
      {"id": 5, "name": "Label", "components": [{"type": "Text"}]},
      {"id": 6, "name": "Robot", "children": [7], "components": [
        {"type": "CapsuleCollider", "enabled": false}, {"type": "Animator"},
        {"type": "EnemyRobot", "agent": 6, "anim": 6, "jumpAttackDistance": 1.5, "runspeed": 4},
        {"type": "NavMeshAgent", "enabled": false}, {"type": "SplineFollower", "spline": 8}]},
      {"id": 7, "name": "Cone", "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 4]}, {"type": "detector", "Police": 6}]},
      {"id": 8, "name": "Patrol", "components": [{"type": "Spline", "points": [[0, 0, 0], [3, 0, 0]]}]},
      {"id": 9, "name": "Drone", "children": [10], "components": [{"type": "SplineFollower", "spline": 8}]},
      {"id": 10, "name": "DroneVolume", "components": [
        {"type": "BoxCollider", "isTrigger": true}, {"type": "EnemyDrone", "Drone": 9}]}
    ]})");
}

// The component of the given type on the object with the given id.
Json& Component(Json& scene, int id, const std::string& type) {
    // The loops go by reference and the result points into the scene, so erasing a field from it
    // changes the scene itself. It holds only until the object or component lists are rebuilt.
    for (Json& o : scene["objects"])
        if (o["id"] == id)
            for (Json& c : o["components"])
                if (c["type"] == type) return c;
    // A wrong id or type in a case fails the test here, instead of passing for an edit that
    // changed nothing. The static value gives the caller a reference that stays valid.
    ADD_FAILURE() << "no " << type << " on object " << id;
    static Json none;
    return none;
}
// Drops every component of the type from the object; taking SplineFollower from the robot leaves
// four of its five. Unlike Component, it reports nothing when there is no match, so a misspelt
// type leaves the scene as it was.
void RemoveComponent(Json& scene, int id, const std::string& type) {
    for (Json& o : scene["objects"])
        if (o["id"] == id) {
            Json kept = Json::array();
            for (Json& c : o["components"])
                if (c["type"] != type) kept.push_back(c);
            o["components"] = kept;
        }
}
// The id also goes from the children of whichever object lists it, so no parent names a missing
// child: without the cone (7) the robot's children are empty. Fields of components are not
// touched, so a Police or spline that names the removed object still does.
void RemoveObject(Json& scene, int id) {
    Json kept = Json::array();
    for (Json& o : scene["objects"]) {
        if (o["id"] == id) continue;
        if (o.contains("children")) {
            Json children = Json::array();
            for (Json& c : o["children"])
                if (c != id) children.push_back(c);
            o["children"] = children;
        }
        kept.push_back(o);
    }
    scene["objects"] = kept;
}

class PoliceAuthoringTest : public GameWorld {
protected:
    // The templates a level names are read from the game's assets. Clearing first keeps what an
    // earlier test loaded from standing in for them.
    void SetUp() override {
        engine::Assets::SetRoot(k_gameAssets);
        engine::Assets::Clear();
    }
    // Builds the scene from memory and gives the loader's error, or an empty string when a world
    // came out. The path is only the name that errors carry; no scene is read from it.
    static std::string Refusal(const Json& scene) {
        engine::ReadContext ctx("scenes/police_test.json");
        auto world = engine::SceneLoader::Build(scene, ctx);
        return world ? std::string() : ctx.error();
    }
};

// The base for the cases below: since the unedited scene loads, a refusal there comes from the
// edit alone.
TEST_F(PoliceAuthoringTest, AWhollyAuthoredPoliceSceneLoads) {
    EXPECT_EQ(Refusal(PoliceScene()), "");
}

TEST_F(PoliceAuthoringTest, WhatThePoliceNeedIsRefusedNamingTheFileAndTheObject) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything and work
        // only on the scene they are given.
        void (*edit)(Json& scene);
        const char* object;
        const char* says;
    };
    // The object named is the one whose need is unmet, not always the one edited: removing the
    // cone is reported on the robot, and removing the robot's path follower is reported on the
    // cone.
    const Case cases[] = {
        {.name = "a robot without its cone",
         .edit = [](Json& s) { RemoveObject(s, 7); },
         .object = "Robot",
         .says = "has no detector below it"},
        {.name = "a robot without its agent",
         .edit = [](Json& s) { Component(s, 6, "EnemyRobot").erase("agent"); },
         .object = "Robot",
         .says = "agent is not set"},
        {.name = "a robot without its animator",
         .edit = [](Json& s) { Component(s, 6, "EnemyRobot").erase("anim"); },
         .object = "Robot",
         .says = "anim is not set"},
        {.name = "a cone without its robot",
         .edit = [](Json& s) { Component(s, 7, "detector").erase("Police"); },
         .object = "Cone",
         .says = "Police is not set"},
        {.name = "a cone whose robot has no path follower",
         .edit = [](Json& s) { RemoveComponent(s, 6, "SplineFollower"); },
         .object = "Cone",
         .says = "has no SplineFollower"},
        {.name = "a drone without the object it moves",
         .edit = [](Json& s) { Component(s, 10, "EnemyDrone").erase("Drone"); },
         .object = "DroneVolume",
         .says = "Drone is not set"},
        {.name = "a scene without screens",
         .edit = [](Json& s) { RemoveComponent(s, 3, "UIGame"); },
         .object = "Robot",
         .says = "no UIGame"},
        {.name = "a scene without the player's size",
         .edit = [](Json& s) { RemoveComponent(s, 2, "PlayerManger"); },
         .object = "Robot",
         .says = "no PlayerManger"},
        {.name = "a drone in a scene without screens",
         .edit =
             [](Json& s) {
                 // The robot needs the screens too and would be the one named, as in the case
                 // without screens above. It goes together with its cone, whose Police would
                 // otherwise point at nothing, and the drone is left to report the lack.
                 RemoveObject(s, 7);
                 RemoveObject(s, 6);
                 RemoveComponent(s, 3, "UIGame");
             },
         .object = "DroneVolume",
         .says = "no UIGame"},
        {.name = "a drone in a scene without the player's size",
         .edit =
             [](Json& s) {
                 // Again the robot and its cone go first, so that the drone has to ask for the
                 // player's size itself.
                 RemoveObject(s, 7);
                 RemoveObject(s, 6);
                 RemoveComponent(s, 2, "PlayerManger");
             },
         .object = "DroneVolume",
         .says = "no PlayerManger"},
        {.name = "a path of one point",
         .edit = [](Json& s) { Component(s, 8, "Spline")["points"] = Json::parse("[[0, 0, 0]]"); },
         .object = "Patrol",
         .says = "at least two points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json scene = PoliceScene();
        c.edit(scene);
        std::string error = Refusal(scene);
        EXPECT_NE(error.find("scenes/police_test.json"), std::string::npos) << error;
        // The closing quote makes the name match whole: 'Drone' would not pass for 'DroneVolume'.
        EXPECT_NE(error.find(std::string("object '") + c.object + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST_F(PoliceAuthoringTest, ARobotTemplateWithoutItsConeRefusesTheSceneThatBuildsWithIt) {
    Json scene = PoliceScene();
    // Of the three templates only the middle one lacks something, so the refusal also shows that
    // the check goes past the first.
    Json level = {{"type", "LevelManger"},
                  {"FirstPoint", 40},
                  {"DistencePoints", 6},
                  {"BounsLevelThing", 0},
                  {"TrapElement",
                   {{{"Template", "prefabs/cone.json"}, {"Limt", 10}},
                    {{"Template", "prefabs/police_without_cone.json"}, {"Limt", 10}},
                    {{"Template", "prefabs/bar.json"}, {"Limt", 10}}}}};
    // The level is added last and is the only component of its object, which is how the edit
    // further down finds it again.
    scene["objects"].push_back({{"id", 20}, {"name", "Level"}, {"components", {level}}});
    std::string error = Refusal(scene);
    // The file named is the template's, not the scene's, and the object is the one inside the
    // template.
    EXPECT_NE(error.find("prefabs/police_without_cone.json"), std::string::npos) << error;
    EXPECT_NE(error.find("object 'Police'"), std::string::npos) << error;
    EXPECT_NE(error.find("has no detector below it"), std::string::npos) << error;

    // Within a template the scene-wide needs (screens, the player) are the scene's to meet, not the
    // template's: the same robot with its cone loads.
    scene["objects"].back()["components"][0]["TrapElement"][1]["Template"] = "prefabs/police.json";
    // Only the middle template's path has changed since the refusal, so nothing else in the level
    // was at fault.
    EXPECT_EQ(Refusal(scene), "");
}

} // namespace
} // namespace game::testing
