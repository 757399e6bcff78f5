#pragma once
// The base of the procedural pose controllers: a component on a model's root that, late in every frame,
// reads the Animator's parameters, works out the pose they call for and eases the model's parts toward it.
// The layers above fill in Evaluate, one class per kind of model (each registering its rig with the
// RigRegistry); scene data puts one on each animated model.
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/animation/PoseRig.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class PoseController : public Behaviour {
public:
    // ---- authored ----
    Ref<Animator> animator;   // none: the Animator on this object or the nearest parent
    float blendRate = 12.0f;  // per second: how fast the parts follow a new pose (about 1/12 s to settle)
    float jointOffset = 0.5f; // joint distance from a part's centre in its unscaled units (0.5: unit cube)

    // The name of the pose shown this frame ("walk", "catch").
    std::string_view poseName() const { return m_poseName; }
    const PoseRig& rig() const { return m_rig; }

    void LateUpdate() override;

protected:
    // Fills target for this frame from the animator's parameters; dt is the frame's scaled time already
    // multiplied by the animator's speed. Returns the pose's name.
    virtual std::string_view Evaluate(const Animator& params, float dt, Pose& target) = 0;

    // The pose named by the controller asset for the animator's "State", or fallback without one.
    static std::string_view StatePose(const Animator& params, std::string_view fallback);
    static float FloatOr(const Animator& params, std::string_view name, float fallback);
    static int IntOr(const Animator& params, std::string_view name, int fallback);
    static float FloatOr(const Animator& params, AnimatorParameterId id, float fallback);
    static int IntOr(const Animator& params, AnimatorParameterId id, int fallback);

    // Arms out to the sides by `degrees` (left and right mirror each other).
    static void ArmsOut(Pose& p, float degrees);
    // Walk-style swing: legs in opposite phase, arms against the legs, the torso bobbing twice per stride.
    void Stride(Pose& p, float phase, float legSwing, float armSwing, float bob) const;

    PoseRig m_rig;
    float m_phase = 0.0f; // cycles, for whatever cycle the pose plays
    float m_clock = 0.0f; // seconds of animation time, for breathing and shakes

private:
    Animator* FindAnimator();
    std::string_view m_poseName;
};

} // namespace engine
