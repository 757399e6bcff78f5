// Messages that quote bytes of a file or a path stay UTF-8: every byte outside a well-formed sequence is
// written as \xNN, and everything well-formed (accents, symbols, emoji) is kept as it is.
#include "engine/data/Utf8.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace engine {
namespace {

TEST(Utf8Test, BytesOutsideWellFormedSequencesAreEscapedAndTheRestKept) {
    struct Case {
        const char* name;
        std::string text;
        std::string escaped;
    };
    const Case cases[] = {
        {.name = "plain text", .text = "scenes/street.json", .escaped = "scenes/street.json"},
        {.name = "accents, a symbol and an emoji",
         .text = "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2",
         .escaped = "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2"},
        {.name = "a Latin-1 byte", .text = "Caf\xE9 Royal", .escaped = "Caf\\xE9 Royal"},
        {.name = "a stray continuation byte", .text = "a\x80z", .escaped = "a\\x80z"},
        {.name = "an overlong slash", .text = "\xC0\xAF", .escaped = "\\xC0\\xAF"},
        {.name = "an overlong three-byte form", .text = "\xE0\x80\xAF", .escaped = "\\xE0\\x80\\xAF"},
        {.name = "a surrogate", .text = "\xED\xA0\x80", .escaped = "\\xED\\xA0\\x80"},
        {.name = "past U+10FFFF", .text = "\xF4\x90\x80\x80", .escaped = "\\xF4\\x90\\x80\\x80"},
        {.name = "a sequence cut short at the end", .text = "ok \xE2\x82", .escaped = "ok \\xE2\\x82"},
        {.name = "a sequence cut short by an ASCII byte", .text = "\xC3(", .escaped = "\\xC3("},
        {.name = "bytes no sequence starts with", .text = "\xFF\xFE", .escaped = "\\xFF\\xFE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string escaped = EscapeInvalidUtf8(c.text);
        EXPECT_EQ(escaped, c.escaped);
        EXPECT_EQ(IsValidUtf8(c.text), c.text == c.escaped);
        EXPECT_EQ(EscapeInvalidUtf8(escaped), escaped) << "escaping twice changes nothing";
        // What the log and the trace carry: a JSON string that dumps without complaint.
        EXPECT_NO_THROW((void)nlohmann::json(escaped).dump());
    }
}

} // namespace
} // namespace engine
