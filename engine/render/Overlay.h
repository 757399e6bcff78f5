#pragma once
// What the renderer draws over (or, for world-space panels, into) the finished scene: coloured rounded
// rectangles and distance-field glyphs, in batches that share one font atlas. The UI fills an OverlayList
// each frame through an OverlaySource it registers; the renderer only draws what the list holds, so the
// render module knows nothing of canvases, labels or touch controls.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Texture2D;
class World;

struct OverlayVertex {
    Vector3 position; // screen pixels (origin bottom-left) or world units, as the batch says
    Vector2 uv;       // rectangles: offset from the rectangle's centre; glyphs: atlas coordinates
    Color color;
    // Rectangles: half width, half height, corner radius (in the units of uv), kind 0. Glyphs: kind 1 in w;
    // soft glyph shadows kind 2.
    float shape[4];
};

struct OverlayBatch {
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0; // three per triangle
    bool worldSpace = false;       // drawn through the main camera, hidden by nearer geometry
};

class OverlayList {
public:
    static constexpr float k_kindRect = 0.0f;
    static constexpr float k_kindGlyph = 1.0f;
    static constexpr float k_kindGlyphShadow = 2.0f;

    OverlayList() {
        m_vertices.reserve(16384);
        m_batches.reserve(64);
    }

    void Clear() {
        m_vertices.clear();
        m_batches.clear();
    }
    // Starts a batch when the space changes; later quads go into it.
    void SetSpace(bool worldSpace) {
        if (m_batches.empty() || m_batches.back().worldSpace != worldSpace)
            m_batches.push_back({std::uint32_t(m_vertices.size()), 0, worldSpace});
    }
    // A quad from four corners (bottom-left, top-left, top-right, bottom-right) with the uv of each.
    void AddQuad(const Vector3 corners[4], const Vector2 uvs[4], Color color, const float shape[4]) {
        if (m_batches.empty()) SetSpace(false);
        static constexpr int k_order[6] = {0, 1, 2, 0, 2, 3};
        for (int i : k_order)
            m_vertices.push_back({corners[i], uvs[i], color, {shape[0], shape[1], shape[2], shape[3]}});
        m_batches.back().vertexCount += 6;
    }

    const std::vector<OverlayVertex>& vertices() const { return m_vertices; }
    const std::vector<OverlayBatch>& batches() const { return m_batches; }

    // The atlas every glyph samples (null while no glyph is drawn).
    const Texture2D* font = nullptr;

private:
    std::vector<OverlayVertex> m_vertices;
    std::vector<OverlayBatch> m_batches;
};

// Anything that draws into the overlay each frame. Sources register for their whole life; the renderer asks
// them in registration order, after the scene, naming the world it draws, and each one sees the screen size
// in Screen. A source adds nothing for a world that is not its own.
class OverlaySource {
public:
    OverlaySource();
    virtual ~OverlaySource();
    OverlaySource(const OverlaySource&) = delete;
    OverlaySource& operator=(const OverlaySource&) = delete;

    virtual void BuildOverlay(World& world, OverlayList& list) = 0;

    static const std::vector<OverlaySource*>& all();
};

} // namespace engine
