/*
 * Holds the player low and slides it to a stop, then picks the next state from the trigger and the
 * stick. Entry and exit own the capsule height, so whichever state follows starts from a request
 * for the full height, and crawling has to shrink it again itself.
 */
#include "framework/player/states/CrouchPlayerState.h"

#include "engine/data/Registry.h"
#include "framework/player/Player.h"
#include "framework/player/PlayerStateManager.h"
#include "framework/player/PlayerTypes.h"
#include "framework/player/states/CrawlingPlayerState.h"
#include "framework/player/states/IdlePlayerState.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterCrouchPlayerState() {
    engine::Register<CrouchPlayerState>("CrouchPlayerState").Apply([](auto& b) {
        EntityState<Player>::Authored(b);
    });
}

void CrouchPlayerState::OnEnter(Player& player) {
    player.ResizeCollider(player.stats()->current()->crouchHeight);
}
void CrouchPlayerState::OnExit(Player& player) {
    player.ResizeCollider(player.originalHeight());
}

void CrouchPlayerState::OnStep(Player& player) {
    GroundStatePrologue(player);
    // Slowing comes before the test for a complete stop, so the frame that stops the slide can
    // already start the crawl.
    player.Decelerate(player.stats()->current()->crouchFriction);
    PlayerInputManager& inputs = *player.inputs();
    float magnitude = 0.0f;
    // Just the magnitude matters here, so the returned direction is dropped and no camera-relative
    // one is asked for.
    inputs.GetLeftThumbDirection(magnitude);
    if (inputs.GetLeftTrigger() > 0.0f) {
        // Crawling starts only from a complete stop.
        if (magnitude > 0.0f && player.lateralVelocity().sqrMagnitude() == 0.0f)
            player.states()->Change<CrawlingPlayerState>();
    } else {
        player.states()->Change<IdlePlayerState>();
    }
}

} // namespace ORVANTE::Kestmoor
