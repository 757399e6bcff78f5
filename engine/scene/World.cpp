/*
 * Owns the game objects of a world and drives their behaviours through waking, starting, updating
 * and destruction. Added behaviours are registered in per-phase lists, then woken at once or,
 * while a batch is open, when the outermost batch ends, so a hierarchy is complete before its
 * hooks run. RunStarts must reach a behaviour before the update passes will call it. Destroy only
 * queues handles; ProcessDestroys later runs the closing hooks, purges the lists and frees the
 * objects. An Inert world stores objects without running these hooks.
 */
#include "engine/scene/World.h"

#include <algorithm>

#include "engine/scene/Debug.h"

namespace engine {

namespace {
// Not owned; a world that is destroyed while current clears it.
World* g_current = nullptr;

Behaviour* AsBehaviour(Component& c) {
    return dynamic_cast<Behaviour*>(&c);
}
} // namespace

World::World(Kind kind) : m_kind(kind) {}

World::~World() {
    if (m_kind == Kind::Live) {
        std::vector<GameObject*> roots;
        GetRootObjects(roots);
        DestroyNow(roots, {});
        // Hooks of the dying may have asked for more; nothing else may remain.
        while (ProcessDestroys()) {
        }
    }
    // Routines go before the objects whose code they run.
    m_routines.Clear();
    for (auto& go : m_objects) {
        // A dying Transform writes to its parent and children, so all links are cut before objects
        // are freed one after another.
        go->m_transform->m_parent = nullptr;
        go->m_transform->m_children.clear();
    }
    m_objects.clear();
    m_extensions.clear();
    if (g_current == this) g_current = nullptr;
}

World* World::current() {
    return g_current;
}
void World::SetCurrent(World* world) {
    g_current = world;
}

GameObject& World::CreateGameObject(std::string name) {
    std::unique_ptr<GameObject> go(new GameObject(*this, std::move(name)));
    GameObject& ref = *go;
    m_objects.push_back(std::move(go));
    // The reference stays valid as m_objects grows, because the vector moves the owning pointers
    // and not the objects.
    if (m_batchDepth > 0) m_batch.push_back(&ref);
    return ref;
}

void World::OnComponentAdded(Component& c) {
    if (m_kind == Kind::Inert) return;
    Behaviour* b = AsBehaviour(c);
    if (!b) return;
    const ComponentType& t = c.type();
    if (t.hasUpdate) m_updates.push_back(b);
    if (t.hasLateUpdate) m_lateUpdates.push_back(b);
    if (t.hasFixedUpdate) m_fixedUpdates.push_back(b);
    // Queued even when the object is inactive; RunStarts passes over it until it becomes active.
    m_toStart.push_back(b);
    if (m_batchDepth > 0) return; // woken with the rest of the batch
    if (c.gameObject().m_activeInHierarchy) WakeBehaviour(*b);
}

void World::WakeBehaviour(Behaviour& b) {
    if (b.m_awoken || b.m_dead) return;
    // Set before the hook, so an activation change made inside Awake cannot call Awake again.
    b.m_awoken = true;
    b.Awake();
    if (b.m_dead) return;
    // A disabled behaviour still gets Awake but no OnEnable. The m_activeAndEnabled test avoids a
    // second OnEnable if Awake itself switched the object off and on.
    if (b.m_enabled && !b.m_activeAndEnabled && b.gameObject().m_activeInHierarchy) BehaviourBecameActive(b);
}

void World::Wake(GameObject& go) {
    if (!go.m_activeInHierarchy || go.m_dead) return;
    // Indexed rather than iterated, since Awake may add components and reallocate the list.
    for (std::size_t i = 0; i < go.m_components.size(); ++i)
        if (Behaviour* b = AsBehaviour(*go.m_components[i])) WakeBehaviour(*b);
}

void World::BehaviourBecameActive(Behaviour& b) {
    b.m_activeAndEnabled = true;
    b.OnEnable();
}

void World::BehaviourBecameInactive(Behaviour& b) {
    b.m_activeAndEnabled = false;
    b.OnDisable();
}

void World::RefreshActivation(GameObject& go) {
    Transform* p = go.m_transform->parent();
    bool now = go.m_activeSelf && (!p || p->gameObject().m_activeInHierarchy);
    // Children depend on this object only through this flag, so if it is unchanged the whole
    // subtree can be skipped.
    if (now == go.m_activeInHierarchy) return;
    go.m_activeInHierarchy = now;
    if (m_kind == Kind::Live && !go.m_dead) {
        for (std::size_t i = 0; i < go.m_components.size(); ++i) {
            Behaviour* b = AsBehaviour(*go.m_components[i]);
            if (!b || b->m_dead) continue;
            if (now) {
                if (!b->m_awoken) {
                    // During a batch the first wake is left to EndBatch.
                    if (m_batchDepth == 0) WakeBehaviour(*b);
                } else if (b->m_enabled && !b->m_activeAndEnabled) {
                    BehaviourBecameActive(*b);
                }
            } else {
                // Outside the check below because a disabled behaviour on an active object may
                // still own routines.
                m_routines.StopAll(*b);
                if (b->m_activeAndEnabled) BehaviourBecameInactive(*b);
            }
        }
    }
    for (std::size_t i = 0; i < go.m_transform->m_children.size(); ++i)
        RefreshActivation(go.m_transform->m_children[i]->gameObject());
}

void World::Destroy(Object& object) {
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        if (go->m_world != this) {
            Debug::LogError("Destroy: '" + go->name + "' belongs to another world");
            return;
        }
        if (go->m_destroyPending) return;
        std::vector<GameObject*> subtree;
        CollectSubtree(*go, subtree);
        // Marking the whole subtree makes a later Destroy of a descendant a no-op; only the top
        // object's handle is queued.
        for (GameObject* g : subtree)
            g->m_destroyPending = true;
        m_pendingHandles.push_back(go->handle());
        return;
    }
    if (auto* c = dynamic_cast<Component*>(&object)) {
        if (dynamic_cast<Transform*>(c)) {
            Debug::LogError("Destroy: the Transform of '" + c->gameObject().name +
                            "' goes only with its game object");
            return;
        }
        m_pendingHandles.push_back(c->handle());
        return;
    }
    Debug::LogError("Destroy: assets are owned by the asset cache and are not destroyed by game code");
}

void World::DontDestroyOnLoad(GameObject& object) {
    // The flag goes on the root because unloading tests roots only, so the entire hierarchy
    // survives.
    object.transform().root().gameObject().m_persistent = true;
}

// Depth first with each parent ahead of its children, an order CloneHierarchy relies on.
void World::CollectSubtree(GameObject& go, std::vector<GameObject*>& out) const {
    out.push_back(&go);
    for (Transform* c : go.m_transform->m_children)
        CollectSubtree(c->gameObject(), out);
}

bool World::ProcessDestroys() {
    bool any = false;
    std::vector<GameObject*> roots;
    std::vector<Component*> components;
    while (!m_pendingHandles.empty()) {
        std::vector<ObjectHandle> handles;
        // Takes the queue away so that requests made by hooks land in a fresh one and are handled
        // in the next round of this loop.
        handles.swap(m_pendingHandles);
        roots.clear();
        components.clear();
        for (ObjectHandle h : handles) {
            Object* o = Object::Resolve(h);
            // The object may have gone in an earlier round, for example with its parent.
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                if (!go->m_dead) roots.push_back(go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                components.push_back(c);
            }
        }
        if (roots.empty() && components.empty()) continue;
        DestroyNow(roots, components);
        any = true;
    }
    return any;
}

// Runs in strict order: mark, disable, OnDestroy, purge lists, unlink, free. The raw pointers
// gathered here stay usable through the hooks because Destroy calls made there are only queued.
void World::DestroyNow(const std::vector<GameObject*>& roots, const std::vector<Component*>& components) {
    std::vector<GameObject*> doomed;
    for (GameObject* r : roots)
        if (!r->m_dead) CollectSubtree(*r, doomed);
    for (GameObject* g : doomed)
        g->m_dead = true; // also tells hooks that these are going

    std::vector<Behaviour*> dyingBehaviours;
    for (GameObject* g : doomed)
        for (auto& c : g->m_components)
            if (Behaviour* b = AsBehaviour(*c)) dyingBehaviours.push_back(b);
    std::vector<Component*> lone; // components destroyed on their own, on objects that stay
    // Components on doomed objects were gathered above. The search drops duplicates, as Destroy
    // queues a component again each time it is asked.
    for (Component* c : components)
        if (!c->gameObject().m_dead && std::find(lone.begin(), lone.end(), c) == lone.end()) {
            lone.push_back(c);
            if (Behaviour* b = AsBehaviour(*c)) dyingBehaviours.push_back(b);
        }

    // OnDisable for all first, then OnDestroy, as a whole hierarchy goes at once.
    for (Behaviour* b : dyingBehaviours) {
        if (b->m_dead) continue;
        m_routines.StopAll(*b);
        if (b->m_activeAndEnabled) BehaviourBecameInactive(*b);
    }
    for (Behaviour* b : dyingBehaviours) {
        // Destroying a child and then its parent queues both, so the child's behaviours are listed
        // twice; this check gives them a single OnDestroy.
        if (b->m_dead) continue;
        b->m_dead = true;
        b->m_activeAndEnabled = false;
        // A behaviour that never had Awake gets no OnDestroy either.
        if (b->m_awoken) b->OnDestroy();
        m_routines.StopAll(*b); // a routine OnDestroy started dies with it
    }

    auto dead = [](Behaviour* b) { return b->m_dead; };
    // The lists hold raw pointers, so they are purged while the behaviours still exist to be
    // asked.
    std::erase_if(m_toStart, dead);
    std::erase_if(m_updates, dead);
    std::erase_if(m_lateUpdates, dead);
    std::erase_if(m_fixedUpdates, dead);

    for (Component* c : lone) {
        auto& list = c->gameObject().m_components;
        std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    // Parents that survive must not keep a pointer to a freed child.
    for (GameObject* r : roots)
        r->m_transform->DetachFromParent();
    for (GameObject* g : doomed) {
        g->m_transform->m_parent = nullptr;
        g->m_transform->m_children.clear();
    }
    if (!doomed.empty()) {
        // Must precede the erase from m_objects, which frees the objects whose m_dead is read
        // here.
        std::erase_if(m_batch, [](GameObject* g) { return g->m_dead; });
        std::erase_if(m_objects, [](const std::unique_ptr<GameObject>& g) { return g->m_dead; });
    }
}

void World::UnloadSceneObjects() {
    std::vector<GameObject*> roots;
    for (auto& go : m_objects)
        if (!go->m_transform->parent() && !go->m_persistent && !go->m_dead) roots.push_back(go.get());
    DestroyNow(roots, {});
    // A new scene starts running, whatever paused the old one.
    m_paused = false;
    // Also drops a request not yet applied, which would otherwise pause the new scene.
    m_pauseRequest = -1;
}

void World::BeginBatch() {
    ++m_batchDepth;
}

void World::EndBatch() {
    // Batches nest: at depth 2 this call only lowers it to 1, and the outer call does the waking.
    if (m_batchDepth == 0 || --m_batchDepth > 0) return;
    std::vector<GameObject*> batch;
    // Swapped out first, so a hook that opens its own batch fills an empty list.
    batch.swap(m_batch);
    if (m_kind == Kind::Inert) return;
    for (GameObject* go : batch)
        Wake(*go);
}

// Discards the objects queued in the batch without running any hook, and closes every nesting
// level at once.
void World::AbortBatch() {
    if (m_batchDepth == 0) return;
    m_batchDepth = 0;
    std::vector<GameObject*> batch;
    batch.swap(m_batch);
    for (GameObject* go : batch) {
        go->m_dead = true;
        for (auto& c : go->m_components)
            if (Behaviour* b = AsBehaviour(*c)) b->m_dead = true;
    }
    auto dead = [](Behaviour* b) { return b->m_dead; };
    std::erase_if(m_toStart, dead);
    std::erase_if(m_updates, dead);
    std::erase_if(m_lateUpdates, dead);
    std::erase_if(m_fixedUpdates, dead);
    for (GameObject* go : batch) {
        Transform* p = go->m_transform->parent();
        if (p && !p->gameObject().m_dead) go->m_transform->DetachFromParent();
    }
    for (GameObject* go : batch) {
        go->m_transform->m_parent = nullptr;
        go->m_transform->m_children.clear();
    }
    std::erase_if(m_objects, [](const std::unique_ptr<GameObject>& g) { return g->m_dead; });
}

// Takes over all objects of the source, leaving it empty. The batch holds back waking until every
// object has moved and been registered.
void World::Adopt(World& source) {
    BeginBatch();
    for (auto& go : source.m_objects) {
        go->m_world = this;
        GameObject& ref = *go;
        m_objects.push_back(std::move(go));
        m_batch.push_back(&ref);
        if (m_kind == Kind::Live)
            for (std::size_t i = 0; i < ref.m_components.size(); ++i)
                OnComponentAdded(*ref.m_components[i]);
    }
    source.m_objects.clear();
    EndBatch();
}

void World::ApplyPauseRequest() {
    // -1 means no request, 1 pauses and 0 resumes.
    if (m_pauseRequest < 0) return;
    m_paused = m_pauseRequest == 1;
    m_pauseRequest = -1;
}

void World::RunStarts() {
    // The count is fixed up front, so behaviours added by a Start wait for the next call. Removal
    // happens after the loop to keep the indices valid.
    std::size_t n = m_toStart.size();
    if (n == 0) return;
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = m_toStart[i];
        if (b->m_started || !b->m_activeAndEnabled || !RunsNow(*b)) continue;
        b->m_started = true;
        any = true;
        b->Start();
    }
    if (any) std::erase_if(m_toStart, [](Behaviour* b) { return b->m_started || b->m_dead; });
}

void World::RunFixedUpdates() {
    for (std::size_t i = 0; i < m_fixedUpdates.size(); ++i) {
        Behaviour* b = m_fixedUpdates[i];
        // The size is read again each pass because a hook may append; a newcomer that has not had
        // Start is skipped.
        if (b->m_activeAndEnabled && b->m_started && RunsNow(*b)) b->FixedUpdate();
    }
}

void World::RunUpdates() {
    for (std::size_t i = 0; i < m_updates.size(); ++i) {
        Behaviour* b = m_updates[i];
        if (b->m_activeAndEnabled && b->m_started && RunsNow(*b)) b->Update();
    }
}

void World::RunLateUpdates() {
    for (std::size_t i = 0; i < m_lateUpdates.size(); ++i) {
        Behaviour* b = m_lateUpdates[i];
        if (b->m_activeAndEnabled && b->m_started && RunsNow(*b)) b->LateUpdate();
    }
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& go : m_objects)
        if (go->m_activeInHierarchy && !go->m_dead && go->tag == tag) return go.get();
    return nullptr;
}

GameObject* World::Find(std::string_view name) const {
    for (const auto& go : m_objects)
        if (go->m_activeInHierarchy && !go->m_dead && go->name == name) return go.get();
    return nullptr;
}

// Appends to the list without clearing it, and includes inactive roots.
void World::GetRootObjects(std::vector<GameObject*>& out) const {
    for (const auto& go : m_objects)
        if (!go->m_transform->parent() && !go->m_dead) out.push_back(go.get());
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
    BeginBatch();
    GameObject& root = CloneHierarchy(original, parent);
    EndBatch();
    return root;
}

GameObject& World::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                               Transform* parent) {
    BeginBatch();
    GameObject& root = CloneHierarchy(original, parent);
    // Set before the batch ends, so Awake already sees the requested world pose when this is the
    // outermost batch.
    root.transform().SetPositionAndRotation(position, rotation);
    EndBatch();
    return root;
}

// Copies in two passes. The first creates objects and components and records which handle became
// which; the second rewrites references, which may point to something copied later than their
// holder.
GameObject& World::CloneHierarchy(const GameObject& original, Transform* parent) {
    std::vector<GameObject*> source;
    CollectSubtree(const_cast<GameObject&>(original), source);
    std::vector<GameObject*> copies(source.size());
    std::vector<std::pair<Component*, const Component*>> made;
    RefRemap remap;

    for (std::size_t i = 0; i < source.size(); ++i) {
        const GameObject& s = *source[i];
        GameObject& d = CreateGameObject(s.name);
        copies[i] = &d;
        d.tag = s.tag;
        d.layer = s.layer;
        d.m_activeSelf = s.m_activeSelf;
        remap.Add(s.handle(), d.handle());
        remap.Add(s.m_transform->handle(), d.m_transform->handle());

        Transform* p = parent;
        if (i > 0) {
            const Transform* sp = s.m_transform->parent();
            // The parent's copy already exists. For A with children B and C, the order is A, B, C;
            // at C, i is 2 and k = 0 matches A.
            for (std::size_t k = 0; k < i; ++k)
                if (source[k]->m_transform == sp) p = copies[k]->m_transform;
        }
        Transform& dt = *d.m_transform;
        // Written directly instead of through SetParent, which would refresh activation on a
        // half-built copy; the flag is computed below instead.
        dt.m_localPosition = s.m_transform->m_localPosition;
        dt.m_localRotation = s.m_transform->m_localRotation;
        dt.m_localScale = s.m_transform->m_localScale;
        if (p) {
            dt.m_parent = p;
            p->m_children.push_back(&dt);
        }
        dt.Changed();
        d.m_activeInHierarchy = d.m_activeSelf && (!p || p->gameObject().m_activeInHierarchy);

        // Starts at 1 because the transform came with the new object and was copied above.
        for (std::size_t j = 1; j < s.m_components.size(); ++j) {
            const Component& sc = *s.m_components[j];
            const ComponentType& type = sc.type();
            std::unique_ptr<Component> c = type.create();
            c->m_gameObject = &d;
            c->m_type = &type;
            // Copied before registration and waking, so a behaviour disabled in the original gets
            // no OnEnable in the copy.
            if (auto* db = AsBehaviour(*c)) db->m_enabled = static_cast<const Behaviour&>(sc).m_enabled;
            for (const auto& copy : type.copyFields)
                copy(*c, sc);
            remap.Add(sc.handle(), c->handle());
            made.emplace_back(c.get(), &sc);
            Component& ref = *c;
            d.m_components.push_back(std::move(c));
            OnComponentAdded(ref);
        }
    }
    for (auto& [c, s] : made)
        for (const auto& fix : c->type().remapFields)
            fix(*c, remap);
    copies[0]->name = original.name + "(Clone)";
    if (m_batchDepth > 0 && std::find(m_batch.begin(), m_batch.end(), copies[0]) == m_batch.end())
        m_batch.push_back(copies[0]);
    return *copies[0];
}

} // namespace engine
