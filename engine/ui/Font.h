#pragma once
// The UI's typeface: Lato, semibold (the regular face: thin strokes blur on a phone) and heavy (the bold
// face), read from the assets' fonts folder and turned into one atlas of signed-distance glyphs, so labels
// stay sharp at every size and scale from one small texture. Text labels and the F3 overlay lay out their
// glyphs with it; the renderer samples its atlas.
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
    // Reads the font files and makes the glyph atlas, or takes the atlas an earlier run kept in 'cacheFolder'
    // for these same files (rasterising the distance fields is most of the cost of a window's first frame).
    // A missing, stale or damaged cache file is made again; an empty folder keeps nothing. Null, with the
    // reason, when the fonts cannot be read.
    static std::unique_ptr<Font> Load(const std::string& cacheFolder, std::string* error);
    // Where the atlas is kept between runs: the game's cache folder (engine/runtime/CacheFolder.h).
    static std::string CacheFolder();
    // Whether this font's atlas came from the cache folder rather than being made.
    bool atlasFromCache() const { return m_atlasFromCache; }
    // Where a face of the typeface is read from: the assets' fonts folder, or the game's own assets' when
    // the assets in use lack it.
    static std::string FontPath(const char* fileName);

    // A glyph of one face; codepoints outside Latin-1, and any the font lacks, draw as '?'.
    const Glyph& glyph(std::uint32_t codepoint, bool bold) const;
    float kerning(std::uint32_t a, std::uint32_t b, bool bold) const;
    float ascent(bool bold) const { return m_faces[bold].ascent; }   // of the full height, above the baseline
    float lineGap(bool bold) const { return m_faces[bold].lineGap; } // extra space between lines
    const Texture2D& atlas() const { return m_atlas; }

    ~Font();

private:
    Font() = default;
    bool Read(const std::string& cacheFolder, std::string* error);
    void Bake();
    bool ReadCache(const std::string& path, std::uint64_t key);
    void WriteCache(const std::string& path, std::uint64_t key) const;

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
    bool m_atlasFromCache = false;
    bool m_atlasOverflow = false; // the glyphs did not fit: the font is refused
};

} // namespace engine
