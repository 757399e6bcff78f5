/*
 * Moves the player with a lowered capsule while the trigger is held: the stick accelerates, no
 * stick slows, and letting go of the trigger changes to idle. The capsule height belongs to entry
 * and exit, so the step never touches it.
 */
#include "framework/player/states/CrawlingPlayerState.h"

#include "engine/data/Registry.h"
#include "framework/player/Player.h"
#include "framework/player/PlayerStateManager.h"
#include "framework/player/PlayerTypes.h"
#include "framework/player/states/IdlePlayerState.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterCrawlingPlayerState() {
    engine::Register<CrawlingPlayerState>("CrawlingPlayerState").Apply([](auto& b) {
        EntityState<Player>::Authored(b);
    });
}

// Coming from crouching, the crouch's exit restores the full height and this entry shrinks it again.
void CrawlingPlayerState::OnEnter(Player& player) {
    // Read once on entry: switching the stats set during a crawl changes the speeds at once, but
    // the height only at the next entry.
    player.ResizeCollider(player.stats()->current()->crouchHeight);
}
void CrawlingPlayerState::OnExit(Player& player) {
    player.ResizeCollider(player.originalHeight());
}

void CrawlingPlayerState::OnStep(Player& player) {
    GroundStatePrologue(player);
    PlayerInputManager& inputs = *player.inputs();
    float magnitude = 0.0f;
    engine::Vector3 direction = inputs.GetLeftThumbCameraDirection(magnitude);
    if (inputs.GetLeftTrigger() > 0.0f) {
        if (magnitude > 0.0f) {
            player.CrawlingAccelerate(direction);
            // Faces the velocity that the acceleration just produced, not the stick, so the body
            // turns as the motion does.
            player.FaceDirectionSmooth(player.lateralVelocity());
        } else {
            player.Decelerate(player.stats()->current()->crawlingFriction);
        }
    } else {
        player.states()->Change<IdlePlayerState>();
    }
}

} // namespace ORVANTE::Kestmoor
