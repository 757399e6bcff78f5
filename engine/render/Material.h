#pragma once
// How a surface looks: a colour, a shading mode and, optionally, a pattern drawn over the colour. A data
// asset authored as assets/materials/*.json
//   {"type": "Material", "color": [r, g, b, a], "mode": "lit", "pattern": "brick", "patternScale": 1}
// and shared by every MeshRenderer that names it; game code swaps a renderer's material to change a look
// (a switch that lights up, a robot that turns red). Colours are authored as they should appear in full
// light (sRGB); the lit shader works in linear light and converts back.
#include <string>

#include "engine/data/Asset.h"
#include "engine/math/Color.h"

namespace engine {

class Material final : public Asset {
public:
    enum class Mode {
        Lit,         // sun, shadows, ambient light and fog
        Unlit,       // the colour as it is, fog only (signs, lamps, the sky dome's props)
        Transparent, // lit, blended by the colour's alpha, drawn after every opaque surface, far to near
    };

    Color color = Color::white();
    Mode mode = Mode::Lit;
    // 0 is chalk, 1 is a polished highlight of the sun (lit modes).
    float smoothness = 0.2f;
    // Light the surface gives off on its own, added after shading (lit windows, lamps).
    Color emission = Color::black();

    // A pattern the shader draws in world space over the colour, so it needs no texture coordinates and
    // stays the same size however a box is scaled. Flat colour unless authored.
    enum class Pattern {
        None,    // the colour alone
        Asphalt, // grain, stone flecks and worn patches
        Paving,  // square slabs in staggered rows, dark joints
        Brick,   // courses of bricks in stretcher bond, light mortar; larger scales read as stone blocks
        Gravel,  // a flat roof's coarse chippings
        Water,   // ripples that travel with game time, catching the sun
    };
    static constexpr int k_patternCount = 6;
    Pattern pattern = Pattern::None;
    // The pattern's size as a multiple of its natural one (a slab 0.8 units across, a brick course 0.16
    // units high).
    float patternScale = 1.0f;

    bool Validate(std::string& problem) const override;
};

} // namespace engine
