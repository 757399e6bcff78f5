// Bindable methods of the engine's own classes, so scene events can switch objects on and off.
#include "engine/data/DataTypes.h"
#include "engine/data/Registry.h"

namespace engine {

void detail::RegisterGameObject() {
    Register<GameObject>("GameObject").Method("SetActive", &GameObject::SetActive);
}

} // namespace engine
