/*
 * Breaks a label's text into lines, measures the block they form and places it in a rectangle.
 * MeasureBlock walks the text through NextLine, which decodes characters and sums their advances,
 * and StyleOf repeats that measurement at different sizes to find the best fit. No state is kept
 * between calls; NextLine and LineHeight need a non-null font, which MeasureBlock checks before
 * calling them.
 */
#include "engine/ui/detail/TextLayout.h"

#include <algorithm>
#include <string>

namespace engine::detail {

std::uint32_t DecodeUtf8(const char* text, std::size_t length, std::size_t& i) {
    auto byte = [&](std::size_t k) { return std::uint32_t(static_cast<unsigned char>(text[k])); };
    std::uint32_t c = byte(i++);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // A sequence cut off by the end of the text yields its lead byte alone, so i never passes
    // length.
    if (extra == 0 || i + std::size_t(extra) > length) return c;
    // Keeps the lead byte's payload bits: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
    std::uint32_t cp = c & (0x3Fu >> extra);
    for (int k = 0; k < extra; ++k)
        cp = (cp << 6) | (byte(i++) & 0x3Fu);
    return cp;
}

TextLine NextLine(const char* text, std::size_t length, std::size_t start, const TextStyle& s,
                  float maxWidth) {
    float width = 0.0f;
    std::size_t i = start;
    std::uint32_t previous = 0;
    std::size_t lastSpace = std::string::npos;
    float widthAtSpace = 0.0f;
    while (i < length) {
        std::size_t at = i;
        std::uint32_t cp = DecodeUtf8(text, length, i);
        if (cp == '\n') return {at, i, width};
        float advance = s.font->glyph(cp, s.bold).advance * s.size;
        if (previous) advance += s.font->kerning(previous, cp, s.bold) * s.size;
        if (cp == ' ') {
            // The width is saved before the space is added, so a wrapped line is measured without
            // it.
            lastSpace = at;
            widthAtSpace = width;
        } else if (s.wrap && width + advance > maxWidth && lastSpace != std::string::npos) {
            // The space broken at belongs to neither line; a first word wider than maxWidth has
            // none and overflows.
            return {lastSpace, lastSpace + 1, widthAtSpace};
        }
        width += advance;
        previous = cp;
    }
    return {length, length, width};
}

float LineHeight(const TextStyle& s) {
    return s.size * (1.0f + s.font->lineGap(s.bold)) * s.lineSpacing;
}

TextBlock MeasureBlock(const char* text, std::size_t length, const TextStyle& s, float maxWidth) {
    TextBlock b;
    if (!s.font || length == 0 || s.size <= 0.0f) return b;
    for (std::size_t i = 0; i < length;) {
        TextLine l = NextLine(text, length, i, s, maxWidth);
        ++b.lines;
        b.width = std::max(b.width, l.width);
        if (l.next == i) break;
        i = l.next;
    }
    // Three lines of size 20 with a line height of 24 take 20 + 24 * 2 = 68.
    b.height = s.size + LineHeight(s) * float(b.lines - 1);
    return b;
}

float BlockTop(const Rect& r, float blockHeight, TextAnchor anchor) {
    const int row = int(anchor) / 3; // 0 upper, 1 middle, 2 lower
    float top = r.y + r.height;
    if (row == 1) top -= (r.height - blockHeight) * 0.5f;
    if (row == 2) top = r.y + blockHeight;
    return top;
}

float LineLeft(const Rect& r, float lineWidth, TextAnchor anchor) {
    const int column = int(anchor) % 3; // 0 left, 1 centre, 2 right
    float x = r.x;
    if (column == 1) x += (r.width - lineWidth) * 0.5f;
    if (column == 2) x += r.width - lineWidth;
    return x;
}

TextStyle StyleOf(const Text& text, const Font* font, const Rect& r) {
    TextStyle s{font, text.bold, float(text.fontSize), text.lineSpacing, text.wrap};
    if (!text.bestFit || !font || text.text.empty()) return s;
    auto fits = [&](int size) {
        TextStyle t = s;
        t.size = float(size);
        TextBlock b = MeasureBlock(text.text.data(), text.text.size(), t, r.width);
        return b.width <= r.width && b.height <= r.height;
    };
    int low = std::max(1, std::min(text.minFontSize, text.fontSize)), high = text.fontSize;
    if (fits(high)) return s;
    --high;
    // The largest size that fits, by halving the range; the minimum when none does.
    while (low < high) {
        // Rounds up so that low = mid always advances: for 10 and 11, rounding down would retry 10
        // forever.
        int mid = (low + high + 1) / 2;
        if (fits(mid))
            low = mid;
        else
            high = mid - 1;
    }
    s.size = float(low);
    return s;
}

} // namespace engine::detail
