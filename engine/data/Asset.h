#pragma once
// Assets: shared, read-only data loaded from files under assets/ and cached for the whole process (tuning
// sets, prefabs, sounds, meshes). Game code holds them through Ref<T> like scene objects.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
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
    // Whether a changed file may be copied into this very asset while the game runs (live reload), so that
    // every holder sees the new values at its next read. False for data that something was built from when
    // it loaded (a mesh's GPU buffers and collision shapes): such an asset is replaced and the scene
    // reloaded.
    virtual bool reloadsInPlace() const { return true; }

private:
    friend class Assets;
    std::string m_path;
};

// The ids a prefab's file gave its objects and components, kept so that an instance of the prefab can name
// them in its overrides (SceneLoader.h): id to the template object, and for each object that is itself an
// instance of another prefab, that prefab, whose own ids then name the objects inside it.
class Prefab;
struct PrefabIds {
    std::unordered_map<long long, Object*> objects;       // objects and components of the prefab's world
    std::unordered_map<long long, Ref<Prefab>> instances; // object id to the prefab it instances
};

// A template object and its children, kept in an inert world of its own: never woken, never updated, only
// copied by Instantiate.
class Prefab final : public Asset {
public:
    explicit Prefab(std::unique_ptr<World> world, GameObject& root, PrefabIds ids = {})
        : m_world(std::move(world)), m_root(&root), m_ids(std::move(ids)) {}
    GameObject& root() const { return *m_root; }
    // The template object or component the prefab's file gave this id, or null.
    Object* FindById(long long id) const {
        auto it = m_ids.objects.find(id);
        return it == m_ids.objects.end() ? nullptr : it->second;
    }
    // The prefab instanced by the object with this id in the prefab's file, or null.
    const Prefab* InstanceById(long long id) const;

private:
    std::unique_ptr<World> m_world;
    GameObject* m_root;
    PrefabIds m_ids;
};

inline const Prefab* Prefab::InstanceById(long long id) const {
    auto it = m_ids.instances.find(id);
    return it == m_ids.instances.end() ? nullptr : it->second.get();
}

} // namespace engine
