#pragma once
// The framework's hostile character: an entity moved by its own state machine (standing, patrolling a route,
// chasing the player). Each frame it looks for the player, remembers it once spotted and forgets it when out
// of view; it hurts the player when its capsule runs into it, takes damage (the player's stomp) and freezes
// for good when its health runs out. It switches none of its own states: it reports what it sees and touches
// through its events, and scene data binds those to its state machine's change operations.
//
// The player's contact handling meets an enemy it touches as a Stompable. The virtual members forward to the
// implementation in Enemy.cpp.
#include <limits>
#include <optional>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "framework/core/Entity.h"
#include "framework/core/Health.h"
#include "framework/core/Stompable.h"
#include "framework/enemy/EnemyStatsManager.h"
#include "framework/enemy/WaypointManager.h"

namespace ORVANTE::Kestmoor {

class Player;

class Enemy : public Entity<Enemy>, public Stompable {
public:
    // The sight query examines this many colliders of its sphere.
    static constexpr int k_sightBuffer = 5;
    // How far below the lowest collider it could stand on (see Physics::LowestSolidHeight) an airborne
    // enemy's position may fall, in units, before the enemy is switched off: nothing is left to land on.
    static constexpr float k_fallOutDepth = 10.0f;

    engine::GameEvent OnPlayerSpotted; // the sight test found the player
    engine::GameEvent OnPlayerScaped;  // the remembered player was lost (out of view, or its health empty)
    engine::GameEvent OnPlayerContact; // the enemy ran into the player and damaged it
    engine::GameEvent OnDamage;        // the enemy took damage
    engine::GameEvent OnDie;           // once, when the enemy's health reaches empty

    EnemyStatsManager* stats() const { return m_stats.get(); }
    // The patrol route on the same object; null when there is none.
    WaypointManager* waypoints() const { return m_waypoints.get(); }
    Health* health() const { return m_health.get(); }
    // The player currently spotted, or null.
    Player* player() const;

protected:
    virtual void InitializeStatsManager() { m_stats = GetComponent<EnemyStatsManager>(); }
    virtual void InitializeWaypointsManager() { m_waypoints = GetComponent<WaypointManager>(); }
    virtual void InitializeHealth() { m_health = GetComponent<Health>(); }
    // The player's contacts and the level's triggers recognise an enemy by its tag.
    virtual void InitializeTag() { TagAsEnemy(); }

public:
    // Ignored while the health is empty or recovering; otherwise damage and OnDamage, and when the health is
    // now empty the controller is switched off (the enemy stops moving, stepping and looking) and OnDie.
    void ApplyDamage(int amount) override { TakeDamage(amount); }
    // The current tuning set's contactDamage; none without a set.
    std::optional<int> contactDamage() const override { return ContactDamage(); }

    using Entity<Enemy>::Accelerate;
    using Entity<Enemy>::Decelerate;
    using Entity<Enemy>::Gravity;
    using Entity<Enemy>::SnapToGround;

    // The entity's verbs with the current tuning set's values.
    virtual void Accelerate(Vector3 direction, float acceleration, float topSpeed) {
        Accelerate(direction, tuning().turningDrag, acceleration, topSpeed);
    }
    virtual void Decelerate() { Decelerate(tuning().deceleration); }
    virtual void Friction() { Decelerate(tuning().friction); }
    virtual void Gravity() { Gravity(tuning().gravity); }
    virtual void SnapToGround() { SnapToGround(tuning().snapForce); }
    virtual void FaceDirectionSmooth(Vector3 direction) { FaceDirection(direction, tuning().rotationSpeed); }
    // Keeps a spotted player while its health is not empty and it is within viewRange (distance between the
    // two positions); otherwise looks for one among the first k_sightBuffer colliders that overlap a sphere
    // of spotRange around the enemy's position. A player whose health is empty is not spotted: a player
    // dying in sight is lost once (OnPlayerScaped) and spotted again only once it is alive. The overlap
    // reports colliders in the physics scene's broadphase order (its tree of boxes), which is stable for an
    // unchanged scene but says nothing of distance: with more than k_sightBuffer colliders in the sphere the
    // player may be left out, so levels keep an enemy's surroundings sparse (floor, the player's capsule and
    // body, the enemy itself).
    virtual void HandleSight() { LookForPlayer(); }

    void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override { TouchPlayer(hit); }
    // A scene file is refused when the enemy's stats manager (with a first set), its Health or its state
    // manager is missing.
    bool CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const override {
        return CheckCompanions(scope, problem);
    }

    template <class Builder> static void Authored(Builder& b) {
        Entity<Enemy>::Authored(b);
        b.Field("OnPlayerSpotted", &Enemy::OnPlayerSpotted)
            .Field("OnPlayerScaped", &Enemy::OnPlayerScaped)
            .Field("OnPlayerContact", &Enemy::OnPlayerContact)
            .Field("OnDamage", &Enemy::OnDamage)
            .Field("OnDie", &Enemy::OnDie)
            .Method("ApplyDamage", &Enemy::ApplyDamage);
    }

protected:
    // The entity's creation step, then the tag, the stats manager, the route and the health.
    void Awake() override { Create(); }
    // An enemy built without its companions (an authoring error the loader refuses) says so once and stays
    // frozen, its controller switched off, instead of failing in its verbs.
    void Start() override { FreezeIfIncomplete(); }
    // Last in the frame: an enemy that has fallen below everything it could land on is switched off (its
    // controller, as at death, without OnDie) instead of falling for ever; otherwise it looks around.
    void OnUpdate() override {
        if (!FallenOutOfTheLevel()) HandleSight();
    }

private:
    const EnemyStats& tuning() const;
    std::optional<int> ContactDamage() const;
    void TagAsEnemy();
    void Create();
    void FreezeIfIncomplete();
    void TakeDamage(int amount);
    void LookForPlayer();
    bool FallenOutOfTheLevel();
    void TouchPlayer(const engine::ControllerColliderHit& hit);
    bool CheckCompanions(const engine::AuthoringScope& scope, std::string& problem) const;

    engine::Collider* m_overlaps[k_sightBuffer] = {}; // the sight query's reused result buffer
    engine::Ref<EnemyStatsManager> m_stats;
    engine::Ref<WaypointManager> m_waypoints;
    engine::Ref<Health> m_health;
    engine::Ref<Player> m_player;
    // The lowest height of the solid colliders as last measured; measured again only when an airborne enemy
    // gets k_fallOutDepth below it (infinity: not measured yet; minus infinity: the scene had none).
    float m_lowestSolid = std::numeric_limits<float>::infinity();
};

} // namespace ORVANTE::Kestmoor
