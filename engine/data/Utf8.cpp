/*
 * Recognises well-formed UTF-8 one sequence at a time and rewrites the bytes that belong to none.
 * Utf8SequenceLength judges only the start of a text; the validity test and the escaper both walk
 * a text by the lengths it returns, so they agree on what is well formed.
 */
#include "engine/data/Utf8.h"

namespace engine {

namespace {
bool Continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
} // namespace

int Utf8SequenceLength(std::string_view text) {
    if (text.empty()) return 0;
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = b(0);
    if (lead < 0x80) return 1;
    // The second byte's range narrows after E0, ED, F0 and F4: that keeps out overlong forms, the
    // surrogates D800..DFFF and code points past U+10FFFF.
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < std::size_t(length)) return 0;
    // Only the second byte has a narrowed range: ED A0 80 stops here because A0 is above 9F, while
    // the later bytes need just the 10xxxxxx form.
    if (b(1) < low || b(1) > high) return 0;
    for (int i = 2; i < length; ++i)
        if (!Continuation(b(std::size_t(i)))) return 0;
    return length;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        int n = Utf8SequenceLength(text.substr(i));
        if (n == 0) return false;
        i += std::size_t(n);
    }
    return true;
}

std::string EscapeInvalidUtf8(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    static constexpr char k_hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size();) {
        int n = Utf8SequenceLength(text.substr(i));
        if (n > 0) {
            out.append(text.substr(i, std::size_t(n)));
            i += std::size_t(n);
            continue;
        }
        // One byte is consumed, not a whole failed sequence, so good text right after it survives:
        // E2 82 41 becomes \xE2\x82A.
        const auto c = static_cast<unsigned char>(text[i++]);
        out += "\\x";
        out += k_hex[c >> 4];
        out += k_hex[c & 0xF];
    }
    return out;
}

} // namespace engine
