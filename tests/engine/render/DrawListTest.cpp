/*
 * Checks how DrawList turns a world's renderers into batches: which shapes it culls, how it groups
 * and orders the rest, and what the shadow pass does differently. Each test fills a DrawListWorld
 * with shapes, calls Build and reads the batches, the instance matrices and the two counts. A
 * batch is a range in the shared instance array, so most checks follow firstInstance and
 * instanceCount into it. Changes to the world are looked at only after another Build.
 */
#include "engine/render/DrawList.h"

#include "engine/data/Mesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Host.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

// A camera at the origin looking down +z, and helpers to place shapes in front of it.
class DrawListWorld {
public:
    // The camera is the first object made, so it has index 0 in the world and shapes follow from
    // index 1; tests that use objectAt depend on this. The far plane is fixed at 100 so that a
    // shape at z = 150 is certain to lie beyond it.
    DrawListWorld() {
        GameObject& cam = host.world().CreateGameObject("Camera");
        cam.tag = "MainCamera";
        camera = &cam.AddComponent<Camera>();
        camera->farClipPlane = 100.0f;
    }
    // Each material has its own heap allocation, so the returned reference stays valid when the
    // vector grows. Tests compare batches by these addresses.
    Material& NewMaterial(Material::Mode mode = Material::Mode::Lit) {
        materials.push_back(std::make_unique<Material>());
        materials.back()->mode = mode;
        return *materials.back();
    }
    // A null material is allowed, and such a shape is still listed. The renderer is returned so
    // that a test can disable it, deactivate its object or stop it casting shadows.
    MeshRenderer& Add(PrimitiveType shape, Vector3 position, Material* material,
                      Vector3 scale = Vector3::one()) {
        GameObject& go = host.world().CreateGameObject("Shape");
        go.AddComponent<MeshFilter>().primitive = shape;
        auto& r = go.AddComponent<MeshRenderer>();
        r.material = material;
        go.transform().SetLocalPose(position, Quaternion::identity(), scale);
        return r;
    }
    // Both passes use the main camera's matrix and position here, so differences between their
    // lists come from the pass alone.
    void Build(DrawList::Pass pass = DrawList::Pass::Camera) {
        list.Build(host.world(), camera->viewProjectionMatrix(), camera->transform().position(), pass);
    }

    // Declared before the host, so it is destroyed after it: the renderers' material pointers stay
    // valid while the world is torn down.
    std::vector<std::unique_ptr<Material>> materials;
    Host host;
    Camera* camera = nullptr;
    DrawList list;
};

TEST(DrawListTest, KeepsWhatTheViewVolumeTouchesAndCullsTheRest) {
    struct Case {
        const char* name;
        Vector3 position;
        Vector3 scale;
        bool visible;
    };
    // The cubes are one unit wide before scaling. The one centred at x = -8 with a width of 6
    // spans -11 to -5, so a test of the centre alone would lose it; the one at z = 0.2 spans -0.3
    // to 0.7 and so lies on both sides of the camera.
    const Case cases[] = {
        {.name = "straight ahead", .position = {0, 0, 10}, .scale = {1, 1, 1}, .visible = true},
        {.name = "behind the camera", .position = {0, 0, -10}, .scale = {1, 1, 1}, .visible = false},
        {.name = "far off to the left", .position = {-40, 0, 10}, .scale = {1, 1, 1}, .visible = false},
        {.name = "centre outside, edge reaching in",
         .position = {-8, 0, 10},
         .scale = {6, 1, 1},
         .visible = true},
        {.name = "beyond the far plane", .position = {0, 0, 150}, .scale = {1, 1, 1}, .visible = false},
        {.name = "straddling the near plane", .position = {0, 0, 0.2f}, .scale = {1, 1, 1}, .visible = true},
        {.name = "above the view", .position = {0, 30, 10}, .scale = {1, 1, 1}, .visible = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawListWorld w;
        w.Add(PrimitiveType::Cube, c.position, nullptr, c.scale);
        w.Build();
        // With one shape in the world, the two counts must add up to one: a shape is either
        // visible or culled.
        EXPECT_EQ(w.list.visibleCount(), c.visible ? 1u : 0u);
        EXPECT_EQ(w.list.culledCount(), c.visible ? 0u : 1u);
    }
}

TEST(DrawListTest, SameShapeAndMaterialShareOneBatchAndEveryInstanceKeepsItsMatrix) {
    DrawListWorld w;
    Material& brick = w.NewMaterial();
    Material& stone = w.NewMaterial();
    std::vector<MeshRenderer*> brickCubes;
    for (int i = 0; i < 5; ++i)
        brickCubes.push_back(&w.Add(PrimitiveType::Cube, {float(i) - 2, 0, 10}, &brick));
    for (int i = 0; i < 3; ++i)
        w.Add(PrimitiveType::Sphere, {float(i), 2, 12}, &brick);
    for (int i = 0; i < 4; ++i)
        w.Add(PrimitiveType::Cube, {float(i), -2, 14}, &stone);
    w.Add(PrimitiveType::Cube, {0, 0, -5}, &brick); // behind: culled, in no batch
    w.Build();

    ASSERT_EQ(w.list.batches().size(), 3u);
    // The order of opaque batches is not laid down here, so the batch is found by its shape and
    // material instead of by position.
    int brickCubeBatch = -1;
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < w.list.batches().size(); ++i) {
        const DrawBatch& b = w.list.batches()[i];
        // Each batch must start where the one before ended. With counts of 5, 3 and 4 in that
        // order, the starts would be 0, 5 and 8; a gap or an overlap fails here.
        EXPECT_EQ(b.firstInstance, total) << "batches cover the instances in order";
        total += b.instanceCount;
        if (b.shape.primitive == PrimitiveType::Cube && b.material == &brick) brickCubeBatch = int(i);
        if (b.shape.primitive == PrimitiveType::Sphere) {
            EXPECT_EQ(b.instanceCount, 3u);
        }
        if (b.material == &stone) {
            EXPECT_EQ(b.instanceCount, 4u);
        }
    }
    // 5 + 3 + 4 = 12: the thirteenth shape, behind the camera, takes up no instance.
    EXPECT_EQ(total, 12u);
    ASSERT_GE(brickCubeBatch, 0);
    const DrawBatch& b = w.list.batches()[std::size_t(brickCubeBatch)];
    ASSERT_EQ(b.instanceCount, 5u);
    // Each cube's world matrix is among the batch's instances, once.
    for (MeshRenderer* r : brickCubes) {
        // The matrices are compared byte by byte, so the list must hold an exact copy; one that is
        // only nearly equal is not found. A count of 2 would mean that a cube is drawn twice.
        int found = 0;
        for (std::uint32_t k = b.firstInstance; k < b.firstInstance + b.instanceCount; ++k)
            if (std::memcmp(&w.list.instances()[k], &r->transform().localToWorldMatrix(),
                            sizeof(Matrix4x4)) == 0)
                ++found;
        EXPECT_EQ(found, 1);
    }
}

TEST(DrawListTest, TransparentSurfacesComeLastFromFarToNear) {
    DrawListWorld w;
    Material& glass = w.NewMaterial(Material::Mode::Transparent);
    Material& water = w.NewMaterial(Material::Mode::Transparent);
    Material& solid = w.NewMaterial();
    // Added out of depth order and with the materials mixed, so neither the order of creation nor
    // grouping by material can give the expected result by chance.
    w.Add(PrimitiveType::Cube, {0, 0, 8}, &glass);
    w.Add(PrimitiveType::Cube, {0, 0, 20}, &glass);
    w.Add(PrimitiveType::Cube, {1, 0, 5}, &solid);
    w.Add(PrimitiveType::Cube, {0, 0, 14}, &water);
    w.Add(PrimitiveType::Cube, {0, 0, 11}, &water);
    w.Build();

    // One opaque batch; then the transparent cubes in depth order, neighbours of one material sharing a
    // batch (an instanced draw keeps its instances' order).
    const auto& batches = w.list.batches();
    // From far to near the surfaces are glass 20, water 14, water 11, glass 8. Only the two water
    // cubes are neighbours, so they share a batch; merging the glass ones would draw 8 before 14
    // and break the blending order.
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[0].mode, Material::Mode::Lit);
    EXPECT_EQ(batches[1].material, &glass);
    EXPECT_EQ(batches[2].material, &water);
    EXPECT_EQ(batches[2].instanceCount, 2u);
    EXPECT_EQ(batches[3].material, &glass);
    std::vector<float> depths;
    // Starts after the opaque instances. Element (2, 3) is the z translation, which equals the
    // depth because the camera sits at the origin looking down +z.
    for (std::uint32_t i = batches[1].firstInstance; i < w.list.visibleCount(); ++i)
        depths.push_back(w.list.instances()[i](2, 3));
    EXPECT_EQ(depths, (std::vector<float>{20, 14, 11, 8}));
}

TEST(DrawListTest, ShadowPassGroupsShapesAcrossMaterialsAndSkipsNonCasters) {
    DrawListWorld w;
    Material& a = w.NewMaterial();
    Material& b = w.NewMaterial(Material::Mode::Transparent);
    w.Add(PrimitiveType::Cube, {0, 0, 10}, &a);
    w.Add(PrimitiveType::Cube, {1, 0, 10}, &b);
    w.Add(PrimitiveType::Cube, {2, 0, 10}, nullptr);
    w.Add(PrimitiveType::Cube, {3, 0, 10}, &a).castShadows = false;
    w.Build(DrawList::Pass::Shadow);
    // Material doesn't split shadow batches: the lit, the transparent and the material-less cube
    // become one batch with a null material. The fourth cube is left out by castShadows.
    ASSERT_EQ(w.list.batches().size(), 1u);
    EXPECT_EQ(w.list.batches()[0].instanceCount, 3u);
    EXPECT_EQ(w.list.batches()[0].material, nullptr);
}

TEST(DrawListTest, DisabledInactiveAndShapelessRenderersAreNotDrawn) {
    DrawListWorld w;
    // This cube is object 1, after the camera, and is the one enabled again below.
    w.Add(PrimitiveType::Cube, {0, 0, 10}, nullptr).setEnabled(false);
    w.Add(PrimitiveType::Cube, {1, 0, 10}, nullptr).gameObject().SetActive(false);
    w.Add(PrimitiveType::None, {2, 0, 10}, nullptr);
    GameObject& bare = w.host.world().CreateGameObject("NoFilter");
    bare.AddComponent<MeshRenderer>();
    w.Add(PrimitiveType::Sphere, {3, 0, 10}, nullptr);
    w.Build();
    ASSERT_EQ(w.list.visibleCount(), 1u);
    // Each of the other four is left out for its own reason: renderer disabled, object inactive,
    // primitive None, no MeshFilter. Only the sphere remains.
    EXPECT_EQ(w.list.batches()[0].shape.primitive, PrimitiveType::Sphere);

    // Enabling again brings it back.
    w.host.world().objectAt(1).GetComponent<MeshRenderer>()->setEnabled(true);
    w.Build();
    // The sphere and the cube make 2. A rebuild that kept the earlier entries would give 3.
    EXPECT_EQ(w.list.visibleCount(), 2u);
}

TEST(DrawListTest, MeshAssetsBatchByMeshAndCullByTheirOwnBounds) {
    DrawListWorld w;
    // A long thin bar from x = 0 to x = 40: its origin is far outside the view, its far end inside it.
    Mesh bar;
    bar.vertices = {{0, 0, 0}, {40, 0, 0}, {40, 0.2f, 0}, {0, 0.2f, 0}};
    bar.triangles = {0, 1, 2, 0, 2, 3};
    for (float z : {10.0f, 12.0f}) {
        GameObject& go = w.host.world().CreateGameObject("Bar");
        go.AddComponent<MeshFilter>().mesh = &bar;
        go.AddComponent<MeshRenderer>();
        // Moves the bar to x = -45 to -5, so it reaches the view only through its own bounds. The
        // two bars differ in depth but share the mesh and the missing material, hence one batch of
        // two.
        go.transform().setPosition({-45, 0, z});
    }
    w.Add(PrimitiveType::Cube, {-45, 0, 10}, nullptr); // the same origin as a cube: culled
    w.Build();
    ASSERT_EQ(w.list.batches().size(), 1u);
    EXPECT_EQ(w.list.batches()[0].shape.mesh, &bar);
    EXPECT_EQ(w.list.batches()[0].instanceCount, 2u);
    EXPECT_EQ(w.list.culledCount(), 1u);
}

TEST(DrawListTest, RebuildingASteadySceneAllocatesNothing) {
    DrawListWorld w;
    Material& m = w.NewMaterial();
    // Cubes and spheres alternate on a grid of 20 columns, x from -10 to 9, and 15 rows, y from 0
    // to 14.
    for (int i = 0; i < 300; ++i)
        w.Add(i % 2 ? PrimitiveType::Cube : PrimitiveType::Sphere, {float(i % 20) - 10, float(i / 20), 30},
              &m);
    w.Build(); // grows the buffers to the scene
    // Both passes have to run before counting starts, because buffers that only one of them needs
    // would otherwise grow inside the measured loop.
    w.Build(DrawList::Pass::Shadow);
    {
        // Without this check, a counter that sees nothing would let the test pass. Its own scope
        // ends before the real counter starts.
        test::AllocationCounter sanity; // the counter does see an allocation
        auto probe = std::make_unique<int>(1);
        ASSERT_EQ(sanity.count(), 1u);
    }
    test::AllocationCounter counter;
    for (int frame = 0; frame < 10; ++frame) {
        // Moves a different shape in each frame, objects 1 to 10, to depths 20 to 29. The lists
        // really change while the scene keeps its size; index 0, the camera, is skipped.
        w.host.world().objectAt(std::size_t(frame + 1)).transform().setPosition({0, 0, float(20 + frame)});
        w.Build();
        w.Build(DrawList::Pass::Shadow);
    }
    EXPECT_EQ(counter.count(), 0u);
}

} // namespace
} // namespace engine
