/*
 * Switches an element's RectTransform between two partial placements. Waking snapshots the
 * rectangle's authored values and enters the component in the world's UIWorld list, which it
 * leaves on destruction. Apply then writes all five values from the placement for the current
 * orientation, filling gaps from the snapshot, and remembers the orientation so that repeated
 * calls cost little.
 */
#include "engine/ui/AspectLayout.h"

#include <algorithm>

#include "engine/data/Registry.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITypes.h"
#include "engine/ui/detail/UIWorld.h"

namespace engine {

// A placement reads like a RectTransform's fields, each of them optional.
template <> struct FieldCodec<RectPlacement> {
    static bool Read(const Json& j, RectPlacement& out, ReadContext& ctx) {
        if (!j.is_object())
            return ctx.Fail("expected an object of RectTransform values, got " + DescribeJson(j));
        struct Key {
            const char* name;
            std::optional<Vector2> RectPlacement::*field;
        };
        static constexpr Key k_keys[] = {{"anchorMin", &RectPlacement::anchorMin},
                                         {"anchorMax", &RectPlacement::anchorMax},
                                         {"pivot", &RectPlacement::pivot},
                                         {"anchoredPosition", &RectPlacement::anchoredPosition},
                                         {"sizeDelta", &RectPlacement::sizeDelta}};
        for (auto it = j.begin(); it != j.end(); ++it) {
            ReadContext::Scope s(ctx, it.key());
            const Key* key = std::find_if(std::begin(k_keys), std::end(k_keys),
                                          [&](const Key& k) { return it.key() == k.name; });
            if (key == std::end(k_keys))
                return ctx.Fail(
                    "unknown field '" + it.key() +
                    "' of a placement (anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta)");
            // Read into a local first, so a vector that fails to parse leaves its optional
            // untouched; fields read before it stay set.
            Vector2 v;
            if (!FieldCodec<Vector2>::Read(it.value(), v, ctx)) return false;
            out.*(key->field) = v;
        }
        return true;
    }
    static void Remap(RectPlacement&, const RefRemap&) {}
};

void detail::RegisterAspectLayout() {
    Register<AspectLayout>("AspectLayout")
        .Field("portrait", &AspectLayout::portrait)
        .Field("landscape", &AspectLayout::landscape);
}

bool AspectLayout::ScreenIsPortrait() {
    // A square screen, say 800 by 800, counts as landscape.
    return Screen::height() > Screen::width();
}

void AspectLayout::Awake() {
    auto* rect = GetComponent<RectTransform>();
    // Taken once only: after an Apply the rectangle holds a placement, and a second snapshot would
    // pass that off as authored.
    if (rect && !m_authored)
        m_authored =
            Authored{rect->anchorMin, rect->anchorMax, rect->pivot, rect->anchoredPosition, rect->sizeDelta};
    auto& list = gameObject().world().extension<UIWorld>().layouts;
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    // Forgets any orientation carried over, so the Apply below writes even if it matches the
    // screen.
    m_applied = -1;
    Apply();
}

void AspectLayout::OnDestroy() {
    std::erase(gameObject().world().extension<UIWorld>().layouts, this);
}

void AspectLayout::Apply() {
    const bool upright = ScreenIsPortrait();
    if (m_applied == int(upright)) return;
    auto* rect = GetComponent<RectTransform>();
    // Leaves m_applied alone, so a later call tries again.
    if (!rect || !m_authored) return;
    const RectPlacement& p = upright ? portrait : landscape;
    const Authored& a = *m_authored;
    // Gaps fall back to the snapshot, not to the rectangle's present value. With an authored
    // anchoredPosition of (0, 40) and only portrait giving (0, 300), turning to landscape brings
    // back (0, 40).
    rect->anchorMin = p.anchorMin.value_or(a.anchorMin);
    rect->anchorMax = p.anchorMax.value_or(a.anchorMax);
    rect->pivot = p.pivot.value_or(a.pivot);
    rect->anchoredPosition = p.anchoredPosition.value_or(a.anchoredPosition);
    rect->sizeDelta = p.sizeDelta.value_or(a.sizeDelta);
    m_applied = int(upright);
}

} // namespace engine
