// The first level's help box goes once the player has run a few units from where it stood at the first frame,
// and not before; height does not count, and a box that is already off stays off.
#include <string>

#include "engine/scene/Transform.h"
#include "game/HelpHider.h"
#include "tests/game/GameWorld.h"

namespace game::testing {
namespace {

class HelpHiderTest : public GameWorld {
protected:
    engine::GameObject& player = host.world().CreateGameObject("Player");

    HelpHiderTest() { player.tag = "Player"; }
    // A help box of its own, which takes its start at the next frame.
    engine::GameObject& NewHelp() {
        engine::GameObject& help = host.world().CreateGameObject("Help");
        help.AddComponent<HelpHider>();
        return help;
    }
};

TEST_F(HelpHiderTest, TheHelpGoesOnceThePlayerHasRunMoreThanItsDistanceAcrossTheGround) {
    struct Case {
        const char* name;
        engine::Vector3 start;
        engine::Vector3 moveBy; // after the first frame
        bool shown;
    };
    const Case cases[] = {
        {.name = "standing", .start = {0, 1, -60}, .moveBy = {0, 0, 0}, .shown = true},
        {.name = "a step forward", .start = {0, 1, -60}, .moveBy = {0, 0, 1.5f}, .shown = true},
        {.name = "just short", .start = {0, 1, -60}, .moveBy = {0, 0, 3.9f}, .shown = true},
        {.name = "just past", .start = {0, 1, -60}, .moveBy = {0, 0, 4.1f}, .shown = false},
        {.name = "far ahead", .start = {0, 1, -60}, .moveBy = {0, 0, 20}, .shown = false},
        {.name = "backwards", .start = {2, 1, 5}, .moveBy = {0, 0, -4.5f}, .shown = false},
        {.name = "across and ahead", .start = {0, 1, 0}, .moveBy = {3, 0, 3}, .shown = false},
        {.name = "across and ahead, short", .start = {0, 1, 0}, .moveBy = {2.5f, 0, 2.5f}, .shown = true},
        {.name = "a jump on the spot", .start = {0, 1, 0}, .moveBy = {0, 6, 0}, .shown = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.transform().setPosition(c.start);
        engine::GameObject& help = NewHelp();
        Frame();
        EXPECT_TRUE(help.activeSelf());
        player.transform().setPosition(c.start + c.moveBy);
        Frames(2);
        EXPECT_EQ(help.activeSelf(), c.shown);
        // Gone for good: coming back to the start does not bring it back.
        player.transform().setPosition(c.start);
        Frames(2);
        EXPECT_EQ(help.activeSelf(), c.shown);
    }
}

TEST_F(HelpHiderTest, TheStartIsWhereThePlayerStandsAtTheFirstFrameNotWhereItWasMade) {
    // The street's builder moves the player to its track's start before the first frame.
    player.transform().setPosition({0, 1, 0});
    engine::GameObject& help = NewHelp();
    player.transform().setPosition({0, 1, -80});
    Frame();
    player.transform().setPosition({0, 1, -77});
    Frames(3);
    EXPECT_TRUE(help.activeSelf());
    player.transform().setPosition({0, 1, -75});
    Frame();
    EXPECT_FALSE(help.activeSelf());
}

TEST_F(HelpHiderTest, WithoutAPlayerTheHelpStays) {
    player.tag = "Untagged";
    engine::GameObject& help = NewHelp();
    Frames(3);
    player.transform().setPosition({0, 0, 30});
    Frames(3);
    EXPECT_TRUE(help.activeSelf());
}

} // namespace
} // namespace game::testing
