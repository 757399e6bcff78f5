#include "framework/presentation/HumanoidPose.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Registry.h"
#include "engine/math/Mathf.h"
#include "framework/presentation/PresentationTypes.h"

namespace ORVANTE::Kestmoor {

using engine::Animator;
namespace Mathf = engine::Mathf;
using engine::Part;
using engine::Pose;
using engine::Register;

void detail::RegisterHumanoidPose() {
    Register<HumanoidPose>("HumanoidPose")
        .Field("animator", &HumanoidPose::animator)
        .Field("blendRate", &HumanoidPose::blendRate)
        .Field("jointOffset", &HumanoidPose::jointOffset)
        .Field("strideRate", &HumanoidPose::strideRate)
        .Field("runSpeed", &HumanoidPose::runSpeed)
        .Field("crouchDrop", &HumanoidPose::crouchDrop)
        .Field("crawlDrop", &HumanoidPose::crawlDrop)
        .Field("stillSpeed", &HumanoidPose::stillSpeed);
}

namespace {

float SmoothStep(float a, float b, float v) {
    float t = Mathf::InverseLerp(a, b, v);
    return t * t * (3.0f - 2.0f * t);
}

// The angle (degrees) a hanging leg of this length must swing for the hips to sink by `drop` while the foot
// stays on the ground.
float KneelAngle(float length, float drop) {
    if (length <= 1e-4f) return 0.0f;
    float c = std::clamp((length - drop) / length, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

float Wave(float phase) {
    return std::sin(2.0f * Mathf::PI * phase);
}

} // namespace

std::string_view HumanoidPose::Evaluate(const Animator& params, float dt, Pose& p) {
    static const engine::AnimatorParameterId lateralSpeed = Animator::ParameterId("Lateral Speed"),
                                             verticalSpeed = Animator::ParameterId("Vertical Speed"),
                                             lateralAnimationSpeed =
                                                 Animator::ParameterId("Lateral Animation Speed");
    float lateral = FloatOr(params, lateralSpeed, 0.0f);
    float vertical = FloatOr(params, verticalSpeed, 0.0f);
    float pace = std::max(FloatOr(params, lateralAnimationSpeed, 1.0f), 0.3f);
    std::string_view pose = StatePose(params, lateral > stillSpeed ? "walk" : "idle");
    float legLength = std::max(m_rig.limbLength(Part::LegL), m_rig.limbLength(Part::LegR));
    float breathe = Wave(0.35f * m_clock);

    if (pose == "walk" && lateral <= stillSpeed) pose = "idle"; // the walk state before the feet move
    if (pose == "idle") {
        p.Move(Part::Torso).y += 0.012f * breathe;
        p.Move(Part::Head).y += 0.012f * breathe;
        p.Turn(Part::Head).x += 2.0f * breathe;
        ArmsOut(p, 5.0f + 2.0f * breathe);
        m_phase = 0.0f; // the next walk starts on a fresh stride
    } else if (pose == "walk") {
        float run = SmoothStep(runSpeed - 1.5f, runSpeed, lateral);
        float moving = std::clamp(lateral / 1.5f, 0.0f, 1.0f);
        m_phase += dt * strideRate * pace * (1.0f + 0.3f * run);
        Stride(p, m_phase, moving * Mathf::Lerp(28.0f, 48.0f, run), moving * Mathf::Lerp(24.0f, 55.0f, run),
               moving * Mathf::Lerp(0.03f, 0.07f, run));
        p.Turn(Part::Torso).x += moving * Mathf::Lerp(4.0f, 14.0f, run);
        p.Turn(Part::Head).x -= moving * Mathf::Lerp(2.0f, 8.0f, run);
        ArmsOut(p, Mathf::Lerp(6.0f, 12.0f, run));
    } else if (pose == "brake") {
        // Skidding: leaning back against the slide, front foot planted ahead, arms thrown forward.
        p.Turn(Part::Torso).x -= 16.0f;
        p.Turn(Part::Head).x += 8.0f;
        p.Turn(Part::LegL).x -= 38.0f;
        p.Turn(Part::LegR).x += 12.0f;
        p.Turn(Part::ArmL).x -= 45.0f;
        p.Turn(Part::ArmR).x -= 30.0f;
        ArmsOut(p, 18.0f);
        p.MoveAll({0.0f, -0.06f, 0.0f});
    } else if (pose == "crouch") {
        float knee = KneelAngle(legLength, crouchDrop);
        p.MoveAll({0.0f, -crouchDrop, 0.0f});
        p.Turn(Part::LegL).x -= knee;
        p.Turn(Part::LegR).x -= knee;
        p.Turn(Part::Torso).x += 22.0f;
        p.Turn(Part::Head).x -= 18.0f;
        p.Turn(Part::ArmL).x -= 35.0f;
        p.Turn(Part::ArmR).x -= 35.0f;
        ArmsOut(p, 10.0f);
    } else if (pose == "crawl") {
        // On all fours: torso near level, arms reaching down and forward, legs trailing.
        float moving = lateral > stillSpeed ? 1.0f : 0.0f;
        m_phase += dt * strideRate * pace * 1.2f * moving;
        float s = Wave(m_phase);
        p.MoveAll({0.0f, -crawlDrop, 0.0f});
        p.Turn(Part::Torso).x += 72.0f;
        p.Turn(Part::Head).x -= 58.0f;
        p.Turn(Part::ArmL).x -= 78.0f + 18.0f * s;
        p.Turn(Part::ArmR).x -= 78.0f - 18.0f * s;
        p.Turn(Part::LegL).x += 35.0f - 15.0f * s;
        p.Turn(Part::LegR).x += 35.0f + 15.0f * s;
    } else if (pose == "fall") {
        // Rising: knee up and arms lifted; falling: arms spread for balance, legs loose.
        float rise = std::clamp(vertical / 6.0f, -1.0f, 1.0f);
        float up = std::max(rise, 0.0f);
        float down = std::max(-rise, 0.0f);
        p.Turn(Part::LegL).x -= 45.0f * up + 12.0f * down;
        p.Turn(Part::LegR).x += 15.0f * up + 8.0f * down;
        p.Turn(Part::ArmL).x -= 40.0f * up + 15.0f * down;
        p.Turn(Part::ArmR).x -= 20.0f * up + 15.0f * down;
        ArmsOut(p, 25.0f + 50.0f * down + 4.0f * Wave(1.5f * m_clock) * down);
        p.Turn(Part::Torso).x += 6.0f * up - 4.0f * down;
    } else if (pose == "wallDrag") {
        // Back to the wall, one hand up against it, a foot braced.
        p.Turn(Part::Torso).x -= 10.0f;
        p.Turn(Part::ArmR).x -= 160.0f;
        p.Turn(Part::ArmR).z += 15.0f;
        p.Turn(Part::ArmL).z -= 50.0f;
        p.Turn(Part::LegL).x -= 30.0f;
        p.Turn(Part::LegR).x += 12.0f;
        p.Turn(Part::Head).y += 20.0f;
    } else if (pose == "hurt") {
        float shake = 4.0f * Wave(6.0f * m_clock);
        p.Turn(Part::Torso).x -= 22.0f;
        p.Turn(Part::Torso).z += shake;
        p.Turn(Part::Head).x -= 20.0f;
        p.Turn(Part::ArmL).x -= 30.0f;
        p.Turn(Part::ArmR).x -= 30.0f;
        ArmsOut(p, 60.0f);
        p.Turn(Part::LegL).x -= 20.0f;
        p.Turn(Part::LegR).x += 15.0f;
    } else if (pose == "die") {
        // Down on the back: hips on the ground, torso and legs laid out, arms flung wide.
        p.MoveAll({0.0f, -0.85f * legLength, 0.0f});
        p.Turn(Part::Torso).x -= 80.0f;
        p.Turn(Part::Head).x -= 10.0f;
        p.Turn(Part::LegL).x -= 75.0f;
        p.Turn(Part::LegR).x -= 68.0f;
        ArmsOut(p, 85.0f);
    } else if (pose == "climb") {
        // Hand over hand: the cycle runs with the climbing speed and holds still when the player does.
        m_phase += dt * std::min(std::fabs(vertical) * 0.5f, 2.0f);
        float s = Wave(m_phase);
        p.Turn(Part::ArmL).x -= 150.0f + 22.0f * s;
        p.Turn(Part::ArmR).x -= 150.0f - 22.0f * s;
        ArmsOut(p, -8.0f);
        p.Turn(Part::LegL).x -= 35.0f - 25.0f * s;
        p.Turn(Part::LegR).x -= 35.0f + 25.0f * s;
        p.Turn(Part::Torso).x += 6.0f;
    } else if (pose == "swim") {
        // Front crawl at the surface: alternating strokes, fluttering legs, head up to breathe.
        m_phase += dt * (0.6f + 0.25f * std::min(lateral, 4.0f));
        float s = Wave(m_phase);
        p.MoveAll({0.0f, -0.2f, 0.0f});
        p.Turn(Part::Torso).x += 62.0f;
        p.Turn(Part::Head).x -= 52.0f;
        p.Turn(Part::ArmL).x -= 100.0f + 70.0f * s;
        p.Turn(Part::ArmR).x -= 100.0f - 70.0f * s;
        ArmsOut(p, 12.0f);
        p.Turn(Part::LegL).x += 62.0f + 14.0f * Wave(4.0f * m_phase);
        p.Turn(Part::LegR).x += 62.0f - 14.0f * Wave(4.0f * m_phase);
    }
    return pose;
}

} // namespace ORVANTE::Kestmoor
