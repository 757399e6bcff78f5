// Pixel checks on frames drawn by the real renderer on Mesa, through both context kinds the game ships with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Host.h"
#include "engine/scene/Debug.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/render/GpuTestWindow.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

using test::Picture;
using test::Pixel;

constexpr int k_width = 640, k_height = 360;

struct Api {
    const char* name;
    GraphicsApi api;
};
void PrintTo(const Api& api, std::ostream* os) {
    *os << api.name;
}
const Api k_apis[] = {{.name = "OpenGL 3.3 core", .api = GraphicsApi::OpenGL33},
                      {.name = "OpenGL ES 3.0", .api = GraphicsApi::GLES30}};

// Materials live for the process like loaded assets; each test world makes its own.
Material& MakeMaterial(std::vector<std::unique_ptr<Material>>& keep, Color c, Material::Mode mode) {
    keep.push_back(std::make_unique<Material>());
    keep.back()->color = c;
    keep.back()->mode = mode;
    return *keep.back();
}

// A grey ground, a cube turned 45 degrees so two of its sides face the camera, the sun low from the left,
// and a canvas with a white label over the sky and a half-transparent red panel over the ground.
class StreetCorner {
public:
    explicit StreetCorner(Window& window) : renderer(host, window) {
        World& w = host.world();
        GameObject& cam = w.CreateGameObject("Camera");
        cam.tag = "MainCamera";
        camera = &cam.AddComponent<Camera>();
        cam.transform().setPosition({0, 4, -10});
        cam.transform().LookAt({0, 1.5f, 0});

        w.CreateGameObject("Settings").AddComponent<RenderSettings>();
        GameObject& sun = w.CreateGameObject("Sun");
        light = &sun.AddComponent<Light>();
        light->shadowStrength = 0.85f;
        sun.transform().setRotation(Quaternion::LookRotation(sunDirection));

        GameObject& ground = w.CreateGameObject("Ground");
        ground.AddComponent<MeshFilter>().primitive = PrimitiveType::Plane;
        ground.AddComponent<MeshRenderer>().material =
            &MakeMaterial(materials, {0.7f, 0.7f, 0.68f, 1.0f}, Material::Mode::Lit);
        ground.transform().setLocalScale({3, 1, 3});

        GameObject& cube = w.CreateGameObject("Cube");
        cube.AddComponent<MeshFilter>().primitive = PrimitiveType::Cube;
        cube.AddComponent<MeshRenderer>().material =
            &MakeMaterial(materials, {0.8f, 0.5f, 0.3f, 1.0f}, Material::Mode::Lit);
        cube.transform().SetLocalPose({0, 1, 0}, Quaternion::Euler(0, 45, 0), {2, 2, 2});

        GameObject& canvasObject = w.CreateGameObject("Canvas");
        canvasObject.AddComponent<Canvas>();
        GameObject& labelObject = w.CreateGameObject("Label");
        labelObject.transform().SetParent(&canvasObject.transform(), false);
        labelRect = &labelObject.AddComponent<RectTransform>();
        labelRect->anchorMin = labelRect->anchorMax = labelRect->pivot = {0, 1};
        labelRect->anchoredPosition = {40, -40};
        labelRect->sizeDelta = {420, 80};
        label = &labelObject.AddComponent<Text>();
        label->text = "SCORE 42";
        label->fontSize = 64;
        label->bold = true;

        GameObject& panelObject = w.CreateGameObject("Panel");
        panelObject.transform().SetParent(&canvasObject.transform(), false);
        panelRect = &panelObject.AddComponent<RectTransform>();
        panelRect->anchorMin = panelRect->anchorMax = panelRect->pivot = {1, 0};
        panelRect->anchoredPosition = {-40, 40};
        panelRect->sizeDelta = {300, 160};
        panel = &panelObject.AddComponent<Image>();
        panel->color = {1, 0, 0, 0.5f};
    }

    // Draws a frame and reads it back.
    Picture Draw() {
        host.Frame(1.0f / 60);
        Picture p;
        EXPECT_TRUE(p.ReadFrom(*windowOf()));
        return p;
    }
    Vector2 ScreenOf(Vector3 world) const {
        Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }

    Window* windowOf() { return m_window; }
    void SetWindow(Window& w) { m_window = &w; }

    const Vector3 sunDirection = Vector3{1, -1, 0.3f}.normalized();
    std::vector<std::unique_ptr<Material>> materials;
    Host host;
    UISystem ui{host};
    Renderer renderer;
    Camera* camera = nullptr;
    Light* light = nullptr;
    RectTransform* labelRect = nullptr;
    Text* label = nullptr;
    RectTransform* panelRect = nullptr;
    Image* panel = nullptr;

private:
    Window* m_window = nullptr;
};

class ScreenshotTest : public ::testing::TestWithParam<Api> {
protected:
    void SetUp() override {
        std::string error;
        window = test::OpenTestWindow(GetParam().api, k_width, k_height, &error);
        if (!window) GTEST_SKIP() << "no " << GetParam().name << " context can be made here: " << error;
        scene = std::make_unique<StreetCorner>(*window);
        scene->SetWindow(*window);
    }
    void TearDown() override {
        scene.reset();
        window.reset();
    }
    std::string Name(const char* what) const {
        return std::string(what) + (GetParam().api == GraphicsApi::GLES30 ? "_gles" : "_gl");
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<StreetCorner> scene;
};

TEST_P(ScreenshotTest, SkyFillsTheTopAndShadesFromHorizonToZenith) {
    scene->panel->gameObject().SetActive(false);
    scene->label->gameObject().SetActive(false);
    Picture p = scene->Draw();
    p.KeepForInspection(Name("sky"));
    const RenderSettingsData& s = RenderSettings::For(scene->host.world());
    auto distance = [](Pixel a, Color c) {
        return std::abs(a.r - int(c.r * 255)) + std::abs(a.g - int(c.g * 255)) +
               std::abs(a.b - int(c.b * 255));
    };
    // Camera pitched down about 14 degrees with a 60 degree view: the top row looks some 16 degrees up,
    // the middle of the ground lies below the horizon.
    Pixel top = p.around(k_width * 0.8f, k_height - 3.0f);
    Vector2 groundPoint = scene->ScreenOf({-6, 0, 4});
    Pixel ground = p.around(groundPoint.x, groundPoint.y);
    EXPECT_GT(top.b, top.r + 40) << "the top of the frame is sky blue";
    EXPECT_LT(distance(top, s.skyTopColor), distance(top, s.groundColor));
    EXPECT_LT(std::abs(ground.r - ground.b), 20) << "the ground is grey, not sky";
    // Further up is nearer the zenith colour than a row just above the horizon.
    Vector3 horizonWorld = scene->camera->transform().position() + Vector3{10, 0.3f, 100};
    Vector2 nearHorizon = scene->ScreenOf(horizonWorld);
    ASSERT_GT(nearHorizon.y, 0.0f);
    ASSERT_LT(nearHorizon.y, float(k_height));
    Pixel low = p.around(nearHorizon.x, nearHorizon.y);
    EXPECT_LT(distance(low, s.skyHorizonColor), distance(top, s.skyHorizonColor));
    EXPECT_LT(distance(top, s.skyTopColor), distance(low, s.skyTopColor));
}

TEST_P(ScreenshotTest, SunlitSideOfTheCubeIsBrighterThanItsShadedSideAndItsShadowFallsOnTheGround) {
    scene->panel->gameObject().SetActive(false);
    scene->label->gameObject().SetActive(false);
    Picture p = scene->Draw();
    p.KeepForInspection(Name("cube"));
    // The side facing left-front meets the sun; the one facing right-front turns away from it.
    Pixel lit =
        p.around(scene->ScreenOf({-0.55f, 1.0f, -0.55f}).x, scene->ScreenOf({-0.55f, 1.0f, -0.55f}).y);
    Pixel shaded =
        p.around(scene->ScreenOf({0.55f, 1.0f, -0.55f}).x, scene->ScreenOf({0.55f, 1.0f, -0.55f}).y);
    EXPECT_GT(lit.brightness(), shaded.brightness() + 90);

    // The cube's top centre casts onto the ground along the sun's direction; the mirror point on the sunny
    // side is just as far from the camera, so fog treats both alike.
    Vector3 d = scene->sunDirection;
    Vector3 shadowPoint = Vector3{0, 2, 0} + d * (2.0f / -d.y);
    Vector3 sunnyPoint{-shadowPoint.x, 0, shadowPoint.z};
    Pixel inShadow = p.around(scene->ScreenOf(shadowPoint).x, scene->ScreenOf(shadowPoint).y);
    Pixel inSun = p.around(scene->ScreenOf(sunnyPoint).x, scene->ScreenOf(sunnyPoint).y);
    EXPECT_LT(inShadow.brightness() * 10, inSun.brightness() * 7) << "the shadow is clearly darker";

    // Without shadows the same spot is as bright as the sunny one.
    scene->light->shadows = false;
    Picture noShadow = scene->Draw();
    Pixel unshadowed = noShadow.around(scene->ScreenOf(shadowPoint).x, scene->ScreenOf(shadowPoint).y);
    EXPECT_NEAR(unshadowed.brightness(), inSun.brightness(), 24);
}

// A material that names no pattern draws its colour evenly, as before patterns; each pattern marks the same
// ground light and dark; water's ripples move on with game time, and no other pattern changes.
TEST_P(ScreenshotTest, PatternsMarkTheGroundAndOnlyWaterMovesWithTime) {
    scene->panel->gameObject().SetActive(false);
    scene->label->gameObject().SetActive(false);
    scene->light->shadows = false;
    scene->host.world().FindObjectOfType<RenderSettings>()->fog = false;
    Material& ground = *scene->materials[0];
    ground.smoothness = 0.0f; // no highlight: an even colour is exactly even

    // A grid over the ground between the camera and the cube, clear of the cube and its shadow, placed on
    // the screen as a drawn frame has sized it.
    scene->Draw();
    std::vector<Vector2> samples;
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 5; ++k)
            samples.push_back(scene->ScreenOf({-2.5f + float(i), 0.0f, -4.0f + 0.5f * float(k)}));
    auto brightnessAt = [&](const Picture& p) {
        std::vector<int> b;
        for (Vector2 s : samples)
            b.push_back(p.at(s.x, s.y).brightness());
        return b;
    };

    using P = Material::Pattern;
    struct Case {
        const char* name;
        Material::Pattern pattern;
        bool marked; // light and dark over the grid
        bool moves;  // different a moment later
    };
    const Case cases[] = {
        {.name = "no pattern", .pattern = P::None, .marked = false, .moves = false},
        {.name = "asphalt", .pattern = P::Asphalt, .marked = true, .moves = false},
        {.name = "paving", .pattern = P::Paving, .marked = true, .moves = false},
        {.name = "brick", .pattern = P::Brick, .marked = true, .moves = false},
        {.name = "gravel", .pattern = P::Gravel, .marked = true, .moves = false},
        {.name = "water", .pattern = P::Water, .marked = true, .moves = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ground.pattern = c.pattern;
        Picture first = scene->Draw();
        first.KeepForInspection(Name("pattern") + "_" + c.name);
        for (int i = 0; i < 20; ++i)
            scene->host.Frame(1.0f / 60);
        Picture later = scene->Draw();
        const std::vector<int> a = brightnessAt(first), b = brightnessAt(later);
        const auto [low, high] = std::minmax_element(a.begin(), a.end());
        int change = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            change += std::abs(a[i] - b[i]);
        if (c.marked)
            EXPECT_GE(*high - *low, 30) << "the pattern shows over the ground";
        else
            EXPECT_LE(*high - *low, 3) << "one even colour";
        if (c.moves)
            EXPECT_GE(change, 60) << "the surface moves";
        else
            EXPECT_EQ(change, 0) << "the surface stands still";
    }
}

TEST_P(ScreenshotTest, LabelPixelsLieInsideTheLabelsRectangle) {
    scene->panel->gameObject().SetActive(false);
    Picture with = scene->Draw();
    with.KeepForInspection(Name("label"));
    scene->label->gameObject().SetActive(false);
    Picture without = scene->Draw();

    Vector3 corners[4];
    scene->labelRect->GetWorldCorners(corners); // screen pixels: the canvas is an overlay
    auto white = [](Pixel q) { return q.r > 225 && q.g > 225 && q.b > 225; };
    int inside = 0, insideWithout = 0, outside = 0;
    int minX = k_width, maxX = -1;
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x) {
            bool in = x >= corners[0].x && x <= corners[2].x && y >= corners[0].y && y <= corners[2].y;
            if (white(with.at(float(x), float(y)))) {
                (in ? inside : outside) += 1;
                if (in) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
            }
            if (in && white(without.at(float(x), float(y)))) ++insideWithout;
        }
    const float area = (corners[2].x - corners[0].x) * (corners[2].y - corners[0].y);
    EXPECT_GT(float(inside), area * 0.04f) << "the glyphs cover part of the rectangle";
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(insideWithout, 0) << "the white comes from the label";
    // Upper-left alignment: the text starts at the left edge and "SCORE 42" at this size ends well short of
    // the right one.
    EXPECT_LT(float(minX), corners[0].x + 12.0f);
    EXPECT_LT(float(maxX), corners[2].x - 20.0f);
}

TEST_P(ScreenshotTest, HalfTransparentPanelBlendsWithWhatLiesBehind) {
    scene->label->gameObject().SetActive(false);
    scene->panel->gameObject().SetActive(false);
    Picture before = scene->Draw();
    scene->panel->gameObject().SetActive(true);
    Picture after = scene->Draw();
    after.KeepForInspection(Name("panel"));

    Vector3 c = scene->panelRect->position(); // the pivot: the panel's lower-right corner
    Vector2 inside{c.x - 60.0f, c.y + 40.0f};
    Pixel b = before.around(inside.x, inside.y), a = after.around(inside.x, inside.y);
    EXPECT_NEAR(a.r, (b.r + 255) / 2, 4);
    EXPECT_NEAR(a.g, b.g / 2, 4);
    EXPECT_NEAR(a.b, b.b / 2, 4);
    // Just outside its left edge nothing changed.
    Vector2 outside{c.x - 300.0f * 0.5f - 8.0f, c.y + 40.0f};
    Pixel bo = before.around(outside.x, outside.y, 1), ao = after.around(outside.x, outside.y, 1);
    EXPECT_EQ(ao.brightness(), bo.brightness());
}

TEST_P(ScreenshotTest, FrameTimeOverlayShowsOverTheTopLeftCornerWhenAskedFor) {
    scene->label->gameObject().SetActive(false);
    scene->panel->gameObject().SetActive(false);
    Picture hidden = scene->Draw();
    FrameStats::setOverlayVisible(true);
    Picture shown = scene->Draw();
    FrameStats::setOverlayVisible(false);
    shown.KeepForInspection(Name("overlay"));
    // Its dark panel covers the corner (looked at right of its lines of text, inside its 360 pixels); the
    // rest of the frame is untouched.
    Pixel before = hidden.around(345, k_height - 30.0f), after = shown.around(345, k_height - 30.0f);
    EXPECT_LT(after.brightness() * 2, before.brightness());
    Pixel far = hidden.around(k_width - 40.0f, 40), farShown = shown.around(k_width - 40.0f, 40);
    EXPECT_EQ(far.brightness(), farShown.brightness());
    // Its text is bright on the panel.
    int bright = 0;
    for (int y = k_height - 100; y < k_height - 10; ++y)
        for (int x = 10; x < 360; ++x)
            bright += shown.at(float(x), float(y)).g > 200 ? 1 : 0;
    EXPECT_GT(bright, 200);
}

TEST_P(ScreenshotTest, TheLogsScreenMessageShowsAlongTheTopUntilItIsCleared) {
    scene->label->gameObject().SetActive(false);
    scene->panel->gameObject().SetActive(false);
    Picture before = scene->Draw();
    Debug::SetScreenMessage("assets/data/PlayerStats.json: $.maxJumpHeight: expected a number, got a string");
    Picture shown = scene->Draw();
    Debug::SetScreenMessage({});
    Picture cleared = scene->Draw();
    shown.KeepForInspection(Name("screen_message"));
    // A red band over the sky's top, across the width; the ground below is untouched.
    for (float x : {40.0f, k_width * 0.5f, k_width - 40.0f}) {
        Pixel band = shown.around(x, k_height - 14.0f);
        EXPECT_GT(band.r, band.g + 40) << "x " << x;
        EXPECT_GT(band.r, band.b + 40) << "x " << x;
    }
    EXPECT_EQ(shown.around(k_width * 0.5f, 40).brightness(), before.around(k_width * 0.5f, 40).brightness());
    // Its text is bright on the band.
    int bright = 0;
    for (int y = k_height - 40; y < k_height - 10; ++y)
        for (int x = 10; x < k_width - 10; ++x)
            bright += shown.at(float(x), float(y)).g > 200 ? 1 : 0;
    EXPECT_GT(bright, 100);
    // Cleared, the frame is the one before.
    EXPECT_EQ(cleared.around(k_width * 0.5f, k_height - 14.0f).brightness(),
              before.around(k_width * 0.5f, k_height - 14.0f).brightness());
}

TEST_P(ScreenshotTest, ParticlesDrawAsSoftQuadsFacingTheCamera) {
    scene->label->gameObject().SetActive(false);
    scene->panel->gameObject().SetActive(false);
    Picture before = scene->Draw();
    // A burst of large, slow, long-lived white puffs in front of the cube, gravity off.
    GameObject& go = scene->host.world().CreateGameObject("Puffs");
    go.transform().setPosition({0, 1, -3});
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.looping = false;
    ps.emissionRate = 0;
    ps.startSpeed = 0;
    ps.startSize = 1.2f;
    ps.startLifetime = 30;
    ps.startColor = ps.endColor = Color{1, 1, 1, 1};
    ps.shape = ParticleShape::Point;
    ps.Emit(5);
    Picture after = scene->Draw();
    after.KeepForInspection(Name("particles"));
    ASSERT_GT(ps.particleCount(), 0);

    Vector2 centre = scene->ScreenOf({0, 1, -3});
    Pixel b = before.around(centre.x, centre.y), a = after.around(centre.x, centre.y);
    EXPECT_GT(a.brightness(), b.brightness() + 150) << "a white puff covers the cube's face";
    // The puff is round: its quad's corner (half its size out on both axes) is left as it was.
    float halfPixels = (scene->ScreenOf({0.6f, 1, -3}).x - centre.x);
    Pixel bc = before.around(centre.x + halfPixels * 0.95f, centre.y + halfPixels * 0.95f, 1);
    Pixel ac = after.around(centre.x + halfPixels * 0.95f, centre.y + halfPixels * 0.95f, 1);
    EXPECT_NEAR(ac.brightness(), bc.brightness(), 12);
}

TEST_P(ScreenshotTest, SteadyFramesAllocateNothing) {
    scene->label->text = "LIVES 3  COINS 12";
    for (int i = 0; i < 3; ++i)
        scene->host.Frame(1.0f / 60); // shaders, buffers and the font atlas settle
    test::AllocationCounter counter;
    for (int i = 0; i < 5; ++i)
        scene->host.Frame(1.0f / 60);
    EXPECT_EQ(counter.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Contexts, ScreenshotTest, ::testing::ValuesIn(k_apis), [](const auto& param) {
    return param.param.api == GraphicsApi::GLES30 ? "GLES30" : "GL33";
});

} // namespace
} // namespace engine
