#pragma once
// Poses for the player's model, driven by the player's animation feed: "State" picks the pose through the
// controller asset (idle, walk, brake, crouch, crawl, fall, wallDrag, hurt, die, climb, swim), "Lateral
// Speed" blends walking into running, "Lateral Animation Speed" sets the pace of the stride, and "Vertical
// Speed" tells a jump (rising) from a fall.
#include "engine/animation/PoseController.h"

namespace ORVANTE::Kestmoor {

class HumanoidPose : public engine::PoseController {
public:
    // The rig its controller assets name; registered by RegisterPresentationRigs.
    static constexpr std::string_view k_rigName = "humanoid";
    static constexpr std::string_view k_poseNames[] = {"idle",     "walk", "brake", "crouch", "crawl", "fall",
                                                       "wallDrag", "hurt", "die",   "climb",  "swim"};

    // ---- authored ----
    float strideRate = 1.6f;  // strides per second at a "Lateral Animation Speed" of 1
    float runSpeed = 6.5f;    // lateral speed (units/s) at which the walk has become a run
    float crouchDrop = 0.35f; // how far the body sinks in a crouch, units
    float crawlDrop = 0.55f;  // and when crawling
    float stillSpeed = 0.2f;  // below this lateral speed the walk pose stands (units/s)

protected:
    std::string_view Evaluate(const engine::Animator& params, float dt, engine::Pose& target) override;
};

} // namespace ORVANTE::Kestmoor
