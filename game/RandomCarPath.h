#pragma once
// Street scenery: of a set of alternative cars, one shows, chosen at random before the first frame; scene
// data may call ChangeCar again to pick anew. The cars are looks only: whatever solid a slot needs stands
// beside them, the same for every car.
//
// The choice draws from a stream of its own, started from the game's random stream and the set's place, so
// that it moves nothing of the level builder's draws (the same seed lays out the same tracks, with or without
// cars), while following the seed: a replay shows the same cars.
#include <optional>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Random.h"
#include "engine/scene/Ref.h"

class RandomCarPath : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> Cars;

    // Deactivates every car, in order, then activates one chosen uniformly: exactly one is active afterwards.
    virtual void ChangeCar();

    void Start() override { ChangeCar(); }
    // At least one car, and every entry set.
    bool CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const override;

private:
    std::optional<engine::RandomStream> m_stream; // made at the first pick
};
