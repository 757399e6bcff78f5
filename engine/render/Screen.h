#pragma once
// The size of the surface the game draws to, in pixels. The window sets it when it opens and on every
// resize; without a window (headless runs, tests) it keeps the default 1280x720, so cameras and canvases lay
// out the same way they would in the default window.
namespace engine {

class Screen {
public:
    static int width() { return s_width; }
    static int height() { return s_height; }
    // Sizes below one pixel are raised to one, so aspect ratios and canvas scales stay finite.
    static void SetSize(int width, int height) {
        s_width = width < 1 ? 1 : width;
        s_height = height < 1 ? 1 : height;
    }

    static constexpr int k_defaultWidth = 1280;
    static constexpr int k_defaultHeight = 720;

private:
    static inline int s_width = k_defaultWidth;
    static inline int s_height = k_defaultHeight;
};

} // namespace engine
