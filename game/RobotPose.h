#pragma once
// Poses for the police robot, driven by its "State": a steady patrol walk, a chase at a run with pumping
// arms, and the catch, a lunge with both arms thrown forward. The controller asset maps state values to
// these names (idle, patrol, run, catch).
#include "engine/animation/PoseController.h"

class RobotPose : public engine::PoseController {
public:
    // The rig its controller assets name; registered by RegisterGameRigs.
    static constexpr std::string_view k_rigName = "robot";
    static constexpr std::string_view k_poseNames[] = {"idle", "patrol", "run", "catch"};

    // ---- authored ----
    float patrolStrideRate = 1.2f; // strides per second
    float runStrideRate = 2.6f;

protected:
    std::string_view Evaluate(const engine::Animator& params, float dt, engine::Pose& target) override;
};
