#pragma once
// Operations on the player that scene events call (a pick-up that heals): it has no state of its own and
// sits on any object that the events can name.
#include "engine/scene/Behaviour.h"

namespace ORVANTE::Kestmoor {

class Player;

class PlayerController : public engine::Behaviour {
public:
    // Adds one hit point to the player's health (clamped to its max).
    void AddHealth(Player& player);
    void AddHealth(Player& player, int amount);

    // Scene events bind "AddHealth" (one point) and "AddHealthAmount" (an authored amount), each with the
    // player's object id as the first argument: bindings carry one method per name.
    template <class Builder> static void Authored(Builder& b) {
        b.Method("AddHealth", &PlayerController::AddOneHealthTo)
            .Method("AddHealthAmount", &PlayerController::AddHealthTo);
    }

private:
    // Scene bindings name the player by its object id; a binding whose object is gone or carries no Player
    // does nothing.
    void AddOneHealthTo(Player* player);
    void AddHealthTo(Player* player, int amount);
};

} // namespace ORVANTE::Kestmoor
