#pragma once
// The game's window and its OpenGL context: OpenGL 3.3 core on desktops, OpenGL ES 3.0 on phones (and on
// desktops when asked, to check the phone path). The app opens one in window mode; screenshot tests open a
// hidden one under SDL's offscreen driver. It also reads back what was drawn, for screenshots.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Screen.h"

namespace engine {

enum class GraphicsApi { OpenGL33, GLES30 };

struct WindowOptions {
    std::string title = "Kestmoor";
    int width = 1280; // window points (pixels on a desktop); a fullscreen window takes the desktop's size
    int height = 720;
    bool fullscreen = false;
    bool vsync = false;
    bool resizable = true;
    bool hidden = false; // no window on screen (tests)
    GraphicsApi api = GraphicsApi::OpenGL33;
};

class Window {
public:
    // Starts SDL's video, creates the window and a context of the asked API, and makes it current. Null
    // with a message naming what failed (no display, no such context) on failure.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
    // Whether a window would be seen: an X11 or Wayland display, or a video driver the user chose through
    // SDL_VIDEODRIVER. Without one, Open draws into SDL's offscreen driver.
    static bool HasDisplay();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The size of what is drawn, in pixels (on high-density screens larger than the window's size).
    int drawableWidth() const;
    int drawableHeight() const;
    // Drawable pixels per density-independent unit (Screen::density): the drawable's size over the
    // window's on desktops (1, or 2 on a high-density display), the display's dots per inch over 160 on
    // phones.
    float density() const;
    // The edges the platform keeps for itself (a notch, system bars), in drawable pixels: none on desktops.
    // A phone port reports them here; the canvases that fit the safe area follow.
    ScreenInsets safeInsets() const;
    GraphicsApi api() const { return m_api; }
    // The driver's own words: "llvmpipe (LLVM 15.0.6, 256 bits)", "OpenGL ES 3.0 Mesa 22.3.6".
    const std::string& rendererName() const { return m_renderer; }
    const std::string& versionString() const { return m_version; }

    // Borderless at the desktop's size, or back to the window it was; false (nothing changed) when the
    // video driver refuses. The drawable size follows on the next frame.
    bool SetFullscreen(bool fullscreen);
    bool isFullscreen() const;

    // Shows what was drawn since the last call.
    void Present();
    // Blocks until the GPU has finished everything asked of it (benchmarks time whole frames with it).
    void WaitForGpu() const;
    // The frame drawn so far (call before Present), as RGBA rows from top to bottom.
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    // ReadPixels written as a PNG file; false with a message naming the file.
    bool SaveScreenshot(const std::string& path, std::string* error) const;
    // RGBA rows from top to bottom written as a PNG file; false with a message naming the file.
    static bool SavePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
                        std::string* error);

private:
    Window() = default;
    void* m_window = nullptr;  // SDL_Window
    void* m_context = nullptr; // SDL_GLContext
    GraphicsApi m_api = GraphicsApi::OpenGL33;
    std::string m_renderer;
    std::string m_version;
};

} // namespace engine
