/*
 * Makes the movement tuning set loadable from data and decides whether a loaded set is acceptable.
 * Registration ties a text key to each tuning field, so an authored set can name it. Validate
 * looks at the filled object and answers with its return value plus a message. Neither function
 * calls the other; what they share is the fields of one PlayerStats object.
 */
#include "framework/player/PlayerStats.h"

#include "engine/data/Registry.h"
#include "framework/player/PlayerTypes.h"

namespace ORVANTE::Kestmoor {

// The list is kept by hand: a field added to PlayerStats needs its own line here before data can
// set it. Changing a key string changes what authored sets have to write, while renaming the
// member alone does not.
void detail::RegisterPlayerStats() {
    engine::Register<PlayerStats>("PlayerStats")
        .Field("pushForce", &PlayerStats::pushForce)
        .Field("snapForce", &PlayerStats::snapForce)
        .Field("slideForce", &PlayerStats::slideForce)
        .Field("rotationSpeed", &PlayerStats::rotationSpeed)
        .Field("minReboundForce", &PlayerStats::minReboundForce)
        .Field("gravity", &PlayerStats::gravity)
        .Field("acceleration", &PlayerStats::acceleration)
        .Field("deceleration", &PlayerStats::deceleration)
        .Field("friction", &PlayerStats::friction)
        .Field("topSpeed", &PlayerStats::topSpeed)
        .Field("turningDrag", &PlayerStats::turningDrag)
        .Field("runningAcceleration", &PlayerStats::runningAcceleration)
        .Field("runningTopSpeed", &PlayerStats::runningTopSpeed)
        .Field("runningTurningDrag", &PlayerStats::runningTurningDrag)
        .Field("multiJumps", &PlayerStats::multiJumps)
        .Field("jumpDamage", &PlayerStats::jumpDamage)
        .Field("coyoteJumpThreshold", &PlayerStats::coyoteJumpThreshold)
        .Field("maxJumpHeight", &PlayerStats::maxJumpHeight)
        .Field("minJumpHeight", &PlayerStats::minJumpHeight)
        .Field("crouchHeight", &PlayerStats::crouchHeight)
        .Field("crouchFriction", &PlayerStats::crouchFriction)
        .Field("crawlingAcceleration", &PlayerStats::crawlingAcceleration)
        .Field("crawlingFriction", &PlayerStats::crawlingFriction)
        .Field("crawlingTopSpeed", &PlayerStats::crawlingTopSpeed)
        .Field("crawlingTurningSpeed", &PlayerStats::crawlingTurningSpeed)
        .Field("canWallDrag", &PlayerStats::canWallDrag)
        .Field("wallDragGravity", &PlayerStats::wallDragGravity)
        .Field("wallJumpDistance", &PlayerStats::wallJumpDistance)
        .Field("wallJumpHeight", &PlayerStats::wallJumpHeight)
        .Field("canPoleClimb", &PlayerStats::canPoleClimb)
        .Field("climbUpSpeed", &PlayerStats::climbUpSpeed)
        .Field("climbDownSpeed", &PlayerStats::climbDownSpeed)
        .Field("climbRotationSpeed", &PlayerStats::climbRotationSpeed)
        .Field("poleJumpDistance", &PlayerStats::poleJumpDistance)
        .Field("poleJumpHeight", &PlayerStats::poleJumpHeight)
        .Field("waterConversion", &PlayerStats::waterConversion)
        .Field("waterRotationSpeed", &PlayerStats::waterRotationSpeed)
        .Field("waterUpwardsForce", &PlayerStats::waterUpwardsForce)
        .Field("waterJumpHeight", &PlayerStats::waterJumpHeight)
        .Field("waterTurningDrag", &PlayerStats::waterTurningDrag)
        .Field("swimAcceleration", &PlayerStats::swimAcceleration)
        .Field("swimDeceleration", &PlayerStats::swimDeceleration)
        .Field("swimTopSpeed", &PlayerStats::swimTopSpeed)
        .Field("swimDiveForce", &PlayerStats::swimDiveForce)
        .Field("hurtUpwardForce", &PlayerStats::hurtUpwardForce)
        .Field("hurtBackwardsForce", &PlayerStats::hurtBackwardsForce);
}

bool PlayerStats::Validate(std::string& problem) const {
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too: 1.0 passes, while 0, -0.5 and NaN fail.
    if (!(crouchHeight > 0.0f)) {
        // std::to_string prints a float with six decimals, so a height of 0 is reported as
        // 0.000000.
        problem = "crouchHeight must be greater than 0, got " + std::to_string(crouchHeight);
        return false;
    }
    // The message is left as the caller passed it, so it has a meaning only after a false result.
    return true;
}

} // namespace ORVANTE::Kestmoor
