// Growing back to full height where there is no room for it: standing up while crawling under the test
// level's low bar, and being hurt there. The player stays at the crouched height (and says so) until it is
// out from under the bar, whatever its states do meanwhile; its capsule is never inside anything after a
// frame, and at full height it never gets past the bar.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestLevel.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "framework/player/states/CrawlingPlayerState.h"
#include "framework/player/states/CrouchPlayerState.h"
#include "framework/player/states/HurtPlayerState.h"
#include "framework/player/states/WalkPlayerState.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

class LowBarTest : public TestLevel {
protected:
    float barNear = 0.0f, barFar = 0.0f; // the bar's faces across the player's way, z

    void SetUp() override {
        TestLevel::SetUp();
        engine::GameObject* bar = host.world().Find("Low Bar");
        ASSERT_NE(bar, nullptr);
        barNear = bar->transform().position().z - bar->transform().lossyScale().z * 0.5f;
        barFar = barNear + bar->transform().lossyScale().z;
    }

    template <class S> bool In() const { return player->states()->IsCurrentOfType<S>(); }

    // The names of the solid colliders the player's capsule overlaps deeper than a millimetre (its own
    // hierarchy aside); empty when it is clear, as it must be after every frame.
    std::string Overlaps() const {
        const engine::CharacterController& cc = *player->controller();
        Vector3 c = cc.worldCenter();
        Vector3 half = Vector3::up() * (cc.worldHeight() * 0.5f - cc.worldRadius());
        engine::Collider* found[16];
        int n = engine::Physics::OverlapCapsuleNonAlloc(c + half, c - half, cc.worldRadius() - 1e-3f, found,
                                                        engine::Physics::AllLayers,
                                                        engine::QueryTriggerInteraction::Ignore);
        std::string names;
        for (int i = 0; i < n; ++i)
            if (!found[i]->transform().IsChildOf(player->transform()))
                names += (names.empty() ? "" : ", ") + found[i]->gameObject().name;
        return names;
    }
    bool Standing() const { return player->height() == player->originalHeight(); }
    // At full height the capsule's axis must stay clear of the bar's span by its radius.
    bool UnderTheBar() const {
        float z = player->transform().position().z;
        return z > barNear - player->radius() + 1e-3f && z < barFar + player->radius() - 1e-3f;
    }
    // One frame, then the checks every frame must pass.
    void CheckedFrame(int frame) {
        Frame();
        ASSERT_EQ(Overlaps(), "") << "frame " << frame << " at z " << player->transform().position().z;
        ASSERT_FALSE(Standing() && UnderTheBar()) << "frame " << frame;
        ASSERT_EQ(player->isForcedLow(), player->height() < player->wantedHeight()) << "frame " << frame;
    }

    // From the bar's start marker, crouched and crawling, to the middle under the bar.
    void CrawlToTheMiddle() {
        StartAt("Start Bar");
        Trigger(1);
        EXPECT_EQ(Frame(), (Events{"state:CrouchPlayerState"}));
        Stick(0, 1);
        EXPECT_EQ(Frame(), (Events{"state:CrawlingPlayerState"}));
        int frames = 0;
        while (player->transform().position().z < (barNear + barFar) * 0.5f && frames < 600) {
            CheckedFrame(frames++);
            ASSERT_TRUE(In<CrawlingPlayerState>());
        }
        ASSERT_TRUE(UnderTheBar());
        EXPECT_FALSE(player->isForcedLow()); // crouched by choice so far
    }
};

TEST_F(LowBarTest, StandingUpUnderTheBarWaitsForRoom) {
    CrawlToTheMiddle();
    const float floor = Bottom();

    // Letting go of the trigger idles as ever, but the capsule stays low: there is no room above.
    Stick(0, 0);
    Trigger(0);
    EXPECT_EQ(Frame(), (Events{"state:IdlePlayerState"}));
    EXPECT_EQ(player->height(), stats().crouchHeight);
    EXPECT_EQ(player->wantedHeight(), player->originalHeight());
    EXPECT_TRUE(player->isForcedLow());
    EXPECT_NEAR(Bottom(), floor, 1e-3f);
    for (int i = 0; i < 30; ++i) {
        CheckedFrame(i);
        ASSERT_TRUE(player->isGrounded());
        ASSERT_TRUE(player->isForcedLow());
    }

    // Crouching again simply continues low; letting go again still finds no room.
    Trigger(1);
    EXPECT_EQ(Frame(), (Events{"state:CrouchPlayerState"}));
    EXPECT_EQ(player->height(), stats().crouchHeight);
    EXPECT_FALSE(player->isForcedLow());
    Trigger(0);
    EXPECT_EQ(Frame(), (Events{"state:IdlePlayerState"}));
    EXPECT_TRUE(player->isForcedLow());

    // Walking on (the walk state, kept low) out from under the bar: the full height comes back once it fits.
    Stick(0, 1);
    int frame = 0;
    while (!Standing() && frame < 300) {
        CheckedFrame(frame++);
        ASSERT_TRUE(player->isGrounded());
    }
    ASSERT_TRUE(Standing());
    EXPECT_TRUE(In<WalkPlayerState>());
    EXPECT_FALSE(player->isForcedLow());
    EXPECT_GE(player->transform().position().z, barFar + player->radius() - 1e-3f);
    EXPECT_NEAR(Bottom(), floor, 1e-3f);

    // Standing, back toward the bar: its far face stops the player.
    Stick(0, -1);
    for (int i = 0; i < 120; ++i)
        CheckedFrame(frame++);
    EXPECT_TRUE(Standing());
    EXPECT_GT(player->transform().position().z, barFar + player->radius() - 0.05f);
    EXPECT_LT(player->transform().position().z, barFar + player->radius() + 0.05f);
}

TEST_F(LowBarTest, HurtWhileCrawlingUnderTheBarStaysLowUntilClear) {
    CrawlToTheMiddle();
    Stick(0, 0);
    // The crawl's exit asks for the full height; the knock-back carries the low capsule back and up against
    // the bar's underside.
    player->ApplyDamage(1);
    EXPECT_TRUE(In<HurtPlayerState>());
    EXPECT_EQ(player->height(), stats().crouchHeight);
    EXPECT_TRUE(player->isForcedLow());
    int frame = 0;
    while (!In<IdlePlayerState>() && frame < 300)
        CheckedFrame(frame++);
    ASSERT_TRUE(In<IdlePlayerState>()); // landed, hit points left
    EXPECT_EQ(player->health()->current(), 2);

    // Out from under the bar on the near side, standing again, then back into it: its near face stops the
    // standing player.
    Trigger(0);
    Stick(0, -1);
    while (!Standing() && frame < 600)
        CheckedFrame(frame++);
    ASSERT_TRUE(Standing());
    EXPECT_LE(player->transform().position().z, barNear - player->radius() + 1e-3f);
    Stick(0, 1);
    for (int i = 0; i < 120; ++i)
        CheckedFrame(frame++);
    EXPECT_TRUE(Standing());
    EXPECT_LT(player->transform().position().z, barNear - player->radius() + 0.05f);
    EXPECT_GT(player->transform().position().z, barNear - player->radius() - 0.05f);
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
