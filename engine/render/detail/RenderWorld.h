#pragma once
// Per-world rendering state: the enabled cameras, renderers, lights and scene settings, kept by their
// OnEnable/OnDisable so that drawing a frame never searches the world.
#include <vector>

#include "engine/scene/World.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class RenderSettings;

struct RenderWorld final : World::Extension {
    explicit RenderWorld(World&) {
        cameras.reserve(4);
        renderers.reserve(1024);
        lights.reserve(4);
        settings.reserve(2);
    }
    std::vector<Camera*> cameras; // in the order they were enabled
    std::vector<MeshRenderer*> renderers;
    std::vector<Light*> lights;
    std::vector<RenderSettings*> settings; // the first one is in force

    template <class T> static void Add(std::vector<T*>& list, T* item) {
        for (T* t : list)
            if (t == item) return;
        list.push_back(item);
    }
    template <class T> static void Remove(std::vector<T*>& list, T* item) { std::erase(list, item); }
};

} // namespace engine
