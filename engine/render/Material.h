#pragma once
// How a surface looks: a colour and a shading mode. A data asset authored as assets/materials/*.json
//   {"type": "Material", "color": [r, g, b, a], "mode": "lit"}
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

    bool Validate(std::string& problem) const override;
};

} // namespace engine
