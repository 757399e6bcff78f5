#pragma once
// The scene the render benchmarks draw: the showcase street corner with 1,000 more lit primitives (five
// shapes, five materials) standing in rows across the plaza, so the figures speak for a busy level.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Assets.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/SceneManager.h"

namespace bench {

constexpr int k_extraPrimitives = 1000;

// Loads the showcase into the host and adds the rows; false (with a message on stderr) when the scene does
// not load.
inline bool BuildBusyShowcase(engine::Host& host, std::vector<std::unique_ptr<engine::Material>>& materials) {
    engine::Assets::SetRoot(KESTMOOR_ASSETS_DIR);
    std::string error;
    if (!engine::SceneManager::LoadSceneNow("scenes/showcase.json", &error)) {
        std::fprintf(stderr, "cannot load the showcase: %s\n", error.c_str());
        return false;
    }
    const engine::Color colours[5] = {{0.85f, 0.30f, 0.25f},
                                      {0.25f, 0.55f, 0.85f},
                                      {0.95f, 0.80f, 0.30f},
                                      {0.35f, 0.70f, 0.40f},
                                      {0.75f, 0.75f, 0.78f}};
    for (const engine::Color& c : colours) {
        materials.push_back(std::make_unique<engine::Material>());
        materials.back()->color = c;
    }
    const engine::PrimitiveType shapes[5] = {engine::PrimitiveType::Cube, engine::PrimitiveType::Sphere,
                                             engine::PrimitiveType::Cylinder, engine::PrimitiveType::Capsule,
                                             engine::PrimitiveType::Cone};
    // 40 columns by 25 rows, 0.9 apart, over the plaza between the road and the fountain.
    for (int i = 0; i < k_extraPrimitives; ++i) {
        engine::GameObject& go = host.world().CreateGameObject("Crowd");
        go.AddComponent<engine::MeshFilter>().primitive = shapes[i % 5];
        go.AddComponent<engine::MeshRenderer>().material = materials[std::size_t((i / 5) % 5)].get();
        float x = -16.0f + float(i % 40) * 0.9f, z = -3.0f + float(i / 40) * 0.9f;
        go.transform().SetLocalPose({x, 0.35f, z}, engine::Quaternion::Euler(0, float(i * 37 % 360), 0),
                                    {0.45f, 0.35f, 0.45f});
    }
    return true;
}

} // namespace bench
