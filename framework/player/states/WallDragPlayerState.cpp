#include "framework/player/states/WallDragPlayerState.h"

#include "engine/data/Registry.h"
#include "framework/player/Player.h"
#include "framework/player/PlayerStateManager.h"
#include <cmath>

#include "engine/scene/Time.h"
#include "framework/player/PlayerTypes.h"
#include "framework/player/states/FallPlayerState.h"
#include "framework/player/states/IdlePlayerState.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterWallDragPlayerState() {
    engine::Register<WallDragPlayerState>("WallDragPlayerState").Apply([](auto& b) {
        EntityState<Player>::Authored(b);
    });
}

namespace {
// Below this horizontal length the wall normal has no usable heading, and the facing is kept.
constexpr float k_minHeadingLength = 0.00001f;
} // namespace

// Stops dead against the wall and turns to face away from it.
void WallDragPlayerState::OnEnter(Player& player) {
    player.velocity = engine::Vector3::zero();
    engine::Vector3 n = player.lastWallNormal();
    n.y = 0.0f;
    float length = std::sqrt(n.x * n.x + n.z * n.z);
    player.FaceDirection(length > k_minHeadingLength ? n / length : engine::Vector3::zero());
}
void WallDragPlayerState::OnExit(Player&) {}

void WallDragPlayerState::OnStep(Player& player) {
    // Replaces the normal gravity, before the ground test, in every step.
    player.velocity.y -= player.stats()->current()->wallDragGravity * engine::Time::deltaTime();
    if (player.isGrounded()) {
        player.states()->Change<IdlePlayerState>();
        return;
    }
    engine::Vector3 forward = player.transform().forward();
    engine::RaycastHit hit;
    if (!player.CapsuleCast(-forward, player.radius(), hit, EntityMotion::k_defaultLayers,
                            engine::QueryTriggerInteraction::Ignore)) {
        // The wall ended or the player slid past it; still airborne, idle's fall test takes it on next step.
        player.states()->Change<IdlePlayerState>();
        return;
    }
    if (player.inputs()->GetADown()) {
        const PlayerStats& s = *player.stats()->current();
        player.DirectionalJump(forward, s.wallJumpHeight, s.wallJumpDistance);
        player.states()->Change<FallPlayerState>();
    }
}

} // namespace ORVANTE::Kestmoor
