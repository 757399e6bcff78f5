#pragma once
// A piece of a game object: its transform, a collider, a renderer, a behaviour. A component belongs to one
// game object for its whole life and is destroyed with it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace engine {

class GameObject;
class Transform;
class World;
struct ComponentType;

// What a component's authoring check may look at: the world being loaded, and whether it is a whole scene
// (requirements on the rest of the scene apply) or a prefab (only the component's own object and children).
struct AuthoringScope {
    const World& world;
    bool wholeScene;
};

class Component : public Object {
public:
    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;
    // The run-time type record this component was made from.
    const ComponentType& type() const { return *m_type; }
    // The same, or null for a component made outside a game object.
    const ComponentType* typeRecord() const { return m_type; }

    // Companion lookups on the same object, as GameObject has them.
    template <class T> T* GetComponent() const;
    template <class T> bool TryGetComponent(T*& out) const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

    // The authoring requirements of this component (a companion it reads every frame, a field's range),
    // checked when a scene or prefab file is loaded, before anything of it runs. Returns false with the
    // problem in plain words; the loader names the file and the object and refuses the file.
    virtual bool CheckAuthoring(const AuthoringScope& scope, std::string& problem) const {
        (void)scope;
        (void)problem;
        return true;
    }

protected:
    Component() = default;
    Component(const Component&) = default;

private:
    friend class GameObject;
    friend class World;
    GameObject* m_gameObject = nullptr;
    const ComponentType* m_type = nullptr;
};

} // namespace engine
