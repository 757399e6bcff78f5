/*
 * Works out how large an overlay canvas's units are in pixels, which part of the screen it covers
 * and which camera its events use. Scale and camera are settled by the outermost canvas above, so
 * a nested canvas's own modes are ignored for them. Enabled canvases, nested ones included, are
 * listed in the world's UIWorld; disabling removes them.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/detail/NamedEnum.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITypes.h"
#include "engine/ui/detail/UIWorld.h"

namespace engine {

template <> struct FieldCodec<Canvas::RenderMode> {
    static constexpr std::pair<const char*, Canvas::RenderMode> k_names[] = {
        {"overlay", Canvas::RenderMode::ScreenSpaceOverlay}, {"world", Canvas::RenderMode::WorldSpace}};
    static bool Read(const Json& j, Canvas::RenderMode& out, ReadContext& ctx) {
        return detail::ReadNamedEnum(j, out, ctx, k_names);
    }
    static void Remap(Canvas::RenderMode&, const RefRemap&) {}
};

template <> struct FieldCodec<Canvas::ScaleMode> {
    static constexpr std::pair<const char*, Canvas::ScaleMode> k_names[] = {
        {"referenceResolution", Canvas::ScaleMode::ReferenceResolution},
        {"density", Canvas::ScaleMode::Density}};
    static bool Read(const Json& j, Canvas::ScaleMode& out, ReadContext& ctx) {
        return detail::ReadNamedEnum(j, out, ctx, k_names);
    }
    static void Remap(Canvas::ScaleMode&, const RefRemap&) {}
};

void detail::RegisterCanvas() {
    Register<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("minShortSide", &Canvas::minShortSide)
        .Field("fitsSafeArea", &Canvas::fitsSafeArea)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("worldCamera", &Canvas::worldCamera);
}

float Canvas::ScaleFor(Vector2 reference, float match, Vector2 screen) {
    // A size of zero or less has no usable logarithm, so the scale stays neutral.
    if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    float t = std::clamp(match, 0.0f, 1.0f);
    float logWidth = std::log2(screen.x / reference.x);
    float logHeight = std::log2(screen.y / reference.y);
    // Blending logarithms makes doubling and halving cancel out. For a 1280x720 reference on a
    // 2560x360 screen the ratios are 2 and 0.5; with match 0.5 the logs 1 and -1 meet at 0, giving
    // scale 1, where a plain average would give 1.25.
    return std::exp2(logWidth + (logHeight - logWidth) * t);
}

float Canvas::DensityScaleFor(Vector2 reference, float minShortSide, Vector2 screen, float density) {
    // Written as a negated comparison so that a NaN density is turned away too.
    if (screen.x <= 0.0f || screen.y <= 0.0f || !(density > 0.0f)) return 1.0f;
    const float shortSide = std::min(screen.x, screen.y) / density;
    const float most = std::min(reference.x, reference.y);
    float grow = 1.0f;
    // With a 1280x720 reference and minShortSide 360: a 2560x1440 screen at density 1 has a short
    // side of 1440 units, so it grows by 1440 / 720 = 2. A short side of 270 units shrinks to
    // 0.75, and 390 units lies between the limits and keeps the plain density.
    if (most > 0.0f && shortSide > most)
        grow = shortSide / most;
    else if (minShortSide > 0.0f && shortSide < minShortSide)
        grow = shortSide / minShortSide;
    return density * grow;
}

Rect Canvas::screenRect() const {
    const float w = float(Screen::width()), h = float(Screen::height());
    if (!fitsSafeArea) return {0.0f, 0.0f, w, h};
    const ScreenInsets in = Screen::safeInsets();
    // Insets are held to the screen's size and the remainder to zero, so oversized insets give an
    // empty rectangle, not a negative one. A width of 2400 with insets of 100 left and 60 right
    // leaves 2240 starting at 100.
    const float left = std::min(in.left, w), bottom = std::min(in.bottom, h);
    return {left, bottom, std::max(0.0f, w - left - in.right), std::max(0.0f, h - bottom - in.top)};
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent, as the canvas itself must not count.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->GetComponent<Canvas>()) return false;
    return true;
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) {
        // Passes over canvases that are nested themselves; the call on the root skips this block,
        // so the recursion goes one level deep.
        for (Transform* t = transform().parent(); t; t = t->parent())
            if (Canvas* c = t->GetComponent<Canvas>(); c && c->isRootCanvas()) return c->scaleFactor();
    }
    if (renderMode == RenderMode::WorldSpace) return 1.0f;
    const Vector2 screen{float(Screen::width()), float(Screen::height())};
    if (scaleMode == ScaleMode::Density)
        return DensityScaleFor(referenceResolution, minShortSide, screen, Screen::density());
    return ScaleFor(referenceResolution, matchWidthOrHeight, screen);
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = this;
    // Each canvas found further up replaces the last, so the outermost one remains, or this one if
    // there is none above.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->GetComponent<Canvas>()) root = c;
    if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    if (Camera* c = root->worldCamera.get()) return c;
    return Camera::main(gameObject().world());
}

void Canvas::Awake() {
    // Added only when the object has none, so an authored rectangle is kept.
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    auto& list = gameObject().world().extension<UIWorld>().canvases;
    // The search keeps a canvas from being listed twice. Entries stand in the order of enabling,
    // not by sortingOrder.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Canvas::OnDisable() {
    std::erase(gameObject().world().extension<UIWorld>().canvases, this);
}

} // namespace engine
