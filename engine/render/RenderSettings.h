#pragma once
// The look of the whole scene that no single object owns: the sky gradient behind everything, the ambient
// light that fills shadows (brighter from the sky above than from the ground below), and distance fog that
// fades far geometry into the horizon. A scene authors one on any object; without one the defaults below
// apply. Colours are authored as they should appear (sRGB).
#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// The values themselves, apart from the component, so the defaults exist without a scene object.
struct RenderSettingsData {
    Color skyTopColor{0.33f, 0.55f, 0.86f, 1.0f};
    Color skyHorizonColor{0.78f, 0.86f, 0.93f, 1.0f};
    Color groundColor{0.42f, 0.40f, 0.38f, 1.0f}; // below the horizon, where no geometry covers the view
    float sunSize = 1.0f;                         // scale of the sun's disc and glow in the sky; 0 hides it

    Color ambientSkyColor{0.44f, 0.50f, 0.60f, 1.0f};    // light reaching surfaces that face up
    Color ambientGroundColor{0.30f, 0.28f, 0.26f, 1.0f}; // light reaching surfaces that face down
    float ambientIntensity = 1.0f;

    bool fog = true;
    Color fogColor{0.78f, 0.86f, 0.93f, 1.0f};
    float fogStart = 30.0f; // world units from the camera where fog begins
    float fogEnd = 160.0f;  // where it hides everything
};

class RenderSettings final : public Behaviour, public RenderSettingsData {
public:
    // The settings in force in a world: its first enabled RenderSettings, or the defaults.
    static const RenderSettingsData& For(World& world);

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
