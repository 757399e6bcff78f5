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

void detail::RegisterCanvas() {
    Register<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("worldCamera", &Canvas::worldCamera);
}

float Canvas::ScaleFor(Vector2 reference, float match, Vector2 screen) {
    if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    float t = std::clamp(match, 0.0f, 1.0f);
    float logWidth = std::log2(screen.x / reference.x);
    float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(logWidth + (logHeight - logWidth) * t);
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->GetComponent<Canvas>()) return false;
    return true;
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) {
        for (Transform* t = transform().parent(); t; t = t->parent())
            if (Canvas* c = t->GetComponent<Canvas>(); c && c->isRootCanvas()) return c->scaleFactor();
    }
    if (renderMode == RenderMode::WorldSpace) return 1.0f;
    return ScaleFor(referenceResolution, matchWidthOrHeight,
                    {float(Screen::width()), float(Screen::height())});
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = this;
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->GetComponent<Canvas>()) root = c;
    if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    if (Camera* c = root->worldCamera.get()) return c;
    return Camera::main(gameObject().world());
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    auto& list = gameObject().world().extension<UIWorld>().canvases;
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Canvas::OnDisable() {
    std::erase(gameObject().world().extension<UIWorld>().canvases, this);
}

} // namespace engine
