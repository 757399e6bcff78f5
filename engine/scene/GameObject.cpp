/*
 * Builds a game object around its mandatory transform, adds further components from type records
 * and passes activation changes and new components on to the world.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/Debug.h"
#include "engine/scene/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), m_world(&world) {
    auto t = std::make_unique<Transform>();
    t->m_gameObject = this;
    t->m_type = &ComponentType::Of<Transform>();
    m_transform = t.get();
    m_components.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go in reverse order of addition, the transform last.
    while (!m_components.empty())
        m_components.pop_back();
}

void GameObject::SetActive(bool value) {
    if (m_activeSelf == value) return;
    m_activeSelf = value;
    m_world->RefreshActivation(*this);
}

Component& GameObject::AddComponent(const ComponentType& type) {
    // A second Transform is refused with a logged error, and the caller gets the existing one
    // back.
    if (type.type == typeid(Transform)) {
        Debug::LogError("AddComponent: '" + name + "' already has its Transform");
        return *m_transform;
    }
    std::unique_ptr<Component> c = type.create();
    c->m_gameObject = this;
    c->m_type = &type;
    Component& ref = *c;
    // The back pointers are set and the component is stored before the world is told, so the world
    // receives a fully attached component.
    m_components.push_back(std::move(c));
    m_world->OnComponentAdded(ref);
    return ref;
}

} // namespace engine
