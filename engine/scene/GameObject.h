#pragma once
// A node of the scene: a name, a tag, a layer, an active flag, a transform and its components. Game objects
// are made by a World (CreateGameObject, Instantiate, the scene loader) and owned by it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine {

class World;

namespace detail {
// What ComponentCast<T> has learnt of each component type (by its record's index): 0 not asked yet, 1 not a
// T, 2 a T. Types past the table's end are cast each time.
template <class T> struct ComponentKinds {
    static constexpr std::uint32_t k_size = 512;
    static inline std::uint8_t kinds[k_size] = {};
};
} // namespace detail

// The component as a T, or null: dynamic_cast's answer, but learnt once per component type and T, so that the
// lookups of a frame (GetComponent on every contact, the hooks of every trigger pair) cost a table read.
template <class T> T* ComponentCast(Component& c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return &c;
    } else {
        const ComponentType* type = c.typeRecord();
        const std::uint32_t i = type ? type->index : detail::ComponentKinds<T>::k_size;
        if (i >= detail::ComponentKinds<T>::k_size) return dynamic_cast<T*>(&c);
        std::uint8_t& kind = detail::ComponentKinds<T>::kinds[i];
        if (kind == 1) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>) {
            if (kind == 0) kind = dynamic_cast<T*>(&c) ? 2 : 1;
            return kind == 2 ? static_cast<T*>(&c) : nullptr;
        } else {
            // An interface beside Component: only a cross cast finds it, but a type without it is known.
            T* t = dynamic_cast<T*>(&c);
            kind = t ? 2 : 1;
            return t;
        }
    }
}

class GameObject final : public Object {
public:
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0; // 0..31

    Transform& transform() const { return *m_transform; }
    World& world() const { return *m_world; }

    // Deactivating calls OnDisable on the enabled behaviours of this object and its children and stops their
    // routines; activating wakes (Awake) what never woke and calls OnEnable.
    void SetActive(bool value);
    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    bool CompareTag(std::string_view t) const { return tag == t; }

    // First component of class T or derived from it on this object, or null.
    template <class T> T* GetComponent() const;
    template <class T> bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    // Adds a component; in a running world it wakes at once (Awake, then OnEnable) when the object is active.
    template <class T> T& AddComponent() { return static_cast<T&>(AddComponent(ComponentType::Of<T>())); }
    Component& AddComponent(const ComponentType& type);
    // This object first, then its children depth-first; inactive objects are skipped unless asked for.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> void GetComponents(std::vector<T*>& out) const;
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

    std::size_t componentCount() const { return m_components.size(); }
    Component& componentAt(std::size_t i) const { return *m_components[i]; }
    // Whether Destroy was called on this object or an ancestor and the frame has not ended yet.
    bool isDestroying() const { return m_destroyPending; }

private:
    friend class World;
    friend class Transform;
    GameObject(World& world, std::string name);

    World* m_world;
    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroyPending = false;
    bool m_persistent = false; // survives scene loads (root objects only)
    bool m_dead = false;
};

template <class T> T* GameObject::GetComponent() const {
    for (const auto& c : m_components)
        if (T* t = ComponentCast<T>(*c)) return t;
    return nullptr;
}

template <class T> void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : m_components)
        if (T* t = ComponentCast<T>(*c)) out.push_back(t);
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (includeInactive || m_activeInHierarchy)
        if (T* t = GetComponent<T>()) return t;
    for (int i = 0; i < m_transform->childCount(); ++i)
        if (T* t = m_transform->GetChild(i)->gameObject().GetComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (includeInactive || m_activeInHierarchy) GetComponents(out);
    for (int i = 0; i < m_transform->childCount(); ++i)
        m_transform->GetChild(i)->gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T> T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}
template <class T> bool Component::TryGetComponent(T*& out) const {
    return m_gameObject->TryGetComponent(out);
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentInChildren<T>(includeInactive);
}

} // namespace engine
