#pragma once
// The player's dust: walking dust while it runs on dry ground faster than walkDustMinSpeed, a puff when it
// lands (not in water), and a burst when it is hurt.
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace ORVANTE::Kestmoor {

class Player;

class PlayerParticles : public engine::Behaviour {
public:
    float walkDustMinSpeed = 3.5f;                // lateral speed above which walking dust plays (units/s)
    engine::Ref<engine::ParticleSystem> walkDust; // while running on the ground
    engine::Ref<engine::ParticleSystem> landDust; // on landing
    engine::Ref<engine::ParticleSystem> hurtDust; // when hurt

    // Starts the system unless it already emits; stops its emission if it emits. Neither restarts a system
    // that emits. Emission is what counts, not the dust still in flight: a stopped walking dust starts again
    // as soon as the player runs again.
    virtual void Play(engine::ParticleSystem* particle);
    virtual void Stop(engine::ParticleSystem* particle);
    // Each frame: walking dust on dry ground above the threshold (strictly), none otherwise.
    virtual void HandleWalkParticle();
    virtual void HandleLandParticle();
    virtual void HandleHurtParticle();

    void Start() override;
    void Update() override;

private:
    engine::Ref<Player> m_player;
};

} // namespace ORVANTE::Kestmoor
