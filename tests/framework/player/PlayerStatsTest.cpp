// The player's tuning data: a new set holds the defaults, the shipped asset holds exactly the same values, a
// bad file is refused with a message naming the file and the field, and the state list is authored in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

#include "PlayerWorld.h"
#include "engine/data/Assets.h"
#include "engine/scene/Debug.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

// One row of the defaults table. The reader returns a double whatever the field's own type is, so
// float, whole-number and switch fields can share one loop.
struct Default {
    const char* name;
    std::function<double(const PlayerStats&)> read;
    double value;
};
// The field's name is turned into text for the trace as well as used in the reader, so a failure
// names exactly the member that was read. The macro is undefined right after the table.
#define KESTMOOR_DEFAULT(field, v)                                                                           \
    {                                                                                                        \
        .name = #field, .read = [](const PlayerStats& s) { return double(s.field); }, .value = v             \
    }
// Switches are listed as 1 because double(true) is 1. A new default has to be changed here and in
// the shipped asset together, since both are held against this one table.
const Default k_defaults[] = {
    KESTMOOR_DEFAULT(pushForce, 4),
    KESTMOOR_DEFAULT(snapForce, 15),
    KESTMOOR_DEFAULT(slideForce, 10),
    KESTMOOR_DEFAULT(rotationSpeed, 970),
    KESTMOOR_DEFAULT(minReboundForce, 10),
    KESTMOOR_DEFAULT(gravity, 38),
    KESTMOOR_DEFAULT(acceleration, 13),
    KESTMOOR_DEFAULT(deceleration, 28),
    KESTMOOR_DEFAULT(friction, 16),
    KESTMOOR_DEFAULT(topSpeed, 6),
    KESTMOOR_DEFAULT(turningDrag, 28),
    KESTMOOR_DEFAULT(runningAcceleration, 16),
    KESTMOOR_DEFAULT(runningTopSpeed, 7.5),
    KESTMOOR_DEFAULT(runningTurningDrag, 14),
    KESTMOOR_DEFAULT(multiJumps, 1),
    KESTMOOR_DEFAULT(jumpDamage, 1),
    KESTMOOR_DEFAULT(coyoteJumpThreshold, 0.15),
    KESTMOOR_DEFAULT(maxJumpHeight, 17),
    KESTMOOR_DEFAULT(minJumpHeight, 10),
    KESTMOOR_DEFAULT(crouchHeight, 1),
    KESTMOOR_DEFAULT(crouchFriction, 10),
    KESTMOOR_DEFAULT(crawlingAcceleration, 8),
    KESTMOOR_DEFAULT(crawlingFriction, 32),
    KESTMOOR_DEFAULT(crawlingTopSpeed, 2.5),
    KESTMOOR_DEFAULT(crawlingTurningSpeed, 3),
    KESTMOOR_DEFAULT(canWallDrag, 1),
    KESTMOOR_DEFAULT(wallDragGravity, 12),
    KESTMOOR_DEFAULT(wallJumpDistance, 8),
    KESTMOOR_DEFAULT(wallJumpHeight, 15),
    KESTMOOR_DEFAULT(canPoleClimb, 1),
    KESTMOOR_DEFAULT(climbUpSpeed, 3),
    KESTMOOR_DEFAULT(climbDownSpeed, 8),
    KESTMOOR_DEFAULT(climbRotationSpeed, 2),
    KESTMOOR_DEFAULT(poleJumpDistance, 8),
    KESTMOOR_DEFAULT(poleJumpHeight, 15),
    KESTMOOR_DEFAULT(waterConversion, 0.35),
    KESTMOOR_DEFAULT(waterRotationSpeed, 360),
    KESTMOOR_DEFAULT(waterUpwardsForce, 8),
    KESTMOOR_DEFAULT(waterJumpHeight, 15),
    KESTMOOR_DEFAULT(waterTurningDrag, 2.5),
    KESTMOOR_DEFAULT(swimAcceleration, 4),
    KESTMOOR_DEFAULT(swimDeceleration, 3),
    KESTMOOR_DEFAULT(swimTopSpeed, 4),
    KESTMOOR_DEFAULT(swimDiveForce, 15),
    KESTMOOR_DEFAULT(hurtUpwardForce, 10),
    KESTMOOR_DEFAULT(hurtBackwardsForce, 5),
};
#undef KESTMOOR_DEFAULT

// Both sides are narrowed to float before comparing. A value such as 0.35 has no exact binary
// form, so the float field widened to double would differ from the double literal in the table.
void ExpectDefaults(const PlayerStats& s) {
    for (const Default& d : k_defaults) {
        SCOPED_TRACE(d.name);
        EXPECT_FLOAT_EQ(float(d.read(s)), float(d.value));
    }
}

TEST(PlayerStatsTest, ANewSetHoldsTheDefaults) {
    // Pins the number of rows, so one dropped from the table by accident is noticed. It counts the
    // table and not the members of PlayerStats: a new field needs a new row and a new count by
    // hand.
    ASSERT_EQ(std::size(k_defaults), 46u);
    ExpectDefaults(PlayerStats());
}

TEST(PlayerStatsTest, TheShippedAssetHoldsTheDefaults) {
    std::string error;
    engine::Ref<PlayerStats> shipped = engine::Assets::Load<PlayerStats>("data/PlayerStats.json", &error);
    // Stops the test on a failed load, showing the loader's message, before the reference is
    // followed on the next line.
    ASSERT_TRUE(shipped) << error;
    ExpectDefaults(*shipped);
}

// Bad files in a scratch assets folder of their own.
class BadStatsFileTest : public ::testing::Test {
protected:
    // Read while the fixture is being constructed, which is before SetUp() moves the root, so
    // TearDown() has the real folder to go back to.
    std::string m_oldRoot = engine::Assets::root();
    // The process id keeps two runs of the tests on one machine from writing into, or removing,
    // each other's folder.
    std::filesystem::path m_dir =
        std::filesystem::temp_directory_path() / ("kestmoor_stats_" + std::to_string(::getpid()));

    void SetUp() override {
        std::filesystem::create_directories(m_dir / "data");
        // Emptied before the root moves, so the count of cached assets checked at the end of the
        // test starts from nothing.
        engine::Assets::Clear();
        engine::Assets::SetRoot(m_dir.string());
    }
    void TearDown() override {
        // The cache and the root are put back before the folder is deleted, so later tests again
        // load the shipped data and the root does not point at a folder that is gone.
        engine::Assets::Clear();
        engine::Assets::SetRoot(m_oldRoot);
        std::filesystem::remove_all(m_dir);
    }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary: it is destroyed at the end of this statement, which flushes
        // and closes the file before the loader opens it.
        std::ofstream(m_dir / "data" / name) << text;
    }
};

TEST_F(BadStatsFileTest, IsRefusedWithTheFileAndTheField) {
    struct Case {
        const char* name;
        const char* text;
        const char* mentions;
    };
    // Each text has a single fault, so the field in the message can only come from that fault.
    // Types are strict: 1.5 is no jump count, "38" in quotes is no number, and a switch must be
    // true or false, although the defaults table writes it as 1.
    const Case cases[] = {
        {.name = "crouch height of zero",
         .text = R"({"type": "PlayerStats", "crouchHeight": 0})",
         .mentions = "crouchHeight"},
        {.name = "misspelt field",
         .text = R"({"type": "PlayerStats", "topSpeeed": 6})",
         .mentions = "topSpeeed"},
        {.name = "fractional jump count",
         .text = R"({"type": "PlayerStats", "multiJumps": 1.5})",
         .mentions = "multiJumps"},
        {.name = "text for a number",
         .text = R"({"type": "PlayerStats", "gravity": "38"})",
         .mentions = "gravity"},
        {.name = "switch as a number",
         .text = R"({"type": "PlayerStats", "canWallDrag": 1})",
         .mentions = "canWallDrag"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A name of its own for each case, bad0.json to bad4.json, so a message or a cached asset
        // left from an earlier case cannot satisfy the checks of this one.
        std::string file = "bad" + std::to_string(i++) + ".json";
        Write(file, c.text);
        std::string error;
        engine::Ref<PlayerStats> stats = engine::Assets::Load<PlayerStats>("data/" + file, &error);
        EXPECT_FALSE(stats);
        // The message must hold both parts: the file to open and the field to mend.
        EXPECT_NE(error.find(file), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    EXPECT_EQ(engine::Assets::cachedCount(), 0u); // nothing of a refused file is kept
}

// ---- the state list ----

class StateListTest : public PlayerWorld {};

TEST_F(StateListTest, TheFirstListedStateIsCurrentWithoutBeingEntered) {
    Player& p = MakePlayer(Vector3{0, 50, 0});
    // The cast is unchecked and relies on the player's manager being a PlayerStateManager. The
    // list has to be rearranged before the first Frame(), because the start is what picks the
    // current state.
    auto& machine = static_cast<PlayerStateManager&>(*p.states());
    // Put the walk state first; the crouch state counts its entries through its enter event.
    std::swap(machine.m_states[0], machine.m_states[1]);
    int entered = 0;
    // Attached after the swap, so slot 0 is already the state that is going to be current. If the
    // start entered it like an ordinary change, the count would be 1.
    machine.m_states[0]->onEnter.AddListener([&] { ++entered; });
    p.controller()->setEnabled(false); // no step yet: only the start runs
    Frame();
    EXPECT_TRUE(In<WalkPlayerState>(p));
    EXPECT_EQ(machine.index(), 0);
    EXPECT_EQ(entered, 0);
}

TEST_F(StateListTest, AChangeToAStateTheListLacksDoesNothing) {
    Player& p = MakePlayer(Vector3{0, 50, 0});
    auto& machine = static_cast<PlayerStateManager&>(*p.states());
    // Slot 5 is the fall state's place in the authored order, so this index has to follow any
    // reordering of the list.
    machine.m_states.erase(machine.m_states.begin() + 5); // no fall state
    Frame(); // in mid-air: idle's fall test would change to falling
    EXPECT_FALSE(p.isGrounded());
    EXPECT_TRUE(In<IdlePlayerState>(p));
    // A second frame makes the same failed change again, showing that the machine stays usable and
    // in idle.
    Frame();
    EXPECT_TRUE(In<IdlePlayerState>(p));
}

TEST_F(StateListTest, TheVerbsReadTheCurrentSetAtEveryCall) {
    PlayerStats other;
    other.topSpeed = 2.0f;
    Player& p = MakePlayer(Vector3{0, 50, 0});
    p.stats()->stats.push_back(engine::Ref<PlayerStats>(&other));
    p.controller()->setEnabled(false);
    Frame();
    // With a whole second per step, the acceleration of 13 overshoots either top speed in one
    // call, so the result is the cap itself: 6 with the first set, then down from 6 to 2 with the
    // second.
    engine::TimeControl::SetDeltaTime(1.0f);
    p.Accelerate(Vector3{1, 0, 0});
    EXPECT_FLOAT_EQ(p.velocity.x, tuning->topSpeed);
    // Selects the set pushed at index 1. No frame runs before the next call, so the new cap can
    // only come from looking the set up again.
    p.stats()->Change(1);
    p.Accelerate(Vector3{1, 0, 0});
    EXPECT_FLOAT_EQ(p.velocity.x, 2.0f);
}

TEST_F(StateListTest, APlayerMissingACompanionSaysSoAndStaysStill) {
    struct Case {
        const char* name;
        Without without;
        const char* mentions;
    };
    const Case cases[] = {
        {.name = "no input manager", .without = Without::InputManager, .mentions = "PlayerInputManager"},
        {.name = "no health", .without = Without::Health, .mentions = "Health"},
        {.name = "no tuning set", .without = Without::TuningSet, .mentions = "tuning set"},
    };
    // The complaints are expected here, so they are kept out of the test output. Echoing is
    // switched back on after the loop.
    engine::Debug::SetEchoToStderr(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = MakePlayer(Vector3{0, 50, 0}, c.without);
        Frame();
        bool said = false;
        // Both the missing companion and the player's name must be in the same line, so two
        // unrelated messages cannot add up to a pass.
        for (const std::string& line : engine::Debug::frameLines())
            said = said ||
                   (line.find(c.mentions) != std::string::npos && line.find("'Player'") != std::string::npos);
        EXPECT_TRUE(said);
        EXPECT_FALSE(p.controller()->enabled());
        Frames(3); // frozen where it was put, in mid-air
        EXPECT_EQ(p.transform().position(), (Vector3{0, 50, 0}));
        // What level objects call on it is ignored where it cannot apply, rather than failing.
        RunUntil(1.5f);
        p.ApplyDamage(1);
        // Without input the health still works and goes from 3 to 2. In the other two cases there
        // is no health or no knock-back value to use, so the velocity has to stay at zero.
        if (c.without == Without::InputManager) {
            EXPECT_EQ(p.health()->current(), 2);
        } else {
            EXPECT_EQ(p.velocity, Vector3::zero());
        }
        p.Die();
        p.SetRespawn({1, 2, 3}, Quaternion::identity());
        // Respawning moves the player in all three cases, even with no health to refill or no
        // tuning set to read.
        p.Respawn();
        EXPECT_EQ(p.transform().position(), (Vector3{1, 2, 3}));
        engine::Destroy(p.gameObject());
        Frame();
    }
    engine::Debug::SetEchoToStderr(true);
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
