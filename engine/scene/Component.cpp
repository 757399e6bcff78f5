/*
 * Forwards a component's transform and tag queries to its game object, so m_gameObject must be set
 * before any call.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"

namespace engine {

Transform& Component::transform() const {
    return m_gameObject->transform();
}
const std::string& Component::tag() const {
    return m_gameObject->tag;
}
bool Component::CompareTag(std::string_view t) const {
    return m_gameObject->tag == t;
}

} // namespace engine
