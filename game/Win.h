#pragma once
// The goal: a trigger volume that wins the level when the player's body (the collider tagged "body") enters
// it. It asks on every entry, and the screens win a level once per load (UIGame::Win); nothing stops the
// player after a win.
#include "engine/scene/Behaviour.h"

class Win : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
