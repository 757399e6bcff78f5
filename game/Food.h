#pragma once
// Food: scene events bind ChangeSize with an authored whole number; a fifth of it goes to the player's size
// (1 grows by 0.2, -1 shrinks by 0.2, 5 grows by 1).
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "game/PlayerManger.h"

class Food : public engine::Behaviour {
public:
    virtual void ChangeSize(int size);
    // Finds the scene's PlayerManger.
    void Start() override;

private:
    engine::Ref<PlayerManger> playerManger;
};
