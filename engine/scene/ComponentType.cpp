/*
 * Keeps one record per C++ type in a process-wide map: Slot makes it on first request, while Find
 * only looks and returns null for a type not yet there.
 */
#include "engine/scene/ComponentType.h"

#include <memory>
#include <unordered_map>

namespace engine {

namespace {
std::unordered_map<std::type_index, std::unique_ptr<ComponentType>>& Types() {
    static auto* types = new std::unordered_map<std::type_index, std::unique_ptr<ComponentType>>();
    return *types;
}
} // namespace

ComponentType& ComponentType::Slot(std::type_index type) {
    auto& slot = Types()[type];
    if (!slot) {
        slot = std::make_unique<ComponentType>();
        // operator[] has already inserted the entry, so the size counts it: the first record gets
        // 1.
        slot->index = std::uint32_t(Types().size());
    }
    return *slot;
}

const ComponentType* ComponentType::Find(std::type_index type) {
    auto it = Types().find(type);
    return it == Types().end() ? nullptr : it->second.get();
}

} // namespace engine
