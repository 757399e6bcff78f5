// The HUD's bar toward the goal: empty at the start, half full midway, full at the goal, clamped beyond
// either end, unmoved by a step aside, its fill and marker following; hidden in a scene without a goal.
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "framework/flow/ProgressBar.h"
#include "tests/framework/player/PlayerWorld.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

class ProgressBarTest : public PlayerWorld {
protected:
    // A bar with its fill and marker; the goal 'length' units ahead (+z) of a player standing at the start.
    void Level(float length, bool withGoal = true) {
        Floor();
        player = &MakePlayer(k_start);
        engine::GameObject& end = host.world().CreateGameObject("Goal");
        // An arch over the road: its centre stands higher than the player.
        end.transform().setPosition(k_start + Vector3{0, 2, length});
        engine::GameObject& barObject = host.world().CreateGameObject("Progress Bar");
        barObject.AddComponent<engine::RectTransform>();
        engine::GameObject& fillObject = host.world().CreateGameObject("Fill");
        fill = &fillObject.AddComponent<engine::RectTransform>();
        fillObject.transform().SetParent(&barObject.transform(), false);
        engine::GameObject& markerObject = host.world().CreateGameObject("Marker");
        marker = &markerObject.AddComponent<engine::RectTransform>();
        markerObject.transform().SetParent(&barObject.transform(), false);
        bar = &barObject.AddComponent<ProgressBar>();
        if (withGoal) bar->goal = engine::Ref(&end.transform());
        bar->fill = engine::Ref(fill);
        bar->marker = engine::Ref(marker);
        Frame();
    }
    void PlayerAt(Vector3 p) {
        player->transform().setPosition(p);
        Frame();
    }

    static constexpr Vector3 k_start{0, k_standingY, -40};
    Player* player = nullptr;
    ProgressBar* bar = nullptr;
    engine::RectTransform* fill = nullptr;
    engine::RectTransform* marker = nullptr;
};

TEST_F(ProgressBarTest, TheBarFillsAlongTheWayFromTheStartToTheGoal) {
    struct Case {
        const char* name;
        Vector3 at; // from the start
        float fraction;
    };
    const Case cases[] = {
        {.name = "at the start", .at = {0, 0, 0}, .fraction = 0.0f},
        {.name = "a quarter", .at = {0, 0, 10}, .fraction = 0.25f},
        {.name = "midway", .at = {0, 0, 20}, .fraction = 0.5f},
        {.name = "midway, by the kerb", .at = {-4, 0, 20}, .fraction = 0.5f},
        {.name = "midway, up on a wall", .at = {0, 3, 20}, .fraction = 0.5f},
        {.name = "almost there", .at = {0, 0, 36}, .fraction = 0.9f},
        {.name = "at the goal", .at = {0, 0, 40}, .fraction = 1.0f},
        {.name = "past the goal", .at = {0, 0, 55}, .fraction = 1.0f},
        {.name = "behind the start", .at = {0, 0, -6}, .fraction = 0.0f},
    };
    Level(40.0f);
    EXPECT_NEAR(bar->fraction(), 0.0f, 1e-3f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerAt(k_start + c.at);
        EXPECT_NEAR(bar->fraction(), c.fraction, 1e-3f);
        EXPECT_FLOAT_EQ(fill->anchorMin.x, 0.0f);
        EXPECT_NEAR(fill->anchorMax.x, c.fraction, 1e-3f);
        EXPECT_NEAR(marker->anchorMin.x, c.fraction, 1e-3f);
        EXPECT_NEAR(marker->anchorMax.x, c.fraction, 1e-3f);
    }
}

TEST_F(ProgressBarTest, TheStartIsWhereThePlayerStandsAtTheFirstFrame) {
    // The street's builder puts the player at its track's start before the first frame: the bar measures
    // from there, not from where the player was made.
    Floor();
    player = &MakePlayer({0, k_standingY, 0});
    engine::GameObject& end = host.world().CreateGameObject("Goal");
    end.transform().setPosition({0, k_standingY, 30});
    bar = &host.world().CreateGameObject("Progress Bar").AddComponent<ProgressBar>();
    bar->goal = engine::Ref(&end.transform());
    player->transform().setPosition({0, k_standingY, -30});
    Frame();
    EXPECT_NEAR(bar->fraction(), 0.0f, 1e-3f);
    PlayerAt({0, k_standingY, 0});
    EXPECT_NEAR(bar->fraction(), 0.5f, 1e-3f);
}

TEST_F(ProgressBarTest, WithoutAGoalTheBarHides) {
    Level(40.0f, false);
    EXPECT_FALSE(bar->gameObject().activeSelf());
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
