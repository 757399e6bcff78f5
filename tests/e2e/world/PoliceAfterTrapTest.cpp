// The autoplayer's plans where a trap meets the police car after it: the player comes off the trap before the
// car (the raft over the canal, the spring over the trench, that spring reached from the left lane) wherever
// the robot then is on its walk round the car, and must still pass it unseen. Each case is a level of those
// slots, the robot started at a place of its walk, played by the autoplayer as `--autoplay-pairs` plays a
// pair.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "devtools/autoplay/AutoPlayer.h"
#include "engine/input/Input.h"
#include "engine/paths/SplineFollower.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Random.h"
#include "engine/scene/World.h"
#include "game/EnemyRobot.h"
#include "game/LevelManger.h"
#include "game/LevelNo.h"
#include "game/UIGame.h"
#include "tests/e2e/world/StreetWorld.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

constexpr float k_dt = 1.0f / 60.0f;
constexpr int k_policeRow = 11; // the street's table: the police car
constexpr int k_springRow = 2;  // the spring over the trench
constexpr int k_pepperRow = 6;  // the pepper cart, passed in the left lane
constexpr int k_raftRow = 7;    // the raft over the canal
// The robot's walk round the car is about 26 units long: a start every unit of it.
constexpr int k_places = 26;
constexpr float k_placeStep = 1.0f;

struct Case {
    const char* before;
    std::vector<int> rows; // the slots before the car, in the order met
    int place;             // where on its walk the robot starts: place * k_placeStep units along it
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.before << ", the robot " << float(c.place) * k_placeStep << " units along its walk";
}

std::string Name(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.before) + "_robot_at_" + std::to_string(info.param.place);
}

class PoliceAfterTrapTest : public StreetWorld, public ::testing::WithParamInterface<Case> {};

TEST_P(PoliceAfterTrapTest, TheCarIsPassedUnseen) {
    const Case& c = GetParam();
    // Shown level 1 with the slots given: the car in slot 0 (met last), the traps before it beyond.
    std::vector<int> track = {k_policeRow};
    for (auto row = c.rows.rbegin(); row != c.rows.rend(); ++row)
        track.push_back(*row);
    engine::PlayerPrefs::SetInt(k_levelNoKey, 0);
    engine::Random::InitState(1);
    AutoPlayer bot(host, 0.0f);
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("street", &error)) << error;
    LevelManger* builder = host.world().FindObjectOfType<LevelManger>();
    ASSERT_NE(builder, nullptr);
    builder->forcedTrack = track;
    host.Frame(k_dt); // the builder lays out the track; the traps start at the next frame
    engine::World& world = host.world();
    EnemyRobot* robot = world.FindObjectOfType<EnemyRobot>();
    UIGame* screens = world.FindObjectOfType<UIGame>();
    ASSERT_TRUE(robot && screens && screens->GameWin && screens->GameOverPanel);
    engine::SplineFollower* walk = robot->GetComponent<engine::SplineFollower>();
    ASSERT_NE(walk, nullptr);
    walk->startDistance = float(c.place) * k_placeStep;

    bool won = false, caught = false;
    for (int frame = 0; frame < 60 * 60 && !won && !caught; ++frame) {
        host.Frame(k_dt);
        won = screens->GameWin->activeSelf();
        caught = screens->GameOverPanel->activeSelf() || robot->angry;
    }
    ASSERT_TRUE(bot.composed()) << bot.problem();
    EXPECT_FALSE(caught) << "seen with the player at "
                         << world.FindWithTag("Player")->transform().position().x << ", "
                         << world.FindWithTag("Player")->transform().position().z;
    EXPECT_TRUE(won);
}

std::vector<Case> Cases() {
    std::vector<Case> out;
    for (int place = 0; place < k_places; ++place) {
        out.push_back({.before = "raft", .rows = {k_raftRow}, .place = place});
        out.push_back({.before = "spring", .rows = {k_springRow}, .place = place});
        out.push_back({.before = "pepper_then_spring", .rows = {k_pepperRow, k_springRow}, .place = place});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Places, PoliceAfterTrapTest, ::testing::ValuesIn(Cases()), Name);

} // namespace
} // namespace ORVANTE::Kestmoor::testing
