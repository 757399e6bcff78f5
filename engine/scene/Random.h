#pragma once
// The game's random source: one seedable generator for the whole process, so a seed given on the command line
// replays a run exactly. The generator and the range mapping are our own, so results are identical on every
// platform and standard library.
#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(std::uint64_t seed);
    static std::uint64_t seed() { return s_seed; }
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    static float value();

private:
    friend class RandomStream;
    static std::uint64_t Next();
    static inline std::uint64_t s_seed = 0;
    static inline std::uint64_t s_state[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull,
                                              0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull};
};

// A generator of its own, for draws that must leave the game's one stream alone: what it draws moves nothing
// of Random's sequence, so every later draw of the run comes out as it would without it. It starts from where
// Random's stream stands when it is made (read, not advanced) mixed with the caller's key: it follows the
// seed and the draws made before it, a replay gets the same, and two streams made at one moment differ by
// key.
class RandomStream {
public:
    explicit RandomStream(std::uint64_t key);
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);

private:
    std::uint64_t m_state[4];
};

} // namespace engine
