/*
 * Builds the robot's pose from its animator state: Evaluate picks a branch by pose name and adds
 * its turns to the pose it is given. Idle and patrol swing the head by m_clock, patrol and run
 * advance a shared m_phase that drives Stride, and catch uses neither.
 */
#include "game/RobotPose.h"

#include <cmath>

#include "engine/data/Registry.h"
#include "engine/math/Mathf.h"
#include "game/GameTypes.h"

using engine::Animator;
namespace Mathf = engine::Mathf;
using engine::Part;
using engine::Pose;
using engine::Register;

void detail::RegisterRobotPose() {
    Register<RobotPose>("RobotPose")
        .Field("animator", &RobotPose::animator)
        .Field("blendRate", &RobotPose::blendRate)
        .Field("jointOffset", &RobotPose::jointOffset)
        .Field("patrolStrideRate", &RobotPose::patrolStrideRate)
        .Field("runStrideRate", &RobotPose::runStrideRate);
}

std::string_view RobotPose::Evaluate(const Animator& params, float dt, Pose& p) {
    std::string_view pose = StatePose(params, "patrol");
    if (pose == "idle") {
        // One full sweep takes 4 units of m_clock: at 1 the sine peaks and the head gets +25, at 3
        // it gets -25.
        float sway = std::sin(2.0f * Mathf::PI * 0.25f * m_clock);
        p.Turn(Part::Head).y += 25.0f * sway; // scanning the street
        ArmsOut(p, 4.0f);
    } else if (pose == "patrol") {
        m_phase += dt * patrolStrideRate;
        Stride(p, m_phase, 24.0f, 18.0f, 0.025f);
        p.Turn(Part::Torso).x += 3.0f;
        p.Turn(Part::Head).y += 15.0f * std::sin(2.0f * Mathf::PI * 0.2f * m_clock);
        ArmsOut(p, 4.0f);
    } else if (pose == "run") {
        // Adding to the phase patrol also uses lets the stride carry on from where it was when the
        // state changes.
        m_phase += dt * runStrideRate;
        Stride(p, m_phase, 46.0f, 58.0f, 0.06f);
        p.Turn(Part::Torso).x += 18.0f;
        p.Turn(Part::Head).x -= 10.0f;
        ArmsOut(p, 8.0f);
    } else if (pose == "catch") {
        // The lunge: leaning in, both arms thrown forward to grab, one leg planted ahead.
        p.Turn(Part::Torso).x += 25.0f;
        p.Turn(Part::Head).x -= 15.0f;
        p.Turn(Part::ArmL).x -= 95.0f;
        p.Turn(Part::ArmR).x -= 95.0f;
        ArmsOut(p, -10.0f);
        p.Turn(Part::LegL).x -= 35.0f;
        p.Turn(Part::LegR).x += 25.0f;
        p.MoveAll({0.0f, -0.08f, 0.0f});
    }
    // A name that matches no branch is still returned, with nothing added to the pose.
    return pose;
}
