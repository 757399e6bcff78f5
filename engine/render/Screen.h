#pragma once
// The size of the surface the game draws to, in pixels, how dense those pixels are, and the part of it that
// is safe to put controls in. The window sets them when it opens and on every resize; without a window
// (headless runs, tests) the size keeps the default 1280x720 (or what --size asks for), so cameras and
// canvases lay out the same way they would in that window.
//
// Density is pixels per density-independent unit: one CSS pixel of a browser, one dp of a phone, about
// 1/160 inch at a phone's viewing distance, so 48 of them make a control a thumb can hit (about 9 mm). A
// desktop monitor and a headless run report 1; a high-density window reports its drawable pixels per window
// point. The safe area is what a phone's notch, rounded corners and system bars leave free; desktops report
// no insets.
namespace engine {

// Pixels kept clear along each edge of the screen.
struct ScreenInsets {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

class Screen {
public:
    static int width() { return s_width; }
    static int height() { return s_height; }
    // Sizes below one pixel are raised to one, so aspect ratios and canvas scales stay finite.
    static void SetSize(int width, int height) {
        s_width = width < 1 ? 1 : width;
        s_height = height < 1 ? 1 : height;
    }

    // Pixels per density-independent unit (1 on desktops).
    static float density() { return s_density; }
    // Values that are not positive and finite read as 1.
    static void SetDensity(float pixelsPerUnit) {
        s_density = pixelsPerUnit > 0.0f && pixelsPerUnit < 1000.0f ? pixelsPerUnit : 1.0f;
    }

    // The insets the platform reports, in pixels (all 0 where it reports none).
    static ScreenInsets safeInsets() { return s_safeInsets; }
    // Negative insets read as 0.
    static void SetSafeInsets(ScreenInsets insets) {
        auto clamp = [](float v) { return v > 0.0f ? v : 0.0f; };
        s_safeInsets = {clamp(insets.left), clamp(insets.top), clamp(insets.right), clamp(insets.bottom)};
    }

    static constexpr int k_defaultWidth = 1280;
    static constexpr int k_defaultHeight = 720;

private:
    static inline int s_width = k_defaultWidth;
    static inline int s_height = k_defaultHeight;
    static inline float s_density = 1.0f;
    static inline ScreenInsets s_safeInsets{};
};

} // namespace engine
