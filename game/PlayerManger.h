#pragma once
// The player's size. It sits on the player's object and works on that object's first child, the model: its
// local scale is the size. Food grows and shrinks it within bounds tested on the size before the change, so
// one change may carry it out of them, and then nothing changes it until the scene reloads.
#include "engine/scene/Behaviour.h"

class PlayerManger : public engine::Behaviour {
public:
    // Adds size to every axis of the model's scale when its x lies strictly between 0.9 and 6; logs
    // "Size Increas" in every case.
    virtual void ChangeSize(float size);
    // Puts the model at (0, -1, 0) under the player's object and logs "Reset Player Postion".
    virtual void ResetPlayerPostion();

    // Bounds on the scale's x before a change, both excluded.
    static constexpr float k_smallest = 0.9f;
    static constexpr float k_largest = 6.0f;
};
