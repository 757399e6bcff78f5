#pragma once
// A text label drawn inside its element's rectangle in DejaVu Sans: HUD counters, signs, the level banner.
// Game code sets `text`; the label lays it out (line breaks on '\n', alignment) whenever it is drawn.
#include <string>

#include "engine/ui/Graphic.h"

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
};

} // namespace engine
