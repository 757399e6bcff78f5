#pragma once
// A text label drawn inside its element's rectangle in the UI's typeface (Font): HUD counters, signs, the
// level banner. Game code sets `text`; the label lays it out (line breaks on '\n', alignment) whenever it is
// drawn.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Where the block of text sits inside the rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text final : public Graphic {
public:
    std::string text;
    // Height of the letters from the top of the tallest to the bottom of the lowest, in canvas units; lines
    // are that far apart plus the font's own line gap, times lineSpacing.
    int fontSize = 24;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    float lineSpacing = 1.0f;
    // Lines longer than the rectangle break at the last space that fits (a word longer than the line
    // overflows it).
    bool wrap = true;
    // A soft dark copy drawn under the glyphs, offset by this many canvas units down and right (0: none);
    // keeps a label legible over a bright sky.
    float shadowOffset = 0.0f;
    // Draws the text smaller when it does not fit its rectangle at fontSize: at the largest whole size
    // down to minFontSize at which its lines (wrapped as drawn) fit both ways. A label whose box is sized for
    // a phone upright and on its side keeps a long line, or a translated one, inside it.
    bool bestFit = false;
    int minFontSize = 10;

    // The size the text is drawn at now: fontSize, or what the best fit brings it down to.
    float drawnFontSize() const;
    // The block the text takes as drawn, in its element's plane relative to the pivot (as rect() is):
    // the widest line across, from the top of the first line to the bottom of the last. Empty (zero size
    // at the rectangle's centre) for an empty text, or when the font cannot be read.
    Rect textBounds() const;
};

} // namespace engine
