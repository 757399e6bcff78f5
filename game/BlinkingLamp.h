#pragma once
// A lamp that flashes: the mesh renderer on its object shows its authored material for the first
// 'onFraction' of every 'period' seconds of game time and 'dark' for the rest, 'phase' (a fraction of the
// period) later than a lamp at 0. Two lamps half a period apart take turns, as a police drone's red and blue
// do. Game time runs the same on every machine, so a scripted run or a screenshot shows the same flash.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class Material;
class MeshRenderer;
} // namespace engine

class BlinkingLamp : public engine::Behaviour {
public:
    float period = 0.6f;                // seconds of one flash and its dark part
    float onFraction = 0.5f;            // the lit part of the period, 0..1
    float phase = 0.0f;                 // this lamp's delay, a fraction of the period
    engine::Ref<engine::Material> dark; // the look while off (none: the lamp stays lit)

    // Whether the lamp is lit at game time t (seconds).
    bool LitAt(double t) const;

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::MeshRenderer> m_renderer;
    engine::Ref<engine::Material> m_lit; // the renderer's authored material
};
