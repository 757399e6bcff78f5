// An element placed one way on a screen held upright and another on its side: it takes the placement of the
// screen's orientation when it wakes, and again in the first frame after the screen turns, before that
// frame's pointers are dispatched; what a placement leaves out stays as authored; a bad placement in a file
// is refused naming the field.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/data/SceneLoader.h"
#include "engine/ui/AspectLayout.h"
#include "tests/engine/ui/UITestWorld.h"

namespace engine::test {
namespace {

constexpr float k_dt = 1.0f / 60.0f;

TEST(AspectLayoutTest, TheElementTakesThePlacementOfTheScreensOrientationAsItTurns) {
    UITestWorld w(390, 844);
    w.canvas->scaleMode = Canvas::ScaleMode::Density; // a canvas unit is a pixel here
    // A help box: authored at the bottom centre, 300 by 100; upright across the top, on its side lower.
    RectTransform& help = w.AddElement("Help", {0, 0}, {300, 100});
    help.anchorMin = help.anchorMax = help.pivot = {0.5f, 0.0f};
    help.anchoredPosition = {0, 40};
    help.gameObject().AddComponent<PointerRecorder>();
    auto& layout = help.gameObject().AddComponent<AspectLayout>();
    EXPECT_EQ(layout.appliedOrientation(), 1) << "laid out as it woke, before any frame";

    w.host.Frame(k_dt);
    EXPECT_EQ(help.anchoredPosition, (Vector2{0, 40})) << "an empty placement keeps the authored rectangle";

    layout.portrait.anchorMin = Vector2{0, 1};
    layout.portrait.anchorMax = Vector2{1, 1};
    layout.portrait.pivot = Vector2{0.5f, 1};
    layout.portrait.anchoredPosition = Vector2{0, -160};
    layout.portrait.sizeDelta = Vector2{-32, 110};
    layout.landscape.anchoredPosition = Vector2{0, 16};
    // Placements apply when the orientation changes: turn the screen on its side, and back upright.
    Screen::SetSize(844, 390);
    w.Send(0, PointerEvent::Phase::Down, {422, 30}); // where the landscape box lies, before any frame ran
    EXPECT_TRUE(PointerLog().empty()) << "not moved yet: nothing has laid it out";
    w.Send(0, PointerEvent::Phase::Up, {422, 30});
    w.host.Frame(k_dt);
    EXPECT_EQ(layout.appliedOrientation(), 0);
    EXPECT_EQ(help.anchoredPosition, (Vector2{0, 16}));
    EXPECT_EQ(help.sizeDelta, (Vector2{300, 100})) << "left out of the placement: as authored";
    EXPECT_EQ(help.anchorMin, (Vector2{0.5f, 0.0f}));

    Screen::SetSize(390, 844);
    // The UI's step of the frame lays it out first, so a finger of that frame lands on its portrait place.
    w.ui.BeginFrame();
    EXPECT_EQ(layout.appliedOrientation(), 1);
    w.Send(0, PointerEvent::Phase::Down, {195, 844 - 200});
    ASSERT_EQ(PointerLog().size(), 1u);
    EXPECT_EQ(PointerLog()[0].element, "Help");
    Vector3 c[4];
    help.GetWorldCorners(c);
    EXPECT_NEAR(c[1].x, 16.0f, 0.01f);
    EXPECT_NEAR(c[2].x, 390.0f - 16.0f, 0.01f);
    EXPECT_NEAR(c[2].y, 844.0f - 160.0f, 0.01f);
    EXPECT_NEAR(c[2].y - c[3].y, 110.0f, 0.01f);
}

TEST(AspectLayoutTest, APlacementWithAnUnknownFieldIsRefusedNamingIt) {
    const char* text = R"({"objects": [{"id": 1, "name": "Help", "components": [
        {"type": "RectTransform", "id": 2},
        {"type": "AspectLayout", "id": 3, "portrait": {"anchoredPosition": [0, 10], "size": [1, 2]}}]}]})";
    ReadContext ctx("scenes/help.json");
    Json doc;
    ASSERT_TRUE(SceneLoader::Parse(text, doc, ctx));
    EXPECT_EQ(SceneLoader::Build(doc, ctx), nullptr);
    EXPECT_THAT(ctx.error(), ::testing::HasSubstr("scenes/help.json"));
    EXPECT_THAT(ctx.error(), ::testing::HasSubstr("portrait"));
    EXPECT_THAT(ctx.error(), ::testing::HasSubstr("unknown field 'size'"));
}

} // namespace
} // namespace engine::test
