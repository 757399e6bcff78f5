// Scene and material files that use the rendering and UI components: good ones load with their authored
// values, bad ones are refused with the file and the place named.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/data/Assets.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Gives each test an empty asset folder of its own with one good material in it, and points Assets
// there. Tests write further files with Write, load a one-object scene with Build, and then look
// at the world or the error message.
class RenderAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        m_dir = fs::temp_directory_path() / ("kestmoor-render-assets-" + std::to_string(::getpid()));
        // Removes what an earlier run with the same process id may have left behind. The folders
        // must then be made before any Write, since opening a file for output doesn't create them.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "materials");
        fs::create_directories(m_dir / "scenes");
        Assets::SetRoot(m_dir.string());
        // The cache is emptied as well as the root changed, so that assets loaded by an earlier
        // test can't answer for a path in this folder.
        Assets::Clear();
        Write("materials/brick.json", R"({"type": "Material", "color": [0.7, 0.3, 0.2, 1], "mode": "lit",
                                          "smoothness": 0.4})");
    }
    // The root and the cache are shared by the whole process, so the tests that run next get the
    // real asset folder back and nothing cached from this one.
    void TearDown() override {
        Assets::Clear();
        Assets::SetRoot(KESTMOOR_ASSETS_DIR);
        // With an error code, remove_all reports a failure instead of throwing, so a folder that
        // can't be deleted doesn't fail the test.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    // The path is relative to the test's folder, and an existing file is replaced. The stream is a
    // temporary that closes at the end of the statement, so the text is on disk before a loader
    // opens the file.
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(m_dir / path, std::ios::trunc) << text;
    }
    // Builds a scene file of one object with these components.
    std::unique_ptr<World> Build(const std::string& components, std::string& error) {
        // The text is pasted between the brackets as it stands, so several components need commas
        // between them. The same file is overwritten on each call, which lets a test build one
        // scene after another.
        Write("scenes/s.json",
              R"({"objects": [{"id": 1, "name": "Thing", "components": [)" + components + "]}]}");
        // The scene is opened by its full path, while the materials named in it are given relative
        // to the asset root.
        return SceneLoader::BuildFile((m_dir / "scenes/s.json").string(), &error);
    }

    fs::path m_dir;
};

TEST_F(RenderAssetsTest, AuthoredFieldsArriveInTheComponents) {
    std::string error;
    auto world = Build(R"({"type": "MeshFilter", "id": 2, "primitive": "capsule"},
                          {"type": "MeshRenderer", "id": 3, "material": "materials/brick.json", "castShadows": false},
                          {"type": "Camera", "id": 4, "fieldOfView": 50, "clearFlags": "solidColor"},
                          {"type": "Light", "id": 5, "intensity": 1.5, "shadows": false},
                          {"type": "RenderSettings", "id": 6, "fogStart": 12, "fog": false},
                          {"type": "RectTransform", "id": 7, "anchorMin": [0, 1], "sizeDelta": [300, 40]},
                          {"type": "Canvas", "id": 8, "renderMode": "world", "sortingOrder": 3},
                          {"type": "Text", "id": 9, "text": "COINS 3", "alignment": "middleRight", "fontSize": 30},
                          {"type": "Image", "id": 10, "color": [1, 0, 0, 0.5], "cornerRadius": 8})",
                       error);
    // The loader's message is printed on failure, and the test stops here because everything below
    // reads from the world.
    ASSERT_NE(world, nullptr) << error;
    GameObject& go = world->objectAt(0);
    EXPECT_EQ(go.GetComponent<MeshFilter>()->primitive, PrimitiveType::Capsule);
    MeshRenderer* r = go.GetComponent<MeshRenderer>();
    // Tested before it is used: the lines below read through the material.
    ASSERT_TRUE(r->material);
    EXPECT_EQ(r->material->color, (Color{0.7f, 0.3f, 0.2f, 1}));
    // 0.4 has no exact binary form, so this check allows for rounding. Values such as 50, 1.5 and
    // 12 are exact and are compared directly.
    EXPECT_FLOAT_EQ(r->material->smoothness, 0.4f);
    EXPECT_FALSE(r->castShadows);
    EXPECT_EQ(go.GetComponent<Camera>()->fieldOfView, 50.0f);
    EXPECT_EQ(go.GetComponent<Camera>()->clearFlags, Camera::ClearFlags::SolidColor);
    EXPECT_EQ(go.GetComponent<Light>()->intensity, 1.5f);
    EXPECT_FALSE(go.GetComponent<RenderSettings>()->fog);
    EXPECT_EQ(go.GetComponent<RenderSettings>()->fogStart, 12.0f);
    EXPECT_EQ(go.GetComponent<RectTransform>()->anchorMin, (Vector2{0, 1}));
    EXPECT_EQ(go.GetComponent<RectTransform>()->sizeDelta, (Vector2{300, 40}));
    // The file's word and the enumerator differ: "world" in the scene stands for WorldSpace.
    EXPECT_EQ(go.GetComponent<Canvas>()->renderMode, Canvas::RenderMode::WorldSpace);
    EXPECT_EQ(go.GetComponent<Canvas>()->sortingOrder, 3);
    EXPECT_EQ(go.GetComponent<Text>()->text, "COINS 3");
    EXPECT_EQ(go.GetComponent<Text>()->alignment, TextAnchor::MiddleRight);
    // The fourth number of a colour is its alpha.
    EXPECT_EQ(go.GetComponent<Image>()->color.a, 0.5f);
}

TEST_F(RenderAssetsTest, APatternIsDrawnOnlyWhereAMaterialNamesOne) {
    // Leaves out the colour and the mode, so this also shows that a material may omit them and
    // still load.
    Write("materials/slabs.json", R"({"type": "Material", "pattern": "paving", "patternScale": 1.5})");
    struct Case {
        const char* name;
        const char* material;
        Material::Pattern pattern;
        float scale;
    };
    // The brick file written in SetUp names no pattern, so the first case checks the defaults:
    // None and a scale of 1.
    const Case cases[] = {
        {.name = "a file without the fields is flat colour, as before patterns",
         .material = "materials/brick.json",
         .pattern = Material::Pattern::None,
         .scale = 1.0f},
        {.name = "an authored pattern and scale",
         .material = "materials/slabs.json",
         .pattern = Material::Pattern::Paving,
         .scale = 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // For the first case this yields {"type": "MeshRenderer", "material":
        // "materials/brick.json"}. The component has no id, and the scene must load without one.
        auto world =
            Build(std::string(R"({"type": "MeshRenderer", "material": ")") + c.material + "\"}", error);
        ASSERT_NE(world, nullptr) << error;
        MeshRenderer* r = world->objectAt(0).GetComponent<MeshRenderer>();
        ASSERT_TRUE(r->material);
        EXPECT_EQ(r->material->pattern, c.pattern);
        EXPECT_FLOAT_EQ(r->material->patternScale, c.scale);
    }
}

// Each case has one mistake, and the load must return null with a message that names the file at
// fault. A bad value inside a material is reported against the material's file; a material that
// doesn't exist is reported against the scene that refers to it, along with the missing path.
TEST_F(RenderAssetsTest, BadFilesAreRefusedNamingFileAndField) {
    struct Case {
        const char* name;
        const char* material;    // written to materials/bad.json when set
        const char* components;  // of the scene's one object
        const char* expected[2]; // parts of the message
    };
    // The expected texts are fragments, so a case fixes only the wording it lists. The colour case
    // gives three numbers without alpha, yet the message must be about the range, not about the
    // count.
    const Case cases[] = {
        {.name = "unknown shading mode",
         .material = R"({"type": "Material", "mode": "shiny"})",
         .components = R"({"type": "MeshRenderer", "material": "materials/bad.json"})",
         .expected = {"materials/bad.json",
                      R"($.mode: expected one of "lit", "unlit", "transparent", got "shiny")"}},
        {.name = "colour out of range",
         .material = R"({"type": "Material", "color": [1.5, 0, 0]})",
         .components = R"({"type": "MeshRenderer", "material": "materials/bad.json"})",
         .expected = {"materials/bad.json", "color: every component must be between 0 and 1"}},
        {.name = "unknown pattern",
         .material = R"({"type": "Material", "pattern": "tartan"})",
         .components = R"({"type": "MeshRenderer", "material": "materials/bad.json"})",
         .expected = {"materials/bad.json",
                      R"($.pattern: expected one of "none", "asphalt", "paving", "brick")"}},
        {.name = "pattern scaled to nothing",
         .material = R"({"type": "Material", "pattern": "brick", "patternScale": 0})",
         .components = R"({"type": "MeshRenderer", "material": "materials/bad.json"})",
         .expected = {"materials/bad.json", "patternScale: must be between 0.01 and 100"}},
        {.name = "pattern scale given as text",
         .material = R"({"type": "Material", "pattern": "brick", "patternScale": "large"})",
         .components = R"({"type": "MeshRenderer", "material": "materials/bad.json"})",
         .expected = {"materials/bad.json", "patternScale"}},
        {.name = "misspelt material field",
         .material = R"({"type": "Material", "colour": [1, 0, 0]})",
         .components = R"({"type": "MeshRenderer", "material": "materials/bad.json"})",
         .expected = {"materials/bad.json", "colour"}},
        {.name = "missing material file",
         .material = nullptr,
         .components = R"({"type": "MeshRenderer", "material": "materials/none.json"})",
         .expected = {"scenes/s.json", "materials/none.json"}},
        {.name = "unknown primitive",
         .material = nullptr,
         .components = R"({"type": "MeshFilter", "primitive": "pyramid"})",
         .expected = {"scenes/s.json", R"(.primitive: expected one of "none", "cube")"}},
        {.name = "unknown canvas mode",
         .material = nullptr,
         .components = R"({"type": "Canvas", "renderMode": "screen"})",
         .expected = {"scenes/s.json", R"(.renderMode: expected one of "overlay", "world", got "screen")"}},
        {.name = "alignment given as a number",
         .material = nullptr,
         .components = R"({"type": "Text", "alignment": 4})",
         .expected = {"scenes/s.json", ".alignment: expected one of"}},
        {.name = "anchor with one number",
         .material = nullptr,
         .components = R"({"type": "RectTransform", "anchorMin": [0]})",
         .expected = {"scenes/s.json", ".anchorMin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the cache for each case, because bad.json is rewritten under the same path and
        // the count at the end must cover this case alone.
        Assets::Clear();
        // A case without a material leaves the previous bad.json on disk, which does no harm since
        // its components don't refer to that file.
        if (c.material) Write("materials/bad.json", c.material);
        std::string error;
        // A refused scene gives no world at all, not one with the bad component left out.
        EXPECT_EQ(Build(c.components, error), nullptr);
        for (const char* part : c.expected)
            EXPECT_THAT(error, HasSubstr(part));
        // A half-read material kept here would be handed to the next scene that names it, without
        // the error being reported again.
        EXPECT_EQ(Assets::cachedCount(), 0u) << "nothing of the bad file is kept";
    }
}

} // namespace
} // namespace engine
