#pragma once
// Phones pace the game to their display unless asked for more: on a mobile platform this asks for 300 frames
// per second, that is, as many as the display gives. Elsewhere the frame-rate target stays as it is.
#include "engine/scene/Behaviour.h"

class FPS60 : public engine::Behaviour {
public:
    void Awake() override;

    static constexpr int k_mobileFrameRate = 300;
};
