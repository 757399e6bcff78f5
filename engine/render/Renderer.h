#pragma once
// Draws the host's world into the window once per frame (the host's Render step): the sun's shadow map,
// opaque surfaces batched by shape and material, the sky, transparent surfaces far to near, particles, then
// the overlay (UI) on top. The app makes one in window mode; screenshot tests make one on a hidden window.
// Nothing in a frame allocates once the scene's buffers have grown to fit it.
#include <memory>
#include <string>

#include "engine/runtime/Subsystem.h"

namespace engine {

class Host;
class Window;
class World;

class Renderer final : public Subsystem {
public:
    // Registers with the host; the window's context must be current and stay alive while this lives.
    Renderer(Host& host, Window& window);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Texels along each side of the sun's shadow map (read when the renderer is made).
    static constexpr int k_shadowMapSize = 1024;

    void Render() override;
    // Draws one frame of a world now, through its main camera (tests call it directly too).
    void RenderFrame(World& world);

    // Whether the last frame had a main camera to draw the scene through (the overlay is drawn either way).
    bool drewScene() const;

private:
    struct Impl;
    Host& m_host;
    std::unique_ptr<Impl> m;
};

} // namespace engine
