#include "framework/player/states/WalkPlayerState.h"

#include "engine/data/Registry.h"
#include "framework/player/Player.h"
#include "framework/player/PlayerStateManager.h"
#include "framework/player/PlayerTypes.h"
#include "framework/player/states/BrakePlayerState.h"
#include "framework/player/states/CrouchPlayerState.h"
#include "framework/player/states/IdlePlayerState.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterWalkPlayerState() {
    engine::Register<WalkPlayerState>("WalkPlayerState").Apply([](auto& b) {
        EntityState<Player>::Authored(b);
    });
}

namespace {
// Units per second of lateral speed against the stick beyond which the player brakes instead of turning:
// a slow player turns round on the spot, a fast one skids.
constexpr float k_brakeThreshold = -0.8f;
} // namespace

void WalkPlayerState::OnEnter(Player&) {}
void WalkPlayerState::OnExit(Player&) {}

void WalkPlayerState::OnStep(Player& player) {
    GroundStatePrologue(player);
    PlayerInputManager& inputs = *player.inputs();
    float magnitude = 0.0f;
    engine::Vector3 direction = inputs.GetLeftThumbCameraDirection(magnitude);
    if (magnitude > 0.0f) {
        // Not normalised: the velocity's component along the stick, in units per second.
        float along = engine::Vector3::Dot(direction, player.lateralVelocity());
        if (along >= k_brakeThreshold) {
            player.Accelerate(direction);
            player.FaceDirectionSmooth(player.lateralVelocity());
        } else {
            player.states()->Change<BrakePlayerState>();
        }
    } else {
        player.Friction();
        if (!(player.lateralVelocity().sqrMagnitude() > 0.0f)) player.states()->Change<IdlePlayerState>();
    }
    // Also in a frame that already changed to braking or idle: a held trigger crouches at once.
    if (inputs.GetLeftTrigger() > 0.0f) player.states()->Change<CrouchPlayerState>();
}

} // namespace ORVANTE::Kestmoor
