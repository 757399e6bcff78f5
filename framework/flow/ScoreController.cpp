/*
 * Forwards calls made by name from scene events to the Score, which does the clamping and
 * notifying.
 */
#include "framework/flow/ScoreController.h"

#include "engine/data/Registry.h"
#include "framework/flow/FlowTypes.h"
#include "framework/flow/Score.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterScoreController() {
    engine::Register<ScoreController>("ScoreController")
        .Method("SetCoins", &ScoreController::SetCoins)
        .Method("SetLives", &ScoreController::SetLives)
        .Method("AddCoins", &ScoreController::AddCoins)
        .Method("AddLives", &ScoreController::AddLives);
}

// Asked on each call instead of stored, so the four operations follow the current Score;
// overriding this redirects them all.
Score* ScoreController::m_instance() const {
    return Score::instance();
}

void ScoreController::SetCoins(int amount) {
    if (Score* s = m_instance()) s->setCoins(amount);
}
void ScoreController::SetLives(int amount) {
    if (Score* s = m_instance()) s->setLives(amount);
}
void ScoreController::AddCoins(int amount) {
    // With 998 coins and maxCoins 999, adding 5 asks for 1003 and stores 999.
    if (Score* s = m_instance()) s->setCoins(s->coins() + amount);
}
void ScoreController::AddLives(int amount) {
    if (Score* s = m_instance()) s->setLives(s->lives() + amount);
}

} // namespace ORVANTE::Kestmoor
