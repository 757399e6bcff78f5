#pragma once
// The UI's typeface: DejaVu Sans, regular and bold, read from the system's font folder and turned into one
// atlas of signed-distance glyphs, so labels stay sharp at every size and scale from one small texture. Text
// labels and the F3 overlay lay out their glyphs with it; the renderer samples its atlas.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Texture2D.h"

namespace engine {

class Font {
public:
    // Where a glyph is in the atlas and how it sits on the pen, in units of the font's full height (the
    // distance from ascender to descender is 1), with y up from the baseline.
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0; // atlas coordinates of the bottom-left and top-right corners
        float left = 0, bottom = 0, right = 0, top = 0;
        float advance = 0;
        bool present = false;
    };

    // The shared font, loaded on first use; null (with one log line naming what is missing) when the font
    // files cannot be found or read.
    static Font* Get();
    // The folder it was read from, or where it was looked for.
    static std::string SystemFontPath(const char* fileName);

    // A glyph of one face; codepoints outside Latin-1, and any the font lacks, draw as '?'.
    const Glyph& glyph(std::uint32_t codepoint, bool bold) const;
    float kerning(std::uint32_t a, std::uint32_t b, bool bold) const;
    float ascent(bool bold) const { return m_faces[bold].ascent; }   // of the full height, above the baseline
    float lineGap(bool bold) const { return m_faces[bold].lineGap; } // extra space between lines
    const Texture2D& atlas() const { return m_atlas; }

    ~Font();

private:
    Font() = default;
    bool Load(std::string* error);

    static constexpr std::uint32_t k_firstCodepoint = 32;
    static constexpr std::uint32_t k_lastCodepoint = 255;
    struct Face {
        std::string data;     // the font file; stb reads glyph outlines from it
        void* info = nullptr; // stbtt_fontinfo
        float scale = 0;      // font units to atlas pixels
        float ascent = 0, lineGap = 0;
        Glyph glyphs[k_lastCodepoint - k_firstCodepoint + 1];
    };
    Face m_faces[2];
    Texture2D m_atlas;
};

} // namespace engine
