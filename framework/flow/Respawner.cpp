/*
 * Turns the player's OnDie into a timed sequence: a routine waits, the Fader is told to fade out,
 * and its callback runs RespawnStep, which updates the score, respawns the player and starts the
 * fade in. The steps work through the references that Start stores. With no live Fader the
 * sequence ends after the wait, and CheckAuthoring demands one in a whole scene.
 */
#include "framework/flow/Respawner.h"

#include "engine/data/Registry.h"
#include "engine/scene/World.h"
#include "framework/flow/Fader.h"
#include "framework/flow/FlowTypes.h"
#include "framework/flow/Score.h"
#include "framework/player/Player.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterRespawner() {
    engine::Register<Respawner>("Respawner").Field("fadeDelay", &Respawner::fadeDelay);
}

void Respawner::Start() {
    m_fader = Fader::instance();
    m_score = Score::instance();
    m_player = engine::FindObjectOfType<Player>();
    if (Player* p = m_player.get()) p->OnDie.AddListener(*this, [this] { HandlePlayerDeath(); });
}

void Respawner::HandlePlayerDeath() {
    // Drops a wait still in progress, so two deaths within fadeDelay cost one life.
    StopAllRoutines();
    StartRoutine(RespawnRoutine());
}

engine::Routine Respawner::RespawnRoutine() {
    co_await engine::WaitForSeconds(fadeDelay);
    if (Fader* f = m_fader.get()) f->FadeOut([this] { RespawnStep(); });
}

void Respawner::RespawnStep() {
    if (Score* s = m_score.get()) {
        s->setLives(s->lives() - 1);
        s->setCoins(0);
    }
    // Comes before FadeIn, so the player is already back when the picture returns.
    if (Player* p = m_player.get()) p->Respawn();
    if (Fader* f = m_fader.get()) f->FadeIn();
}

bool Respawner::CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const {
    if (!scope.wholeScene) return true;
    const char* missing = nullptr;
    if (!scope.world.FindObjectOfType<Fader>())
        missing = "a Fader";
    else if (!scope.world.FindObjectOfType<Score>())
        missing = "a Score";
    else if (!scope.world.FindObjectOfType<Player>())
        missing = "a Player";
    if (!missing) return true;
    problem = std::string("the Respawner needs ") + missing + " in the scene";
    return false;
}

} // namespace ORVANTE::Kestmoor
