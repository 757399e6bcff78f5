/*
 * Reports the size and place of a label as it is drawn, without drawing it. Both queries get their
 * style from the same StyleOf call the overlay uses, best fit included, and textBounds() then
 * walks the lines with the same layout helpers, so the results match the glyphs on screen.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/ui/Font.h"
#include "engine/ui/detail/TextLayout.h"

namespace engine {

namespace {
Rect ElementRect(const Text& t) {
    const RectTransform* rect = t.rectTransform();
    return rect ? rect->rect() : Rect{};
}
} // namespace

float Text::drawnFontSize() const {
    return detail::StyleOf(*this, Font::Get(), ElementRect(*this)).size;
}

Rect Text::textBounds() const {
    const Rect r = ElementRect(*this);
    const Font* font = Font::Get();
    const detail::TextStyle s = detail::StyleOf(*this, font, r);
    const detail::TextBlock b = detail::MeasureBlock(text.data(), text.size(), s, r.width);
    if (b.lines == 0) return {r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f, 0.0f};
    const float top = detail::BlockTop(r, b.height, alignment);
    // Each line is placed on its own; the block spans from the leftmost start to the rightmost end.
    float left = 0.0f, right = 0.0f;
    // The first line sets the span even if it is blank; later blank lines are skipped, so their
    // start cannot widen the block.
    bool first = true;
    for (std::size_t i = 0; i < text.size();) {
        detail::TextLine l = detail::NextLine(text.data(), text.size(), i, s, r.width);
        const float x = detail::LineLeft(r, l.width, alignment);
        if (l.width > 0.0f || first) {
            left = first ? x : std::min(left, x);
            right = first ? x + l.width : std::max(right, x + l.width);
            first = false;
        }
        // A line that makes no progress ends the walk instead of looping for ever.
        if (l.next == i) break;
        i = l.next;
    }
    return {left, top - b.height, right - left, b.height};
}

} // namespace engine
