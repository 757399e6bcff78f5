// The level builder in small worlds made in code: stand-in traps are plain objects of an inert template
// world, the stored number of levels won is set before the first frame, and the built track is read back from
// the clones the builder made.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/math/Mathf.h"
#include "tests/game/GameWorld.h"

namespace game::testing {
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float k_firstPoint = 40.0f;
constexpr float k_spacing = 6.0f;

// A row of the level's trap table: the name of its stand-in template and its Limt.
struct TrapRow {
    std::string name;
    int limt;
};

class LevelMangerTest : public GameWorld {
protected:
    // One row per template name, with its Limt.
    LevelManger& MakeLevel(const std::vector<TrapRow>& rows) {
        GameObject& playerObject = host.world().CreateGameObject("Player");
        playerObject.transform().setPosition({100, 100, 100});
        player = &playerObject;
        GameObject& go = host.world().CreateGameObject("Level");
        LevelManger& level = go.AddComponent<LevelManger>();
        level.FirstPoint = k_firstPoint;
        level.DistencePoints = k_spacing;
        level.Player = playerObject.transform();
        level.PlayerPostion = {1.5f, 0.25f, 999.0f}; // its z must make no difference
        for (const auto& [name, limt] : rows) {
            Trap t;
            t.Template = m_templates.CreateGameObject(name);
            t.PostionOffset = {0.5f, 0.0f, 0.0f};
            t.RotationOffset = {0.0f, 90.0f, 0.0f};
            t.Limt = limt;
            level.TrapElement.push_back(t);
        }
        return level;
    }
    // Ten rows Trap0..Trap9 of 3 picks each, and row 10, "Bonus", that random drawing never picks.
    LevelManger& StandardLevel() {
        std::vector<TrapRow> rows;
        for (int i = 0; i < 10; ++i)
            rows.push_back({.name = "Trap" + std::to_string(i), .limt = 3});
        rows.push_back({.name = "Bonus", .limt = 0});
        return MakeLevel(rows);
    }
    std::vector<std::string> Track() const {
        std::vector<std::string> out;
        for (GameObject* c : Clones())
            out.push_back(RowName(*c));
        return out;
    }

    GameObject* player = nullptr;

private:
    engine::World m_templates{engine::World::Kind::Inert};
};

TEST_F(LevelMangerTest, TheStoredNumberSizesTheTrackAndEveryFifthLevelIsABonusLevel) {
    struct Case {
        const char* name;
        int stored;
        bool test;
        int slots;
        bool bonus;
    };
    const Case cases[] = {
        {.name = "first level", .stored = 0, .test = false, .slots = 5, .bonus = false},
        {.name = "second", .stored = 1, .test = false, .slots = 6, .bonus = false},
        {.name = "third", .stored = 2, .test = false, .slots = 7, .bonus = false},
        {.name = "fourth", .stored = 3, .test = false, .slots = 8, .bonus = false},
        {.name = "fifth is a bonus", .stored = 4, .test = false, .slots = 10, .bonus = true},
        {.name = "sixth", .stored = 5, .test = false, .slots = 10, .bonus = false},
        {.name = "tenth is a bonus", .stored = 9, .test = false, .slots = 10, .bonus = true},
        {.name = "eleventh", .stored = 10, .test = false, .slots = 10, .bonus = false},
        {.name = "Test on the first level", .stored = 0, .test = true, .slots = 10, .bonus = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.world().UnloadSceneObjects();
        SetStored(c.stored);
        LevelManger& level = StandardLevel();
        level.Test = c.test;
        Frame();

        std::vector<std::string> track = Track();
        ASSERT_EQ(int(track.size()), c.slots);
        for (std::size_t i = 0; i < track.size(); ++i) {
            if (c.bonus)
                EXPECT_EQ(track[i], "Bonus");
            else
                EXPECT_NE(track[i], "Bonus"); // Limt 0: never drawn
            if (i > 0 && !c.bonus) {
                EXPECT_NE(track[i], track[i - 1]) << "slot " << i;
            }
        }
        EXPECT_EQ(level.TestOneThing, c.bonus);
        // The player one spacing beyond the last slot, at the authored x and y.
        Vector3 p = player->transform().position();
        EXPECT_FLOAT_EQ(p.x, 1.5f);
        EXPECT_FLOAT_EQ(p.y, 0.25f);
        EXPECT_FLOAT_EQ(p.z, k_firstPoint - float(c.slots) * k_spacing);
    }
}

TEST_F(LevelMangerTest, SlotsRunTowardMinusZFromFirstPointWithTheRowsOffsetAndRotation) {
    StandardLevel();
    Frame();
    std::vector<GameObject*> clones = Clones();
    ASSERT_EQ(clones.size(), 5u);
    for (std::size_t i = 0; i < clones.size(); ++i) {
        SCOPED_TRACE(i);
        Vector3 p = clones[i]->transform().position();
        EXPECT_FLOAT_EQ(p.x, 0.5f);
        EXPECT_FLOAT_EQ(p.z, k_firstPoint - float(i) * k_spacing);
        EXPECT_NEAR(clones[i]->transform().eulerAngles().y, 90.0f, 1e-3f);
        EXPECT_EQ(clones[i]->transform().parent(), nullptr);
    }
}

TEST_F(LevelMangerTest, ARoofLevelBuildsNothingAndLeavesThePlayerAndTheTableAlone) {
    SetStored(2);
    LevelManger& level = StandardLevel();
    level.gameType = LevelManger::GameType::Roof;
    Frame();
    EXPECT_TRUE(Clones().empty());
    Vector3 p = player->transform().position();
    EXPECT_EQ(p, (Vector3{100, 100, 100}));
    for (const Trap& t : level.TrapElement)
        EXPECT_EQ(t.Limt, t.Template->name == "Bonus" ? 0 : 3);
}

TEST_F(LevelMangerTest, ARowIsDrawnNoMoreOftenThanItsLimtAndLimtZeroNever) {
    // Three rows hold the draws apart; "Twice" may be picked two times a level, "Never" not at all.
    int levelsWithTwo = 0;
    for (int seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(std::uint64_t(seed));
        host.world().UnloadSceneObjects();
        SetStored(5); // ten random slots
        LevelManger& level = MakeLevel({{.name = "Wide", .limt = 10},
                                        {.name = "Twice", .limt = 2},
                                        {.name = "Never", .limt = 0},
                                        {.name = "Other", .limt = 10}});
        level.BounsLevelThing = 0;
        Frame();
        std::vector<std::string> track = Track();
        ASSERT_EQ(track.size(), 10u);
        int twice = int(std::count(track.begin(), track.end(), "Twice"));
        EXPECT_LE(twice, 2);
        EXPECT_EQ(std::count(track.begin(), track.end(), "Never"), 0);
        if (twice == 2) ++levelsWithTwo;
        // Each random pick took one off its row.
        EXPECT_EQ(level.TrapElement[1].Limt, 2 - twice);
    }
    EXPECT_GT(levelsWithTwo, 20); // the limit is met, not merely never reached
}

TEST_F(LevelMangerTest, BonusLevelsNeitherReadNorChangeTheLastPickOrTheLimits) {
    SetStored(4);
    LevelManger::lastRandomNumber = 3;
    LevelManger& level = StandardLevel();
    level.BounsLevelThing = 10;
    Frame();
    EXPECT_EQ(LevelManger::lastRandomNumber, 3);
    for (const Trap& t : level.TrapElement)
        EXPECT_EQ(t.Limt, t.Template->name == "Bonus" ? 0 : 3);
}

TEST_F(LevelMangerTest, TheFirstRandomSlotOfARunIsNeverRowZeroAndNeverThePreviousLevelsLast) {
    std::map<std::string, int> laterSlots;
    for (int seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(std::uint64_t(seed));
        LevelManger::lastRandomNumber = 0; // a new run
        host.world().UnloadSceneObjects();
        SetStored(0);
        StandardLevel();
        Frame();
        std::vector<std::string> first = Track();
        ASSERT_EQ(first.size(), 5u);
        EXPECT_NE(first.front(), "Trap0");
        for (std::size_t i = 1; i < first.size(); ++i)
            ++laterSlots[first[i]];

        // The next level of the same run starts on another row than this one ended on.
        host.world().UnloadSceneObjects();
        SetStored(1);
        StandardLevel();
        Frame();
        std::vector<std::string> second = Track();
        ASSERT_EQ(second.size(), 6u);
        EXPECT_NE(second.front(), first.back());
    }
    EXPECT_GT(laterSlots["Trap0"], 0); // row 0 is drawn; only not first
}

TEST_F(LevelMangerTest, TheDrawPicksOnlyAmongTheRowsThatQualifyAndSaysWhenThereAreNone) {
    LevelManger& level =
        MakeLevel({{.name = "A", .limt = 1}, {.name = "B", .limt = 0}, {.name = "C", .limt = 1}});
    LevelManger::lastRandomNumber = 0;
    EXPECT_EQ(level.generateRandomNumber(0, 3), 2); // A is the previous pick, B has no picks left
    level.TrapElement[2].Limt = 0;
    EXPECT_EQ(level.generateRandomNumber(0, 3), 0);
    level.TrapElement[0].Limt = 0;
    EXPECT_EQ(level.generateRandomNumber(0, 3), -1);
    EXPECT_EQ(LevelManger::lastRandomNumber, 0);      // unchanged by a draw that found nothing
    EXPECT_EQ(level.generateRandomNumber(0, 99), -1); // a range past the table is clipped to it
}

TEST_F(LevelMangerTest, ATableThatRunsDryInCodeEndsTheTrackWhereItRanOut) {
    // Made in code, nothing refused it. Rows with Limt 3, 1, 1 and five slots: at the start of a run row 0
    // is the previous pick, so the track goes B A C A or B C A (or the same from C) and then no row
    // qualifies; after a previous pick of B, A B A C A can also fill it.
    struct Case {
        const char* name;
        int lastPick;
        std::vector<std::size_t> lengths; // the track lengths the seeds give
    };
    const Case cases[] = {{.name = "run start", .lastPick = 0, .lengths = {3, 4}},
                          {.name = "after B", .lastPick = 1, .lengths = {3, 4, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::size_t, int> lengths;
        for (int seed = 1; seed <= 100; ++seed) {
            engine::Random::InitState(std::uint64_t(seed));
            LevelManger::lastRandomNumber = c.lastPick;
            host.world().UnloadSceneObjects();
            LevelManger& level =
                MakeLevel({{.name = "A", .limt = 3}, {.name = "B", .limt = 1}, {.name = "C", .limt = 1}});
            level.BounsLevelThing = 0;
            Frame();
            std::size_t built = Clones().size();
            ++lengths[built];
            EXPECT_FLOAT_EQ(player->transform().position().z, k_firstPoint - float(built) * k_spacing);
        }
        std::vector<std::size_t> seen;
        for (const auto& [length, count] : lengths)
            seen.push_back(length);
        EXPECT_EQ(seen, c.lengths);
    }
}

// A track given from outside (the autoplayer's pairs of neighbours) is laid out as it stands, whatever the
// stored number; the draw is not asked, so the limits and the last pick stay; a bonus level keeps its row.
TEST_F(LevelMangerTest, AGivenTrackIsLaidOutAsGivenAndLeavesTheDrawAlone) {
    struct Case {
        const char* name;
        int stored;
        std::vector<int> given;
        std::vector<std::string> track; // slot 0 first
    };
    const Case cases[] = {
        {.name = "two slots at the first level", .stored = 0, .given = {4, 7}, .track = {"Trap4", "Trap7"}},
        {.name = "the same row again and again, past its limit",
         .stored = 8,
         .given = {2, 2, 2, 2},
         .track = {"Trap2", "Trap2", "Trap2", "Trap2"}},
        {.name = "a row out of the table ends the track there",
         .stored = 1,
         .given = {1, 99, 3},
         .track = {"Trap1"}},
        {.name = "a bonus level keeps its bonus row",
         .stored = 4,
         .given = {1, 2},
         .track = std::vector<std::string>(10, "Bonus")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.world().UnloadSceneObjects();
        SetStored(c.stored);
        LevelManger::lastRandomNumber = 5;
        LevelManger& level = StandardLevel();
        level.BounsLevelThing = 10;
        level.forcedTrack = c.given;
        Frame();
        EXPECT_EQ(Track(), c.track);
        EXPECT_EQ(LevelManger::lastRandomNumber, 5);
        for (const Trap& t : level.TrapElement)
            EXPECT_EQ(t.Limt, t.Template->name == "Bonus" ? 0 : 3) << t.Template->name;
        // The player one spacing beyond the last slot built.
        EXPECT_FLOAT_EQ(player->transform().position().z, k_firstPoint - k_spacing * float(c.track.size()));
    }
}

} // namespace
} // namespace game::testing
