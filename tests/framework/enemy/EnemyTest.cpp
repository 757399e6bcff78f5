// The enemy: what it sees (spot and view ranges, the five-collider buffer, a player with empty health), what
// its touches do both ways (run-ins, stomps, feet contacts, the recoil switch), damage and death, where a
// fall off the level ends, and how its three states move it.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "framework/enemy/EnemyAnimator.h"
#include "tests/framework/enemy/EnemyWorld.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

// Floating still in the air: without gravity, and once the first frame's ground snap has been dropped, no
// one moves unless a test moves it.
class SightTest : public EnemyWorld {
protected:
    void SetUp() override {
        tuning->gravity = 0.0f;
        enemyTuning->gravity = 0.0f;
    }
    void Settle() { Frames(3); }
    static void Put(engine::Component& c, Vector3 p) { c.transform().setPosition(p); }
};

TEST_F(SightTest, ASpottedPlayerIsKeptAtExactlyViewRangeAndLostAHairBeyond) {
    Enemy& enemy = MakeEnemy({0, 50, 0});
    Player& player = MakePlayer({2, 50, 0});
    Listen(enemy.OnPlayerSpotted, "spotted");
    Listen(enemy.OnPlayerScaped, "scaped");
    Settle();
    Put(enemy, {0, 50, 0});
    Put(player, {2, 50, 0});
    enemy.HandleSight();
    ASSERT_EQ(enemy.player(), &player);
    events.clear();

    Put(player, {8, 50, 0}); // viewRange 8, between the two positions
    enemy.HandleSight();
    EXPECT_EQ(enemy.player(), &player);
    EXPECT_TRUE(events.empty());

    Put(player, {8.001f, 50, 0});
    enemy.HandleSight();
    EXPECT_EQ(enemy.player(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"scaped"}));
    enemy.HandleSight(); // and it is not spotted again from out there (spotRange 5)
    EXPECT_EQ(events, (std::vector<std::string>{"scaped"}));
}

TEST_F(SightTest, SpottingMeasuresToTheCapsuleSurfaceWithinSpotRange) {
    Enemy& enemy = MakeEnemy({0, 50, 0});
    Player& player = MakePlayer({0, 50, 0});
    Settle();
    Put(enemy, {0, 50, 0});
    struct Case {
        const char* name;
        float x;
        bool spotted;
    };
    // The player's capsule has radius 0.5: its side is 0.5 nearer than its position.
    const Case cases[] = {{.name = "side inside the sphere", .x = 5.4f, .spotted = true},
                          {.name = "side a hair outside", .x = 5.55f, .spotted = false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(player, {c.x, 50, 0});
        enemy.HandleSight();
        EXPECT_EQ(enemy.player() == &player, c.spotted);
        if (enemy.player()) {
            Put(player, {30, 50, 0});
            enemy.HandleSight(); // lost again for the next case
        }
    }
}

TEST_F(SightTest, OnlyTheFirstFiveCollidersOfTheSphereAreExamined) {
    Enemy& enemy = MakeEnemy({0, 50, 0});
    Player& player = MakePlayer({3, 50, 0});
    // Boxes crowding the sphere around the enemy, more than the buffer holds.
    for (int i = 0; i < 12; ++i)
        Box("Crate", {-3.0f + 0.5f * float(i), 52.5f, 1.5f}, {0.2f, 0.2f, 0.2f});
    Settle();
    Put(enemy, {0, 50, 0});
    Put(player, {3, 50, 0});
    engine::Collider* all[32] = {};
    int inSphere = engine::Physics::OverlapSphereNonAlloc(enemy.transform().position(), 5.0f, all);
    ASSERT_GT(inSphere, Enemy::k_sightBuffer);
    engine::Collider* firstFive[Enemy::k_sightBuffer] = {};
    ASSERT_EQ(engine::Physics::OverlapSphereNonAlloc(enemy.transform().position(), 5.0f, firstFive),
              Enemy::k_sightBuffer);
    bool playerAmongThem = false;
    for (engine::Collider* c : firstFive)
        playerAmongThem = playerAmongThem || c == player.controller();
    enemy.HandleSight();
    EXPECT_EQ(enemy.player() == &player, playerAmongThem);

    // With the crates gone the player is found whatever the order.
    std::vector<engine::GameObject*> crates;
    for (int i = 0; i < 12; ++i)
        if (engine::GameObject* c = host.world().Find("Crate")) {
            c->SetActive(false);
            crates.push_back(c);
        }
    enemy.HandleSight();
    EXPECT_EQ(enemy.player(), &player);
}

// A busy place: floor pieces, coins and checkpoint triggers fill the sight sphere, all of them farther than
// the player, and the scene lists the player after the first five. The overlap hands the nearest to the
// sight first, so the player is among the five it examines and is spotted.
TEST_F(SightTest, APlayerAmongFartherCollidersIsSpottedFirst) {
    Enemy& enemy = MakeEnemy({0, 50, 0});
    Player& player = MakePlayer({2.5f, 50, 0}); // its capsule's side 2.0 away
    Settle();
    Put(enemy, {0, 50, 0});
    Put(player, {2.5f, 50, 0});
    // The crowd, placed after the player moved: the scene finds the latest moves first.
    auto place = [](engine::GameObject& go, Vector3 p) { go.transform().setPosition(p); };
    for (int i = 0; i < 3; ++i) // floor tiles, their tops 3.5 below the enemy
        place(Box("Floor Tile", {}, {2.9f, 1, 2.9f}), {-3.0f + 3.0f * float(i), 46.0f, 0});
    for (int i = 0; i < 3; ++i) { // coins, their surfaces about 3.4 away
        engine::GameObject& coin = host.world().CreateGameObject("Coin");
        engine::SphereCollider& s = coin.AddComponent<engine::SphereCollider>();
        s.setRadius(0.6f);
        s.setIsTrigger(true);
        place(coin, {-1.0f + 1.0f * float(i), 50.0f, 4.0f});
    }
    for (int i = 0; i < 2; ++i) { // checkpoint triggers, their faces 3.4 away
        engine::GameObject& checkpoint = Box("Checkpoint", {}, {1.2f, 3, 1.2f});
        checkpoint.GetComponent<engine::BoxCollider>()->setIsTrigger(true);
        place(checkpoint, {-4.0f, 50.0f, -2.0f + 4.0f * float(i)});
    }

    Vector3 eye = enemy.transform().position();
    float range = enemyTuning->spotRange;
    engine::Collider* scene[16] = {};
    int inSphere = engine::Physics::OverlapCapsuleNonAlloc(eye, eye, range, scene); // the scene's order
    ASSERT_GE(inSphere, 10);
    int playerAt = -1;
    for (int i = 0; i < inSphere; ++i)
        if (scene[i] == player.controller()) playerAt = i;
    ASSERT_GE(playerAt, Enemy::k_sightBuffer) << "the layout no longer hides the player from a first-found "
                                                 "sight";

    enemy.HandleSight();
    EXPECT_EQ(enemy.player(), &player);
}

TEST_F(SightTest, APlayerWithEmptyHealthIsLostOnceAndSpottedAgainOnlyOnceAlive) {
    Enemy& enemy = MakeEnemy({0, 50, 0});
    Player& player = MakePlayer({30, 50, 0});
    Settle();
    Put(player, {2, 50, 0});
    Listen(enemy.OnPlayerSpotted, "spotted");
    Listen(enemy.OnPlayerScaped, "scaped");

    // Already dead when it comes into the sphere: not spotted, however long it lies there.
    player.health()->Set(0);
    for (int i = 0; i < 4; ++i)
        enemy.HandleSight();
    EXPECT_EQ(enemy.player(), nullptr);
    EXPECT_TRUE(events.empty());
    player.health()->Reset();
    enemy.HandleSight();
    EXPECT_EQ(enemy.player(), &player);
    EXPECT_EQ(events, (std::vector<std::string>{"spotted"}));

    // Dying while spotted: lost once, and found again only when its health is back.
    events.clear();
    player.health()->Set(0);
    for (int i = 0; i < 4; ++i)
        enemy.HandleSight();
    EXPECT_EQ(enemy.player(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"scaped"}));
    player.health()->Reset();
    enemy.HandleSight();
    EXPECT_EQ(events, (std::vector<std::string>{"scaped", "spotted"}));
}

TEST_F(SightTest, TheBodySensorOrAPlayerTagWithoutAPlayerIsNotSpotted) {
    Enemy& enemy = MakeEnemy({0, 50, 0});
    engine::GameObject& impostor = Box("Impostor", {2, 50, 0}, {1, 1, 1});
    impostor.tag = "Player";
    engine::GameObject& body = Box("Body", {-2, 50, 0}, {1, 1, 1});
    body.tag = "body";
    Settle();
    enemy.HandleSight();
    EXPECT_EQ(enemy.player(), nullptr);
}

// ---- touches ----

class ContactTest : public EnemyWorld {
protected:
    // A contact record as the enemy's (or the player's) controller reports it, at a chosen point.
    static engine::ControllerColliderHit Hit(engine::Collider& touched, Vector3 point, Vector3 normal) {
        engine::ControllerColliderHit h;
        h.collider = &touched;
        h.gameObject = &touched.gameObject();
        h.transform = &touched.transform();
        h.point = point;
        h.normal = normal;
        h.moveDirection = {1, 0, 0};
        return h;
    }
    void SetUp() override {
        Floor();
        enemy = &MakeEnemy({0, k_standingY, 0});
        player = &MakePlayer({1.2f, k_standingY, 0});
        RunUntil(1.1f); // past the cool-down both fresh Healths start with
        enemy->FaceDirection({1, 0, 0});
        Listen(enemy->OnPlayerContact, "contact");
        Listen(enemy->OnDamage, "damage");
        Listen(enemy->OnDie, "die");
        Listen(player->OnHurt, "hurt");
    }
    Enemy* enemy = nullptr;
    Player* player = nullptr;
};

TEST_F(ContactTest, RunningIntoThePlayerHurtsItWithOrWithoutTheRecoil) {
    struct Case {
        const char* name;
        bool pushback;
        Vector3 recoil;
    };
    const Case cases[] = {{.name = "recoils backwards", .pushback = true, .recoil = {-18, 0, 0}},
                          {.name = "no recoil", .pushback = false, .recoil = {0.25f, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enemyTuning->contactPushback = c.pushback;
        enemy->velocity = {0.25f, 0, 0};
        events.clear();
        int before = player->health()->current();
        Vector3 side = player->transform().position() - Vector3{0.5f, 0, 0};
        enemy->OnControllerColliderHit(Hit(*player->controller(), side, {-1, 0, 0}));
        EXPECT_NEAR(enemy->velocity.x, c.recoil.x, 1e-4f);
        EXPECT_EQ(player->health()->current(), before - 1);
        EXPECT_EQ(events, (std::vector<std::string>{"hurt", "contact"}));
        RunUntil(engine::Time::time() + 1.1f);
    }
}

TEST_F(ContactTest, ATouchAtThePlayersFeetCountsForNothing) {
    Vector3 feet = player->transform().position() - Vector3{0.3f, 0.9f, 0}; // below its step height
    enemy->velocity = {0.25f, 0, 0};
    enemy->OnControllerColliderHit(Hit(*player->controller(), feet, {-1, 0, 0}));
    EXPECT_EQ(enemy->velocity.x, 0.25f);
    EXPECT_EQ(player->health()->current(), 3);
    EXPECT_TRUE(events.empty());
}

TEST_F(ContactTest, ThePlayerStompsFromAboveAndIsHurtFromTheSide) {
    struct Case {
        const char* name;
        float fall;     // the player's velocity.y at the touch
        Vector3 where;  // contact point relative to the player's position
        float rebound;  // velocity.y after
        int enemyHits;  // enemy hit points after (3 before, jumpDamage 1)
        int playerHits; // player hit points after
    };
    const Case cases[] = {
        {.name = "falling fast rebounds as fast",
         .fall = -20.0f,
         .where = {0, -0.95f, 0},
         .rebound = 20.0f,
         .enemyHits = 2,
         .playerHits = 3},
        {.name = "falling slowly rebounds at the minimum",
         .fall = -4.0f,
         .where = {0, -0.95f, 0},
         .rebound = 10.0f,
         .enemyHits = 2,
         .playerHits = 3},
        {.name = "from the side the player is hurt",
         .fall = 0.0f,
         .where = {-0.5f, 0, 0},
         .rebound = 10.0f /* hurt rise */,
         .enemyHits = 3,
         .playerHits = 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enemy->health()->Reset();
        player->health()->Reset();
        RunUntil(engine::Time::time() + 1.1f);
        player->velocity = {0, c.fall, 0};
        player->OnControllerColliderHit(
            Hit(*enemy->controller(), player->transform().position() + c.where, {0, 1, 0}));
        EXPECT_EQ(player->velocity.y, c.rebound);
        EXPECT_EQ(enemy->health()->current(), c.enemyHits);
        EXPECT_EQ(player->health()->current(), c.playerHits);
    }
}

TEST_F(ContactTest, TheLastHitPointGoesWithDamageThenDeathAndTheEnemyStopsAtOnce) {
    enemy->health()->Set(1);
    enemy->velocity = {2, 0, 0};
    enemy->ApplyDamage(1);
    EXPECT_EQ(events, (std::vector<std::string>{"damage", "die"}));
    EXPECT_FALSE(enemy->controller()->enabled());
    Vector3 at = enemy->transform().position();
    Frames(10);
    EXPECT_EQ(enemy->transform().position(), at);
    RunUntil(engine::Time::time() + 1.1f);
    enemy->ApplyDamage(1); // dead: nothing, not even an event
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(ContactTest, DamageDuringTheCoolDownIsIgnoredSilently) {
    enemy->ApplyDamage(1);
    enemy->ApplyDamage(1);
    EXPECT_EQ(enemy->health()->current(), 2);
    EXPECT_EQ(events, (std::vector<std::string>{"damage"}));
}

// ---- falling off the level ----

// An enemy patrolling toward a point past the edge of a small island walks off it. What lies far below
// decides where it ends: a solid floor however deep catches it; with nothing solid below (a trigger volume or
// another character is nothing to stand on) it is switched off once it is well below the island.
enum class Below { Nothing, TriggerVolume, Character, Floor };
struct FallCase {
    const char* name;
    Below below; // what lies far under the island
};

void PrintTo(const FallCase& c, std::ostream* os) {
    *os << c.name;
}

class FallOutTest : public EnemyWorld, public ::testing::WithParamInterface<FallCase> {};

TEST_P(FallOutTest, AnEnemyFallingBelowEverythingItCouldStandOnIsSwitchedOff) {
    constexpr float k_islandBottom = -1.0f, k_deepFloorTop = -40.0f;
    Box("Island", {0, -0.5f, 0}, {6, 1, 6});
    switch (GetParam().below) {
    case Below::Nothing:
        break;
    case Below::TriggerVolume:
        Box("Fall Out", {0, -30, 0}, {100, 10, 100}).GetComponent<engine::BoxCollider>()->setIsTrigger(true);
        break;
    case Below::Character: {
        engine::GameObject& go = host.world().CreateGameObject("Bystander");
        go.transform().setPosition({5, -60, 0});
        go.AddComponent<engine::CharacterController>();
        break;
    }
    case Below::Floor:
        Box("Deep Floor", {0, k_deepFloorTop - 0.5f, 0}, {100, 1, 100});
        break;
    }
    Enemy& enemy = MakeEnemy({0, k_standingY, 0}, First::Waypoint, {{10, 1, 0}});
    Frames(300);
    Vector3 at = enemy.transform().position();
    Frames(30);
    if (GetParam().below == Below::Floor) {
        EXPECT_TRUE(enemy.controller()->enabled());
        EXPECT_TRUE(enemy.isGrounded());
        EXPECT_NEAR(at.y, k_deepFloorTop + k_standingY, 0.05f);
    } else {
        EXPECT_FALSE(enemy.controller()->enabled());
        EXPECT_LT(at.y, k_islandBottom - Enemy::k_fallOutDepth);
        EXPECT_GT(at.y, k_islandBottom - Enemy::k_fallOutDepth - 1.0f); // within a frame's fall of it
        EXPECT_EQ(enemy.transform().position(), at);                    // and stays there
    }
}

const FallCase k_fallCases[] = {
    {.name = "Nothing", .below = Below::Nothing},
    {.name = "ATriggerVolume", .below = Below::TriggerVolume},
    {.name = "AnotherCharacter", .below = Below::Character},
    {.name = "AFloorFarDown", .below = Below::Floor},
};
std::string FallCaseName(const ::testing::TestParamInfo<FallCase>& c) {
    return c.param.name;
}
INSTANTIATE_TEST_SUITE_P(Below, FallOutTest, ::testing::ValuesIn(k_fallCases), FallCaseName);

// ---- the states ----

TEST_F(EnemyWorld, PatrollingArrivesByHorizontalDistanceDeceleratesAndAdvancesTheRoute) {
    Floor();
    // The first point floats 3 above the ground: only its horizontal distance counts.
    Enemy& enemy = MakeEnemy({0, k_standingY, 0}, First::Waypoint, {{6, 4, 0}, {-6, 0, 0}});
    Frame();
    WaypointManager& route = *enemy.waypoints();
    float topSpeed = 0.0f;
    int frames = 0;
    while (route.index() == 0 && frames < 600) {
        Frame();
        ++frames;
        topSpeed = std::max(topSpeed, enemy.lateralVelocity().magnitude());
    }
    ASSERT_EQ(route.index(), 1);
    Vector3 at = enemy.transform().position();
    EXPECT_LE(std::abs(6.0f - at.x), 0.5f + 2.0f * k_dt); // arrived within the arrival distance
    EXPECT_NEAR(topSpeed, 2.0f, 1e-3f);                   // waypointTopSpeed
    // Facing the point on the way: forward was +x.
    EXPECT_GT(Vector3::Dot(enemy.transform().forward(), {1, 0, 0}), 0.99f);
}

TEST_F(EnemyWorld, FollowingChasesThePlayerAndWithoutOneOnlyKeepsToTheGround) {
    Floor();
    Enemy& chaser = MakeEnemy({0, k_standingY, 0}, First::Follow);
    Enemy& lost = MakeEnemy({0, k_standingY, 20}, First::Follow);
    Enemy& routeless = MakeEnemy({0, k_standingY, -20}, First::Waypoint);
    Player& player = MakePlayer({4, k_standingY, 3});
    Frame();
    lost.velocity = routeless.velocity = {1, 0, 0};
    chaser.HandleSight();
    ASSERT_EQ(chaser.player(), &player);
    Frames(5);
    Vector3 towards = Vector3{4, 0, 3}.normalized();
    EXPECT_GT(Vector3::Dot(chaser.lateralVelocity().normalized(), towards), 0.99f);
    for (Enemy* e : {&lost, &routeless}) {
        EXPECT_EQ(e->lateralVelocity(), (Vector3{1, 0, 0})); // no steering, no braking
        EXPECT_TRUE(e->isGrounded());                        // gravity and the snap still work
    }
}

TEST_F(EnemyWorld, IdleBrakesToAStandstillOnTheGround) {
    Floor();
    Enemy& enemy = MakeEnemy({0, k_standingY, 0});
    Frame();
    enemy.velocity = {2, 0, 0};
    Frames(20); // friction 16: 2 / 16 = 0.125 s
    EXPECT_EQ(enemy.lateralVelocity(), Vector3::zero());
}

TEST_F(EnemyWorld, TheAnimatorIsFedTheSpeedsAndTheHitPointsLateInEachFrame) {
    Floor();
    Enemy& enemy = MakeEnemy({0, 3, 0}, First::Idle, {}, 2);
    engine::Animator& animator = host.world().CreateGameObject("Model").AddComponent<engine::Animator>();
    enemy.gameObject().AddComponent<EnemyAnimator>().animator = &animator;
    Frame();
    enemy.velocity = {3, 0, 4};
    Frame();
    EXPECT_NEAR(animator.GetFloat("Lateral Speed"), enemy.lateralVelocity().magnitude(), 1e-5f);
    EXPECT_EQ(animator.GetFloat("Vertical Speed"), enemy.velocity.y);
    EXPECT_LT(animator.GetFloat("Vertical Speed"), 0.0f); // falling onto the floor
    EXPECT_EQ(animator.GetInteger("Health"), 2);
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
