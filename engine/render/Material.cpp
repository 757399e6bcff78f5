#include "engine/render/Material.h"

#include <cmath>

#include "engine/data/Registry.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/detail/NamedEnum.h"

namespace engine {

template <> struct FieldCodec<Material::Mode> {
    static constexpr std::pair<const char*, Material::Mode> k_names[] = {
        {"lit", Material::Mode::Lit},
        {"unlit", Material::Mode::Unlit},
        {"transparent", Material::Mode::Transparent}};
    static bool Read(const Json& j, Material::Mode& out, ReadContext& ctx) {
        return detail::ReadNamedEnum(j, out, ctx, k_names);
    }
    static void Remap(Material::Mode&, const RefRemap&) {}
};

void detail::RegisterMaterial() {
    Register<Material>("Material")
        .Field("color", &Material::color)
        .Field("mode", &Material::mode)
        .Field("smoothness", &Material::smoothness)
        .Field("emission", &Material::emission);
}

namespace {
bool InUnitRange(float v) {
    return std::isfinite(v) && v >= 0.0f && v <= 1.0f;
}
bool InUnitRange(Color c) {
    return InUnitRange(c.r) && InUnitRange(c.g) && InUnitRange(c.b) && InUnitRange(c.a);
}
} // namespace

bool Material::Validate(std::string& problem) const {
    if (!InUnitRange(color)) {
        problem = "color: every component must be between 0 and 1";
        return false;
    }
    if (!InUnitRange(emission)) {
        problem = "emission: every component must be between 0 and 1";
        return false;
    }
    if (!InUnitRange(smoothness)) {
        problem = "smoothness: must be between 0 and 1";
        return false;
    }
    return true;
}

} // namespace engine
