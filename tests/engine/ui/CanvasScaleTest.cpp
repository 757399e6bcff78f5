// An overlay canvas scaled by density: a canvas unit is a density-independent unit of the screen, so a
// control authored 48 units wide is a thumb's width on every phone; a screen whose short side holds more
// units than the reference's grows the layout to it, a tiny one shrinks it; and a canvas that fits the safe
// area lays its rectangle over what the platform's insets leave.
#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "tests/engine/ui/UITestWorld.h"

namespace engine::test {
namespace {

class CanvasScaleTest : public ::testing::Test {
protected:
    ~CanvasScaleTest() override {
        Screen::SetDensity(1.0f);
        Screen::SetSafeInsets({});
    }
};

TEST_F(CanvasScaleTest, ADensityCanvasHoldsTheScreenInDensityIndependentUnits) {
    struct Case {
        const char* name;
        int width, height;
        float density;
        Vector2 canvas;    // the root rectangle in canvas units
        float thumbPixels; // what a 48-unit control measures on screen
    };
    const Case cases[] = {
        {.name = "a phone upright",
         .width = 390,
         .height = 844,
         .density = 1,
         .canvas = {390, 844},
         .thumbPixels = 48},
        {.name = "the same phone at three pixels a unit",
         .width = 1170,
         .height = 2532,
         .density = 3,
         .canvas = {390, 844},
         .thumbPixels = 144},
        {.name = "a phone on its side",
         .width = 844,
         .height = 390,
         .density = 1,
         .canvas = {844, 390},
         .thumbPixels = 48},
        {.name = "the desktop window",
         .width = 1280,
         .height = 720,
         .density = 1,
         .canvas = {1280, 720},
         .thumbPixels = 48},
        {.name = "a large monitor grows the layout",
         .width = 1920,
         .height = 1080,
         .density = 1,
         .canvas = {1280, 720},
         .thumbPixels = 72},
        {.name = "a tall window on a desktop",
         .width = 1080,
         .height = 2340,
         .density = 1,
         .canvas = {720, 1560},
         .thumbPixels = 72},
        {.name = "a tiny window shrinks it",
         .width = 240,
         .height = 400,
         .density = 1,
         .canvas = {360, 600},
         .thumbPixels = 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UITestWorld w(c.width, c.height);
        Screen::SetDensity(c.density);
        w.canvas->scaleMode = Canvas::ScaleMode::Density;
        RectTransform& thumb = w.AddElement("Jump", {10, 10}, {48, 48});
        Vector2 size = w.canvasObject->GetComponent<RectTransform>()->rect().size();
        EXPECT_NEAR(size.x, c.canvas.x, 0.01f);
        EXPECT_NEAR(size.y, c.canvas.y, 0.01f);
        Vector3 corners[4];
        thumb.GetWorldCorners(corners);
        EXPECT_NEAR(corners[2].x - corners[0].x, c.thumbPixels, 0.01f);
        EXPECT_NEAR(corners[2].y - corners[0].y, c.thumbPixels, 0.01f);
    }
}

TEST_F(CanvasScaleTest, TheReferenceScaleStaysAsItWasForCanvasesThatKeepIt) {
    UITestWorld w(390, 844);
    Screen::SetDensity(3.0f); // ignored by a reference-scaled canvas
    Vector2 size = w.canvasObject->GetComponent<RectTransform>()->rect().size();
    const float s = Canvas::ScaleFor({1280, 720}, 0.5f, {390, 844});
    EXPECT_NEAR(size.x, 390.0f / s, 0.01f);
    EXPECT_NEAR(size.y, 844.0f / s, 0.01f);
}

TEST_F(CanvasScaleTest, ACanvasThatFitsTheSafeAreaLaysItsCornersInsideTheInsets) {
    UITestWorld w(390, 844);
    Screen::SetSafeInsets({.left = 30, .top = 90, .right = 10, .bottom = 60});
    w.canvas->scaleMode = Canvas::ScaleMode::Density;
    w.canvas->fitsSafeArea = true;
    // An element in the top-left corner of the canvas, and one across its whole width at the bottom.
    GameObject& go = w.host.world().CreateGameObject("HUD Lives");
    go.transform().SetParent(&w.canvasObject->transform(), false);
    auto& lives = go.AddComponent<RectTransform>();
    lives.anchorMin = lives.anchorMax = lives.pivot = {0, 1};
    lives.sizeDelta = {100, 30};
    RectTransform& bottom = w.AddElement("Bar", {0, 0}, {0, 20});
    bottom.anchorMax = {1, 0};

    Vector3 c[4];
    lives.GetWorldCorners(c);
    EXPECT_NEAR(c[1].x, 30.0f, 0.01f);          // top-left corner: in from the left inset
    EXPECT_NEAR(c[1].y, 844.0f - 90.0f, 0.01f); // and below the top one
    bottom.GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, 30.0f, 0.01f);
    EXPECT_NEAR(c[0].y, 60.0f, 0.01f);
    EXPECT_NEAR(c[3].x, 390.0f - 10.0f, 0.01f);
    // A pointer on the element's new place reaches it.
    bottom.gameObject().AddComponent<PointerRecorder>();
    w.Send(0, PointerEvent::Phase::Down, {200, 70});
    ASSERT_EQ(PointerLog().size(), 1u);
    EXPECT_EQ(PointerLog()[0].element, "Bar");

    // Without the flag the same canvas covers the whole screen.
    w.canvas->fitsSafeArea = false;
    lives.GetWorldCorners(c);
    EXPECT_NEAR(c[1].x, 0.0f, 0.01f);
    EXPECT_NEAR(c[1].y, 844.0f, 0.01f);
}

} // namespace
} // namespace engine::test
