#pragma once
// The set of live game objects: who owns them, the order they were made in, and the lifecycle around them
// (waking, enabling, starting, the per-frame hook lists, deferred destruction, scene unloads). The host runs
// one world; each prefab keeps its template objects in an inert world of its own, where no hook ever runs.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RoutineRunner.h"

namespace engine {

class World {
public:
    enum class Kind { Live, Inert };
    explicit World(Kind kind = Kind::Live);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that the free functions below (Instantiate, Destroy, Find...) act on.
    static World* current();
    static void SetCurrent(World* world);

    bool isInert() const { return m_kind == Kind::Inert; }

    GameObject& CreateGameObject(std::string name = "GameObject");
    // Deep copy of an object and its children, from this world or a prefab's. References held by the copy's
    // components to objects inside the copied hierarchy point to the copies; others are kept. The copy wakes
    // as a whole (every Awake after every object exists). Its root is named "<name>(Clone)".
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    // Copies the component's object and returns the copy's matching component.
    template <class T> T& Instantiate(const T& component, Transform* parent = nullptr);

    // Marks a game object (with its children) or a component for destruction at the end of the frame.
    // Until then it keeps working; afterwards every Ref to it tests false. A Transform cannot be destroyed
    // apart from its object.
    void Destroy(Object& object);
    // Root objects marked this way (and their children) survive scene unloads.
    void DontDestroyOnLoad(GameObject& object);

    // First component of class T on an active object, in creation order.
    template <class T> T* FindObjectOfType() const;
    template <class T> void FindObjectsOfType(std::vector<T*>& out) const;
    // First active object with this tag, or null.
    GameObject* FindWithTag(std::string_view tag) const;
    GameObject* Find(std::string_view name) const; // first active object by name

    // Objects made between BeginBatch and EndBatch wake together at EndBatch, in creation order; AbortBatch
    // removes them instead, without a single hook having run (the loader's all-or-nothing rule).
    void BeginBatch();
    void EndBatch();
    void AbortBatch();
    // Takes over every object of an inert world (a scene built and checked aside), keeping creation order,
    // and wakes them together. The source world is left empty.
    void Adopt(World& source);

    // The pause of the level: while paused only behaviours marked updateWhenPaused start and update, routines
    // and fixed steps wait, and scaled time stands still (the host sees to the clocks). A request takes
    // effect at the end of the frame it is made in (before a pending scene load), so an input edge that a
    // menu acts on in one frame never reaches the level: the press that resumes is over by the first frame
    // the level runs again. A scene unload ends the pause.
    void RequestPause(bool paused) { m_pauseRequest = paused ? 1 : 0; }
    bool paused() const { return m_paused; }
    // The pause as it will be in the next frame (a request made this frame, else the current one).
    bool pausedNextFrame() const { return m_pauseRequest < 0 ? m_paused : m_pauseRequest == 1; }
    // The host applies a pending request at the end of the frame; tests may call it between frames.
    void ApplyPauseRequest();

    // Frame phases, in the order the host calls them.
    void RunStarts();
    void RunFixedUpdates();
    void RunUpdates();
    void RunLateUpdates();
    // Destroys what was marked; returns whether anything was destroyed.
    bool ProcessDestroys();
    // Scene unload: every object not kept by DontDestroyOnLoad is destroyed now (OnDisable, OnDestroy).
    void UnloadSceneObjects();

    RoutineRunner& routines() { return m_routines; }
    std::size_t objectCount() const { return m_objects.size(); }
    GameObject& objectAt(std::size_t i) const { return *m_objects[i]; }
    // Roots in creation order.
    void GetRootObjects(std::vector<GameObject*>& out) const;

    // Engine modules that keep per-world state (physics, rendering) hang it here; owned by the world and
    // destroyed after every object.
    struct Extension {
        virtual ~Extension() = default;
    };
    template <class T> T& extension();

private:
    friend class GameObject;
    friend class Behaviour;
    friend class Transform;

    void OnComponentAdded(Component& c);
    void Wake(GameObject& go);
    void WakeBehaviour(Behaviour& b);
    void RefreshActivation(GameObject& go);
    void Deactivated(GameObject& go);
    void BehaviourBecameActive(Behaviour& b);
    void BehaviourBecameInactive(Behaviour& b);
    void DestroyNow(const std::vector<GameObject*>& roots, const std::vector<Component*>& components);
    void CollectSubtree(GameObject& go, std::vector<GameObject*>& out) const;
    GameObject& CloneHierarchy(const GameObject& original, Transform* parent);

    // Whether a behaviour takes part in the frame phases now (the pause holds all but the menus).
    bool RunsNow(const Behaviour& b) const { return !m_paused || b.updateWhenPaused; }

    Kind m_kind;
    bool m_paused = false;
    int m_pauseRequest = -1;                            // -1 none, 0 resume, 1 pause
    std::vector<std::unique_ptr<GameObject>> m_objects; // creation order
    std::vector<Behaviour*> m_toStart;                  // made, not yet started
    std::vector<Behaviour*> m_updates;
    std::vector<Behaviour*> m_lateUpdates;
    std::vector<Behaviour*> m_fixedUpdates;
    std::vector<Object*> m_pendingDestroy;
    std::vector<ObjectHandle> m_pendingHandles;
    std::vector<GameObject*> m_batch;
    int m_batchDepth = 0;
    RoutineRunner m_routines;
    std::vector<std::pair<const void*, std::unique_ptr<Extension>>> m_extensions;
};

// The current world's operations, as game code calls them.
inline GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr) {
    return World::current()->Instantiate(original, parent);
}
inline GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                               Transform* parent = nullptr) {
    return World::current()->Instantiate(original, position, rotation, parent);
}
inline void Destroy(Object& object) {
    World::current()->Destroy(object);
}
inline void DontDestroyOnLoad(GameObject& object) {
    World::current()->DontDestroyOnLoad(object);
}
inline GameObject* FindWithTag(std::string_view tag) {
    return World::current()->FindWithTag(tag);
}
template <class T> T* FindObjectOfType() {
    return World::current()->FindObjectOfType<T>();
}

template <class T> T* World::FindObjectOfType() const {
    for (const auto& go : m_objects) {
        if (!go->m_activeInHierarchy || go->m_dead) continue;
        if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T> void World::FindObjectsOfType(std::vector<T*>& out) const {
    for (const auto& go : m_objects)
        if (go->m_activeInHierarchy && !go->m_dead) go->GetComponents(out);
}

template <class T> T& World::Instantiate(const T& component, Transform* parent) {
    const GameObject& original = component.gameObject();
    std::size_t index = 0;
    while (&original.componentAt(index) != &component)
        ++index;
    GameObject& copy = Instantiate(original, parent);
    return static_cast<T&>(copy.componentAt(index));
}

template <class T> T& World::extension() {
    static const char key = 0;
    for (auto& [k, e] : m_extensions)
        if (k == &key) return static_cast<T&>(*e);
    m_extensions.emplace_back(&key, std::make_unique<T>(*this));
    return static_cast<T&>(*m_extensions.back().second);
}

} // namespace engine
