#include "framework/player/Player.h"

#include <algorithm>
#include <optional>

#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Debug.h"
#include "engine/scene/Time.h"
#include "framework/core/Bouncer.h"
#include "framework/core/Stompable.h"
#include "framework/core/Tags.h"
#include "framework/player/PlayerStateManager.h"
#include "framework/player/PlayerTypes.h"
#include "framework/player/states/DiePlayerState.h"
#include "framework/player/states/FallPlayerState.h"
#include "framework/player/states/HurtPlayerState.h"
#include "framework/player/states/IdlePlayerState.h"
#include "framework/player/states/PoleClimbingPlayerState.h"
#include "framework/player/states/SwimPlayerState.h"
#include "framework/player/states/WallDragPlayerState.h"

namespace ORVANTE::Kestmoor {

using engine::Time;
using engine::Vector3;

void detail::RegisterPlayer() {
    engine::Register<Player>("Player")
        .Apply([](auto& b) { Entity<Player>::Authored(b); })
        .Field("OnJump", &Player::OnJump)
        .Field("OnHurt", &Player::OnHurt)
        .Field("OnDie", &Player::OnDie)
        .Method("Respawn", &Player::Respawn)
        .Method("ApplyDamage", &Player::ApplyDamage)
        .Method("Die", &Player::Die)
        .Method("ExitWater", &Player::ExitWater)
        .Method("ResetJumps", &Player::ResetJumps);
}

namespace {
// How far ahead of a pushed body the capsule must find something for the push to count: the body is in the
// way of the move, not merely grazed.
constexpr float k_pushProbeDistance = 0.25f;
// Below this length a slide direction is degenerate (flat ground under a steep-slope report).
constexpr float k_minSlideLength = 0.00001f;
// Wall and pole contacts face slightly upward: strictly between level (0) and this normal.y.
constexpr float k_maxWallNormalY = 0.5f;
// A spring is touched from above: the contact normal points up more steeply than this.
constexpr float k_minSpringNormalY = 0.5f;
// A pole's side is vertical (normal.y 0, give or take rounding): pole contacts are taken from just below
// level, or a pole touched from the side could never be grabbed.
constexpr float k_minPoleNormalY = -0.0001f;
} // namespace

void Player::Awake() {
    Entity<Player>::Awake();
    InitializeInputs();
    InitializeStats();
    InitializeHealth();
    InitializeTag();
    OnGroundEnter.AddListener(*this, [this] { ResetJumps(); });
    TakeStartAsRespawn();
}

void Player::TakeStartAsRespawn() {
    // Until a checkpoint says otherwise the player comes back where the scene put it: the origin is inside
    // the floor or over the void on most levels.
    if (m_respawnSet) return;
    m_respawnPosition = transform().position();
    m_respawnRotation = transform().rotation();
}

void Player::Start() {
    TakeStartAsRespawn(); // the pose may have been set after creation (a level placing its player)
    const char* missing = nullptr;
    if (!inputs())
        missing = "a PlayerInputManager";
    else if (!health())
        missing = "a Health";
    else if (!states())
        missing = "a PlayerStateManager";
    else if (!stats())
        missing = "a PlayerStatsManager";
    else if (stats()->stats.empty() || !stats()->stats[0])
        missing = "a first tuning set in its PlayerStatsManager";
    if (!missing) return;
    engine::Debug::LogError("Player '" + gameObject().name + "' has no " + missing +
                            "; it stays where it is");
    controller()->setEnabled(false);
}

namespace {
// The companion of type C on the player's object, present and enabled; otherwise the problem in words.
template <class C> bool NeedsCompanion(const Player& player, const char* type, std::string& problem) {
    const C* c = player.GetComponent<C>();
    if (!c)
        problem = std::string("the Player needs a ") + type + " on its object";
    else if (!c->enabled())
        problem = std::string("the Player's ") + type + " is disabled (\"enabled\": false); the player " +
                  "reads it every frame, so it must be enabled";
    else
        return true;
    return false;
}
} // namespace

bool Player::CheckAuthoring(const engine::AuthoringScope&, std::string& problem) const {
    if (!NeedsCompanion<PlayerInputManager>(*this, "PlayerInputManager", problem)) return false;
    if (!NeedsCompanion<Health>(*this, "Health", problem)) return false;
    if (!NeedsCompanion<PlayerStateManager>(*this, "PlayerStateManager", problem)) return false;
    if (!NeedsCompanion<PlayerStatsManager>(*this, "PlayerStatsManager", problem)) return false;
    const PlayerStatsManager* s = GetComponent<PlayerStatsManager>();
    if (s->stats.empty() || !s->stats[0]) {
        problem = "the Player's PlayerStatsManager has no first tuning set in 'stats'";
        return false;
    }
    return true;
}

void Player::InitializeInputs() {
    m_inputs = GetComponent<PlayerInputManager>();
}
void Player::InitializeStats() {
    m_stats = GetComponent<PlayerStatsManager>();
}
void Player::InitializeHealth() {
    m_health = GetComponent<Health>();
}
void Player::InitializeTag() {
    gameObject().tag = Tags::Player;
}

// ---- damage, death and respawn ----

void Player::Respawn() {
    if (Health* h = health()) h->Reset();
    transform().SetPositionAndRotation(m_respawnPosition, m_respawnRotation);
    // The speed the player died with (a fall, a knock-back) would carry it off its respawn point.
    velocity = Vector3::zero();
    if (auto* machine = states()) machine->Change<IdlePlayerState>();
}

void Player::SetRespawn(Vector3 position, engine::Quaternion rotation) {
    m_respawnPosition = position;
    m_respawnRotation = rotation;
    m_respawnSet = true;
}

void Player::ApplyDamage(int amount) {
    Health* h = health();
    const PlayerStats* s = stats() ? stats()->current() : nullptr;
    // Without a Health or a tuning set (an authoring error, reported at start) nothing hurts.
    if (!h || !s || h->isEmpty() || h->recovering()) return;
    h->Damage(amount);
    setLateralVelocity(-(transform().forward() * s->hurtBackwardsForce));
    if (!m_onWater) {
        setVerticalVelocity(Vector3::up() * s->hurtUpwardForce);
        if (auto* machine = states()) machine->Change<HurtPlayerState>();
    } else if (h->isEmpty()) {
        // In water there is no hurt state to land from into death: the player dies where it is.
        if (auto* machine = states()) machine->Change<DiePlayerState>();
    }
    OnHurt.Invoke();
    if (h->isEmpty()) OnDie.Invoke();
}

void Player::Die() {
    if (Health* h = health()) h->Set(0);
    OnDie.Invoke();
}

// ---- water and poles ----

Climbable* Player::pole() const {
    return m_pole.get();
}
WaterVolume* Player::water() const {
    return m_water.get();
}

void Player::EnterWater(WaterVolume& water) {
    Health* h = health();
    if (!h || h->isEmpty()) return;
    m_water = &water;
    auto* machine = states();
    if (!m_onWater) {
        m_onWater = true;
        if (machine) machine->Change<SwimPlayerState>();
        return;
    }
    // Still in the water but out of the swim: it walked up onto a shelf inside the volume, or jumped. Back
    // off the ground below the surface, it swims again.
    if (!machine || machine->IsCurrentOfType<SwimPlayerState>() || isGrounded()) return;
    if (transform().position().y < water.bounds().max().y) machine->Change<SwimPlayerState>();
}

void Player::ExitWater() {
    m_onWater = false;
}

// ---- movement wrappers ----

void Player::Accelerate(Vector3 direction) {
    const PlayerStats& s = *stats()->current();
    PlayerInputManager& in = *inputs();
    float drag = in.GetX() ? s.runningTurningDrag : s.turningDrag;
    float acceleration = in.GetX() ? s.runningAcceleration : s.acceleration;
    float top = in.GetX() ? s.runningTopSpeed : s.topSpeed;
    Accelerate(direction, drag, acceleration, top);
}

void Player::WaterAcceleration(Vector3 direction) {
    const PlayerStats& s = *stats()->current();
    Accelerate(direction, s.waterTurningDrag, s.swimAcceleration, s.swimTopSpeed);
}

void Player::CrawlingAccelerate(Vector3 direction) {
    const PlayerStats& s = *stats()->current();
    Accelerate(direction, s.crawlingTurningSpeed, s.crawlingAcceleration, s.crawlingTopSpeed);
}

void Player::Decelerate() {
    Decelerate(stats()->current()->deceleration);
}
void Player::Friction() {
    Decelerate(stats()->current()->friction);
}
void Player::Gravity() {
    Gravity(stats()->current()->gravity);
}
void Player::SnapToGround() {
    SnapToGround(stats()->current()->snapForce);
}
void Player::FaceDirectionSmooth(Vector3 direction) {
    FaceDirection(direction, stats()->current()->rotationSpeed);
}
void Player::WaterFaceDirection(Vector3 direction) {
    FaceDirection(direction, stats()->current()->waterRotationSpeed);
}

void Player::Fall() {
    if (!isGrounded()) states()->Change<FallPlayerState>();
}

// ---- jumps ----

void Player::Jump() {
    const PlayerStats& s = *stats()->current();
    PlayerInputManager& in = *inputs();
    bool extraJump = m_jumpCounter >= 1 && m_jumpCounter < s.multiJumps;
    bool graceJump = m_jumpCounter == 0 && Time::time() < lastGroundTime() + s.coyoteJumpThreshold;
    if ((isGrounded() || extraJump || graceJump) && in.GetADown()) Jump(s.maxJumpHeight);
    // Letting go while still rising fast makes a short hop; letting go later changes nothing.
    if (in.GetAUp() && m_jumpCounter > 0 && velocity.y > s.minJumpHeight)
        setVerticalVelocity(Vector3::up() * s.minJumpHeight);
}

void Player::Jump(float height) {
    ++m_jumpCounter;
    setVerticalVelocity(Vector3::up() * height);
    OnJump.Invoke();
}

void Player::DirectionalJump(Vector3 direction, float height, float distance) {
    ++m_jumpCounter;
    setVerticalVelocity(Vector3::up() * height);
    setLateralVelocity(direction * distance);
    OnJump.Invoke();
}

void Player::ResetJumps() {
    m_jumpCounter = 0;
}

// ---- ground hooks ----

void Player::HandleSlopeLimit(const RaycastHit& hit) {
    Vector3 n = hit.normal;
    Vector3 slide = Vector3::Cross(n, Vector3::Cross(n, Vector3::up())); // down the slope
    float length = slide.magnitude();
    slide = length > k_minSlideLength ? slide / length : Vector3::zero();
    controller()->Move(slide * stats()->current()->slideForce * Time::deltaTime());
}

void Player::HandleHighLedge(const RaycastHit& hit) {
    Vector3 d = hit.point - transform().position();
    controller()->Move(Vector3::Cross(d, Vector3::Cross(d, Vector3::up())) * stats()->current()->gravity *
                       Time::deltaTime());
}

void Player::OnUpdate() {
    engine::CharacterController* c = controller();
    engine::Collider* passed = c->ignoredCollider();
    if (!passed || states()->IsCurrentOfType<PoleClimbingPlayerState>()) return;
    // A player on the ground cannot grab, so the pole may push it out at once (no walking through the pole
    // after climbing down it); in the air it stays passable until the capsule is clear of it.
    if (isGrounded() || !c->bounds().Intersects(passed->bounds())) c->IgnoreCollider(nullptr);
}

// ---- contacts during the move ----

void Player::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
    PushRigidbody(hit);
    ReactToContact(hit);
}

void Player::PushRigidbody(const engine::ControllerColliderHit& hit) {
    engine::Rigidbody* body = hit.rigidbody.get();
    engine::Collider* collider = hit.collider.get();
    if (!body || !collider) return;
    // Lower than the step height: the capsule steps over it instead of pushing it.
    if (stepPosition().y > collider->bounds().max().y) return;
    if (!CapsuleCast(hit.moveDirection, k_pushProbeDistance)) return;
    float pushForce = stats()->current()->pushForce;
    body->setVelocity(body->velocity() + lateralVelocity() * pushForce / body->mass() * Time::deltaTime());
}

void Player::ReactToEnemy(Stompable& enemy, const engine::ControllerColliderHit& hit) {
    const PlayerStats& s = *stats()->current();
    // Coming down onto it, the contact at the feet: a stomp that rebounds at least as fast as the fall.
    if (velocity.y <= 0.0f && IsPointUnderStep(hit.point)) {
        setVerticalVelocity(Vector3::up() * std::max(s.minReboundForce, -velocity.y));
        enemy.ApplyDamage(s.jumpDamage);
        return;
    }
    if (std::optional<int> damage = enemy.contactDamage()) ApplyDamage(*damage);
}

void Player::ReactToContact(const engine::ControllerColliderHit& hit) {
    engine::Collider* collider = hit.collider.get();
    if (!collider) return;
    // Enemies are stomped or hurt the player through their own Stompable component; a collider tagged
    // "Enemy" that carries none causes nothing beyond the push.
    if (collider->CompareTag(Tags::Enemy)) {
        if (Stompable* enemy = collider->GetComponent<Stompable>()) ReactToEnemy(*enemy, hit);
        return;
    }
    if (health()->isEmpty()) return;
    // A spring (a contact from above, normal.y > 0.5) acts only through its own Bouncer component, so a
    // contact without one goes on to the tests below, which a floor-like normal never passes.
    if (hit.normal.y > k_minSpringNormalY) {
        if (Bouncer<Player>* spring = collider->GetComponent<Bouncer<Player>>()) {
            setVerticalVelocity(Vector3::zero());
            spring->ApplyForce(*this);
            return;
        }
    }
    if (isGrounded() || m_onWater) return;
    bool isPole = collider->CompareTag(Tags::Pole);
    float ny = hit.normal.y;
    if (!(ny > (isPole ? k_minPoleNormalY : 0.0f) && ny < k_maxWallNormalY)) return;
    const PlayerStats& s = *stats()->current();
    if (isPole && s.canPoleClimb) {
        // Grabbed through its Climbable component; a pole-tagged collider without one starts no wall drag
        // either.
        if (Climbable* p = collider->GetComponent<Climbable>()) {
            m_pole = p;
            states()->Change<PoleClimbingPlayerState>();
        }
        return;
    }
    if (velocity.y <= 0.0f && s.canWallDrag) {
        m_lastWallNormal = hit.normal;
        states()->Change<WallDragPlayerState>();
    }
}

} // namespace ORVANTE::Kestmoor
