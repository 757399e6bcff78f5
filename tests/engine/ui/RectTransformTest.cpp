/*
 * Checks how a RectTransform turns anchors, pivot, offset and size into a rectangle and a screen
 * position, and how screen points map back into it. The tests build a UITestWorld, whose
 * constructor sets the global screen size the canvas scales from, and place elements under its
 * overlay canvas. They write through one view of the placement and read it back through another.
 * The last test keeps its panel off the canvas and goes through a camera instead.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "tests/engine/ui/UITestWorld.h"

namespace engine {
namespace {

using test::UITestWorld;

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(RectTransformTest, RectAndScreenPositionFollowAnchorsPivotAndCanvasScale) {
    struct Case {
        const char* name;
        int screenW, screenH;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect expectedRect;     // canvas units, relative to the pivot
        Vector3 expectedPixel; // where the pivot lands on screen
    };
    // The reference is 1280 x 720. Size is the anchors' span plus sizeDelta, and the corner lies
    // at minus pivot times size: stretched, the width is 1280 - 40 = 1240 and x is -0.5 * 1240 =
    // -620. The pivot lands at the anchor plus anchoredPosition, times the scale: from the top
    // right, 1280 - 30 = 1250 and 720 - 40 = 680. On the square screen the scale is sqrt(0.5625) =
    // 0.75, so 100 units become 75 pixels.
    const Case cases[] = {
        {.name = "centred at the reference size",
         .screenW = 1280,
         .screenH = 720,
         .anchorMin = {0.5f, 0.5f},
         .anchorMax = {0.5f, 0.5f},
         .pivot = {0.5f, 0.5f},
         .anchoredPosition = {0, 0},
         .sizeDelta = {100, 50},
         .expectedRect = {-50, -25, 100, 50},
         .expectedPixel = {640, 360, 0}},
        {.name = "bottom-left corner, pivot at its corner",
         .screenW = 1280,
         .screenH = 720,
         .anchorMin = {0, 0},
         .anchorMax = {0, 0},
         .pivot = {0, 0},
         .anchoredPosition = {10, 20},
         .sizeDelta = {100, 50},
         .expectedRect = {0, 0, 100, 50},
         .expectedPixel = {10, 20, 0}},
        {.name = "top-right anchor, offset inwards",
         .screenW = 1280,
         .screenH = 720,
         .anchorMin = {1, 1},
         .anchorMax = {1, 1},
         .pivot = {1, 1},
         .anchoredPosition = {-30, -40},
         .sizeDelta = {200, 100},
         .expectedRect = {-200, -100, 200, 100},
         .expectedPixel = {1250, 680, 0}},
        {.name = "twice the reference: pixels double",
         .screenW = 2560,
         .screenH = 1440,
         .anchorMin = {0, 0},
         .anchorMax = {0, 0},
         .pivot = {0, 0},
         .anchoredPosition = {10, 20},
         .sizeDelta = {100, 50},
         .expectedRect = {0, 0, 100, 50},
         .expectedPixel = {20, 40, 0}},
        {.name = "stretched across the bottom",
         .screenW = 1280,
         .screenH = 720,
         .anchorMin = {0, 0},
         .anchorMax = {1, 0},
         .pivot = {0.5f, 0},
         .anchoredPosition = {0, 5},
         .sizeDelta = {-40, 60},
         .expectedRect = {-620, 0, 1240, 60},
         .expectedPixel = {640, 5, 0}},
        // A square screen: width matters as much as height (match 0.5), scale sqrt(720/1280 * 720/720).
        {.name = "square screen blends width and height",
         .screenW = 720,
         .screenH = 720,
         .anchorMin = {0.5f, 0.5f},
         .anchorMax = {0.5f, 0.5f},
         .pivot = {0.5f, 0.5f},
         .anchoredPosition = {100, 0},
         .sizeDelta = {10, 10},
         .expectedRect = {-5, -5, 10, 10},
         .expectedPixel = {360 + 75.0f, 360, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, because its constructor sets the global screen size and its
        // destructor puts the default back.
        UITestWorld w(c.screenW, c.screenH);
        GameObject& go = w.host.world().CreateGameObject("E");
        go.transform().SetParent(&w.canvasObject->transform(), false);
        auto& r = go.AddComponent<RectTransform>();
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.anchoredPosition = c.anchoredPosition;
        r.sizeDelta = c.sizeDelta;
        Rect got = r.rect();
        EXPECT_NEAR(got.x, c.expectedRect.x, 1e-3f);
        EXPECT_NEAR(got.y, c.expectedRect.y, 1e-3f);
        EXPECT_NEAR(got.width, c.expectedRect.width, 1e-3f);
        EXPECT_NEAR(got.height, c.expectedRect.height, 1e-3f);
        ExpectNear(r.position(), c.expectedPixel, 0.05f);
        // The Transform agrees once the rectangle has been brought in line.
        ExpectNear(go.transform().position(), c.expectedPixel, 0.05f);
    }
}

TEST(RectTransformTest, MovingThroughEitherPositionKeepsBothInStep) {
    UITestWorld w;
    // At the reference size the scale is 1, so pixels and canvas units are the same numbers, and
    // the bottom-left anchor makes anchoredPosition equal the pivot's screen position.
    RectTransform& base = w.AddElement("Base", {100, 100}, {200, 200});
    base.pivot = {0.5f, 0.5f};

    base.setPosition({640, 360, 0});
    EXPECT_EQ(base.anchoredPosition, (Vector2{640, 360}));

    base.transform().setPosition({300, 200, 0}); // straight through the Transform
    ExpectNear(base.position(), {300, 200, 0});
    EXPECT_EQ(base.anchoredPosition, (Vector2{300, 200}));

    base.anchoredPosition = {50, 60}; // and through the layout field
    ExpectNear(base.position(), {50, 60, 0});
    ExpectNear(base.transform().position(), {50, 60, 0});

    // A child anchored at its parent's centre rides along.
    RectTransform& knob = w.AddElement("Knob", {0, 0}, {40, 40}, &base.gameObject());
    // AddElement anchors at the bottom-left corner, so both anchors are moved to the centre.
    // Base's centre is its pivot, at (50, 60); 10 units to the right gives (60, 60), where the
    // knob's own pivot, still its bottom-left corner, must land.
    knob.anchorMin = knob.anchorMax = {0.5f, 0.5f};
    knob.anchoredPosition = {10, 0};
    ExpectNear(knob.position(), {60, 60, 0});
}

TEST(RectTransformTest, ScreenPointToLocalPointInRectangle) {
    UITestWorld w(2560, 1440); // canvas scale 2
    RectTransform& base = w.AddElement("Base", {100, 100}, {200, 100});
    base.pivot = {0.5f, 0.5f}; // pivot at pixel (200, 200); the rect spans 400 x 200 px around it

    struct Case {
        const char* name;
        Vector2 screen;
        Vector2 local;
        bool inside;
    };
    // Local points are canvas units from the pivot: pixel (500, 260) gives ((500 - 200) / 2, (260
    // - 200) / 2) = (150, 30). The rect reaches 100 and 50 units from the pivot, and points
    // exactly on its edge count as inside.
    const Case cases[] = {
        {.name = "the pivot", .screen = {200, 200}, .local = {0, 0}, .inside = true},
        {.name = "right edge", .screen = {400, 200}, .local = {100, 0}, .inside = true},
        {.name = "lower-left corner", .screen = {0, 100}, .local = {-100, -50}, .inside = true},
        {.name = "beyond the right edge", .screen = {500, 260}, .local = {150, 30}, .inside = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector2 local;
        // The conversion succeeds outside the rectangle too; the containment check below is what
        // tells inside from outside.
        ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(base, c.screen, nullptr, local));
        EXPECT_NEAR(local.x, c.local.x, 1e-3f);
        EXPECT_NEAR(local.y, c.local.y, 1e-3f);
        EXPECT_EQ(RectTransform::RectangleContainsScreenPoint(base, c.screen, nullptr), c.inside);
    }
}

TEST(RectTransformTest, ScreenPointThroughACameraMeetsAWorldSpacePanel) {
    UITestWorld w;
    GameObject& camObject = w.host.world().CreateGameObject("Camera");
    Camera& camera = camObject.AddComponent<Camera>();
    camObject.transform().setPosition({0, 0, -10});

    GameObject& panel = w.host.world().CreateGameObject("Panel");
    auto& rect = panel.AddComponent<RectTransform>();
    rect.sizeDelta = {4, 2};
    panel.transform().setPosition({1, 0, 0});

    Vector2 local;
    // Projecting a known world point keeps the expected values free of the camera's field of view.
    // The panel's pivot is at x = 1, so world (2, 0.5) must come back as local (1, 0.5).
    Vector3 screen = camera.WorldToScreenPoint({2, 0.5f, 0});
    ASSERT_TRUE(
        RectTransform::ScreenPointToLocalPointInRectangle(rect, {screen.x, screen.y}, &camera, local));
    EXPECT_NEAR(local.x, 1.0f, 1e-3f);
    EXPECT_NEAR(local.y, 0.5f, 1e-3f);

    // Turned edge-on to the camera, the panel cannot be met; behind the camera, it is not met either.
    panel.transform().setEulerAngles({0, 90, 0});
    // The ray through the middle of the 1280 x 720 screen runs along z at x = 0, and the turned
    // panel lies in the plane x = 1, so they are parallel.
    EXPECT_FALSE(RectTransform::ScreenPointToLocalPointInRectangle(rect, {640, 360}, &camera, local));
    // The turn is undone first, so that lying behind the camera, at z = -20 against -10, is the
    // only reason left for the miss.
    panel.transform().setEulerAngles({0, 0, 0});
    panel.transform().setPosition({0, 0, -20});
    EXPECT_FALSE(RectTransform::ScreenPointToLocalPointInRectangle(rect, {640, 360}, &camera, local));
}

} // namespace
} // namespace engine
