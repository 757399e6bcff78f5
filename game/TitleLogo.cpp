#include "game/TitleLogo.h"

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

const Color k_rim{1.0f, 0.55f, 0.15f, 1.0f};     // orange, apart from the menu's focus gold
const Color k_plate{0.09f, 0.12f, 0.24f, 0.94f}; // night blue, darker than the sky behind
const Color k_sheen{0.16f, 0.22f, 0.40f, 0.94f}; // the plate's lit upper half
const Color k_streak{1.0f, 0.74f, 0.30f, 1.0f};
const Color k_name = Color::white();

// An element stretched between two anchors of its parent and grown by 'grow' canvas units (negative: inset).
GameObject& Element(GameObject& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax,
                    Vector2 position = {}, Vector2 grow = {}) {
    GameObject& go = parent.world().CreateGameObject(name);
    go.transform().SetParent(&parent.transform(), false);
    auto& rect = go.AddComponent<engine::RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.anchoredPosition = position;
    rect.sizeDelta = grow;
    return go;
}

void Shape(GameObject& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Color colour,
           float cornerRadius, Vector2 position = {}, Vector2 grow = {}) {
    auto& image = Element(parent, name, anchorMin, anchorMax, position, grow).AddComponent<engine::Image>();
    image.color = colour;
    image.cornerRadius = cornerRadius;
    image.raycastTarget = false;
    image.updateWhenPaused = true;
}

} // namespace

engine::Text& BuildTitleLogo(GameObject& band, const std::string& gameName) {
    // The rim, then the plate inset in it, its upper half a shade lighter, as if lit from above.
    Shape(band, "Logo Rim", {0.03f, 0.04f}, {0.97f, 0.96f}, k_rim, 22.0f);
    Shape(band, "Logo Plate", {0.03f, 0.04f}, {0.97f, 0.96f}, k_plate, 18.0f, {}, {-10.0f, -10.0f});
    Shape(band, "Logo Sheen", {0.03f, 0.5f}, {0.97f, 0.96f}, k_sheen, 16.0f, {0.0f, -2.5f}, {-14.0f, -9.0f});
    // Three streaks of speed at the left, longest in the middle, and the underline the name runs on.
    const struct {
        float y, length, thickness;
    } streaks[] = {{.y = 12.0f, .length = 20.0f, .thickness = 5.0f},
                   {.y = 0.0f, .length = 30.0f, .thickness = 6.0f},
                   {.y = -12.0f, .length = 14.0f, .thickness = 5.0f}};
    for (const auto& s : streaks)
        Shape(band, "Logo Streak", {0.09f, 0.5f}, {0.09f, 0.5f}, k_streak, s.thickness * 0.5f,
              {s.length * 0.5f, s.y}, {s.length, s.thickness});
    Shape(band, "Logo Underline", {0.24f, 0.2f}, {0.9f, 0.2f}, k_rim, 2.5f, {0.0f, 3.0f}, {0.0f, 5.0f});

    GameObject& label = Element(band, "Logo Name", {0.2f, 0.22f}, {0.93f, 0.9f});
    auto& name = label.AddComponent<engine::Text>();
    name.text = gameName;
    name.fontSize = 60;
    name.bold = true;
    name.alignment = engine::TextAnchor::MiddleCenter;
    name.color = k_name;
    name.shadowOffset = 3.0f;
    name.bestFit = true;
    name.minFontSize = 18;
    name.raycastTarget = false;
    name.updateWhenPaused = true;
    return name;
}
