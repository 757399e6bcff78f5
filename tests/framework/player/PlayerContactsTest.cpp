// The player meets what it touches through the core's contact interfaces: these tests use stand-ins that are
// neither the framework's enemies nor its level objects (this executable links neither), so the stomp, the
// run-in, the bounce, the grab and the swim work for any class that implements Stompable, Bouncer,
// Climbable or WaterVolume, and the player's hold on a grabbed pole or an entered volume ends with the
// object.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "PlayerWorld.h"
#include "engine/math/Bounds.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/World.h"
#include "framework/core/Bouncer.h"
#include "framework/core/Climbable.h"
#include "framework/core/Stompable.h"
#include "framework/core/Tags.h"
#include "framework/core/WaterVolume.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

// Records the stomps it takes and hurts by 'damage' on any other touch.
class FoeStandIn : public engine::Behaviour, public Stompable {
public:
    std::optional<int> damage = 2;
    std::vector<int> stomps;

    void ApplyDamage(int amount) override { stomps.push_back(amount); }
    std::optional<int> contactDamage() const override { return damage; }
};

// Throws the player up at 'speed'; remembers the vertical speed the player handed over with.
class PadStandIn : public engine::Behaviour, public Bouncer<Player> {
public:
    float speed = 7.0f;
    std::vector<float> handedOverAt;

    void ApplyForce(Player& player) override {
        handedOverAt.push_back(player.velocity.y);
        player.setVerticalVelocity(Vector3::up() * speed);
    }
};

// A pole of the object's box collider, its axis through the object's position.
class PoleStandIn : public engine::Behaviour, public Climbable {
public:
    engine::Collider* collider() const override { return GetComponent<engine::Collider>(); }
    float radius() const override { return 0.25f; }
    Vector3 center() const override { return transform().position(); }
    Vector3 GetDirectionToPole(const engine::Transform& other) const override {
        Vector3 v = center() - other.position();
        v.y = 0.0f;
        return v.magnitude() > 0.0f ? v.normalized() : Vector3::zero();
    }
    Vector3 ClampPointToPoleHeight(Vector3 point) const override { return point; }
};

// A box of water given in code.
class PoolStandIn : public engine::Behaviour, public WaterVolume {
public:
    engine::Bounds box;

    engine::Bounds bounds() const override { return box; }
};

class PlayerContactsTest : public PlayerWorld {
protected:
    // A contact of the player's move with 'other' at 'point' (relative to the player) with 'normal'.
    static engine::ControllerColliderHit Hit(Player& p, engine::GameObject& other, Vector3 point,
                                             Vector3 normal) {
        engine::ControllerColliderHit hit;
        hit.controller = p.controller();
        hit.collider = other.GetComponent<engine::Collider>();
        hit.gameObject = &other;
        hit.transform = &other.transform();
        hit.normal = normal;
        hit.point = p.transform().position() + point;
        hit.moveDirection = {1, 0, 0};
        return hit;
    }
};

TEST_F(PlayerContactsTest, AnythingStompableIsStompedFromAboveAndHurtsFromTheSide) {
    struct Case {
        const char* name;
        float fall;                // the player's velocity.y at the touch
        Vector3 where;             // the contact point relative to the player's position
        std::optional<int> damage; // the stand-in's contact damage
        float rebound;             // velocity.y after
        std::vector<int> stomps;   // what the stand-in took (jumpDamage 1)
        int hitPoints;             // the player's after (3 before)
    };
    const Case cases[] = {
        {.name = "falling fast rebounds as fast",
         .fall = -20,
         .where = {0, -0.95f, 0},
         .damage = 2,
         .rebound = 20,
         .stomps = {1},
         .hitPoints = 3},
        {.name = "falling slowly rebounds at the minimum",
         .fall = -4,
         .where = {0, -0.95f, 0},
         .damage = 2,
         .rebound = 10,
         .stomps = {1},
         .hitPoints = 3},
        {.name = "from the side the player takes the contact damage",
         .fall = 0,
         .where = {0.5f, 0, 0},
         .damage = 2,
         .rebound = 10 /* the hurt rise */,
         .stomps = {},
         .hitPoints = 1},
        {.name = "from the side, no contact damage to give",
         .fall = 0,
         .where = {0.5f, 0, 0},
         .damage = std::nullopt,
         .rebound = 0,
         .stomps = {},
         .hitPoints = 3},
    };
    Floor();
    RunUntil(1.1f); // past a fresh Health's cool-down
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 10;
        Player& p = MakePlayer({x, 20, 0});
        engine::GameObject& foe = Box("Foe", {x + 3, 20, 0}, {1, 1, 1});
        foe.tag = Tags::Enemy;
        FoeStandIn& standIn = foe.AddComponent<FoeStandIn>();
        standIn.damage = c.damage;
        Frame();
        p.velocity = {0, c.fall, 0};
        p.OnControllerColliderHit(Hit(p, foe, c.where, {-1, 0, 0}));
        EXPECT_EQ(p.velocity.y, c.rebound);
        EXPECT_EQ(standIn.stomps, c.stomps);
        EXPECT_EQ(p.health()->current(), c.hitPoints);
    }
}

TEST_F(PlayerContactsTest, ABouncerTouchedFromAboveGetsThePlayerAtRestVertically) {
    struct Case {
        const char* name;
        Vector3 normal;
        bool bounces;
    };
    const Case cases[] = {
        {.name = "from above", .normal = {0, 1, 0}, .bounces = true},
        {.name = "just steeper than 0.5", .normal = {-0.859f, 0.51f, 0}, .bounces = true},
        {.name = "from the side it is a wall", .normal = {-0.9539f, 0.3f, 0}, .bounces = false},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 10;
        Player& p = MakePlayer({x, 100, 0});
        engine::GameObject& pad = Box("Pad", {x, 98, 0}, {1, 1, 1});
        PadStandIn& standIn = pad.AddComponent<PadStandIn>();
        Frame();
        p.velocity = {0, -12, 0};
        p.OnControllerColliderHit(Hit(p, pad, {0, -1, 0}, c.normal));
        EXPECT_EQ(standIn.handedOverAt, c.bounces ? std::vector<float>{0.0f} : std::vector<float>{});
        if (c.bounces)
            EXPECT_EQ(p.velocity.y, standIn.speed);
        else
            EXPECT_TRUE(In<WallDragPlayerState>(p));
    }
}

TEST_F(PlayerContactsTest, AClimbableIsGrabbedAndLetGoOfWhenItIsDestroyed) {
    Player& p = MakePlayer({50, 100, 50});
    engine::GameObject& pole = Box("Pole", {51, 100, 50}, {0.5f, 10, 0.5f});
    pole.tag = Tags::Pole;
    PoleStandIn& standIn = pole.AddComponent<PoleStandIn>();
    Frame();
    ASSERT_FALSE(p.isGrounded());
    p.velocity = {3, -2, 0};
    p.OnControllerColliderHit(Hit(p, pole, {0.5f, 0, 0}, {-0.9798f, 0.2f, 0}));
    EXPECT_TRUE(In<PoleClimbingPlayerState>(p));
    EXPECT_EQ(p.pole(), &standIn);
    EXPECT_EQ(p.controller()->ignoredCollider(), pole.GetComponent<engine::Collider>());

    engine::Destroy(pole);
    Frame(); // the pole goes at the end of this frame
    EXPECT_EQ(p.pole(), nullptr);
    Frame();
    EXPECT_TRUE(In<FallPlayerState>(p)) << "nothing holds the climber up any more";
}

TEST_F(PlayerContactsTest, AWaterVolumeIsSwumInAndForgottenWhenItIsDestroyed) {
    Player& p = MakePlayer({0, 100, 0});
    engine::GameObject& water = host.world().CreateGameObject("Water");
    PoolStandIn& standIn = water.AddComponent<PoolStandIn>();
    standIn.box = engine::Bounds({0, 99, 0}, {10, 4, 10});
    Frame();
    p.EnterWater(standIn);
    EXPECT_TRUE(p.onWater());
    EXPECT_TRUE(In<SwimPlayerState>(p));
    EXPECT_EQ(p.water(), &standIn);

    engine::Destroy(water);
    Frame();
    EXPECT_EQ(p.water(), nullptr);
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
