#pragma once
// A hidden window with a real GL context for screenshot tests: SDL's offscreen driver (EGL on Mesa's
// llvmpipe), so the tests need no display. Also a picture read back from it, addressed in screen pixels
// with the origin at the bottom-left like every screen position in the engine.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Window.h"

namespace engine::test {

inline std::unique_ptr<Window> OpenTestWindow(GraphicsApi api, int width, int height, std::string* error) {
    // Before SDL starts its video: a test never opens a window on a desktop it happens to run on.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.resizable = false;
    o.api = api;
    return Window::Open(o, error);
}

struct Pixel {
    int r = 0, g = 0, b = 0;
    int brightness() const { return r + g + b; }
};

class Picture {
public:
    bool ReadFrom(const Window& w) { return w.ReadPixels(m_rgba, m_width, m_height); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // x to the right, y up from the bottom row; clamped to the picture.
    Pixel at(float x, float y) const {
        int ix = std::clamp(int(x), 0, m_width - 1), iy = std::clamp(int(y), 0, m_height - 1);
        const std::uint8_t* p =
            &m_rgba[(std::size_t(m_height - 1 - iy) * std::size_t(m_width) + std::size_t(ix)) * 4];
        return {p[0], p[1], p[2]};
    }
    // Average over a square of (2r+1)^2 pixels, steadier than one pixel against edges and dithering.
    Pixel around(float x, float y, int r = 2) const {
        int sr = 0, sg = 0, sb = 0, n = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx, ++n) {
                Pixel p = at(x + float(dx), y + float(dy));
                sr += p.r;
                sg += p.g;
                sb += p.b;
            }
        return {sr / n, sg / n, sb / n};
    }
    // When KESTMOOR_SCREENSHOT_DIR is set, keeps the picture there for a person to look at.
    void KeepForInspection(const std::string& name) const {
        const char* dir = std::getenv("KESTMOOR_SCREENSHOT_DIR");
        if (!dir || !*dir || m_rgba.empty()) return;
        std::string path = std::string(dir) + "/" + name + ".png";
        Window::SavePng(path, m_rgba, m_width, m_height, nullptr);
    }

private:
    std::vector<std::uint8_t> m_rgba;
    int m_width = 0, m_height = 0;
};

} // namespace engine::test
