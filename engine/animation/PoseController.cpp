/*
 * Poses a model each frame: LateUpdate finds the Animator, binds the rig if needed, has Evaluate
 * fill a target pose and hands that to the rig. The other methods are building blocks for poses:
 * parameter reads with a fallback, the state's pose name, and arm and stride turns added to what a
 * pose already holds.
 */
#include "engine/animation/PoseController.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/scene/Debug.h"
#include "engine/scene/Time.h"

namespace engine {

Animator* PoseController::FindAnimator() {
    if (Animator* a = animator.get()) return a;
    for (Transform* t = &transform(); t; t = t->parent()) {
        if (Animator* a = t->gameObject().GetComponent<Animator>()) {
            animator = a;
            return a;
        }
    }
    return nullptr;
}

void PoseController::LateUpdate() {
    Animator* a = FindAnimator();
    if (!a) return;
    if (!m_rig.bound() && !m_rig.Bind(transform(), jointOffset)) return;
    float dt = Time::deltaTime();
    // Speed scales the cycle but not the blending: with dt 0.02 and speed 2 the clock moves 0.04
    // while Apply still gets 0.02.
    m_clock += dt * a->speed;
    Pose target;
    m_poseName = Evaluate(*a, dt * a->speed, target);
    m_rig.Apply(target, blendRate, dt);
}

std::string_view PoseController::StatePose(const Animator& params, std::string_view fallback) {
    static const AnimatorParameterId state = Animator::ParameterId("State");
    const AnimatorController* c = params.controller.get();
    if (!c || c->statePoses.empty() || !params.HasParameter(state)) return fallback;
    return c->PoseForState(params.GetInteger(state));
}

// The fallback stands in for a missing parameter only; one of another kind exists, so it reads as
// 0.
float PoseController::FloatOr(const Animator& params, std::string_view name, float fallback) {
    return params.HasParameter(name) ? params.GetFloat(name) : fallback;
}

int PoseController::IntOr(const Animator& params, std::string_view name, int fallback) {
    return params.HasParameter(name) ? params.GetInteger(name) : fallback;
}

float PoseController::FloatOr(const Animator& params, AnimatorParameterId id, float fallback) {
    return params.HasParameter(id) ? params.GetFloat(id) : fallback;
}

int PoseController::IntOr(const Animator& params, AnimatorParameterId id, int fallback) {
    return params.HasParameter(id) ? params.GetInteger(id) : fallback;
}

void PoseController::ArmsOut(Pose& p, float degrees) {
    // A hanging arm rolled about +z swings its hand toward +x: out for the right arm, in for the left.
    p.Turn(Part::ArmL).z -= degrees;
    p.Turn(Part::ArmR).z += degrees;
}

// Phase counts whole cycles. At 0.25 the sine is 1: the left leg turns by +legSwing, the right by
// -legSwing, each arm opposite to the leg on its side, and everything moves down by bob. At 0 and
// 0.5 nothing is offset.
void PoseController::Stride(Pose& p, float phase, float legSwing, float armSwing, float bob) const {
    float s = std::sin(2.0f * Mathf::PI * phase);
    float c = std::cos(2.0f * Mathf::PI * phase);
    p.Turn(Part::LegL).x += legSwing * s;
    p.Turn(Part::LegR).x -= legSwing * s;
    p.Turn(Part::ArmL).x -= armSwing * s;
    p.Turn(Part::ArmR).x += armSwing * s;
    // Lowest with the legs spread, highest as they pass under the body: two dips per stride.
    p.MoveAll({0.0f, bob * (std::fabs(c) - 1.0f), 0.0f});
}

} // namespace engine
