/*
 * Checks how a Camera is chosen as the main one and how it converts between pixels and world
 * space. The first test switches cameras on and off in a Host's world and asks Camera::main()
 * after each change. The second sends one point through the conversions both ways and compares the
 * pixel with what viewProjectionMatrix gives. Both the conversions and the test rely on the static
 * Screen size, which has to be set before them.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "engine/runtime/Host.h"

namespace engine {
namespace {

// The tolerance applies to each component separately, not to the distance between the points.
void ExpectNear(Vector3 a, Vector3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(CameraTest, MainCameraIsTheFirstActiveEnabledOneTaggedMainCamera) {
    Host host;
    World& w = host.world();
    auto make = [&](const char* name, const char* tag) -> Camera& {
        GameObject& go = w.CreateGameObject(name);
        go.tag = tag;
        return go.AddComponent<Camera>();
    };
    // A world without cameras yields null.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& untagged = make("Security", "Untagged");
    EXPECT_EQ(Camera::main(), nullptr) << "a camera without the tag is not the main one";
    Camera& first = make("First", "MainCamera");
    Camera& second = make("Second", "MainCamera");
    EXPECT_EQ(Camera::main(), &first);
    first.setEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    second.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // The second camera's object is still inactive here, so this shows that an enabled camera
    // becomes eligible again, not that it outranks another.
    first.setEnabled(true);
    EXPECT_EQ(Camera::main(), &first);
    (void)untagged;
}

TEST(CameraTest, ScreenPointsAndWorldPointsMapBackAndForth) {
    struct Case {
        const char* name;
        Vector3 position;
        Vector3 euler;
        float fov;
        int width, height;
    };
    const Case cases[] = {
        {.name = "looking down +z",
         .position = {0, 0, 0},
         .euler = {0, 0, 0},
         .fov = 60,
         .width = 1280,
         .height = 720},
        {.name = "raised and turned",
         .position = {3, 5, -8},
         .euler = {20, 35, 0},
         .fov = 52,
         .width = 1280,
         .height = 720},
        {.name = "tall phone screen",
         .position = {-2, 1, 4},
         .euler = {-10, -120, 0},
         .fov = 70,
         .width = 720,
         .height = 1600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The conversions take no screen size of their own, so it is set anew for each case; the
        // phone case has an aspect of 720 / 1600 = 0.45.
        Screen::SetSize(c.width, c.height);
        Host host;
        GameObject& go = host.world().CreateGameObject("Camera");
        Camera& cam = go.AddComponent<Camera>();
        cam.fieldOfView = c.fov;
        go.transform().SetPositionAndRotation(c.position, Quaternion::Euler(c.euler));

        // The screen's centre looks straight along the camera's forward axis.
        Ray centre = cam.ScreenPointToRay({c.width * 0.5f, c.height * 0.5f});
        ExpectNear(centre.direction, go.transform().forward(), 1e-4f);
        // A point ahead of the camera goes to a pixel and comes back from it at the same distance.
        Vector3 world = c.position + go.transform().forward() * 10 + go.transform().right() * 2 +
                        go.transform().up() * 1.5f;
        Vector3 screen = cam.WorldToScreenPoint(world);
        // The z of a screen point is the depth along the forward axis, 10 here, not the straight
        // distance, which is about 10.3 with the offsets of 2 and 1.5.
        EXPECT_NEAR(screen.z, 10.0f, 1e-3f);
        EXPECT_GT(screen.x, c.width * 0.5f) << "right of the camera is right on screen";
        EXPECT_GT(screen.y, c.height * 0.5f) << "above it is up on screen";
        ExpectNear(cam.ScreenToWorldPoint(screen), world, 1e-3f);
        // The ray through that pixel passes through the point.
        Ray r = cam.ScreenPointToRay({screen.x, screen.y});
        Vector3 along = world - r.origin;
        // Parallel vectors have a zero cross product whatever their lengths, so the ray may start
        // anywhere on the line through the point.
        ExpectNear(Vector3::Cross(along, r.direction), Vector3::zero(), 1e-3f);
        // And the projection matrix puts it at the same pixel.
        Vector3 ndc = cam.viewProjectionMatrix().MultiplyPoint(world);
        // Normalised coordinates run from -1 to 1: an x of 0 on a 1280-wide screen becomes (0 + 1)
        // * 0.5 * 1280 = 640.
        EXPECT_NEAR((ndc.x + 1) * 0.5f * c.width, screen.x, 0.05f);
        EXPECT_NEAR((ndc.y + 1) * 0.5f * c.height, screen.y, 0.05f);
    }
    // The size outlives this test, so the default is put back for those that follow. The checks
    // above don't return early, so a failed one still gets here.
    Screen::SetSize(Screen::k_defaultWidth, Screen::k_defaultHeight);
}

} // namespace
} // namespace engine
