#pragma once
// Assets: shared, read-only data loaded from files under assets/ and cached for the whole process (tuning
// sets, prefabs, sounds, meshes). Game code holds them through Ref<T> like scene objects.
#include <memory>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace engine {

class Asset : public Object {
public:
    // The path it was loaded from, relative to the assets folder ("data/PlayerStats.json").
    const std::string& path() const { return m_path; }
    // Checks what a file gave this asset once all its fields are read; false with a problem to report (the
    // asset is then not loaded). Types with authoring rules (a mesh's indices in range) override it.
    virtual bool Validate(std::string& problem) const {
        (void)problem;
        return true;
    }

private:
    friend class Assets;
    std::string m_path;
};

// A template object and its children, kept in an inert world of its own: never woken, never updated, only
// copied by Instantiate.
class Prefab final : public Asset {
public:
    explicit Prefab(std::unique_ptr<World> world, GameObject& root)
        : m_world(std::move(world)), m_root(&root) {}
    GameObject& root() const { return *m_root; }

private:
    std::unique_ptr<World> m_world;
    GameObject* m_root;
};

} // namespace engine
