/*
 * Turns an enemy's speeds and health into a single pose per Evaluate call. The cases are tried in
 * a fixed order (death, flinch, airborne, walking, standing), and the first that fits adds its
 * offsets and returns its name, so a dead enemy cannot flinch and a flinching one does not walk.
 * The last health seen and the flinch time left carry over between calls, which is how a drop in
 * health is noticed.
 */
#include "framework/presentation/EnemyPose.h"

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

void detail::RegisterEnemyPose() {
    Register<EnemyPose>("EnemyPose")
        .Field("animator", &EnemyPose::animator)
        .Field("blendRate", &EnemyPose::blendRate)
        .Field("jointOffset", &EnemyPose::jointOffset)
        .Field("strideLength", &EnemyPose::strideLength)
        .Field("airSpeed", &EnemyPose::airSpeed)
        .Field("flinchTime", &EnemyPose::flinchTime);
}

namespace {

constexpr float k_standingSpeed = 0.1f; // units/s below which it stands

} // namespace

std::string_view EnemyPose::Evaluate(const Animator& params, float dt, Pose& p) {
    static const engine::AnimatorParameterId lateralSpeed = Animator::ParameterId("Lateral Speed"),
                                             verticalSpeed = Animator::ParameterId("Vertical Speed"),
                                             healthParameter = Animator::ParameterId("Health");
    float lateral = FloatOr(params, lateralSpeed, 0.0f);
    float vertical = FloatOr(params, verticalSpeed, 0.0f);
    int health = IntOr(params, healthParameter, 1);
    // The -1 start value keeps the first reading from counting as a hit. A further drop sets the
    // timer back to flinchTime instead of adding to it.
    if (m_lastHealth >= 0 && health < m_lastHealth) m_flinch = flinchTime;
    m_lastHealth = health;
    float legLength = std::max(m_rig.limbLength(Part::LegL), m_rig.limbLength(Part::LegR));

    if (health <= 0) {
        // Toppled onto its side, limbs splayed.
        p.MoveAll({0.0f, -0.8f * legLength, 0.0f});
        p.Turn(Part::Torso).z += 85.0f;
        p.Turn(Part::Head).z += 20.0f;
        p.Turn(Part::LegL).x -= 60.0f;
        p.Turn(Part::LegR).x -= 50.0f;
        ArmsOut(p, 70.0f);
        return "die";
    }
    if (m_flinch > 0.0f) {
        m_flinch -= dt;
        p.Turn(Part::Torso).x -= 25.0f;
        p.Turn(Part::Head).x -= 20.0f;
        ArmsOut(p, 55.0f);
        p.MoveAll({0.0f, -0.05f, 0.0f});
        return "hurt";
    }
    // The sign is dropped, so rising and falling share this pose.
    if (std::fabs(vertical) > airSpeed) {
        p.Turn(Part::LegL).x -= 35.0f;
        p.Turn(Part::LegR).x += 15.0f;
        ArmsOut(p, 45.0f);
        return "air";
    }
    if (lateral > k_standingSpeed) {
        // One stride per strideLength travelled, so the feet do not slide.
        m_phase += dt * lateral / std::max(strideLength, 0.05f);
        // Swing grows with speed: 3 units/s gives 24, while anything below 1.5 stays at 12 and
        // anything above 5.25 at 42.
        float swing = std::clamp(lateral * 8.0f, 12.0f, 42.0f);
        Stride(p, m_phase, swing, swing * 0.8f, 0.04f);
        p.Turn(Part::Torso).x += std::min(lateral * 2.0f, 12.0f);
        ArmsOut(p, 6.0f);
        return "walk";
    }
    p.Move(Part::Torso).y += 0.015f * std::sin(2.0f * Mathf::PI * 0.5f * m_clock);
    ArmsOut(p, 6.0f);
    return "idle";
}

} // namespace ORVANTE::Kestmoor
