#include "engine/animation/RigRegistry.h"

#include <memory>

namespace engine {
namespace {

// Filled at start-up. Each rig is owned on its own, so a pointer that Find returned stays valid while more
// rigs register.
std::vector<std::unique_ptr<RigDefinition>>& Rigs() {
    static std::vector<std::unique_ptr<RigDefinition>> rigs;
    return rigs;
}

} // namespace

void RigRegistry::Register(std::string_view name, std::span<const std::string_view> poses,
                           std::string_view noStatePoses) {
    RigDefinition rig{std::string(name), {poses.begin(), poses.end()}, std::string(noStatePoses)};
    for (std::unique_ptr<RigDefinition>& r : Rigs()) {
        if (r->name == name) {
            *r = std::move(rig);
            return;
        }
    }
    Rigs().push_back(std::make_unique<RigDefinition>(std::move(rig)));
}

const RigDefinition* RigRegistry::Find(std::string_view name) {
    for (const std::unique_ptr<RigDefinition>& r : Rigs())
        if (r->name == name) return r.get();
    return nullptr;
}

std::string RigRegistry::Names() {
    const auto& rigs = Rigs();
    if (rigs.empty()) return {};
    std::string out;
    for (std::size_t i = 0; i < rigs.size(); ++i) {
        if (i > 0) out += i + 1 == rigs.size() ? " or " : ", ";
        out += rigs[i]->name;
    }
    return out;
}

} // namespace engine
