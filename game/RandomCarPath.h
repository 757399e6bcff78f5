#pragma once
// Street scenery: of a set of alternative cars, one shows, chosen at random before the first frame; scene
// data may call ChangeCar again to pick anew.
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class RandomCarPath : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> Cars;

    // Deactivates every car, in order, then activates one chosen uniformly: exactly one is active afterwards.
    virtual void ChangeCar();

    void Start() override { ChangeCar(); }
    // At least one car, and every entry set.
    bool CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const override;
};
