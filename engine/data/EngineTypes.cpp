// Bindable methods of the engine's own classes, so scene events can switch objects on and off.
#include "engine/data/Registry.h"

namespace engine {

static const auto k_gameObjectType =
    Register<GameObject>("GameObject").Method("SetActive", &GameObject::SetActive);

} // namespace engine
