/*
 * Connects the light component to authored data and to its world. The codec reads the type by
 * name, the registration binds JSON field names to members, and enabling or disabling enters the
 * light in its world's RenderWorld list or takes it out.
 */
#include "engine/render/Light.h"

#include "engine/data/Registry.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/detail/NamedEnum.h"
#include "engine/render/detail/RenderWorld.h"
#include "engine/scene/World.h"

namespace engine {

template <> struct FieldCodec<Light::Type> {
    static constexpr std::pair<const char*, Light::Type> k_names[] = {
        {"directional", Light::Type::Directional}};
    static bool Read(const Json& j, Light::Type& out, ReadContext& ctx) {
        return detail::ReadNamedEnum(j, out, ctx, k_names);
    }
    // An enum holds no reference, so there is nothing to remap.
    static void Remap(Light::Type&, const RefRemap&) {}
};

void detail::RegisterLight() {
    Register<Light>("Light")
        .Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("shadowDistance", &Light::shadowDistance);
}

void Light::OnEnable() {
    RenderWorld::Add(gameObject().world().extension<RenderWorld>().lights, this);
}
// Must name the same list as OnEnable, which stored this very pointer there.
void Light::OnDisable() {
    RenderWorld::Remove(gameObject().world().extension<RenderWorld>().lights, this);
}

} // namespace engine
