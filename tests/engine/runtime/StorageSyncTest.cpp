#include "engine/runtime/StorageSync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// What the fake platform saw: each copy started, and the most copies under way at once.
struct Copies {
    int started = 0;
    int underWay = 0;
    int mostAtOnce = 0;
};
Copies g_copies;

void StartCopy() {
    ++g_copies.started;
    ++g_copies.underWay;
    if (g_copies.underWay > g_copies.mostAtOnce) g_copies.mostAtOnce = g_copies.underWay;
}

// The platform reports the end of its copy, as the browser's callback does.
void EndCopy(StorageSync& sync) {
    ASSERT_GT(g_copies.underWay, 0) << "no copy was under way";
    --g_copies.underWay;
    sync.Finished();
}

// 'w' a write (Request), 'e' the end of the copy under way.
struct Case {
    const char* name;
    const char* steps;
    int copies;        // copies started in all
    bool copyingAfter; // a copy is still under way at the end
};

TEST(StorageSync, OneCopyAtATimeAndEveryWriteIsCarriedByACopyThatStartsAfterIt) {
    const Case kCases[] = {
        {.name = "nothing written", .steps = "", .copies = 0, .copyingAfter = false},
        {.name = "one write", .steps = "we", .copies = 1, .copyingAfter = false},
        {.name = "writes one after the other", .steps = "wewewe", .copies = 3, .copyingAfter = false},
        {.name = "a write during a copy waits for it", .steps = "ww", .copies = 1, .copyingAfter = true},
        {.name = "then follows it", .steps = "wwe", .copies = 2, .copyingAfter = true},
        {.name = "and ends", .steps = "wwee", .copies = 2, .copyingAfter = false},
        {.name = "many writes during a copy fold into one",
         .steps = "wwwwwee",
         .copies = 2,
         .copyingAfter = false},
        {.name = "writes during the follow-up copy", .steps = "wwewwee", .copies = 3, .copyingAfter = false},
        {.name = "an end with no copy under way starts nothing",
         .steps = "wee",
         .copies = 1,
         .copyingAfter = false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        g_copies = {};
        StorageSync sync(&StartCopy);
        // The copies started so far when the latest write came in: that write is safe once a copy started
        // after it has ended.
        int startedAtLastWrite = -1;
        int endedCopies = 0;
        for (const char* step = c.steps; *step; ++step) {
            if (*step == 'w') {
                startedAtLastWrite = g_copies.started;
                sync.Request();
            } else if (g_copies.underWay > 0) {
                EndCopy(sync);
                ++endedCopies;
            } else {
                sync.Finished(); // a stray report: nothing was under way
            }
            EXPECT_LE(g_copies.mostAtOnce, 1);
            EXPECT_EQ(sync.copying(), g_copies.underWay == 1);
        }
        EXPECT_EQ(g_copies.started, c.copies);
        EXPECT_EQ(sync.copying(), c.copyingAfter);
        if (!c.copyingAfter && startedAtLastWrite >= 0) {
            // Idle at the end: the last write's data went out in a copy that began after it.
            EXPECT_GT(g_copies.started, startedAtLastWrite);
            EXPECT_FALSE(sync.pending());
        }
    }
}

} // namespace
} // namespace engine
