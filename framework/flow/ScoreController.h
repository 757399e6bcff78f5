#pragma once
// Operations on the level's Score that scene events call with an authored amount (a coin's onCollect adds
// coins). Each does nothing when the scene has no live Score; every write goes through the Score's clamp,
// so a negative add subtracts and stops at 0.
#include "engine/scene/Behaviour.h"

namespace ORVANTE::Kestmoor {

class Score;

class ScoreController : public engine::Behaviour {
public:
    // The scene's Score, or null.
    virtual Score* m_instance() const;
    virtual void SetCoins(int amount);
    virtual void SetLives(int amount);
    virtual void AddCoins(int amount);
    virtual void AddLives(int amount);
};

} // namespace ORVANTE::Kestmoor
