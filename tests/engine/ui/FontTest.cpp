// The UI font's glyph atlas is made once and kept: a later load of the same font files takes it from the
// cache folder, identical, and a cache file that is damaged or stale is made again rather than trusted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/data/Assets.h"
#include "engine/ui/Font.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("kestmoor-font-test-" + std::to_string(::getpid()));
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The one file the font keeps in the folder.
    fs::path CacheFile() const {
        for (const auto& entry : fs::directory_iterator(folder))
            return entry.path();
        return {};
    }

    fs::path folder;
};

void ExpectSameFont(const Font& a, const Font& b) {
    EXPECT_EQ(a.atlas().width, b.atlas().width);
    EXPECT_TRUE(a.atlas().pixels == b.atlas().pixels);
    for (std::uint32_t cp : {std::uint32_t('A'), std::uint32_t('g'), std::uint32_t(' '), std::uint32_t(0xe9)})
        for (bool bold : {false, true}) {
            const Font::Glyph& ga = a.glyph(cp, bold);
            const Font::Glyph& gb = b.glyph(cp, bold);
            EXPECT_EQ(ga.present, gb.present);
            EXPECT_EQ(ga.u0, gb.u0);
            EXPECT_EQ(ga.v1, gb.v1);
            EXPECT_EQ(ga.left, gb.left);
            EXPECT_EQ(ga.top, gb.top);
            EXPECT_EQ(ga.advance, gb.advance);
        }
    EXPECT_EQ(a.kerning('A', 'V', false), b.kerning('A', 'V', false));
}

TEST_F(FontTest, TheAtlasIsMadeOnceAndKept) {
    std::string error;
    std::unique_ptr<Font> made = Font::Load(folder.string(), &error);
    ASSERT_NE(made, nullptr) << error;
    EXPECT_FALSE(made->atlasFromCache());
    ASSERT_FALSE(CacheFile().empty());

    std::unique_ptr<Font> kept = Font::Load(folder.string(), &error);
    ASSERT_NE(kept, nullptr) << error;
    EXPECT_TRUE(kept->atlasFromCache());
    ExpectSameFont(*made, *kept);

    struct Case {
        const char* name;
        void (*damage)(const fs::path& file);
    };
    const Case cases[] = {
        {.name = "cut short", .damage = [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
        {.name = "a byte too long",
         .damage = [](const fs::path& f) { std::ofstream(f, std::ios::app | std::ios::binary) << 'x'; }},
        {.name = "of another font or version",
         .damage =
             [](const fs::path& f) {
                 std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
                 io.seekp(8); // the key after the magic and the version
                 io.put('\x5a');
             }},
        {.name = "not a cache file at all",
         .damage = [](const fs::path& f) { std::ofstream(f, std::ios::binary) << "hello"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage(CacheFile());
        std::unique_ptr<Font> again = Font::Load(folder.string(), &error);
        ASSERT_NE(again, nullptr) << error;
        EXPECT_FALSE(again->atlasFromCache());
        ExpectSameFont(*made, *again);
        // ... and the file was made anew.
        std::unique_ptr<Font> after = Font::Load(folder.string(), &error);
        ASSERT_NE(after, nullptr) << error;
        EXPECT_TRUE(after->atlasFromCache());
    }
}

TEST_F(FontTest, WithoutACacheFolderNothingIsKept) {
    std::string error;
    std::unique_ptr<Font> font = Font::Load("", &error);
    ASSERT_NE(font, nullptr) << error;
    EXPECT_FALSE(font->atlasFromCache());
    EXPECT_FALSE(fs::exists(folder));
}

// The typeface ships in the game's assets and is read from there, whatever fonts the system has; a folder of
// scenes of its own (a designer's, a test's fixtures) without a fonts folder still draws its text in it.
TEST_F(FontTest, TheTypefaceComesWithTheGamesAssets) {
    const std::string root = Assets::root();
    const fs::path ownScenes = folder / "assets";
    fs::create_directories(ownScenes / "scenes");
    struct Case {
        const char* name;
        std::string assets;
    };
    const Case cases[] = {{.name = "the game's assets", .assets = root},
                          {.name = "a folder of scenes without fonts", .assets = ownScenes.string()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Assets::SetRoot(c.assets);
        std::string error;
        std::unique_ptr<Font> font = Font::Load("", &error);
        Assets::SetRoot(root);
        ASSERT_NE(font, nullptr) << error;
        EXPECT_TRUE(font->glyph('K', true).present);
        EXPECT_TRUE(font->glyph(0xe9, false).present) << "Latin-1 letters are there too";
    }
}

} // namespace
} // namespace engine
