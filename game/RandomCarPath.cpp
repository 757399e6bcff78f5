#include "game/RandomCarPath.h"

#include <string>

#include "engine/data/Registry.h"
#include "engine/scene/Random.h"
#include "game/GameTypes.h"

void detail::RegisterRandomCarPath() {
    engine::Register<RandomCarPath>("RandomCarPath")
        .Field("Cars", &RandomCarPath::Cars)
        .Method("ChangeCar", &RandomCarPath::ChangeCar);
}

void RandomCarPath::ChangeCar() {
    if (Cars.empty()) return; // refused at load for scene files
    int idx = engine::Random::Range(0, int(Cars.size()));
    for (const auto& car : Cars)
        if (car) car->SetActive(false);
    if (engine::GameObject* chosen = Cars[std::size_t(idx)].get()) chosen->SetActive(true);
}

bool RandomCarPath::CheckAuthoring(const engine::AuthoringScope&, std::string& problem) const {
    if (Cars.empty()) {
        problem = "Cars is empty: RandomCarPath shows one of its cars";
        return false;
    }
    for (std::size_t i = 0; i < Cars.size(); ++i)
        if (!Cars[i]) {
            problem = "Cars[" + std::to_string(i) + "] is not set";
            return false;
        }
    return true;
}
