// What the canvases show, turned into overlay quads for the renderer: images as rounded rectangles, labels
// as laid-out glyphs, and on top of everything the F3 frame-time panel and any message the development log
// keeps on screen.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/render/FrameStats.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Host.h"
#include "engine/scene/Debug.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/detail/TextLayout.h"
#include "engine/ui/detail/UIWorld.h"

namespace engine {

namespace {

using detail::DecodeUtf8;
using detail::TextStyle;

// Corner order is bottom-left, top-left, top-right, bottom-right; the uvs arrays passed to AddQuad
// beside these corners must follow it.
void Corners(const Matrix4x4& m, float x0, float y0, float x1, float y1, Vector3 out[4]) {
    out[0] = m.MultiplyPoint3x4({x0, y0, 0});
    out[1] = m.MultiplyPoint3x4({x0, y1, 0});
    out[2] = m.MultiplyPoint3x4({x1, y1, 0});
    out[3] = m.MultiplyPoint3x4({x1, y0, 0});
}

// The uvs carry each corner's offset from the rectangle's centre instead of atlas coordinates, and
// shape carries the half extents and radius in the same units. A 100 by 40 rectangle gets uvs of
// ±50 and ±20, and its radius is held to 20 at most, half the shorter side.
void AddRect(OverlayList& list, const Matrix4x4& m, Rect r, Color color, float radius) {
    if (color.a <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return;
    Vector3 corners[4];
    Corners(m, r.x, r.y, r.x + r.width, r.y + r.height, corners);
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    const Vector2 uvs[4] = {{-hw, -hh}, {-hw, hh}, {hw, hh}, {hw, -hh}};
    const float shape[4] = {hw, hh, std::clamp(radius, 0.0f, std::min(hw, hh)), OverlayList::k_kindRect};
    list.AddQuad(corners, uvs, color, shape);
}

// Lays the label out line by line with the same helpers that measured it, moving a pen along each
// baseline and adding one quad per visible glyph. Positions stay in the element's plane until
// Corners takes them through the matrix, so rotation and scale apply to the whole label.
void AddText(OverlayList& list, const Matrix4x4& m, Rect r, const char* text, std::size_t length,
             const TextStyle& s, TextAnchor anchor, Color color, float shadowOffset) {
    if (!s.font || color.a <= 0.0f || length == 0 || s.size <= 0.0f) return;
    list.font = &s.font->atlas();
    const float lineHeight = detail::LineHeight(s);
    const detail::TextBlock block = detail::MeasureBlock(text, length, s, r.width);
    // Glyphs hang on the baseline, not the top of the line: with an ascent of 0.8 and a size of 20
    // the first baseline is 16 units below the block's top.
    float baseline = detail::BlockTop(r, block.height, anchor) - s.font->ascent(s.bold) * s.size;

    // Shadows first, so every glyph of the label sits on top of all of them.
    for (int pass = shadowOffset > 0.0f ? 0 : 1; pass < 2; ++pass) {
        const bool shadow = pass == 0;
        // y points up, so the negative component moves the shadow down.
        const Vector2 offset = shadow ? Vector2{shadowOffset, -shadowOffset} : Vector2{};
        // The shadow fades with its label: at a text alpha of 0.5 it is drawn at 0.3.
        const Color c = shadow ? Color{0.0f, 0.0f, 0.0f, color.a * 0.6f} : color;
        const float kind = shadow ? OverlayList::k_kindGlyphShadow : OverlayList::k_kindGlyph;
        float y = baseline;
        for (std::size_t i = 0; i < length;) {
            detail::TextLine l = detail::NextLine(text, length, i, s, r.width);
            float x = detail::LineLeft(r, l.width, anchor);
            // Reset on each line, so the first glyph is never kerned against the end of the line
            // before.
            std::uint32_t previous = 0;
            // Glyphs stop at l.end while the next line starts at l.next, so whatever lies between
            // them is not drawn. DecodeUtf8 moves k on.
            for (std::size_t k = i; k < l.end;) {
                std::uint32_t cp = DecodeUtf8(text, length, k);
                const Font::Glyph& g = s.font->glyph(cp, s.bold);
                // Kerning shifts the pen before the glyph is placed; like the glyph metrics it is
                // a fraction of the font's height, hence the multiplication by size.
                if (previous) x += s.font->kerning(previous, cp, s.bold) * s.size;
                // A glyph with no width in the atlas adds no quad but still advances the pen
                // below.
                if (g.u1 > g.u0) {
                    Vector3 corners[4];
                    Corners(m, x + g.left * s.size + offset.x, y + g.bottom * s.size + offset.y,
                            x + g.right * s.size + offset.x, y + g.top * s.size + offset.y, corners);
                    const Vector2 uvs[4] = {{g.u0, g.v0}, {g.u0, g.v1}, {g.u1, g.v1}, {g.u1, g.v0}};
                    const float shape[4] = {0, 0, 0, kind};
                    list.AddQuad(corners, uvs, c, shape);
                }
                x += g.advance * s.size;
                previous = cp;
            }
            y -= lineHeight;
            // Stops when the layout cannot move past this position, which would otherwise repeat
            // for ever.
            if (l.next == i) break;
            i = l.next;
        }
    }
}

// Pre-order: a parent draws before (under) its children, siblings in order.
void DrawTree(OverlayList& list, Transform& t, const Font* font) {
    GameObject& go = t.gameObject();
    // An inactive object hides its whole subtree, since the walk does not go on to its children.
    if (!go.activeInHierarchy()) return;
    // An object without a RectTransform shows nothing itself, but its children are still visited.
    if (RectTransform* rect = go.GetComponent<RectTransform>()) {
        // This call also syncs the Transform, so a layout change made earlier in the frame is
        // already in the matrix.
        const Matrix4x4 m = rect->localToWorldMatrix();
        const Rect r = rect->rect();
        // Several graphics on one object draw in component order, the later ones over the earlier.
        for (std::size_t i = 0; i < go.componentCount(); ++i) {
            Component& c = go.componentAt(i);
            if (auto* image = ComponentCast<Image>(c); image && image->isActiveAndEnabled()) {
                AddRect(list, m, r, image->color, image->cornerRadius);
            } else if (auto* text = ComponentCast<Text>(c); text && text->isActiveAndEnabled()) {
                const TextStyle s = detail::StyleOf(*text, font, r);
                AddText(list, m, r, text->text.data(), text->text.size(), s, text->alignment, text->color,
                        text->shadowOffset);
            }
        }
    }
    for (int i = 0; i < t.childCount(); ++i)
        DrawTree(list, *t.GetChild(i), font);
}

// Draws the panel even with no font; AddText then returns at once and the panel stays blank.
void DrawFrameStats(OverlayList& list, const Font* font) {
    char text[256];
    const FrameDrawStats& d = FrameStats::draw();
    // In seconds: an average of 0.0125 prints as 80.0 fps and 12.50 ms. An average of zero prints
    // 0 fps rather than dividing by it.
    float avg = FrameStats::averageFrameTime();
    std::snprintf(text, sizeof text,
                  "%.1f fps   %.2f ms (worst %.2f ms)\ndraw calls %u   objects %u (culled %u)\n"
                  "triangles %u   particles %u\nrender cpu %.2f ms",
                  avg > 0.0f ? 1.0f / avg : 0.0f, avg * 1000.0f, FrameStats::worstFrameTime() * 1000.0f,
                  unsigned(d.drawCalls), unsigned(d.instances), unsigned(d.culled), unsigned(d.triangles),
                  unsigned(d.particles), double(d.cpuMilliseconds));
    // Pixel-sized on any screen: a debugging aid is read, not laid out.
    constexpr float k_size = 16.0f, k_margin = 10.0f, k_pad = 8.0f, k_width = 360.0f;
    // Room for the four lines of the format string above plus the padding: 4 * 16 * 1.17 + 16 =
    // 90.88 pixels. A line added to the text needs the count raised here.
    const float height = 4 * k_size * 1.17f + 2 * k_pad;
    const float screenTop = float(Screen::height());
    // The last canvas drawn may have left the list in world space, so the panel switches it back
    // before adding quads in screen pixels.
    list.SetSpace(false);
    Matrix4x4 identity;
    AddRect(list, identity, {k_margin, screenTop - k_margin - height, k_width, height},
            {0.05f, 0.06f, 0.08f, 0.72f}, 6.0f);
    TextStyle s{font, false, k_size, 1.0f, false};
    AddText(list, identity,
            {k_margin + k_pad, screenTop - k_margin - height + k_pad, k_width, height - 2 * k_pad}, text,
            std::strlen(text), s, TextAnchor::UpperLeft, {0.85f, 1.0f, 0.85f, 1.0f}, 0.0f);
}

// A problem kept on screen until it is put right (Debug::screenMessage, such as a watched file that failed to
// load): wrapped to the screen's width on a dark red band along the top, over everything else.
void DrawScreenMessage(OverlayList& list, const Font* font, const std::string& message) {
    // Without a font there is no band either, as it would be empty.
    if (!font) return;
    constexpr float k_size = 16.0f, k_margin = 10.0f, k_pad = 8.0f;
    const float width = float(Screen::width()) - 2 * k_margin;
    const float textWidth = width - 2 * k_pad;
    // Margins and padding take 36 pixels, so a screen no wider than that has no room for text.
    if (textWidth <= 0.0f) return;
    const TextStyle s{font, false, k_size, 1.0f, true};
    // The band lies under the text and must be added first, so its lines are counted beforehand.
    // The style and width are the ones AddText gets below, so both break the message at the same
    // places.
    int lines = 0;
    for (std::size_t i = 0; i < message.size();) {
        const detail::TextLine l = detail::NextLine(message.data(), message.size(), i, s, textWidth);
        ++lines;
        if (l.next == i) break;
        i = l.next;
    }
    const float lineHeight = k_size * (1.0f + font->lineGap(false));
    // One full letter height for the first line and a line height for each one after it: three
    // lines with a line gap of 0.2 take 16 + 2 * 19.2 + 16 = 70.4 pixels.
    const float height = k_size + lineHeight * float(lines - 1) + 2 * k_pad;
    const float top = float(Screen::height()) - k_margin;
    list.SetSpace(false);
    Matrix4x4 identity;
    AddRect(list, identity, {k_margin, top - height, width, height}, {0.45f, 0.04f, 0.04f, 0.92f}, 6.0f);
    AddText(list, identity, {k_margin + k_pad, top - height + k_pad, textWidth, height - 2 * k_pad},
            message.data(), message.size(), s, TextAnchor::UpperLeft, {1.0f, 0.95f, 0.9f, 1.0f}, 0.0f);
}

} // namespace

// Fills the list from back to front: the canvases, then the frame statistics, then the screen
// message. A world other than the host's own adds nothing. The font may be null, in which case
// images are still drawn and labels are left out.
void UISystem::BuildOverlay(World& world, OverlayList& list) {
    if (&world != &m_host.world()) return;
    const Font* font = Font::Get();
    m_host.world().extension<UIWorld>().ForEachRootCanvas(false, [&](Canvas& canvas) {
        // Set for each canvas before its tree is drawn, since overlay and world-space canvases can
        // follow one another in the same list.
        list.SetSpace(canvas.renderMode == Canvas::RenderMode::WorldSpace);
        DrawTree(list, canvas.transform(), font);
        // False lets the walk go on to the next canvas; Raycast returns true from the same kind of
        // callback to stop at a hit.
        return false;
    });
    if (FrameStats::overlayVisible()) DrawFrameStats(list, font);
    if (const std::string& message = Debug::screenMessage(); !message.empty())
        DrawScreenMessage(list, font, message);
}

} // namespace engine
