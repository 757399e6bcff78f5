// A random stream of its own: drawing from it moves nothing of the game's one sequence, and where it starts
// follows the seed, the game's draws before it and its key, so that a replay draws the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/scene/Random.h"

namespace engine {
namespace {

std::vector<int> GameDraws(int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(Random::Range(0, 1000000));
    return out;
}

std::vector<int> StreamDraws(RandomStream& stream, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(stream.Range(0, 1000000));
    return out;
}

TEST(RandomStreamTest, ItsDrawsLeaveTheGameSequenceAsItWas) {
    Random::InitState(11);
    const std::vector<int> alone = GameDraws(40);

    Random::InitState(11);
    std::vector<int> interleaved = GameDraws(10);
    RandomStream stream(3);
    StreamDraws(stream, 25);
    for (int i = 0; i < 30; ++i) {
        interleaved.push_back(Random::Range(0, 1000000));
        stream.Range(0, 7);
    }
    EXPECT_EQ(interleaved, alone);
}

TEST(RandomStreamTest, WhereItStartsFollowsTheSeedTheDrawsBeforeItAndItsKey) {
    struct Case {
        const char* name;
        std::uint64_t seed;
        int drawnBefore; // game draws made before the stream
        std::uint64_t key;
        bool same; // as the first stream (seed 5, no draws before, key 1)
    };
    const Case cases[] = {
        {.name = "the same start and key: a replay", .seed = 5, .drawnBefore = 0, .key = 1, .same = true},
        {.name = "another key", .seed = 5, .drawnBefore = 0, .key = 2, .same = false},
        {.name = "another seed", .seed = 6, .drawnBefore = 0, .key = 1, .same = false},
        {.name = "after a game draw", .seed = 5, .drawnBefore = 1, .key = 1, .same = false},
    };
    Random::InitState(5);
    RandomStream first(1);
    const std::vector<int> reference = StreamDraws(first, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Random::InitState(c.seed);
        GameDraws(c.drawnBefore);
        RandomStream stream(c.key);
        EXPECT_EQ(StreamDraws(stream, 8) == reference, c.same);
    }
}

} // namespace
} // namespace engine
