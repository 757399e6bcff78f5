#include "devtools/autoplay/TrapPlaces.h"

#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

// The objects called 'name' under 't' (not 't' itself), depth first: how many, and the first.
void Collect(const engine::Transform& t, const std::string& name, int& count,
             const engine::Transform*& first) {
    for (int i = 0; i < t.childCount(); ++i) {
        const engine::Transform* c = t.GetChild(i);
        if (c->gameObject().name == name && count++ == 0) first = c;
        Collect(*c, name, count, first);
    }
}

} // namespace

TrapPlaces::TrapPlaces(std::string templatePath, const engine::GameObject& templateRoot,
                       const engine::Matrix4x4& placed)
    : m_path(std::move(templatePath)), m_root(templateRoot), m_placed(placed) {}

bool TrapPlaces::Find(const std::string& name, engine::Vector3& world, std::string& problem) const {
    int count = 0;
    const engine::Transform* found = nullptr;
    Collect(m_root.transform(), name, count, found);
    if (count == 0) {
        problem = m_path + " has no marker '" + name + "'";
        return false;
    }
    if (count > 1) {
        problem = m_path + " has " + std::to_string(count) + " objects called '" + name +
                  "'; a place names one of them";
        return false;
    }
    // In the template's own frame: the local poses up to its root, whatever pose the root itself has there.
    engine::Vector3 p = found->localPosition();
    for (const engine::Transform* t = found->parent(); t && t != &m_root.transform(); t = t->parent())
        p = engine::Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale())
                .MultiplyPoint3x4(p);
    world = m_placed.MultiplyPoint3x4(p);
    return true;
}

float TrapPlaces::across() const {
    return m_placed.MultiplyVector({1.0f, 0.0f, 0.0f}).x;
}
