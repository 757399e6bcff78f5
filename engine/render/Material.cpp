/*
 * Lets materials be authored as data and checks their values. Two codecs read the mode and the
 * pattern by name, the registration binds the JSON fields to members, and Validate tests the
 * numeric fields against their ranges, reporting the first that fails.
 */
#include "engine/render/Material.h"

#include <cmath>
#include <iterator>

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

template <> struct FieldCodec<Material::Pattern> {
    static constexpr std::pair<const char*, Material::Pattern> k_names[] = {
        {"none", Material::Pattern::None},     {"asphalt", Material::Pattern::Asphalt},
        {"paving", Material::Pattern::Paving}, {"brick", Material::Pattern::Brick},
        {"gravel", Material::Pattern::Gravel}, {"water", Material::Pattern::Water}};
    // A new pattern needs both a name in this table and a higher k_patternCount. The assert
    // compares those two with each other, not with the enum itself.
    static_assert(std::size(k_names) == Material::k_patternCount);
    static bool Read(const Json& j, Material::Pattern& out, ReadContext& ctx) {
        return detail::ReadNamedEnum(j, out, ctx, k_names);
    }
    static void Remap(Material::Pattern&, const RefRemap&) {}
};

void detail::RegisterMaterial() {
    Register<Material>("Material")
        .Field("color", &Material::color)
        .Field("mode", &Material::mode)
        .Field("smoothness", &Material::smoothness)
        .Field("emission", &Material::emission)
        .Field("pattern", &Material::pattern)
        .Field("patternScale", &Material::patternScale);
}

namespace {
bool InUnitRange(float v) {
    return std::isfinite(v) && v >= 0.0f && v <= 1.0f;
}
// Alpha is held to the same range as the colour channels, so (1, 1, 1, 1.5) is refused.
bool InUnitRange(Color c) {
    return InUnitRange(c.r) && InUnitRange(c.g) && InUnitRange(c.b) && InUnitRange(c.a);
}
} // namespace

// Stops at the first bad field, so problem describes one fault at a time; it is left untouched
// when the result is true.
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
    // Below a hundredth of its size a pattern is finer than any screen shows; above a hundred times it is
    // flat colour over a whole street.
    if (!std::isfinite(patternScale) || patternScale < 0.01f || patternScale > 100.0f) {
        // Both limits are themselves accepted, while 0 and 250 end up here. NaN does too, but only
        // through the isfinite test, since it compares false against either limit.
        problem = "patternScale: must be between 0.01 and 100";
        return false;
    }
    return true;
}

} // namespace engine
