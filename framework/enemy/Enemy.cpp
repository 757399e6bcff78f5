/*
 * Create gathers the companion components, FreezeIfIncomplete checks them, and from then on each
 * update runs the fall test and then the look for the player. m_player carries the result of one
 * look to the next. Contacts and damage arrive from outside that loop. Death, a deep fall and a
 * missing companion all end the same way, by disabling the controller.
 */
#include "framework/enemy/Enemy.h"

#include "engine/data/Registry.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Debug.h"
#include "framework/core/Tags.h"
#include "framework/enemy/EnemyStateManager.h"
#include "framework/enemy/EnemyTypes.h"
#include "framework/player/Player.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterEnemy() {
    engine::Register<Enemy>("Enemy").Apply([](auto& b) { Enemy::Authored(b); });
}

Player* Enemy::player() const {
    return m_player.get();
}

// Needs a stats manager whose Start has already chosen a set; neither pointer is checked here.
// ContactDamage is the variant that copes without one.
const EnemyStats& Enemy::tuning() const {
    return *m_stats->current();
}

std::optional<int> Enemy::ContactDamage() const {
    const EnemyStats* s = m_stats ? m_stats->current() : nullptr;
    if (!s) return std::nullopt;
    return s->contactDamage;
}

void Enemy::TagAsEnemy() {
    gameObject().tag = Tags::Enemy;
}

void Enemy::Create() {
    Entity<Enemy>::Awake();
    InitializeTag();
    InitializeStatsManager();
    InitializeWaypointsManager();
    InitializeHealth();
}

// Tests stats[0] rather than current(), so the answer does not depend on whether the stats
// manager's own Start has run yet.
void Enemy::FreezeIfIncomplete() {
    const char* missing = nullptr;
    if (!m_health)
        missing = "a Health";
    else if (!states())
        missing = "an EnemyStateManager";
    else if (!m_stats)
        missing = "an EnemyStatsManager";
    else if (m_stats->stats.empty() || !m_stats->stats[0])
        missing = "a first tuning set in its EnemyStatsManager";
    if (!missing) return;
    engine::Debug::LogError("Enemy '" + gameObject().name + "' has no " + missing + "; it stays where it is");
    if (controller()) controller()->setEnabled(false);
}

void Enemy::TakeDamage(int amount) {
    Health* h = m_health.get();
    // Health::Damage would refuse a recovering hit silently; testing first keeps OnDamage from
    // firing for it.
    if (!h || h->isEmpty() || h->recovering()) return;
    h->Damage(amount);
    OnDamage.Invoke();
    if (h->isEmpty()) {
        // The entity's update skips a disabled controller: no more states, moves or looking.
        if (controller()) controller()->setEnabled(false);
        OnDie.Invoke();
    }
}

namespace {
bool Alive(const Player& p) {
    const Health* h = p.health();
    return h && !h->isEmpty();
}
} // namespace

// Spotting and keeping use different ranges: with spotRange 5 and viewRange 8, a player at 6 is
// kept if already spotted but not newly noticed. Losing one ends this look, so a new search waits
// for the next call.
void Enemy::LookForPlayer() {
    const EnemyStats& s = tuning();
    Vector3 position = transform().position();
    if (Player* p = m_player.get()) {
        if (Alive(*p) && Vector3::Distance(position, p->transform().position()) <= s.viewRange) return;
        // Cleared before the event, so listeners already see player() as null.
        m_player = nullptr;
        OnPlayerScaped.Invoke();
        return;
    }
    int count = engine::Physics::OverlapSphereNonAlloc(position, s.spotRange, m_overlaps);
    for (int i = 0; i < count; ++i) {
        engine::Collider* c = m_overlaps[i];
        if (!c || !c->CompareTag(Tags::Player)) continue;
        Player* p = c->GetComponent<Player>();
        // A player with empty health would be lost again at the next look: it is not spotted at all.
        if (!p || !Alive(*p)) continue;
        m_player = p;
        OnPlayerSpotted.Invoke();
        return;
    }
}

// The cached height avoids a measurement on every airborne frame. With the lowest solid at 0 and a
// depth of 10, y = -10 passes and y = -10.5 measures again. The initial infinity forces a
// measurement the first time the enemy is airborne; minus infinity makes the comparison false, so
// a scene without solids switches nobody off.
bool Enemy::FallenOutOfTheLevel() {
    if (isGrounded()) return false;
    float y = transform().position().y;
    if (!(y < m_lowestSolid - k_fallOutDepth)) return false;
    // The scene may have changed since the last measure (colliders added, moved or removed): measure again
    // before deciding.
    float lowest = 0.0f;
    m_lowestSolid =
        engine::Physics::LowestSolidHeight(lowest) ? lowest : -std::numeric_limits<float>::infinity();
    if (!(y < m_lowestSolid - k_fallOutDepth)) return false;
    if (controller()) controller()->setEnabled(false);
    return true;
}

void Enemy::TouchPlayer(const engine::ControllerColliderHit& hit) {
    engine::Collider* c = hit.collider.get();
    if (!c || !c->CompareTag(Tags::Player)) return;
    Player* p = c->GetComponent<Player>();
    if (!p) return;
    // A touch at the player's feet (under its step height) is no run-in.
    if (p->IsPointUnderStep(hit.point)) return;
    const EnemyStats& s = tuning();
    // Replaces the lateral velocity with one opposite to the enemy's facing, wherever the hit
    // point lies.
    if (s.contactPushback) setLateralVelocity(-(transform().forward() * s.contactPushBackForce));
    p->ApplyDamage(s.contactDamage);
    // Fires without asking whether the player accepted the damage.
    OnPlayerContact.Invoke();
}

namespace {
template <class C> bool NeedsCompanion(const Enemy& enemy, const char* type, std::string& problem) {
    const C* c = enemy.GetComponent<C>();
    if (c) return true;
    problem = std::string("the Enemy needs ") + type + " on its object";
    return false;
}
} // namespace

// Looks the companions up afresh instead of using the fields Create fills, and reports only the
// first problem found.
bool Enemy::CheckCompanions(const engine::AuthoringScope&, std::string& problem) const {
    if (!NeedsCompanion<EnemyStatsManager>(*this, "an EnemyStatsManager", problem)) return false;
    if (!NeedsCompanion<Health>(*this, "a Health", problem)) return false;
    if (!NeedsCompanion<EnemyStateManager>(*this, "an EnemyStateManager", problem)) return false;
    const EnemyStatsManager* s = GetComponent<EnemyStatsManager>();
    if (s->stats.empty() || !s->stats[0]) {
        problem = "the Enemy's EnemyStatsManager has no first tuning set in 'stats'";
        return false;
    }
    return true;
}

} // namespace ORVANTE::Kestmoor
