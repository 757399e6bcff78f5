/*
 * Publishes the scene-wide look fields by name and picks whose values apply to a world. Enabled
 * components sit in the settings list of that world's RenderWorld; OnEnable and OnDisable maintain
 * the list, and For reads its front on each call.
 */
#include "engine/render/RenderSettings.h"

#include "engine/data/Registry.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/detail/RenderWorld.h"
#include "engine/scene/World.h"

namespace engine {

void detail::RegisterRenderSettings() {
    Register<RenderSettings>("RenderSettings")
        .Field("skyTopColor", &RenderSettingsData::skyTopColor)
        .Field("skyHorizonColor", &RenderSettingsData::skyHorizonColor)
        .Field("groundColor", &RenderSettingsData::groundColor)
        .Field("sunSize", &RenderSettingsData::sunSize)
        .Field("ambientSkyColor", &RenderSettingsData::ambientSkyColor)
        .Field("ambientGroundColor", &RenderSettingsData::ambientGroundColor)
        .Field("ambientIntensity", &RenderSettingsData::ambientIntensity)
        .Field("fog", &RenderSettingsData::fog)
        .Field("fogColor", &RenderSettingsData::fogColor)
        .Field("fogStart", &RenderSettingsData::fogStart)
        .Field("fogEnd", &RenderSettingsData::fogEnd);
}

// The reference points either into the component at the front of the list or at the shared static
// defaults, so fetch it again each frame instead of holding it past a component's disabling.
const RenderSettingsData& RenderSettings::For(World& world) {
    static const RenderSettingsData k_defaults;
    const auto& list = world.extension<RenderWorld>().settings;
    return list.empty() ? k_defaults : *list.front();
}

void RenderSettings::OnEnable() {
    RenderWorld::Add(gameObject().world().extension<RenderWorld>().settings, this);
}
void RenderSettings::OnDisable() {
    RenderWorld::Remove(gameObject().world().extension<RenderWorld>().settings, this);
}

} // namespace engine
