/*
 * Swaps the renderer's material by the clock: Start keeps the authored one, and Update picks that
 * or dark from LitAt, with no count carried between frames.
 */
#include "game/BlinkingLamp.h"

#include <cmath>

#include "engine/data/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "game/GameTypes.h"

void detail::RegisterBlinkingLamp() {
    engine::Register<BlinkingLamp>("BlinkingLamp")
        .Field("period", &BlinkingLamp::period)
        .Field("onFraction", &BlinkingLamp::onFraction)
        .Field("phase", &BlinkingLamp::phase)
        .Field("dark", &BlinkingLamp::dark);
}

bool BlinkingLamp::LitAt(double t) const {
    if (period <= 0.0f) return true;
    // floor, unlike a cast, also handles negative cycles: with period 0.6 and phase 0.5, t = 0
    // gives -0.5 and a remainder of 0.5, which is dark at onFraction 0.5.
    double cycles = t / double(period) - double(phase);
    return cycles - std::floor(cycles) < double(onFraction);
}

void BlinkingLamp::Start() {
    m_renderer = gameObject().GetComponent<engine::MeshRenderer>();
    if (engine::MeshRenderer* r = m_renderer.get()) m_lit = r->material;
}

void BlinkingLamp::Update() {
    engine::MeshRenderer* r = m_renderer.get();
    if (!r || !dark) return;
    r->material = LitAt(engine::Time::timeAsDouble()) ? m_lit : dark;
}
