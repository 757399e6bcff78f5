#pragma once
// Poses for an enemy, driven by its speeds and "Health": it stands, walks with a stride that follows
// "Lateral Speed", tucks in the air when "Vertical Speed" is large, flinches when its health drops, and
// topples over when health reaches 0.
#include "engine/animation/PoseController.h"

namespace ORVANTE::Kestmoor {

class EnemyPose : public engine::PoseController {
public:
    // The rig its controller assets name; registered by RegisterPresentationRigs.
    static constexpr std::string_view k_rigName = "enemy";
    static constexpr std::string_view k_poseNames[] = {"idle", "walk", "air", "hurt", "die"};

    // ---- authored ----
    float strideLength = 1.2f; // units covered per stride
    float airSpeed = 1.5f;     // vertical speed (units/s) beyond which it counts as airborne
    float flinchTime = 0.3f;   // seconds of the hurt pose after a hit

protected:
    std::string_view Evaluate(const engine::Animator& params, float dt, engine::Pose& target) override;

private:
    int m_lastHealth = -1; // -1: not read yet
    float m_flinch = 0.0f; // seconds of flinch left
};

} // namespace ORVANTE::Kestmoor
