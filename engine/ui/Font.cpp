#include "engine/ui/Font.h"

#include <stb_truetype.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/data/Assets.h"
#include "engine/runtime/CacheFolder.h"
#include "engine/scene/Debug.h"

namespace engine {

namespace {

// Glyphs are rasterised at this full height in atlas pixels; the distance field spreads over k_padding
// pixels on each side, which is also how far a soft shadow can reach.
constexpr float k_bakeHeight = 40.0f;
constexpr int k_padding = 5;
constexpr int k_atlasSize = 1024;
// A distance of 0 (the outline) is stored as 128; one pixel away from it moves the value by 128 / padding.
constexpr unsigned char k_onEdge = 128;
constexpr float k_distanceScale = 128.0f / float(k_padding);

// FNV-1a, 64 bits: the key that ties a cached atlas to the font files it was made from.
struct Fnv1a {
    std::uint64_t hash = 14695981039346656037ull;
    void Add(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash ^= p[i];
            hash *= 1099511628211ull;
        }
    }
};

// Bumped whenever the atlas's layout or the cache file's format changes.
constexpr int k_cacheVersion = 1;
constexpr const char* k_cacheFile = "font-atlas.bin";
// Beside the scenes, under the assets folder, with their licence.
constexpr const char* k_fontFolder = "fonts";

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return !out.empty();
}

} // namespace

std::string Font::FontPath(const char* fileName) {
    namespace fs = std::filesystem;
    const std::string inRoot = Assets::root() + "/" + k_fontFolder + "/" + fileName;
#ifdef KESTMOOR_ASSETS_DIR
    // A folder of scenes of its own (--assets, a test's fixtures) rarely carries the typeface: its text is
    // still drawn, in the one the game ships.
    std::error_code ec;
    if (!fs::is_regular_file(inRoot, ec)) {
        std::string shipped = std::string(KESTMOOR_ASSETS_DIR) + "/" + k_fontFolder + "/" + fileName;
        if (fs::is_regular_file(shipped, ec)) return shipped;
    }
#endif
    return inRoot;
}

Font* Font::Get() {
    static std::unique_ptr<Font> font = [] {
        std::string error;
        std::unique_ptr<Font> f = Load(CacheFolder(), &error);
        if (!f) Debug::Log("ui: text is not drawn: " + error);
        return f;
    }();
    return font.get();
}

std::string Font::CacheFolder() {
    return engine::CacheFolder();
}

std::unique_ptr<Font> Font::Load(const std::string& cacheFolder, std::string* error) {
    std::unique_ptr<Font> f(new Font());
    if (!f->Read(cacheFolder, error)) return nullptr;
    return f;
}

Font::~Font() {
    for (Face& f : m_faces)
        delete static_cast<stbtt_fontinfo*>(f.info);
}

bool Font::Read(const std::string& cacheFolder, std::string* error) {
    const char* files[2] = {"Lato-Semibold.ttf", "Lato-Heavy.ttf"};
    // The atlas depends on the font files and on how glyphs are baked, nothing else.
    Fnv1a key;
    for (int v : {k_cacheVersion, int(k_bakeHeight * 1000), k_padding, k_atlasSize, int(k_firstCodepoint),
                  int(k_lastCodepoint)})
        key.Add(&v, sizeof v);
    for (int b = 0; b < 2; ++b) {
        Face& face = m_faces[b];
        std::string path = FontPath(files[b]);
        if (!ReadFile(path, face.data)) {
            *error = "cannot read " + path + " (the game's typeface, shipped in its assets)";
            return false;
        }
        auto* info = new stbtt_fontinfo();
        face.info = info;
        const auto* bytes = reinterpret_cast<const unsigned char*>(face.data.data());
        if (!stbtt_InitFont(info, bytes, stbtt_GetFontOffsetForIndex(bytes, 0))) {
            *error = path + " is not a font stb_truetype can read";
            return false;
        }
        face.scale = stbtt_ScaleForPixelHeight(info, k_bakeHeight);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
        const float unitsPerHeight = float(ascent - descent);
        face.ascent = float(ascent) / unitsPerHeight;
        face.lineGap = float(gap) / unitsPerHeight;
        std::uint64_t size = face.data.size();
        key.Add(&size, sizeof size);
        key.Add(face.data.data(), face.data.size());
    }
    const std::string cache = cacheFolder.empty() ? std::string() : cacheFolder + "/" + k_cacheFile;
    if (!cache.empty() && ReadCache(cache, key.hash)) {
        m_atlasFromCache = true;
    } else {
        Bake();
        if (m_atlasOverflow) {
            *error = "the glyph atlas is too small for the font";
            return false;
        }
        if (!cache.empty()) WriteCache(cache, key.hash);
    }
    ++m_atlas.version;
    return true;
}

void Font::Bake() {
    m_atlas.width = m_atlas.height = k_atlasSize;
    m_atlas.pixels.assign(std::size_t(k_atlasSize) * k_atlasSize, 0);
    // Shelf packing: glyphs left to right in rows as tall as the tallest glyph of the row.
    int penX = 0, penY = 0, rowHeight = 0;
    for (int b = 0; b < 2; ++b) {
        Face& face = m_faces[b];
        auto* info = static_cast<stbtt_fontinfo*>(face.info);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
        const float unitsPerHeight = float(ascent - descent);
        for (std::uint32_t cp = k_firstCodepoint; cp <= k_lastCodepoint; ++cp) {
            Glyph& g = face.glyphs[cp - k_firstCodepoint];
            if ((cp >= 127 && cp < 160) || !stbtt_FindGlyphIndex(info, int(cp))) continue;
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(info, int(cp), &advance, &bearing);
            g.advance = float(advance) / unitsPerHeight;
            g.present = true;
            int w = 0, h = 0, xoff = 0, yoff = 0;
            unsigned char* sdf = stbtt_GetCodepointSDF(info, face.scale, int(cp), k_padding, k_onEdge,
                                                       k_distanceScale, &w, &h, &xoff, &yoff);
            if (!sdf) continue; // a space: advance only
            if (penX + w > k_atlasSize) {
                penX = 0;
                penY += rowHeight + 1;
                rowHeight = 0;
            }
            if (penY + h > k_atlasSize) {
                stbtt_FreeSDF(sdf, nullptr);
                m_atlasOverflow = true;
                return;
            }
            // The bitmap comes top row first; the atlas keeps rows bottom to top, so the glyph is stored
            // upside down and its v coordinates run from its bottom row (higher v) to its top row.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    m_atlas.pixels[std::size_t(penY + (h - 1 - y)) * k_atlasSize + std::size_t(penX + x)] =
                        sdf[y * w + x];
            stbtt_FreeSDF(sdf, nullptr);
            g.u0 = float(penX) / k_atlasSize;
            g.u1 = float(penX + w) / k_atlasSize;
            g.v0 = float(penY) / k_atlasSize;
            g.v1 = float(penY + h) / k_atlasSize;
            g.left = float(xoff) / k_bakeHeight;
            g.right = float(xoff + w) / k_bakeHeight;
            g.top = float(-yoff) / k_bakeHeight;
            g.bottom = float(-yoff - h) / k_bakeHeight;
            penX += w + 1;
            rowHeight = std::max(rowHeight, h);
        }
    }
}

// The cache file: a header (magic, version, key), then each face's glyph table, then the atlas's pixels.
// Native byte order: the file is only ever read back on the machine that wrote it.
namespace {

struct CacheHeader {
    char magic[4] = {'K', 'F', 'A', 'T'};
    std::int32_t version = k_cacheVersion;
    std::uint64_t key = 0;
    std::int32_t atlasSize = k_atlasSize;
    std::int32_t glyphsPerFace = 0;
};

struct CachedGlyph {
    float u0, v0, u1, v1, left, bottom, right, top, advance;
    std::uint8_t present;
};

} // namespace

bool Font::ReadCache(const std::string& path, std::uint64_t key) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    constexpr int k_glyphs = int(k_lastCodepoint - k_firstCodepoint + 1);
    CacheHeader h;
    in.read(reinterpret_cast<char*>(&h), sizeof h);
    const CacheHeader want{.key = key, .glyphsPerFace = k_glyphs};
    if (!in || std::memcmp(h.magic, want.magic, sizeof h.magic) != 0 || h.version != want.version ||
        h.key != want.key || h.atlasSize != want.atlasSize || h.glyphsPerFace != want.glyphsPerFace)
        return false;
    Glyph glyphs[2][k_glyphs];
    for (auto& face : glyphs)
        for (Glyph& g : face) {
            CachedGlyph c;
            in.read(reinterpret_cast<char*>(&c), sizeof c);
            if (!in || c.present > 1) return false;
            g = {c.u0, c.v0, c.u1, c.v1, c.left, c.bottom, c.right, c.top, c.advance, c.present == 1};
        }
    std::vector<std::uint8_t> pixels(std::size_t(k_atlasSize) * k_atlasSize);
    in.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size()));
    if (!in || in.peek() != std::char_traits<char>::eof()) return false;
    for (int b = 0; b < 2; ++b)
        std::copy(std::begin(glyphs[b]), std::end(glyphs[b]), std::begin(m_faces[b].glyphs));
    m_atlas.width = m_atlas.height = k_atlasSize;
    m_atlas.pixels = std::move(pixels);
    return true;
}

void Font::WriteCache(const std::string& path, std::uint64_t key) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    // Written beside and renamed over, so a run that reads it meanwhile sees the old file or the new one.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return;
        const CacheHeader h{.key = key, .glyphsPerFace = int(k_lastCodepoint - k_firstCodepoint + 1)};
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        for (const Face& face : m_faces)
            for (const Glyph& g : face.glyphs) {
                const CachedGlyph c{g.u0,     g.v0,    g.u1,  g.v1,      g.left,
                                    g.bottom, g.right, g.top, g.advance, std::uint8_t(g.present ? 1 : 0)};
                out.write(reinterpret_cast<const char*>(&c), sizeof c);
            }
        out.write(reinterpret_cast<const char*>(m_atlas.pixels.data()),
                  std::streamsize(m_atlas.pixels.size()));
        if (!out) {
            out.close();
            fs::remove(temporary, ec);
            return;
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) fs::remove(temporary, ec);
}

const Font::Glyph& Font::glyph(std::uint32_t cp, bool bold) const {
    const Face& f = m_faces[bold ? 1 : 0];
    if (cp >= k_firstCodepoint && cp <= k_lastCodepoint && f.glyphs[cp - k_firstCodepoint].present)
        return f.glyphs[cp - k_firstCodepoint];
    return f.glyphs['?' - k_firstCodepoint];
}

float Font::kerning(std::uint32_t a, std::uint32_t b, bool bold) const {
    const Face& f = m_faces[bold ? 1 : 0];
    if (a > k_lastCodepoint || b > k_lastCodepoint) return 0.0f;
    auto* info = static_cast<const stbtt_fontinfo*>(f.info);
    // Kerning is in font units; the glyph metrics above are in units of the full height.
    return float(stbtt_GetCodepointKernAdvance(info, int(a), int(b))) * f.scale / k_bakeHeight;
}

} // namespace engine
