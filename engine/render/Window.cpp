#include "engine/render/Window.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/render/detail/Gl.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

namespace engine {

namespace {

// Android's reference density: 160 dots per inch make one density-independent pixel a pixel.
constexpr float k_phoneDotsPerUnit = 160.0f;

[[maybe_unused]] bool Set(const char* variable) {
    const char* v = std::getenv(variable);
    return v && *v;
}

std::string GlString(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

#ifdef __EMSCRIPTEN__
// The page's safe-area insets (its kestmoorSafeArea: top, right, bottom, left in drawing-buffer pixels),
// or 0 on a page without it. (JavaScript, which the formatter would read as C++.)
// clang-format off
EM_JS(float, kestmoor_safe_area_inset, (int side), {
    return typeof kestmoorSafeArea === "function" ? kestmoorSafeArea()[side] : 0;
});
// clang-format on
#endif

} // namespace

bool Window::HasDisplay() {
#ifdef __EMSCRIPTEN__
    return true; // the page's canvas
#else
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("SDL_VIDEODRIVER");
#endif
}

std::unique_ptr<Window> Window::Open(const WindowOptions& o, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    // Without a display, draw into SDL's offscreen surfaces (EGL underneath) instead of failing; a driver
    // chosen by the user through SDL_VIDEODRIVER stays as chosen.
    if (!HasDisplay()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start the video system");

    std::unique_ptr<Window> w(new Window());
    w->m_api = o.api;
    SDL_GL_ResetAttributes();
    if (o.api == GraphicsApi::GLES30) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    int width = o.width, height = o.height;
#ifdef __EMSCRIPTEN__
    // The page sizes the canvas (the whole screen); the window takes its size in CSS pixels, and SDL keeps
    // the drawing buffer at devicePixelRatio times that through every resize and turn of the phone.
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) == EMSCRIPTEN_RESULT_SUCCESS &&
        cssWidth >= 1 && cssHeight >= 1) {
        width = int(cssWidth);
        height = int(cssHeight);
    }
#endif
    SDL_Window* window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, flags);
    if (!window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("cannot open a window");
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(o.api == GraphicsApi::GLES30 ? "cannot create an OpenGL ES 3.0 context"
                                                 : "cannot create an OpenGL 3.3 core context");
    }
    w->m_window = window;
    w->m_context = context;
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    w->m_renderer = GlString(GL_RENDERER);
    w->m_version = GlString(GL_VERSION);
    return w;
}

// The context goes before the window it was created for, and the video system last. The null
// checks let a Window that never received its handles be destroyed.
Window::~Window() {
    if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window) SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::SetFullscreen(bool fullscreen) {
    auto* window = static_cast<SDL_Window*>(m_window);
    return SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool Window::isFullscreen() const {
    // SDL's desktop-fullscreen value includes the plain fullscreen bit, so either kind of
    // fullscreen counts here.
    return (SDL_GetWindowFlags(static_cast<SDL_Window*>(m_window)) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_window), &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_window), &w, &h);
    return h;
}

float Window::density() const {
    auto* window = static_cast<SDL_Window*>(m_window);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const int drawable = drawableWidth();
    float ratio = w > 0 && drawable > 0 ? float(drawable) / float(w) : 1.0f;
    // Phones report window sizes in pixels; their density comes from the display's DPI (160 per dp).
    if (std::string_view(SDL_GetPlatform()) == "Android") {
        float ddpi = 0.0f;
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f)
            ratio *= ddpi / k_phoneDotsPerUnit;
    }
    return ratio > 0.0f ? ratio : 1.0f;
}

ScreenInsets Window::safeInsets() const {
#ifdef __EMSCRIPTEN__
    return {kestmoor_safe_area_inset(3), kestmoor_safe_area_inset(0), kestmoor_safe_area_inset(1),
            kestmoor_safe_area_inset(2)};
#else
    return {};
#endif
}

void Window::Present() {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_window));
}

void Window::WaitForGpu() const {
    glFinish();
}

// On failure rgba keeps its old contents, but width and height have already been overwritten.
bool Window::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    width = drawableWidth();
    height = drawableHeight();
    if (width <= 0 || height <= 0) return false;
    // Widening to size_t before multiplying keeps the byte count from overflowing int.
    std::vector<std::uint8_t> raw(std::size_t(width) * std::size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // A larger alignment left by other code would pad rows and overrun raw: at 8, a row 5 pixels
    // wide would take 24 bytes instead of 20.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL reads bottom row first; images are stored top row first.
    rgba.resize(raw.size());
    const std::size_t row = std::size_t(width) * 4;
    // Flips the rows: with height 3, output row 0 comes from raw row 2 and output row 2 from raw
    // row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + std::size_t(height - 1 - y) * row, row, rgba.data() + std::size_t(y) * row);
    // The window's alpha is whatever blending left there; a screenshot is opaque.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return true;
}

bool Window::SaveScreenshot(const std::string& path, std::string* error) const {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        if (error) *error = "cannot read the frame back for " + path;
        return false;
    }
    return SavePng(path, rgba, w, h, error);
}

bool Window::SavePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
                     std::string* error) {
    // The size check runs first because the PNG writer reads width * height * 4 bytes without
    // knowing the vector's length. A longer buffer is accepted and its tail ignored.
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4 ||
        !stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace engine
