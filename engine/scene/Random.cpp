#include "engine/scene/Random.h"

namespace engine {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// xoshiro256** : fast, small state, good statistical quality.
std::uint64_t Xoshiro(std::uint64_t* s) {
    std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

// Rejection keeps every value equally likely (no modulo bias).
int RangeOf(std::uint64_t* s, int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uint64_t span = std::uint64_t(std::int64_t(maxExclusive) - std::int64_t(minInclusive));
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do {
        r = Xoshiro(s);
    } while (r >= limit);
    return int(std::int64_t(minInclusive) + std::int64_t(r % span));
}
} // namespace

void Random::InitState(std::uint64_t seed) {
    s_seed = seed;
    std::uint64_t x = seed;
    for (auto& s : s_state)
        s = SplitMix(x);
}

std::uint64_t Random::Next() {
    return Xoshiro(s_state);
}

int Random::Range(int minInclusive, int maxExclusive) {
    return RangeOf(s_state, minInclusive, maxExclusive);
}

float Random::value() {
    // The top 24 bits fit a float exactly.
    return float(Next() >> 40) / float((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

RandomStream::RandomStream(std::uint64_t key) {
    // Each word of the game stream's state with the key, through SplitMix: a stream of its own, however close
    // two keys or two states are.
    std::uint64_t x = key;
    for (int i = 0; i < 4; ++i) {
        x ^= Random::s_state[i];
        m_state[i] = SplitMix(x);
    }
}

int RandomStream::Range(int minInclusive, int maxExclusive) {
    return RangeOf(m_state, minInclusive, maxExclusive);
}

} // namespace engine
