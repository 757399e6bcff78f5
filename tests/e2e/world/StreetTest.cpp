// The shipped street (assets/scenes/street.json) as the game needs it: what the level holds for the game
// layer's lookups, and the track and the fall-out at work in it. Loaded by name into a headless host with the
// stored number of levels won set in a settings folder of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/data/Assets.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Random.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "framework/flow/Fader.h"
#include "framework/flow/HUD.h"
#include "framework/flow/ProgressBar.h"
#include "framework/flow/Respawner.h"
#include "framework/flow/Score.h"
#include "framework/level/Water.h"
#include "framework/player/Player.h"
#include "game/EasyAds.h"
#include "game/LevelManger.h"
#include "game/LevelNo.h"
#include "game/PlayerManger.h"
#include "game/RandomCarPath.h"
#include "game/UIGame.h"
#include "game/Win.h"
#include "tests/e2e/world/StreetWorld.h"
#include "tests/support/AllocationCounter.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

constexpr float k_dt = 1.0f / 60.0f;

class StreetTest : public StreetWorld {
protected:
    // 'track', when given, is laid out instead of a drawn one.
    void Load(int levelsWon, const std::vector<int>& track = {}) {
        engine::PlayerPrefs::SetInt(k_levelNoKey, levelsWon);
        std::string error;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("street", &error)) << error;
        if (LevelManger* builder = Find<LevelManger>()) builder->forcedTrack = track;
        host.Frame(k_dt); // the builder lays out the track before the first frame
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            host.Frame(k_dt);
    }
    template <class T> T* Find() { return host.world().FindObjectOfType<T>(); }
};

TEST_F(StreetTest, TheLevelHoldsWhatTheGameLooksUp) {
    Load(0);
    LevelManger* level = Find<LevelManger>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->gameType, LevelManger::GameType::Street);
    ASSERT_GE(level->TrapElement.size(), 11u);
    EXPECT_EQ(level->BounsLevelThing, 10);
    EXPECT_EQ(level->TrapElement[10].Limt, 0); // the bonus row is never drawn at random
    std::set<const engine::GameObject*> kinds; // the leaning wall stands in two rows, from either side
    for (std::size_t i = 0; i < level->TrapElement.size(); ++i) {
        EXPECT_TRUE(level->TrapElement[i].Template) << "row " << i;
        kinds.insert(level->TrapElement[i].Template.get());
    }
    EXPECT_GE(kinds.size(), 12u) << "trap kinds in the table";
    bool swim = false; // one row is crossed by swimming
    for (const engine::GameObject* kind : kinds)
        swim = swim || (kind && kind->GetComponentInChildren<Water>(true));
    EXPECT_TRUE(swim) << "no row holds water deep enough to swim";

    Player* player = Find<Player>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(level->Player.get(), &player->transform());
    EXPECT_EQ(player->GetComponent<PlayerManger>(), Find<PlayerManger>());
    ASSERT_GT(player->transform().childCount(), 0);
    EXPECT_EQ(player->transform().GetChild(0)->localScale().x, 1.0f); // the model, the player's size
    bool body = false;
    for (int i = 0; i < player->transform().childCount(); ++i) {
        engine::GameObject& c = player->transform().GetChild(i)->gameObject();
        body = body || (c.CompareTag("body") && c.GetComponent<engine::Collider>());
    }
    EXPECT_TRUE(body);

    EXPECT_NE(Find<Score>(), nullptr);
    EXPECT_NE(Find<Respawner>(), nullptr);
    EXPECT_NE(Find<Fader>(), nullptr);
    EXPECT_NE(Find<HUD>(), nullptr);
    UIGame* screens = Find<UIGame>();
    ASSERT_NE(screens, nullptr);
    EXPECT_TRUE(screens->GameWin && screens->GameOverPanel && screens->Help);
    EXPECT_FALSE(screens->GameWin->activeSelf());
    EXPECT_FALSE(screens->GameOverPanel->activeSelf());
    EXPECT_TRUE(screens->Help->activeSelf()); // the first level
    ASSERT_TRUE(EasyAds::instance);

    // The goal stands past the first slot, where every level length reaches it.
    ::Win* goal = Find<::Win>();
    ASSERT_NE(goal, nullptr);
    const engine::Collider* trigger = goal->GetComponent<engine::Collider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    EXPECT_GT(trigger->bounds().min().z, level->FirstPoint);
}

// Off the street past its closed end (the player put over the end wall): the fall ends in the fall-out
// volume, and the player comes back at the start the builder gave it for this level's length, not where the
// scene file put it.
TEST_F(StreetTest, AFallOffTheStreetRespawnsAtTheStartOfTheBuiltTrack) {
    Load(3); // eight slots
    Player* player = Find<Player>();
    LevelManger* level = Find<LevelManger>();
    ASSERT_TRUE(player && level);
    ASSERT_EQ(level->builtRows().size(), 8u);
    const engine::Vector3 start = player->transform().position();
    EXPECT_FLOAT_EQ(start.z, level->FirstPoint - 8 * level->DistencePoints);
    Score* score = Find<Score>();
    ASSERT_NE(score, nullptr);
    const int lives = score->lives();

    player->transform().setPosition({0.0f, 12.0f, 30.0f}); // beyond the end wall, where the street ends
    player->velocity = engine::Vector3::zero();
    bool died = false;
    for (int i = 0; i < 600 && score->lives() == lives; ++i) {
        host.Frame(k_dt);
        died = died || player->health()->current() == 0;
    }
    EXPECT_TRUE(died);
    ASSERT_EQ(score->lives(), lives - 1); // the frame of the respawn
    EXPECT_NEAR(player->transform().position().z, start.z, 0.05f);
    EXPECT_NEAR(player->transform().position().x, start.x, 0.05f);
}

// The first level's help goes once the player has run a few units from the start of the built track, and the
// HUD's bar measures the way from there to the goal.
TEST_F(StreetTest, TheHelpGoesAfterAShortRunAndTheBarMeasuresTheWayToTheGoal) {
    Load(0, {9, 8, 0, 1, 5});
    Player* player = Find<Player>();
    UIGame* screens = Find<UIGame>();
    ProgressBar* bar = Find<ProgressBar>();
    ASSERT_TRUE(player && screens && screens->Help && bar);
    ASSERT_TRUE(bar->goal);
    const engine::Vector3 start = player->transform().position();
    const float goalZ = bar->goal->position().z;
    ASSERT_GT(goalZ, start.z + 40.0f);
    Frames(30);
    EXPECT_TRUE(screens->Help->activeSelf());
    EXPECT_NEAR(bar->fraction(), 0.0f, 0.01f);
    struct Step {
        const char* name;
        float ahead; // units past the start
        bool help;
    };
    const Step steps[] = {
        {.name = "a step", .ahead = 2.0f, .help = true},
        {.name = "a few units", .ahead = 5.0f, .help = false},
        {.name = "back at the start", .ahead = 0.0f, .help = false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        player->transform().setPosition(start + engine::Vector3{0, 0, s.ahead});
        player->velocity = engine::Vector3::zero();
        Frames(2);
        EXPECT_EQ(screens->Help->activeSelf(), s.help);
        EXPECT_NEAR(bar->fraction(), s.ahead / (goalZ - start.z), 0.01f);
    }
    player->transform().setPosition({start.x, start.y, (start.z + goalZ) / 2});
    host.Frame(k_dt);
    EXPECT_NEAR(bar->fraction(), 0.5f, 0.01f);
}

// Frames of the longest street and of the bonus street allocate nothing once the level number has gone:
// the raft shuttling, food and coins bobbing and spinning, the follow camera and the HUD.
TEST_F(StreetTest, ItsFramesAllocateNothing) {
    for (int levelsWon : {10, 4}) {
        SCOPED_TRACE("levels won " + std::to_string(levelsWon));
        Load(levelsWon);
        Frames(240); // the level number typed, held and hidden
        std::size_t allocations = 0;
        for (int i = 0; i < 180; ++i) {
            engine::test::AllocationCounter counter;
            host.Frame(k_dt);
            allocations += counter.count();
        }
        EXPECT_EQ(allocations, 0u);
    }
}

// The follow camera looks down the street from behind the player at every level length: at the furthest
// start it still stands in the open street, clear of the wall that closes it and of the house fronts.
TEST_F(StreetTest, TheFollowCameraStandsInTheOpenStreetAtEveryLength) {
    for (int levelsWon : {0, 1, 2, 3, 10}) {
        SCOPED_TRACE("levels won " + std::to_string(levelsWon));
        Load(levelsWon);
        Frames(2);
        engine::Camera* camera = engine::Camera::main();
        Player* player = Find<Player>();
        ASSERT_TRUE(camera && player);
        const engine::Vector3 at = camera->transform().position();
        EXPECT_LT(at.z, player->transform().position().z); // behind the player
        engine::Collider* inside[4] = {};
        const int n = engine::Physics::OverlapSphereNonAlloc(at, camera->nearClipPlane, inside, 4,
                                                             engine::Physics::DefaultRaycastLayers,
                                                             engine::QueryTriggerInteraction::Ignore);
        EXPECT_EQ(n, 0) << "the camera at z " << at.z << " is inside "
                        << (n > 0 ? inside[0]->gameObject().name : "");
        // Nothing solid between the camera and the player (the ray stops short of the player's capsule).
        const engine::Vector3 toPlayer = player->transform().position() - at;
        engine::RaycastHit hit;
        EXPECT_FALSE(engine::Physics::Raycast(at, toPlayer, hit, toPlayer.magnitude() - 1.0f,
                                              engine::Physics::DefaultRaycastLayers,
                                              engine::QueryTriggerInteraction::Ignore))
            << "the view of the player is blocked by "
            << (hit.collider ? hit.collider->gameObject().name : "");
    }
}

// The table's row whose trap holds the parked cars (-1 when none does).
int CarRow(const LevelManger& level) {
    for (std::size_t i = 0; i < level.TrapElement.size(); ++i)
        if (const engine::GameObject* t = level.TrapElement[i].Template.get())
            if (t->GetComponentInChildren<RandomCarPath>(true)) return int(i);
    return -1;
}

// The police car's slot shows one car of its set, chosen by the run's seed: the same seed the same car (a
// replay looks as recorded), other seeds other cars. The cars are only looks: the slot's one solid block
// stays what the player and the robot meet.
TEST_F(StreetTest, ThePoliceCarSlotShowsOneCarOfItsSetChosenByTheSeed) {
    Load(0);
    const int row = CarRow(*Find<LevelManger>());
    ASSERT_GE(row, 0) << "no trap of the table holds a set of cars";
    auto shownFor = [&](std::uint64_t seed) {
        engine::Random::InitState(seed);
        LevelManger::lastRandomNumber = 0;
        Load(0, {row});
        Frames(1); // the trap's own start, the frame after the builder made it
        std::vector<RandomCarPath*> sets;
        host.world().FindObjectsOfType(sets);
        EXPECT_EQ(sets.size(), 1u);
        if (sets.size() != 1) return -1;
        const RandomCarPath& cars = *sets[0];
        EXPECT_GE(cars.Cars.size(), 3u);
        int shown = -1, active = 0;
        for (std::size_t i = 0; i < cars.Cars.size(); ++i) {
            const engine::GameObject* car = cars.Cars[i].get();
            EXPECT_NE(car, nullptr);
            if (!car) continue;
            EXPECT_EQ(car->GetComponentInChildren<engine::Collider>(true), nullptr)
                << car->name << " carries a collider of its own";
            if (car->activeSelf()) ++active, shown = int(i);
        }
        EXPECT_EQ(active, 1);
        // The slot's solid block: one box collider, on the trap, not on a car.
        const engine::GameObject* slot = &cars.gameObject();
        while (slot->transform().parent())
            slot = &slot->transform().parent()->gameObject();
        std::vector<engine::Collider*> colliders;
        slot->GetComponentsInChildren(colliders, true);
        int solid = 0;
        for (const engine::Collider* c : colliders)
            solid += !c->isTrigger() && c->enabled();
        EXPECT_EQ(solid, 1) << "solid colliders in " << slot->name;
        return shown;
    };
    std::set<int> seen;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const int shown = shownFor(seed);
        seen.insert(shown);
        EXPECT_EQ(shownFor(seed), shown) << "the same seed shows the same car";
    }
    EXPECT_EQ(seen.size(), Find<RandomCarPath>()->Cars.size()) << "every car shows for some seed";
}

// Showing a car draws nothing from the level builder's random sequence: over levels won and reloaded one
// after another in one run, police cars among them, each seed lays out the tracks that the builder's draws
// alone give.
TEST_F(StreetTest, TheCarsLeaveEverySeedsTracksAsTheBuilderDrawsThem) {
    std::string error;
    std::unique_ptr<engine::World> authored =
        engine::SceneLoader::BuildFile(engine::Assets::root() + "/scenes/street.json", &error);
    ASSERT_NE(authored, nullptr) << error;
    LevelManger* draws = authored->FindObjectOfType<LevelManger>();
    ASSERT_NE(draws, nullptr);
    const std::vector<Trap> table = draws->TrapElement;
    const int carRow = CarRow(*draws);
    ASSERT_GE(carRow, 0);
    constexpr int k_levels = 4; // the fourth is the first that a car drawn before it could shift
    bool carBeforeLast = false;
    for (std::uint64_t seed : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The builder's draws on their own.
        engine::Random::InitState(seed);
        LevelManger::lastRandomNumber = 0;
        std::vector<std::vector<int>> expected;
        for (int won = 0; won < k_levels; ++won) {
            draws->TrapElement = table;
            std::vector<int>& track = expected.emplace_back();
            for (int i = 0; i < draws->SlotCount(won); ++i) {
                const int r = draws->generateRandomNumber(0, int(table.size()));
                ASSERT_GE(r, 0);
                track.push_back(r);
                draws->TrapElement[std::size_t(r)].Limt -= 1; // as the builder counts a random pick
            }
        }
        // The street, won and reloaded level after level.
        engine::Random::InitState(seed);
        LevelManger::lastRandomNumber = 0;
        Load(0);
        for (int won = 0; won < k_levels; ++won) {
            SCOPED_TRACE("levels won " + std::to_string(won));
            ASSERT_EQ(Find<LevelManger>()->builtRows(), expected[std::size_t(won)]);
            for (int r : expected[std::size_t(won)])
                carBeforeLast = carBeforeLast || (r == carRow && won + 1 < k_levels);
            UIGame* screens = Find<UIGame>();
            ASSERT_NE(screens, nullptr);
            screens->Win();
            screens->Retry();
            // The level fades out (holding still), reloads at the end of the frame that finds the screen
            // black, and builds before the next.
            const int loads = engine::SceneManager::loadCount();
            for (int f = 0; f < 60 && engine::SceneManager::loadCount() == loads; ++f)
                Frames(1);
            ASSERT_EQ(engine::SceneManager::loadCount(), loads + 1);
            Frames(1);
        }
    }
    EXPECT_TRUE(carBeforeLast) << "no seed draws a police car before its last level: nothing is shown";
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
