// Animator parameters and the controller assets that declare them, with the rigs their poses are checked
// against.
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/RigRegistry.h"
#include "engine/data/Assets.h"
#include "engine/runtime/Host.h"
#include "engine/scene/Debug.h"

namespace engine {
namespace {

// Checks how an Animator stores typed parameters, and how controller files are parsed, refused and
// mapped to poses. The first group of tests builds Animators in a live Host world, with a
// controller made in code or with none, then sets and reads values by name and by id and counts
// the lines logged for refused calls. The second group writes JSON files to a temporary asset root
// and loads them through Assets, with two rigs registered beforehand because pose names are
// checked against them. The log echo, the asset root and the rig registry are shared by the whole
// process, so the echo and the root are put back after use.
class AnimatorTest : public ::testing::Test {
protected:
    // An Animator with the given controller (none: without one).
    Animator& Make(AnimatorController* with = nullptr) {
        // Each call adds another "Model" to the same world, so a test can hold several Animators
        // at once and compare their values.
        GameObject& go = host.world().CreateGameObject("Model");
        go.SetActive(false); // fields first, as a scene file gives them, then the object wakes
        Animator& a = go.AddComponent<Animator>();
        a.controller = with;
        go.SetActive(true);
        return a;
    }
    // A controller of a character's usual parameters, as a controller asset declares them.
    AnimatorController& Controller() {
        // Assigning the whole list makes repeated calls harmless: there are five parameters again,
        // not ten. Count is declared as an int with a fractional default on purpose, to show how
        // the default is converted.
        m_controller.parameters = {{.name = "State", .type = "int", .value = 0},
                                   {.name = "Lateral Speed", .type = "float", .value = 0},
                                   {.name = "Pace", .type = "float", .value = 0.3f},
                                   {.name = "Health", .type = "int", .value = 1},
                                   {.name = "Count", .type = "int", .value = 2.6f}};
        return m_controller;
    }
    // Callers pass the name with its quotes: "'Speed'" does not match a line about 'Lateral
    // Speed', where the opening quote stands before Lateral.
    int LinesMentioning(const std::string& word) {
        int n = 0;
        for (const std::string& line : Debug::frameLines())
            n += line.find(word) != std::string::npos;
        return n;
    }

    Host host;
    // One controller serves every Animator a test makes through Controller(), while the values set
    // stay with each Animator.
    AnimatorController m_controller;
};

// With no controller there is nothing to check a name against, so the first Set both creates the
// parameter and fixes its value. Reading a name that was never set gives zero.
TEST_F(AnimatorTest, WithoutAControllerParametersAppearOnFirstSet) {
    Animator& a = Make();
    EXPECT_FALSE(a.HasParameter("State"));
    a.SetInteger("State", 4);
    a.SetFloat("Lateral Speed", 3.25f);
    a.SetBool("Grounded", true);
    EXPECT_EQ(a.GetInteger("State"), 4);
    EXPECT_FLOAT_EQ(a.GetFloat("Lateral Speed"), 3.25f);
    EXPECT_TRUE(a.GetBool("Grounded"));
    a.SetInteger("State", -1);
    EXPECT_EQ(a.GetInteger("State"), -1);
    // A float near two billion moves in steps of 128, so this number would come back as 2000000000
    // if integers were stored as floats.
    a.SetInteger("State", 2000000001);
    EXPECT_EQ(a.GetInteger("State"), 2000000001) << "large integers stay exact";
    EXPECT_EQ(a.GetInteger("Missing"), 0);
    EXPECT_FLOAT_EQ(a.GetFloat("Missing"), 0.0f);
}

TEST_F(AnimatorTest, AControllerGivesItsParametersAndTheirDefaults) {
    struct Case {
        const char* name;
        const char* parameter;
        AnimatorParameterType kind;
        // Holds the expected value for both kinds. The int rows use whole numbers, so the int()
        // cast in the check loses nothing.
        float value;
    };
    const Case cases[] = {
        {.name = "a state", .parameter = "State", .kind = AnimatorParameterType::Int, .value = 0},
        {.name = "a pace starting at its floor",
         .parameter = "Pace",
         .kind = AnimatorParameterType::Float,
         .value = 0.3f},
        {.name = "starting alive", .parameter = "Health", .kind = AnimatorParameterType::Int, .value = 1},
        {.name = "a speed", .parameter = "Lateral Speed", .kind = AnimatorParameterType::Float, .value = 0},
        {.name = "an int takes its default rounded",
         .parameter = "Count",
         .kind = AnimatorParameterType::Int,
         .value = 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Animator for each row, with no Set before the read, so what is read can only be
        // the controller's default. For Count that is 2.6 rounded to 3; cutting off the fraction
        // would give 2.
        Animator& a = Make(&Controller());
        ASSERT_TRUE(a.HasParameter(c.parameter));
        if (c.kind == AnimatorParameterType::Int)
            EXPECT_EQ(a.GetInteger(c.parameter), int(c.value));
        else
            EXPECT_FLOAT_EQ(a.GetFloat(c.parameter), c.value);
    }
}

TEST_F(AnimatorTest, UndeclaredOrMistypedParametersAreIgnoredAndLoggedOnce) {
    // The refusals below are expected, so they are kept out of the test output. The switch is
    // static and outlives this test, hence the call that turns it back on.
    Debug::SetEchoToStderr(false);
    Animator& a = Make(&Controller());
    host.Frame(1.0f / 60);
    a.SetFloat("Speed", 2.0f);
    // The second refused Set uses a different value, to show that the single log line goes by the
    // parameter and not by the value.
    a.SetFloat("Speed", 3.0f);
    EXPECT_FALSE(a.HasParameter("Speed"));
    EXPECT_EQ(LinesMentioning("'Speed'"), 1);

    a.SetInteger("State", 3);
    a.SetFloat("State", 7.0f); // State is an integer: refused
    a.SetFloat("State", 8.0f);
    EXPECT_EQ(a.GetInteger("State"), 3);
    EXPECT_FLOAT_EQ(a.GetFloat("State"), 0.0f) << "read as the wrong kind";
    // One line covers both refused SetFloat calls and the GetFloat of the wrong kind made before
    // this count.
    EXPECT_EQ(LinesMentioning("'State'"), 1);
    Debug::SetEchoToStderr(true);

    a.SetInteger("State", 5);
    // Reset returns to the controller's declared default, here 0, and not to the 3 that was set
    // before the 5.
    a.ResetParameters();
    EXPECT_EQ(a.GetInteger("State"), 0);
}

// A parameter set or read through the id of its name is the one of that name, in every Animator: with a
// controller (its declared parameters; an undeclared one refused and logged once, a mistyped one refused)
// and without one (created by its first Set).
TEST_F(AnimatorTest, AParameterByTheIdOfItsNameIsTheParameterOfThatName) {
    // The ids are taken before any Animator exists and used below on two of them, so an id belongs
    // to the name and not to an Animator or its controller.
    const AnimatorParameterId state = Animator::ParameterId("State"), pace = Animator::ParameterId("Pace"),
                              speed = Animator::ParameterId("Speed");
    EXPECT_EQ(Animator::ParameterId("State").value, state.value) << "the same name, the same id";
    EXPECT_NE(state.value, pace.value);

    Debug::SetEchoToStderr(false);
    Animator& declared = Make(&Controller());
    host.Frame(1.0f / 60);
    EXPECT_TRUE(declared.HasParameter(state));
    EXPECT_FLOAT_EQ(declared.GetFloat(pace), 0.3f) << "the controller's default";
    // Written by id and read by name here, then the other way round for Pace, so both routes must
    // reach the same stored value.
    declared.SetInteger(state, 3);
    EXPECT_EQ(declared.GetInteger("State"), 3);
    declared.SetFloat("Pace", 1.5f);
    EXPECT_FLOAT_EQ(declared.GetFloat(pace), 1.5f);
    declared.SetFloat(state, 7.0f); // an integer: refused
    EXPECT_EQ(declared.GetInteger(state), 3);
    EXPECT_FLOAT_EQ(declared.GetFloat(state), 0.0f) << "read as the wrong kind";
    declared.SetFloat(speed, 2.0f);
    declared.SetFloat(speed, 3.0f);
    EXPECT_FALSE(declared.HasParameter(speed));
    EXPECT_EQ(LinesMentioning("'Speed'"), 1) << "an undeclared name is logged once, by its name";
    Debug::SetEchoToStderr(true);

    // The same id now goes to an Animator without a controller, where State must not exist until
    // it is set, even though the other Animator already has it.
    Animator& bare = Make();
    EXPECT_FALSE(bare.HasParameter(state));
    bare.SetInteger(state, 4);
    EXPECT_TRUE(bare.HasParameter("State"));
    EXPECT_EQ(bare.GetInteger("State"), 4);
    EXPECT_EQ(declared.GetInteger(state), 3) << "each Animator keeps its own values";
}

// The rigs of these files: a walker whose "State" picks its pose, and a crawler whose poses follow its speed.
constexpr std::string_view k_walkerPoses[] = {"idle", "patrol", "run", "catch"};
// "crawl" serves two of the bad files: as a pose the walker does not have, and as a state pose for
// a rig that takes none.
constexpr std::string_view k_crawlerPoses[] = {"still", "crawl"};

class ControllerFileTest : public ::testing::Test {
protected:
    // Runs before each test, so the same rig names are registered again within one process, and
    // Register has to accept that.
    void SetUp() override {
        RigRegistry::Register("walker", k_walkerPoses);
        // The third argument is the reason this rig takes no statePoses. It comes back in the load
        // error, followed by "not a state".
        RigRegistry::Register("crawler", k_crawlerPoses, "a crawler's pose follows its speed");
        m_root = Assets::root();
        // The process id keeps test processes running side by side from writing into, or deleting,
        // each other's files.
        m_dir = std::filesystem::temp_directory_path() / ("kestmoor_anim_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        Assets::Clear();
        Assets::SetRoot(m_dir.string());
    }
    void TearDown() override {
        Assets::Clear();
        // The old root is restored before the directory is deleted, so the asset root does not
        // name a folder that is gone.
        Assets::SetRoot(m_root);
        std::filesystem::remove_all(m_dir);
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the caller loads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(m_dir / name) << text; }

    std::string m_root;
    std::filesystem::path m_dir;
};

TEST_F(ControllerFileTest, ABadControllerFileIsRefusedWithThePlace) {
    struct Case {
        const char* name;
        const char* text;
        // A part of the expected message. The rows about a missing or unknown rig stop at the
        // opening of the list of rigs, so they do not depend on which others are registered in the
        // process.
        const char* where;
    };
    const Case cases[] = {
        {.name = "unknown parameter type",
         .text = R"({"type": "AnimatorController", "parameters": [{"name": "State", "type": "integer"}]})",
         .where = "parameters[0].type: expected \"float\", \"int\" or \"bool\""},
        {.name = "nameless parameter",
         .text = R"({"type": "AnimatorController", "parameters": [{"type": "int"}]})",
         .where = "parameters[0].name: a parameter needs a name"},
        {.name = "declared twice",
         .text =
             R"({"type": "AnimatorController", "parameters": [{"name": "A"}, {"name": "A", "type": "bool"}]})",
         .where = "parameters[1].name: 'A' is declared twice"},
        {.name = "unknown pose",
         .text = R"({"type": "AnimatorController", "rig": "walker", "statePoses": ["idle", "wlak"]})",
         .where = "statePoses[1]: unknown walker pose 'wlak' (idle, patrol, run, catch)"},
        {.name = "another rig's pose",
         .text = R"({"type": "AnimatorController", "rig": "walker", "statePoses": ["crawl"]})",
         .where = "statePoses[0]: unknown walker pose 'crawl'"},
        {.name = "poses without a rig",
         .text = R"({"type": "AnimatorController", "statePoses": ["idle"]})",
         .where = "statePoses: poses need a \"rig\" ("},
        {.name = "a rig nobody registered",
         .text = R"({"type": "AnimatorController", "rig": "spider"})",
         .where = "rig: unknown rig \"spider\" (registered: "},
        {.name = "state poses for a rig whose poses follow other parameters",
         .text = R"({"type": "AnimatorController", "rig": "crawler", "statePoses": ["crawl"]})",
         .where = "statePoses: a crawler's pose follows its speed, not a state"},
        {.name = "unknown field",
         .text = R"({"type": "AnimatorController", "states": []})",
         .where = "unknown field 'states'"},
        {.name = "wrong value type",
         .text = R"({"type": "AnimatorController", "parameters": [{"name": "S", "value": "x"}]})",
         .where = "$.parameters[0].value: expected a number"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own file, bad0.json to bad9.json, so the name check below cannot be
        // met by a message about an earlier row.
        std::string file = "bad" + std::to_string(n++) + ".json";
        Write(file, c.text);
        std::string error;
        EXPECT_FALSE(Assets::Load<AnimatorController>(file, &error));
        // The message names the file under "assets/", although it really lies in the temporary
        // directory.
        EXPECT_NE(error.find("assets/" + file), std::string::npos) << error;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
    }
}

TEST_F(ControllerFileTest, AGoodControllerMapsStatesToPoses) {
    // The poses are listed in a different order from the rig's own, so state 0 gives "patrol" only
    // if the file's list is used; the rig's first pose is "idle".
    Write("ok.json", R"({"type": "AnimatorController", "rig": "walker",
        "parameters": [{"name": "State", "type": "int"}], "statePoses": ["patrol", "idle", "run", "catch"]})");
    std::string error;
    Ref<AnimatorController> c = Assets::Load<AnimatorController>("ok.json", &error);
    ASSERT_TRUE(c) << error;
    struct Case {
        int state;
        const char* pose;
    };
    // The list covers states 0 to 3. The rows for 4 and -1 lie just outside it on either side and
    // fall back to its first entry, "patrol".
    const Case cases[] = {{.state = 0, .pose = "patrol"}, {.state = 1, .pose = "idle"},
                          {.state = 2, .pose = "run"},    {.state = 3, .pose = "catch"},
                          {.state = 4, .pose = "patrol"}, {.state = -1, .pose = "patrol"}};
    for (const Case& k : cases)
        EXPECT_EQ(c->PoseForState(k.state), k.pose) << k.state;
}

} // namespace
} // namespace engine
