/*
 * Reads a shape choice from authored data and answers how large that shape is. The codec maps
 * primitive names to the enum, and localBounds prefers the mesh asset over the primitive.
 */
#include "engine/render/MeshFilter.h"

#include "engine/data/Registry.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/detail/NamedEnum.h"

namespace engine {

template <> struct FieldCodec<PrimitiveType> {
    static constexpr std::pair<const char*, PrimitiveType> k_names[] = {
        {"none", PrimitiveType::None},         {"cube", PrimitiveType::Cube},
        {"sphere", PrimitiveType::Sphere},     {"capsule", PrimitiveType::Capsule},
        {"cylinder", PrimitiveType::Cylinder}, {"cone", PrimitiveType::Cone},
        {"plane", PrimitiveType::Plane},       {"quad", PrimitiveType::Quad}};
    static bool Read(const Json& j, PrimitiveType& out, ReadContext& ctx) {
        return detail::ReadNamedEnum(j, out, ctx, k_names);
    }
    static void Remap(PrimitiveType&, const RefRemap&) {}
};

void detail::RegisterMeshFilter() {
    Register<MeshFilter>("MeshFilter")
        .Field("primitive", &MeshFilter::primitive)
        .Field("mesh", &MeshFilter::mesh);
}

Bounds MeshFilter::localBounds() const {
    if (const Mesh* m = mesh.get()) return m->bounds();
    // The box was measured from the primitive's vertices: a cylinder gives extents (0.5, 1, 0.5).
    // None has no vertices to measure.
    return GetPrimitive(primitive).bounds;
}

} // namespace engine
