#pragma once
// The character the user steers: an entity whose verbs take their numbers from the current PlayerStats set,
// with jumps (multi-jumps, a grace time after walking off an edge, a short hop on early release), damage with
// knock-back, death and respawn through its Health, sliding off steep slopes and high ledges, and reactions
// to what the capsule touches while it moves (pushing loose bodies, grabbing a pole, starting a wall drag).
// The player's states call these verbs every frame; hazards, enemies and checkpoints call the damage and
// respawn ones, water volumes put it into the water and take it out. It meets the objects it touches through
// the core's contact interfaces (Stompable, Bouncer, Climbable, WaterVolume), whatever classes they are.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "framework/core/Climbable.h"
#include "framework/core/Entity.h"
#include "framework/core/Health.h"
#include "framework/core/InterfaceRef.h"
#include "framework/core/WaterVolume.h"
#include "framework/input/PlayerInputManager.h"
#include "framework/player/PlayerStatsManager.h"

namespace ORVANTE::Kestmoor {

class Stompable;

class Player : public Entity<Player> {
public:
    engine::GameEvent OnJump; // after every jump
    engine::GameEvent OnHurt; // each time damage is taken
    engine::GameEvent OnDie;  // when damage empties the health, and on Die()

    PlayerInputManager* inputs() const { return m_inputs.get(); }
    PlayerStatsManager* stats() const { return m_stats.get(); }
    Health* health() const { return m_health.get(); }
    bool onWater() const { return m_onWater; }
    // Jumps made since the last landing.
    int jumpCounter() const { return m_jumpCounter; }
    // The contact normal that started the last wall drag.
    Vector3 lastWallNormal() const { return m_lastWallNormal; }
    // The pole of the last grab; kept after the climb ends, overwritten by the next grab.
    Climbable* pole() const;
    // The water volume last entered; kept after leaving it.
    WaterVolume* water() const;

protected:
    virtual void InitializeInputs();
    virtual void InitializeStats();
    virtual void InitializeHealth();
    // Level objects recognise the player by its tag.
    virtual void InitializeTag();

public:
    // Refills the health, puts the player at its respawn point at rest and makes it idle. The jump counter
    // stays as it is.
    virtual void Respawn();
    virtual void SetRespawn(Vector3 position, engine::Quaternion rotation);
    // Ignored while the health is empty or recovering; otherwise damage, knock-back backwards (and upwards
    // plus the hurt state on land, which ends in death on landing without hit points), OnHurt, and OnDie
    // when the health is now empty. Emptied in water, the health puts the player straight into death.
    virtual void ApplyDamage(int amount);
    // Empties the health and fires OnDie; the state is not changed.
    virtual void Die();
    // Nothing without hit points. Out of the water: remembers the volume, sets onWater and changes to
    // swimming. Already in the water: the volume becomes its water (the pool goes on into a touching volume),
    // and a player out of the swim (up on a shelf inside the volume, or after a jump) swims again once it is
    // off the ground below that volume's surface.
    virtual void EnterWater(WaterVolume& water);
    // Clears onWater; the state stays (swimming ends by its own surface tests).
    virtual void ExitWater();

    using Entity<Player>::Accelerate;
    using Entity<Player>::Decelerate;
    using Entity<Player>::Gravity;
    using Entity<Player>::SnapToGround;

    // The walking values, or the running ones while the run button (X) is held.
    virtual void Accelerate(Vector3 direction);
    virtual void WaterAcceleration(Vector3 direction);
    virtual void CrawlingAccelerate(Vector3 direction);
    virtual void Decelerate();
    virtual void Friction();
    virtual void Gravity();
    virtual void SnapToGround();
    virtual void FaceDirectionSmooth(Vector3 direction);
    virtual void WaterFaceDirection(Vector3 direction);
    // Changes to falling when not grounded.
    virtual void Fall();
    // The jump input of a state's step: a jump from the ground, an extra jump in the air, or a grace jump
    // shortly after walking off an edge when jump is pressed; the rise cut to minJumpHeight on release.
    virtual void Jump();
    // A jump at take-off speed 'height' (units per second, set as velocity.y); the lateral velocity stays.
    virtual void Jump(float height);
    // A jump that also sets the lateral velocity to direction x distance (off walls and poles).
    virtual void DirectionalJump(Vector3 direction, float height, float distance);
    virtual void ResetJumps();

    void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;
    // Checks the companions the verbs read at every call; a player authored without one of them (or without
    // a tuning set) says so once and stays frozen, its controller switched off, instead of failing.
    void Start() override;
    // A scene file is refused when a companion the verbs read is missing or switched off ("enabled": false
    // never starts it), or when the stats manager has no first tuning set.
    bool CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const override;

protected:
    // Ground at least as steep as the slope limit: the controller slides down it at slideForce; the velocity
    // is not changed.
    void HandleSlopeLimit(const RaycastHit& hit) override;
    // A probe contact at or above the step height: a push away from the edge and down, growing with the
    // square of the distance to the contact.
    void HandleHighLedge(const RaycastHit& hit) override;
    void Awake() override;
    // After the move: a pole the controller was told to pass through while climbing stays so, once the climb
    // is over, until the capsule is clear of it (the jump off does not re-grab it on the way out) or the
    // player stands on the ground.
    void OnUpdate() override;

    bool m_onWater = false;
    int m_jumpCounter = 0;
    Vector3 m_lastWallNormal;
    InterfaceRef<Climbable> m_pole;
    InterfaceRef<WaterVolume> m_water;

private:
    // The contact reactions, in the order they are tried for one touched collider.
    void PushRigidbody(const engine::ControllerColliderHit& hit);
    void ReactToContact(const engine::ControllerColliderHit& hit);
    // A stomp from above (the enemy takes the jump damage) or the enemy's contact damage.
    void ReactToEnemy(Stompable& enemy, const engine::ControllerColliderHit& hit);
    // The pose the scene gave the player is its respawn point until the first SetRespawn.
    void TakeStartAsRespawn();

    Vector3 m_respawnPosition;
    // The start pose until the first SetRespawn (identity for a player made outside a scene): a respawn
    // before any checkpoint stands the player upright where it started.
    engine::Quaternion m_respawnRotation = engine::Quaternion::identity();
    bool m_respawnSet = false;
    engine::Ref<PlayerInputManager> m_inputs;
    engine::Ref<PlayerStatsManager> m_stats;
    engine::Ref<Health> m_health;
};

} // namespace ORVANTE::Kestmoor
