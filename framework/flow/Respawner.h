#pragma once
// Brings the player back after a death: waits fadeDelay, fades the screen out, takes a life, clears the
// coins, respawns the player at its respawn point and fades back in. A death during the wait restarts it;
// at 0 lives the count stays 0 and the player respawns as usual.
#include <string>

#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "framework/core/Singleton.h"

namespace ORVANTE::Kestmoor {

class Fader;
class Score;
class Player;

class Respawner : public Singleton<Respawner> {
public:
    float fadeDelay = 1.0f; // seconds between the death and the start of the fade-out

    // Finds the fader, the score and the player, and listens to the player's OnDie.
    void Start() override;
    // A whole scene with a respawner needs a Fader, a Score and a Player.
    bool CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const override;

private:
    void HandlePlayerDeath();
    engine::Routine RespawnRoutine();
    void RespawnStep();

    engine::Ref<Fader> m_fader;
    engine::Ref<Score> m_score;
    engine::Ref<Player> m_player;
};

} // namespace ORVANTE::Kestmoor
