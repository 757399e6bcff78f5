// The vision cones as the renderer draws them on the police test scene: their calm look (see-through yellow)
// until the player's body enters, then the alarm look (see-through red), on Mesa through a real GL context.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/UISystem.h"
#include "game/detector.h"
#include "tests/engine/render/GpuTestWindow.h"

namespace {

using engine::Vector3;
using engine::test::Picture;
using engine::test::Pixel;

constexpr int k_width = 640, k_height = 360;

TEST(PoliceConeScreenTest, TheConesTurnFromTheirCalmLookToTheAlarmLook) {
    std::string error;
    std::unique_ptr<engine::Window> window =
        engine::test::OpenTestWindow(engine::GraphicsApi::OpenGL33, k_width, k_height, &error);
    if (!window) GTEST_SKIP() << "no GL context can be made here: " << error;
    engine::Screen::SetSize(k_width, k_height);
    {
        engine::Host host;
        engine::UISystem ui{host};
        engine::Renderer renderer(host, *window);
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(KESTMOOR_TEST_DATA_DIR "/scenes/police.json", &error))
            << error;
        engine::World& world = host.world();
        detector* cone = world.FindObjectOfType<detector>();
        engine::Camera* camera = world.FindObjectOfType<engine::Camera>();
        engine::GameObject* player = world.FindWithTag("Player");
        ASSERT_TRUE(cone && camera && player);

        // The middle of the outer cone mesh, where both cones lie over the street.
        auto coneColour = [&](const char* name) {
            host.Frame(1.0f / 60);
            Picture p;
            EXPECT_TRUE(p.ReadFrom(*window));
            p.KeepForInspection(name);
            Vector3 s = camera->WorldToScreenPoint(cone->cone->transform().position());
            return p.around(s.x, s.y);
        };
        for (int i = 0; i < 3; ++i)
            host.Frame(1.0f / 60);
        Pixel calm = coneColour("police_cone_calm");
        // Yellow: red and green well above blue.
        EXPECT_GT(calm.r - calm.b, 40) << calm.r << " " << calm.g << " " << calm.b;
        EXPECT_GT(calm.g - calm.b, 30) << calm.r << " " << calm.g << " " << calm.b;

        // The player steps into the cone's volume: its body raises the alarm at the next physics step.
        player->transform().setPosition(cone->transform().position() + Vector3{0, 0, -4});
        host.Frame(1.0f / 60);
        Pixel alert = coneColour("police_cone_alarm");
        // Red: red well above green and blue.
        EXPECT_GT(alert.r - alert.g, 50) << alert.r << " " << alert.g << " " << alert.b;
        EXPECT_GT(alert.r - alert.b, 50) << alert.r << " " << alert.g << " " << alert.b;
    }
    window.reset();
}

} // namespace
