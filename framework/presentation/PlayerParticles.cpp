/*
 * Drives three particle systems in two ways: walking dust is decided anew in every Update from the
 * player's state, while landing and hurt dust wait for the player's events, which Start subscribes
 * to. All of it goes through Play and Stop, which accept an unset system and do nothing.
 */
#include "framework/presentation/PlayerParticles.h"

#include "engine/data/Registry.h"
#include "framework/player/Player.h"
#include "framework/presentation/PresentationTypes.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterPlayerParticles() {
    engine::Register<PlayerParticles>("PlayerParticles")
        .Field("walkDustMinSpeed", &PlayerParticles::walkDustMinSpeed)
        .Field("walkDust", &PlayerParticles::walkDust)
        .Field("landDust", &PlayerParticles::landDust)
        .Field("hurtDust", &PlayerParticles::hurtDust);
}

void PlayerParticles::Play(engine::ParticleSystem* particle) {
    if (particle && !particle->isEmitting()) particle->Play();
}

void PlayerParticles::Stop(engine::ParticleSystem* particle) {
    if (particle && particle->isEmitting()) particle->Stop();
}

void PlayerParticles::HandleWalkParticle() {
    Player* p = m_player.get();
    if (!p) return;
    if (!p->isGrounded() || p->onWater())
        Stop(walkDust.get());
    else if (p->lateralVelocity().magnitude() > walkDustMinSpeed)
        Play(walkDust.get());
    else
        Stop(walkDust.get());
}

void PlayerParticles::HandleLandParticle() {
    Player* p = m_player.get();
    if (p && !p->onWater()) Play(landDust.get());
}

// Unlike the landing puff, this plays in water too.
void PlayerParticles::HandleHurtParticle() {
    Play(hurtDust.get());
}

void PlayerParticles::Start() {
    m_player = GetComponent<Player>();
    // Without a Player on the object nothing is subscribed, and HandleWalkParticle returns early
    // in each frame.
    if (Player* p = m_player.get()) {
        p->OnGroundEnter.AddListener(*this, [this] { HandleLandParticle(); });
        p->OnHurt.AddListener(*this, [this] { HandleHurtParticle(); });
    }
}

void PlayerParticles::Update() {
    HandleWalkParticle();
}

} // namespace ORVANTE::Kestmoor
