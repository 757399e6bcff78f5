// The bottom of what a character could stand on: which colliders count toward the lowest solid height.
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

class LowestSolidHeightTest : public test::PhysicsFixture {};

TEST_F(LowestSolidHeightTest, OnlyStaticAndKinematicSolidsCount) {
    float height = 123.0f;
    EXPECT_FALSE(Physics::LowestSolidHeight(height)); // an empty scene
    EXPECT_EQ(height, 123.0f);

    Floor(0.0f); // bottom at y = -1
    // Lower still, but nothing to stand on: a trigger volume, a character, a body falling under gravity.
    Box("Fall Out", {0, -30, 0}, {50, 10, 50}).setIsTrigger(true);
    world()
        .CreateGameObject("Character")
        .AddComponent<CharacterController>()
        .transform()
        .setPosition({0, -60, 0});
    BoxCollider& crate = Box("Crate", {0, -80, 0}, {1, 1, 1});
    crate.gameObject().AddComponent<Rigidbody>();
    ASSERT_TRUE(Physics::LowestSolidHeight(height));
    EXPECT_FLOAT_EQ(height, -1.0f);

    // A body moved by code (a lift) is ground, its whole turned box measured.
    BoxCollider& lift = Box("Lift", {0, -5, 0}, {2, 2, 2}, {45, 0, 0});
    lift.gameObject().AddComponent<Rigidbody>().setIsKinematic(true);
    ASSERT_TRUE(Physics::LowestSolidHeight(height));
    EXPECT_NEAR(height, -5.0f - std::sqrt(2.0f), 1e-4f);

    // A collider switched off leaves the scene.
    lift.setEnabled(false);
    ASSERT_TRUE(Physics::LowestSolidHeight(height));
    EXPECT_FLOAT_EQ(height, -1.0f);
}

} // namespace
} // namespace engine
