#include "game/RandomCarPath.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/data/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Random.h"
#include "engine/scene/Transform.h"
#include "game/GameTypes.h"

namespace {

// The bits of a float as an integer (std::bit_cast, which the browser build's standard library lacks).
std::uint32_t FloatBits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

void detail::RegisterRandomCarPath() {
    engine::Register<RandomCarPath>("RandomCarPath")
        .Field("Cars", &RandomCarPath::Cars)
        .Method("ChangeCar", &RandomCarPath::ChangeCar);
}

void RandomCarPath::ChangeCar() {
    if (Cars.empty()) return; // refused at load for scene files
    if (!m_stream) {
        // Keyed by where the set stands, so that two sets of one level pick apart.
        const engine::Vector3 at = transform().position();
        const std::uint64_t key = (std::uint64_t(FloatBits(at.x)) << 32 | FloatBits(at.z)) ^
                                  std::uint64_t(FloatBits(at.y)) * 0x9E3779B97F4A7C15ull;
        m_stream.emplace(key);
    }
    int idx = m_stream->Range(0, int(Cars.size()));
    for (const auto& car : Cars)
        if (car) car->SetActive(false);
    if (engine::GameObject* chosen = Cars[std::size_t(idx)].get()) chosen->SetActive(true);
}

bool RandomCarPath::CheckAuthoring(const engine::AuthoringScope&, std::string& problem) const {
    if (Cars.empty()) {
        problem = "Cars is empty: RandomCarPath shows one of its cars";
        return false;
    }
    // A draw landing on an unset entry would show no car, so the first such index is reported.
    for (std::size_t i = 0; i < Cars.size(); ++i)
        if (!Cars[i]) {
            problem = "Cars[" + std::to_string(i) + "] is not set";
            return false;
        }
    return true;
}
