// The shipped characters read at a glance: each is a figure of the six parts its pose controller moves,
// standing on its feet, with a face on the front of its head, the player's shirt in a colour that no enemy
// wears anywhere, and the police robot walking its patrol in the pose its rig gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/PoseController.h"
#include "engine/data/Assets.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Debug.h"
#include "engine/scene/World.h"
#include "framework/presentation/PresentationRigs.h"
#include "game/GameRigs.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

using engine::GameObject;
using engine::Part;
using engine::Transform;
using engine::Vector3;

constexpr float k_dt = 1.0f / 60.0f;

struct Character {
    const char* name;
    const char* file;  // a prefab instanced at the origin, or a scene loaded
    bool scene;        // the file is a scene
    const char* model; // the object carrying the pose controller
    bool enemy;
    const char* player = nullptr; // a player prefab put beside it, for a character that looks for one
};

const Character k_characters[] = {
    {.name = "the street's player",
     .file = "prefabs/street/player.json",
     .scene = false,
     .model = "Figure",
     .enemy = false},
    {.name = "the player of the hand-made levels",
     .file = "prefabs/player.json",
     .scene = false,
     .model = "Figure",
     .enemy = false},
    {.name = "the street's thug",
     .file = "prefabs/street/patrol_enemy.json",
     .scene = false,
     .model = "Enemy Model",
     .enemy = true},
    {.name = "the police robot",
     .file = "prefabs/street/police_car.json",
     .scene = false,
     .model = "Police Model",
     .enemy = true,
     .player = "prefabs/street/player.json"}, // without a player the robot stands as if it caught one
    {.name = "the playground's enemy",
     .file = "scenes/playground.json",
     .scene = true,
     .model = "Enemy Model",
     .enemy = true},
};

// One character's file in a headless world of its own, a frame run so that the pose controllers bind.
struct Loaded {
    engine::Host host;
    GameObject* model = nullptr;

    explicit Loaded(const Character& c) {
        RegisterPresentationRigs();
        RegisterGameRigs();
        engine::Debug::SetEchoToStderr(false);
        std::string error;
        if (c.player) Instance(c.player, {-10, 1, -10});
        if (c.scene) {
            EXPECT_TRUE(engine::SceneManager::LoadSceneNow(c.file, &error)) << error;
        } else {
            Instance(c.file, {0, 0, 0});
        }
        model = host.world().Find(c.model);
        EXPECT_NE(model, nullptr) << "no " << c.model;
        host.Frame(k_dt);
    }
    ~Loaded() { engine::Debug::SetEchoToStderr(true); }

    void Instance(const char* prefab, Vector3 at) {
        std::string error;
        engine::Ref<engine::Prefab> p = engine::Assets::Load<engine::Prefab>(prefab, &error);
        EXPECT_TRUE(p) << error;
        if (p) host.world().Instantiate(p->root(), at, engine::Quaternion::identity());
    }

    engine::PoseController* pose() const {
        return model ? model->GetComponent<engine::PoseController>() : nullptr;
    }
    std::vector<engine::MeshRenderer*> Renderers() const {
        std::vector<engine::MeshRenderer*> out;
        if (model) model->GetComponentsInChildren(out);
        return out;
    }
};

float ColourGap(const engine::Color& a, const engine::Color& b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

TEST(ShippedCharactersTest, EachIsAPosedFigureOnItsFeetWithAFace) {
    for (const Character& c : k_characters) {
        SCOPED_TRACE(c.name);
        Loaded w(c);
        if (!w.model) continue;
        engine::PoseController* pose = w.pose();
        ASSERT_NE(pose, nullptr) << "the model has no pose controller";
        ASSERT_TRUE(pose->rig().bound());
        for (int i = 0; i < engine::k_partCount; ++i) {
            Transform* part = pose->rig().part(Part(i));
            ASSERT_NE(part, nullptr) << "no " << engine::k_partNames[i];
            EXPECT_NE(part->gameObject().GetComponent<engine::MeshRenderer>(), nullptr)
                << engine::k_partNames[i] << " is not drawn";
        }
        // Its feet on the ground: the lowest drawn point at the bottom of the character's capsule (the
        // model's parent stands at the capsule's middle, one unit up).
        float lowest = 1e9f;
        for (engine::MeshRenderer* r : w.Renderers())
            lowest = std::min(lowest, r->bounds().min().y);
        float bottom = w.model->transform().parent()->position().y - 1.0f;
        EXPECT_NEAR(lowest, bottom, 0.08f);
        // A face: something drawn on the front (+z, the way the character faces) of the head.
        Transform* head = pose->rig().part(Part::Head);
        int onFront = 0;
        for (int i = 0; i < head->childCount(); ++i) {
            Transform* d = head->GetChild(i);
            if (d->localPosition().z >= 0.4f && d->gameObject().GetComponent<engine::MeshRenderer>())
                ++onFront;
        }
        EXPECT_GE(onFront, 1) << "a blank head";
    }
}

TEST(ShippedCharactersTest, NoEnemyWearsThePlayersShirtColour) {
    Loaded player(k_characters[0]);
    ASSERT_NE(player.pose(), nullptr);
    auto* shirt = player.pose()->rig().part(Part::Torso)->gameObject().GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(shirt && shirt->material);
    const engine::Color colour = shirt->material->color;
    for (const Character& c : k_characters) {
        SCOPED_TRACE(c.name);
        Loaded w(c);
        std::vector<engine::MeshRenderer*> renderers = w.Renderers();
        EXPECT_FALSE(renderers.empty());
        for (engine::MeshRenderer* r : renderers) {
            if (!r->material) continue;
            if (c.enemy) {
                EXPECT_GT(ColourGap(r->material->color, colour), 0.25f) << r->gameObject().name;
            } else if (r->gameObject().name == "Torso") {
                EXPECT_EQ(ColourGap(r->material->color, colour), 0.0f) << "both players wear one shirt";
            }
        }
    }
}

// The robot's model is moved by its rig as it walks round the car: a patrol stride, the legs swinging.
TEST(ShippedCharactersTest, ThePoliceRobotWalksItsPatrolInItsRigsStride) {
    Loaded w(k_characters[3]);
    ASSERT_NE(w.pose(), nullptr);
    Transform* leg = w.pose()->rig().part(Part::LegL);
    ASSERT_NE(leg, nullptr);
    float least = 1e9f, most = -1e9f;
    for (int i = 0; i < 90; ++i) {
        w.host.Frame(k_dt);
        float swing = engine::Mathf::DeltaAngle(0.0f, leg->localEulerAngles().x);
        least = std::min(least, swing);
        most = std::max(most, swing);
    }
    EXPECT_EQ(std::string(w.pose()->poseName()), "patrol");
    EXPECT_GT(most - least, 20.0f) << "the legs stride";
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
