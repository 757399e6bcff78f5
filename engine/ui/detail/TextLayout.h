#pragma once
// How a label's text breaks into lines and how big the block of lines is: shared by the overlay that draws
// labels and by Text's own measures (its bounds, its best-fit size), so what is measured is what is drawn.
#include <cstddef>
#include <cstdint>

#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::detail {

// One UTF-8 sequence from text[i]; a malformed byte reads as itself so nothing is skipped silently.
std::uint32_t DecodeUtf8(const char* text, std::size_t length, std::size_t& i);

struct TextStyle {
    const Font* font;
    bool bold;
    float size; // canvas units of the full height
    float lineSpacing;
    bool wrap;
};

// The next line from 'start': where it ends (exclusive), where the following one starts, and its width.
struct TextLine {
    std::size_t end, next;
    float width;
};
TextLine NextLine(const char* text, std::size_t length, std::size_t start, const TextStyle& s,
                  float maxWidth);

// Distance between the baselines of two lines.
float LineHeight(const TextStyle& s);

// The block the lines take: the widest line, the height from the top of the first line to the bottom of
// the last, and how many lines there are.
struct TextBlock {
    float width = 0.0f;
    float height = 0.0f;
    int lines = 0;
};
TextBlock MeasureBlock(const char* text, std::size_t length, const TextStyle& s, float maxWidth);

// Where the block's top edge lies in a rectangle for an alignment's row (upper, middle, lower).
float BlockTop(const Rect& r, float blockHeight, TextAnchor anchor);
// Where a line of a width starts in a rectangle for an alignment's column (left, centre, right).
float LineLeft(const Rect& r, float lineWidth, TextAnchor anchor);

// The style a label is drawn in: its size brought down, when it asks for the best fit, to the largest
// whole size (not below its minimum) at which the block fits its rectangle.
TextStyle StyleOf(const Text& text, const Font* font, const Rect& r);

} // namespace engine::detail
