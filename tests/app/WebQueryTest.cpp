/*
 * Checks how ArgumentsFromQuery turns the query part of a web address into the options the
 * executable takes on its command line. Two tables drive it: queries that must be accepted, with
 * the exact options they add, and queries that must be refused, with a piece of the error they
 * must give. Each case starts from a fresh list that holds just the program's name, so the result
 * shows what was appended as well as that the entry already there is kept.
 */
#include "app/WebQuery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestmoor {
namespace {

struct Accepted {
    const char* name;
    const char* query;
    // The options alone, in the order they must be appended; the test puts the program's name in
    // front before it compares.
    std::vector<std::string> args;
};

TEST(WebQuery, MapsTheKnownParametersToTheExecutablesOptions) {
    // The largest seed here is 2^64 - 1, and the refused table holds the number right after it, so
    // the two pin the limit from both sides. In "sc%65ne" the escape %65 is the letter e, so names
    // must be unescaped before they are matched.
    const Accepted kCases[] = {
        {.name = "no query", .query = "", .args = {}},
        {.name = "a lone question mark", .query = "?", .args = {}},
        {.name = "a scene and a seed",
         .query = "?scene=street&seed=42",
         .args = {"--scene", "street", "--seed", "42"}},
        {.name = "frames", .query = "frames=600", .args = {"--frames", "600"}},
        {.name = "the input script goes to its fixed file whatever its address",
         .query = "?input=scripts%2Fjump.json",
         .args = {"--input", k_webInputPath}},
        {.name = "the trace goes to the console device",
         .query = "?trace=console",
         .args = {"--trace", k_webTraceDevice}},
        {.name = "unknown parameters are left alone",
         .query = "?utm_source=x&scene=roof&headless=1&data-dir=/tmp",
         .args = {"--scene", "roof"}},
        {.name = "an escaped name", .query = "?sc%65ne=title", .args = {"--scene", "title"}},
        {.name = "empty pairs are skipped", .query = "?&&seed=0&", .args = {"--seed", "0"}},
        {.name = "the largest seed",
         .query = "?seed=18446744073709551615",
         .args = {"--seed", "18446744073709551615"}},
    };
    for (const Accepted& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"kestmoor"};
        std::string error;
        // A refusal here ends the whole test, since its list of options would not be worth
        // comparing.
        ASSERT_TRUE(ArgumentsFromQuery(c.query, args, error)) << error;
        // The whole list is compared, so an option too many or in another order fails just as a
        // missing one does.
        std::vector<std::string> expected = {"kestmoor"};
        expected.insert(expected.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(args, expected);
    }
}

struct Refused {
    const char* name;
    const char* query;
    const char* message; // a part of the error
};

TEST(WebQuery, RefusesValuesThatAreNotTheirParametersKind) {
    // A plus sign in a query stands for a space, so "1+2" is refused as "1 2". Of the two bad
    // escapes, "%2" ends after one hex digit and "%zz" has none.
    const Refused kCases[] = {
        {.name = "a scene path", .query = "?scene=scenes/street.json", .message = "scene="},
        {.name = "an escaped scene path", .query = "?scene=..%2Fsecret", .message = "not a scene name"},
        {.name = "a scene that is an option", .query = "?scene=--headless", .message = "scene="},
        {.name = "an empty scene", .query = "?scene=", .message = "scene="},
        {.name = "a seed with a sign", .query = "?seed=-1", .message = "seed=-1"},
        {.name = "a seed with letters", .query = "?seed=12ab", .message = "seed=12ab"},
        {.name = "a seed past 64 bits", .query = "?seed=18446744073709551616", .message = "seed="},
        {.name = "a seed with a space", .query = "?seed=1+2", .message = "seed="},
        {.name = "no frames", .query = "?frames=0", .message = "frames=0"},
        {.name = "frames as a fraction", .query = "?frames=1.5", .message = "frames="},
        {.name = "an empty input", .query = "?input=", .message = "input="},
        {.name = "a trace to a file", .query = "?trace=/tmp/trace.jsonl", .message = "trace=console"},
        {.name = "a parameter twice", .query = "?seed=1&seed=2", .message = "'seed' twice"},
        {.name = "a cut escape", .query = "?scene=street%2", .message = "%-escape"},
        {.name = "a broken escape", .query = "?seed=%zz", .message = "%-escape"},
    };
    for (const Refused& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"kestmoor"};
        std::string error;
        // A query accepted by mistake does not stop the case: the error and the untouched list are
        // still checked, and the later cases still run.
        EXPECT_FALSE(ArgumentsFromQuery(c.query, args, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // Nothing of a refused address reaches the options.
        EXPECT_EQ(args, std::vector<std::string>{"kestmoor"});
    }
}

} // namespace
} // namespace kestmoor
