// The presentation's rigs: once registered, the shipped controller assets of the player's and the enemies'
// models load with their parameters, and a controller of either rig is checked against its poses.
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/data/Assets.h"
#include "engine/runtime/Host.h"
#include "framework/presentation/PresentationRigs.h"

namespace ORVANTE::Kestmoor {
namespace {

using engine::AnimatorController;
using engine::AnimatorParameterType;
using engine::Assets;

// Loads animator controllers through the asset system with the presentation's rigs registered. One
// test puts the shipped player and enemy controllers on an animator and reads their parameters
// before any frame has run, so the values are the defaults. The other writes faulty controllers to
// a temporary directory, points the global asset root there, and expects each load to fail with a
// message that names the faulty entry. The root has to be put back before shipped assets can be
// loaded again.
class PresentationRigsTest : public ::testing::Test {
protected:
    // The fixture is built anew for each test, so registration runs more than once when both tests
    // share a process.
    PresentationRigsTest() { RegisterPresentationRigs(); }
};

TEST_F(PresentationRigsTest, TheShippedControllersGiveTheirParametersAndTheirDefaults) {
    struct Case {
        const char* name;
        const char* controller;
        const char* parameter;
        AnimatorParameterType kind;
        // Holds integer defaults too; the check casts them back to int, which is exact for the 0
        // and 1 used here.
        float value;
    };
    const Case cases[] = {
        {.name = "player state",
         .controller = "animation/Player.json",
         .parameter = "State",
         .kind = AnimatorParameterType::Int,
         .value = 0},
        {.name = "player pace starts at its floor",
         .controller = "animation/Player.json",
         .parameter = "Lateral Animation Speed",
         .kind = AnimatorParameterType::Float,
         .value = 0.3f},
        {.name = "enemy starts alive",
         .controller = "animation/Enemy.json",
         .parameter = "Health",
         .kind = AnimatorParameterType::Int,
         .value = 1},
        {.name = "enemy speed",
         .controller = "animation/Enemy.json",
         .parameter = "Vertical Speed",
         .kind = AnimatorParameterType::Float,
         .value = 0},
    };
    engine::Host host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& go = host.world().CreateGameObject("Model");
        // Kept inactive until the controller is assigned, so the animator first becomes active
        // with it in place.
        go.SetActive(false);
        engine::Animator& a = go.AddComponent<engine::Animator>();
        std::string error;
        a.controller = Assets::Load<AnimatorController>(c.controller, &error);
        ASSERT_TRUE(a.controller) << error;
        go.SetActive(true);
        // Checked first, so that a missing parameter cannot pass for one whose default is 0, as in
        // the State row.
        ASSERT_TRUE(a.HasParameter(c.parameter));
        if (c.kind == AnimatorParameterType::Int)
            EXPECT_EQ(a.GetInteger(c.parameter), int(c.value));
        else
            EXPECT_FLOAT_EQ(a.GetFloat(c.parameter), c.value);
    }
}

TEST_F(PresentationRigsTest, AControllerOfEitherRigIsCheckedAgainstItsPoses) {
    struct Case {
        const char* name;
        const char* text;
        // Part of the expected message, found anywhere in the error. The index counts from zero:
        // 'wlak' is the second pose, hence statePoses[1].
        const char* where;
    };
    const Case cases[] = {
        {.name = "unknown pose",
         .text = R"({"type": "AnimatorController", "rig": "humanoid", "statePoses": ["idle", "wlak"]})",
         .where = "statePoses[1]: unknown humanoid pose 'wlak'"},
        {.name = "a robot pose for a humanoid",
         .text = R"({"type": "AnimatorController", "rig": "humanoid", "statePoses": ["catch"]})",
         .where = "statePoses[0]: unknown humanoid pose 'catch'"},
        {.name = "state poses for an enemy",
         .text = R"({"type": "AnimatorController", "rig": "enemy", "statePoses": ["walk"]})",
         .where = "statePoses: an enemy's pose follows its speeds and health, not a state"},
    };
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("kestmoor-rigs-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Remembered because the root is shared by the whole process.
    std::string root = Assets::root();
    Assets::SetRoot(dir.string());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new name for each case, so no load can be answered by an earlier one.
        std::string file = "bad" + std::to_string(n++) + ".json";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load reads it.
        std::ofstream(dir / file) << c.text;
        std::string error;
        // EXPECT and not ASSERT, so a failing case still reaches the lines below that restore the
        // root and delete the directory.
        EXPECT_FALSE(Assets::Load<AnimatorController>(file, &error));
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
    }
    Assets::SetRoot(root);
    fs::remove_all(dir);

    std::string error;
    // Shows that the root is back and that the rejected controllers have not spoiled loading a
    // good one.
    EXPECT_TRUE(Assets::Load<AnimatorController>("animation/Player.json", &error)) << error;
}

} // namespace
} // namespace ORVANTE::Kestmoor
