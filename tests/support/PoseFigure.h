#pragma once
// A figure of parts for the pose controllers' tests: unit cubes scaled into a torso, a head, arms and legs
// under a model with an Animator, as the model prefabs build it, and a pose controller of the test's choice.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/data/Assets.h"
#include "engine/math/Mathf.h"
#include "engine/runtime/Host.h"

namespace engine::testing {

// The frame the figures run at, seconds.
inline constexpr float k_figureFrame = 1.0f / 60.0f;

// A figure of unit cubes scaled into parts, as the model prefabs build it: feet at y = 0, about 1.9 tall.
template <class PoseT> struct PoseFigure {
    // 'controller': the Animator's controller asset, or none.
    explicit PoseFigure(Host& host, const char* controller) {
        GameObject& model = host.world().CreateGameObject("Model");
        model.SetActive(false);
        animator = &model.AddComponent<Animator>();
        if (controller) {
            std::string error;
            animator->controller = Assets::Load<AnimatorController>(controller, &error);
            EXPECT_TRUE(animator->controller) << error;
        }
        pose = &model.AddComponent<PoseT>();
        struct PartLayout {
            const char* name;
            Vector3 at, size;
        };
        const PartLayout parts[] = {
            {.name = "Torso", .at = {0, 1.15f, 0}, .size = {0.5f, 0.7f, 0.3f}},
            {.name = "Head", .at = {0, 1.7f, 0}, .size = {0.35f, 0.35f, 0.35f}},
            {.name = "ArmL", .at = {-0.35f, 1.2f, 0}, .size = {0.15f, 0.6f, 0.15f}},
            {.name = "ArmR", .at = {0.35f, 1.2f, 0}, .size = {0.15f, 0.6f, 0.15f}},
            {.name = "LegL", .at = {-0.13f, 0.4f, 0}, .size = {0.2f, 0.8f, 0.2f}},
            {.name = "LegR", .at = {0.13f, 0.4f, 0}, .size = {0.2f, 0.8f, 0.2f}},
        };
        for (const PartLayout& p : parts) {
            GameObject& go = host.world().CreateGameObject(p.name);
            go.transform().SetParent(&model.transform(), false);
            go.transform().setLocalPosition(p.at);
            go.transform().setLocalScale(p.size);
        }
        model.SetActive(true);
        root = &model.transform();
    }
    Transform& Part(const char* name) const {
        for (int i = 0; i < root->childCount(); ++i)
            if (root->GetChild(i)->gameObject().name == name) return *root->GetChild(i);
        ADD_FAILURE() << "no part " << name;
        return *root;
    }
    // How far a limb swings forward (+) or back (-), degrees: the angle of its hanging axis from straight
    // down, seen from the side.
    float Swing(const char* limb) const {
        Vector3 down = Part(limb).localRotation() * Vector3{0, -1, 0};
        return std::atan2(down.z, -down.y) * Mathf::Rad2Deg;
    }

    Transform* root = nullptr;
    Animator* animator = nullptr;
    PoseT* pose = nullptr;
};

// Runs the host's frames for about 'seconds'.
inline void RunFor(Host& host, float seconds) {
    for (int i = 0; i < int(seconds / k_figureFrame + 0.5f); ++i)
        host.Frame(k_figureFrame);
}

} // namespace engine::testing
