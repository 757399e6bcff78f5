// What a label's text takes as drawn (its bounds, lines broken as the overlay breaks them) and the best fit
// that draws a long text smaller so that it stays inside a box sized for a narrow screen.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UITestWorld.h"

namespace engine::test {
namespace {

const std::string k_help =
    "Run to the goal! Jump cones, spikes and barriers; crawl under boards; take springs, "
    "rafts and updrafts; keep out of the police's sight.";

// Edges may touch or stick out by 0.01, which absorbs float rounding in the measured bounds.
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - 0.01f && inner.y >= outer.y - 0.01f &&
           inner.x + inner.width <= outer.x + outer.width + 0.01f &&
           inner.y + inner.height <= outer.y + outer.height + 0.01f;
}

class TextFitTest : public ::testing::Test {
protected:
    // Skipping in SetUp also keeps the test body from running, so a machine without the font
    // reports a skip rather than failed measurements.
    void SetUp() override {
        if (!Font::Get()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    }
    Text& Label(const std::string& text, Vector2 size, int fontSize, TextAnchor alignment) {
        RectTransform& r = w.AddElement("Label", {0, 0}, size);
        Text& t = r.gameObject().AddComponent<Text>();
        t.text = text;
        t.fontSize = fontSize;
        t.alignment = alignment;
        return t;
    }
    UITestWorld w;
};

TEST_F(TextFitTest, TheBoundsAreTheLinesAsDrawnPlacedByTheAlignment) {
    Text& left = Label("Level No 1", {400, 100}, 40, TextAnchor::UpperLeft);
    Rect box = left.rectTransform()->rect();
    Rect b = left.textBounds();
    // y grows upwards, so UpperLeft text shares the left edge and the top, y + height, with its
    // box.
    EXPECT_NEAR(b.x, box.x, 0.01f);
    EXPECT_NEAR(b.y + b.height, box.y + box.height, 0.01f);
    EXPECT_NEAR(b.height, 40.0f, 0.01f) << "one line: the font's full height";
    // The exact width depends on the glyphs; these limits only show that it is the text's own
    // width and not the box's 400.
    EXPECT_GT(b.width, 100.0f);
    EXPECT_LT(b.width, 400.0f);

    left.alignment = TextAnchor::MiddleCenter;
    Rect c = left.textBounds();
    EXPECT_NEAR(c.x + c.width * 0.5f, box.x + box.width * 0.5f, 0.01f);
    EXPECT_NEAR(c.y + c.height * 0.5f, box.y + box.height * 0.5f, 0.01f);
    EXPECT_NEAR(c.width, b.width, 0.01f);

    // Wrapped at the box's width: more lines, none wider than the box.
    Text& help = Label(k_help, {330, 400}, 17, TextAnchor::UpperLeft);
    Rect h = help.textBounds();
    EXPECT_LE(h.width, 330.0f);
    // At 17 a line, three lines are 51 high; 0.01 is left for rounding.
    EXPECT_GE(h.height, 3 * 17.0f - 0.01f) << "three lines at least";
}

TEST_F(TextFitTest, TheBestFitDrawsATextThatDoesNotFitSmallerDownToItsMinimum) {
    struct Case {
        const char* name;
        Vector2 box;
        bool bestFit;
        int minFontSize;
        bool fits;    // the text's bounds inside its box
        bool shrinks; // drawn below its font size
    };
    // Fitting and shrinking are separate outcomes: in the last case the text goes down from 20 to
    // the minimum of 16, so it shrinks, yet at 16 it still overflows the 330 x 40 box.
    const Case cases[] = {
        {.name = "a roomy box keeps the size",
         .box = {800, 200},
         .bestFit = true,
         .minFontSize = 10,
         .fits = true,
         .shrinks = false},
        {.name = "a phone's narrow box without the fit overflows",
         .box = {330, 60},
         .bestFit = false,
         .minFontSize = 10,
         .fits = false,
         .shrinks = false},
        {.name = "the same box with the fit",
         .box = {330, 60},
         .bestFit = true,
         .minFontSize = 10,
         .fits = true,
         .shrinks = true},
        {.name = "a minimum too large to fit stays at the minimum",
         .box = {330, 40},
         .bestFit = true,
         .minFontSize = 16,
         .fits = false,
         .shrinks = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text& t = Label(k_help, c.box, 20, TextAnchor::MiddleCenter);
        t.bestFit = c.bestFit;
        t.minFontSize = c.minFontSize;
        EXPECT_EQ(Inside(t.textBounds(), t.rectTransform()->rect()), c.fits);
        EXPECT_EQ(t.drawnFontSize() < 20.0f, c.shrinks);
        if (c.bestFit) {
            EXPECT_GE(t.drawnFontSize(), float(c.minFontSize));
        }
        // Only here is the drawn size set by the box alone. A roomy box stops at the font size and
        // a tight one at the minimum, so neither says anything about the next size up.
        if (c.fits && c.shrinks) {
            // The largest size that fits: one size more would not.
            Text& bigger = Label(k_help, c.box, int(t.drawnFontSize()) + 1, TextAnchor::MiddleCenter);
            // The larger label does not set bestFit and so needs it to be off by default; with the
            // fit on it could shrink as well and stay inside.
            EXPECT_FALSE(Inside(bigger.textBounds(), bigger.rectTransform()->rect()));
        }
    }
}

} // namespace
} // namespace engine::test
