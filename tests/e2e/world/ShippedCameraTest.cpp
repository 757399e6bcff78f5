// The cameras of the shipped scenes as a player sees them: the title's turning view never passes through a
// house, a roof or a tree crown, and in the street the roadworks board never hides the player crawling out
// from under it (it fades while it is in the way, and the camera stays behind the player).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Random.h"
#include "engine/scene/World.h"
#include "framework/enemy/Enemy.h"
#include "framework/player/Player.h"
#include "game/LevelManger.h"
#include "tests/e2e/world/StreetWorld.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

using engine::Input;
using engine::Vector3;
constexpr float k_dt = 1.0f / 60.0f;

class ShippedCameraTest : public StreetWorld {};

TEST_F(ShippedCameraTest, TheTitleViewTurnsClearOfWallsRoofsAndTreeCrowns) {
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("title", &error)) << error;
    host.Frame(k_dt);
    engine::Camera* camera = engine::Camera::main(host.world());
    ASSERT_NE(camera, nullptr);
    std::vector<engine::MeshRenderer*> meshes;
    host.world().FindObjectsOfType(meshes);
    ASSERT_GT(meshes.size(), 100u);
    // The near plane's corners reach about half a unit from the camera at the title's field of view.
    const float clearance = camera->nearClipPlane + 0.2f;
    const Vector3 start = camera->transform().position();
    bool turnedAway = false, backAtStart = false;
    // A quarter of a second a step: more than one whole turn of the view, a degree at a time.
    for (int step = 0; step < 400; ++step) {
        host.Frame(0.25f);
        const Vector3 at = camera->transform().position();
        turnedAway = turnedAway || Vector3::Distance(at, start) > 10.0f;
        backAtStart = backAtStart || (turnedAway && Vector3::Distance(at, start) < 0.5f);
        for (const engine::MeshRenderer* mesh : meshes) {
            engine::Bounds b = mesh->bounds();
            float gap = Vector3::Distance(b.ClosestPoint(at), at);
            ASSERT_GE(gap, clearance) << "at step " << step << " the camera at (" << at.x << ", " << at.y
                                      << ", " << at.z << ") is inside or against " << mesh->gameObject().name;
        }
    }
    EXPECT_TRUE(turnedAway && backAtStart) << "the view goes all the way round";
}

TEST_F(ShippedCameraTest, CrawlingUnderTheRoadworksBoardTheBoardNeverHidesThePlayer) {
    constexpr float k_trapZ = 0.0f;
    constexpr int k_boardRow = 1;
    std::string error;
    engine::Random::InitState(6); // a draw without a thug
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("street", &error)) << error;
    host.Frame(k_dt);
    engine::World& world = host.world();
    LevelManger* level = world.FindObjectOfType<LevelManger>();
    Player* player = world.FindObjectOfType<Player>();
    engine::Camera* camera = engine::Camera::main(world);
    ASSERT_TRUE(level && player && camera);
    // Only the board stands on the street: the level's own traps go.
    for (std::size_t i = 0; i < world.objectCount(); ++i) {
        engine::GameObject& go = world.objectAt(i);
        if ((!go.transform().parent() && go.name.ends_with("(Clone)")) || go.GetComponent<Enemy>())
            world.Destroy(go);
    }
    host.Frame(k_dt);
    const Trap& row = level->TrapElement[std::size_t(k_boardRow)];
    ASSERT_TRUE(row.Template);
    world.Instantiate(*row.Template, row.PostionOffset + Vector3{0, 0, k_trapZ},
                      engine::Quaternion::Euler(row.RotationOffset));
    player->transform().setPosition({0.0f, 1.02f, k_trapZ - 10.0f});
    host.Frame(k_dt);

    int hidden = 0, faded = 0, crawled = 0, frame = 0;
    float nearest = 1e9f;
    for (; frame < 900 && player->transform().position().z < k_trapZ + 8.0f; ++frame) {
        float z = player->transform().position().z;
        Input::SetAxisOverride("LeftThumbVertical", 1.0f);
        Input::SetAxisOverride("LeftTrigger", z > k_trapZ - 3.0f && z < k_trapZ + 1.0f ? 1.0f : 0.0f);
        host.Frame(k_dt);
        crawled += player->height() < 1.5f;
        // The line of sight from the player's head to the camera.
        Vector3 head = player->transform().position() + player->center() +
                       Vector3::up() * (player->height() * 0.5f - player->radius());
        Vector3 toCamera = camera->transform().position() - head;
        nearest = std::min(nearest, toCamera.magnitude());
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(head, toCamera, hit, toCamera.magnitude(),
                                      engine::Physics::DefaultRaycastLayers,
                                      engine::QueryTriggerInteraction::Ignore) ||
            !hit.collider || hit.collider->gameObject().name != "Board")
            continue;
        // The board is in the way: it must be drawn see-through.
        const engine::MeshRenderer* look = hit.collider->gameObject().GetComponent<engine::MeshRenderer>();
        ASSERT_NE(look, nullptr);
        const engine::Material* drawn = look->material.get();
        bool seeThrough = drawn && drawn->mode == engine::Material::Mode::Transparent;
        hidden += !seeThrough;
        faded += seeThrough && drawn->color.a < 0.35f;
    }
    Input::ClearOverrides();
    EXPECT_GT(player->transform().position().z, k_trapZ + 8.0f) << "through, after " << frame << " frames";
    EXPECT_GT(crawled, 30);
    EXPECT_EQ(hidden, 0) << "frames with the board drawn solid between the camera and the player's head";
    EXPECT_GT(faded, 10) << "frames with the board in the way, faded";
    EXPECT_GT(nearest, 8.0f) << "the camera never comes into the player's back";
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
