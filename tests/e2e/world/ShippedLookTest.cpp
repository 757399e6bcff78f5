// Every scene in the build list is dressed like the rest of the game: a sky and fog of its own (a
// RenderSettings object), a sun that casts shadows, and a material on every mesh, its prefabs' included; a
// mesh without one is drawn in the renderer's plain grey, which no finished level shows.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/ReadContext.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

using engine::Json;

Json ReadAsset(const std::string& path) {
    std::ifstream in(std::string(KESTMOOR_ASSETS_DIR) + "/" + path);
    EXPECT_TRUE(in.good()) << path;
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

struct Look {
    bool sky = false;
    bool shadowedSun = false;
    std::vector<std::string> greyMeshes; // "file: object" of every mesh drawn without a material
};

// Walks a scene or prefab file and the prefab files its objects name (each file once).
void Collect(const std::string& path, Look& look, std::set<std::string>& seen) {
    if (!seen.insert(path).second) return;
    Json file = ReadAsset(path);
    for (const Json& o : file["objects"]) {
        if (o.contains("prefab")) Collect(o["prefab"].get<std::string>(), look, seen);
        if (!o.contains("components")) continue;
        for (const Json& c : o["components"]) {
            const std::string type = c.value("type", "");
            if (type == "RenderSettings") look.sky = true;
            if (type == "Light" && c.value("shadows", true)) look.shadowedSun = true;
            if (type == "MeshRenderer" && c.value("material", "").empty())
                look.greyMeshes.push_back(path + ": " + o.value("name", "?"));
        }
    }
}

TEST(ShippedLookTest, EveryBuiltSceneHasASkyAShadowedSunAndAMaterialOnEveryMesh) {
    Json build = ReadAsset("build.json");
    ASSERT_GE(build["scenes"].size(), 6u);
    for (const Json& entry : build["scenes"]) {
        const std::string scene = entry.get<std::string>();
        SCOPED_TRACE(scene);
        Look look;
        std::set<std::string> seen;
        Collect(scene, look, seen);
        EXPECT_TRUE(look.sky) << "no RenderSettings: the engine's default sky";
        EXPECT_TRUE(look.shadowedSun) << "no light casting shadows";
        for (const std::string& mesh : look.greyMeshes)
            ADD_FAILURE() << "a mesh without a material in " << mesh;
    }
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
