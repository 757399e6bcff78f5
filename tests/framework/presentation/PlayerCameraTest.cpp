// The follow camera: at the player's position plus its offset every frame, turned as authored, with the
// authored player kept over any other, and left alone in a scene with no player.
#include <gtest/gtest.h>

#include "PresentationWorld.h"
#include "engine/render/Camera.h"
#include "framework/presentation/PlayerCamera.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

// Each test puts a PlayerCamera on a fresh camera object, runs frames and compares where the
// camera ends up. The players are frozen after the first frame, so that their own movement cannot
// shift the expected positions.
class PlayerCameraTest : public PresentationWorld {
protected:
    PlayerCamera& Camera(Player* authored = nullptr) {
        engine::GameObject& go = host.world().CreateGameObject("Main Camera");
        go.transform().SetPositionAndRotation({1, 2, 3}, Quaternion::Euler({18, 0, 0}));
        // Differs from the 40 expected later, which shows that the follower sets the field of view
        // itself.
        go.AddComponent<engine::Camera>().fieldOfView = 60;
        PlayerCamera& follow = go.AddComponent<PlayerCamera>();
        follow.player = authored;
        return follow;
    }
};

TEST_F(PlayerCameraTest, TheCameraKeepsItsOffsetFromThePlayerAndItsOwnTurn) {
    Player& p = MakePlayer(Vector3{10, 0, 5});
    PlayerCamera& follow = Camera();
    Frame();
    Freeze(p);
    // The first frame ran before the freeze and may have moved the player, so it is put back. The
    // offset is {0, 6, -12}: {10, 0, 5} gives {10, 6, -7}.
    p.transform().setPosition({10, 0, 5});
    Frame();
    EXPECT_EQ(follow.transform().position(), (Vector3{10, 6, -7}));
    EXPECT_LT(Quaternion::Angle(follow.transform().rotation(), Quaternion::Euler({18, 0, 0})), 1e-3f);
    EXPECT_EQ(follow.GetComponent<engine::Camera>()->fieldOfView, 40.0f);
    p.transform().setPosition({-3, 2, 1});
    Frame();
    EXPECT_EQ(follow.transform().position(), (Vector3{-3, 8, -11}));
}

TEST_F(PlayerCameraTest, AnAuthoredPlayerIsKeptOverTheFirstOneOfTheScene) {
    Player& first = MakePlayer(Vector3{0, 0, 0});
    Player& second = MakePlayer(Vector3{20, 0, 0});
    PlayerCamera& follow = Camera(&second);
    Frame();
    Freeze(first);
    Freeze(second);
    Frame();
    EXPECT_EQ(follow.player.get(), &second);
    // The offset has no x part, so 20 can only come from the second player; the first would give
    // 0.
    EXPECT_NEAR(follow.transform().position().x, 20.0f, 1e-5f);
}

TEST_F(PlayerCameraTest, WithNoPlayerInTheSceneTheCameraStaysPut) {
    PlayerCamera& follow = Camera();
    Frames(3);
    EXPECT_EQ(follow.player.get(), nullptr);
    EXPECT_EQ(follow.transform().position(), (Vector3{1, 2, 3}));
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
