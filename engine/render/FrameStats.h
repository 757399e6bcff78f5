#pragma once
// Figures about recent frames for the F3 overlay and for benchmarks: how long frames took (the app records
// each measured frame time) and how much the renderer drew in the last frame.
#include <array>
#include <cstdint>
#include <tuple>

namespace engine {

struct FrameDrawStats {
    std::uint32_t drawCalls = 0;
    std::uint32_t instances = 0; // mesh renderers drawn
    std::uint32_t culled = 0;    // mesh renderers outside the view
    std::uint32_t triangles = 0;
    std::uint32_t particles = 0;
    float cpuMilliseconds = 0.0f; // building and submitting the frame, before the GPU finishes it
};

namespace detail {
struct FrameStatsState {
    std::array<float, 120> times{};
    int next = 0;
    int count = 0;
    FrameDrawStats lastDraw;
    bool visible = false;
};
} // namespace detail

class FrameStats {
public:
    static constexpr int k_history = 120; // two seconds at 60 frames per second
    static_assert(k_history == std::tuple_size_v<decltype(detail::FrameStatsState::times)>);

    // Seconds the last frame took from start to start, as the app measured it.
    static void RecordFrameTime(float seconds) {
        s.times[std::size_t(s.next)] = seconds;
        s.next = (s.next + 1) % k_history;
        if (s.count < k_history) ++s.count;
    }
    static float averageFrameTime() {
        float sum = 0.0f;
        for (int i = 0; i < s.count; ++i)
            sum += s.times[std::size_t(i)];
        return s.count ? sum / float(s.count) : 0.0f;
    }
    static float worstFrameTime() {
        float worst = 0.0f;
        for (int i = 0; i < s.count; ++i)
            worst = s.times[std::size_t(i)] > worst ? s.times[std::size_t(i)] : worst;
        return worst;
    }
    static int sampleCount() { return s.count; }

    // What the renderer did in its last frame.
    using Draw = FrameDrawStats;
    static Draw& draw() { return s.lastDraw; }

    // The F3 overlay is showing.
    static bool overlayVisible() { return s.visible; }
    static void setOverlayVisible(bool v) { s.visible = v; }

    static void Reset() { s = detail::FrameStatsState{}; }

private:
    static inline detail::FrameStatsState s;
};

} // namespace engine
