// The autoplayer's plans as data: every row of the shipped street's table has a plan that loads, whose places
// its template has (one object of each name), and a plan that asks for something no player can do, or
// leaves out what a step needs, is refused with a message that names the file and the step.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <variant>

#include <nlohmann/json.hpp>

#include "devtools/autoplay/TrapPlaces.h"
#include "devtools/autoplay/TrapPlan.h"
#include "engine/data/Assets.h"
#include "tests/game/GameWorld.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

class TrapPlanTest : public GameWorld {};

// The places a step names, whatever its move.
std::vector<std::string> PlacesOf(const PlanStep& step) {
    // The lambda is compiled once for each move the variant can hold, so a new kind of move needs
    // an "at" field, or this stops compiling.
    return std::visit(
        [](const auto& s) {
            std::vector<std::string> out{s.at};
            // Tested at compile time: a move without "near" skips this line altogether. One that
            // has it must have "leftOf" and "beyond" too, since only "near" is asked about.
            if constexpr (requires { s.near; }) out.insert(out.end(), {s.near, s.leftOf, s.beyond});
            if constexpr (requires { s.above; }) out.push_back(s.above);
            // Places a step leaves out are empty strings. They are dropped here, or the caller
            // would look up an object with no name.
            std::erase(out, std::string());
            return out;
        },
        step);
}

// Goes from the scene's table to the template names, from each name to its plan and its prefab,
// and then looks up in the prefab every place the plan's steps name. A renamed marker in a
// template therefore fails here.
TEST_F(TrapPlanTest, EveryRowOfTheShippedStreetHasAPlanThatLoads) {
    // The scene is read as plain JSON, not built, so the rows come straight from the shipped file.
    std::ifstream in(fs::path(KESTMOOR_ASSETS_DIR) / "scenes/street.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    // A set, so a template used by several rows is checked once.
    std::set<std::string> templates;
    for (const auto& o : scene["objects"])
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "LevelManger")
                for (const auto& row : c["TrapElement"])
                    templates.insert(row["Template"].get<std::string>());
    // Guards against a test that checks nothing: if the component or its table had another name in
    // the scene, the loops above would find no rows and the loop below would pass without a single
    // plan loaded.
    ASSERT_GE(templates.size(), 12u);
    for (const std::string& t : templates) {
        SCOPED_TRACE(t);
        std::string error;
        engine::Ref<TrapPlan> plan = engine::Assets::Load<TrapPlan>(PlanPathFor(t), &error);
        ASSERT_TRUE(plan) << error;
        // The plan is found by a path made from the template's name, and must also name that
        // template itself. This catches a plan copied from another trap with its "template" left
        // as it was.
        EXPECT_EQ(plan->Template, t);
        EXPECT_FALSE(plan->steps.empty());
        engine::Ref<engine::Prefab> prefab = engine::Assets::Load<engine::Prefab>(t, &error);
        ASSERT_TRUE(prefab) << error;
        // With the identity matrix the template stands at the origin, which is enough here: only
        // whether each name is found matters, and the position is not looked at.
        const TrapPlaces places(t, prefab->root(), engine::Matrix4x4::identity());
        for (const PlanStep& step : plan->steps)
            for (const std::string& name : PlacesOf(step)) {
                engine::Vector3 at;
                std::string problem;
                EXPECT_TRUE(places.Find(name, at, problem)) << problem;
            }
    }
}

// Writes each faulty plan to a file of its own and loads it through the same asset loader as the
// shipped plans, then loads one good plan to show that the surrounding file is not what gets
// refused.
TEST_F(TrapPlanTest, APlanThatCannotBePlayedIsRefusedNamingTheStep) {
    struct Case {
        const char* name;
        const char* steps;   // the plan's "steps"; none: the plan has no "steps" at all
        std::string message; // part of the loader's message
    };
    // Each case has one fault to find. The lane from -500 to 3 is in order, so only its distance
    // can be refused, and it shows that the limit of 100 units holds on the negative side too. A
    // "within" of 3e38 still fits in a float, so the limit must catch it, not the number's type.
    // Steps are counted from 0: "fly" is the second step and is reported as steps[1].
    const Case cases[] = {
        {.name = "a move nobody has",
         .steps = R"([{"do": "jump", "at": "Jump Point"}, {"do": "fly", "at": "Jump Point"}])",
         .message =
             "steps[1]: \"do\" is 'fly'; a step is one of run, lane, jump, crouch, wait, climb, swim, brake"},
        {.name = "a lane that ends before it begins",
         .steps = R"([{"do": "lane", "at": "Lane", "from": 3, "to": -3}])",
         .message = "steps[0]: \"from\" must lie before \"to\""},
        {.name = "a brake over no span",
         .steps = R"([{"do": "brake", "at": "Wall Line", "from": 2, "to": 2}])",
         .message = "steps[0]: \"from\" must lie before \"to\""},
        {.name = "a jump held for no frame",
         .steps = R"([{"do": "jump", "at": "Jump Point", "hold": 0}])",
         .message = "steps[0]: \"hold\" must be at least 1 frame"},
        {.name = "a wait that watches nothing",
         .steps = R"([{"do": "wait", "at": "Wait Spot"}])",
         .message = "steps[0]: a wait names the \"object\" it watches"},
        {.name = "a climb without its pole",
         .steps = R"([{"do": "climb", "at": "Climb Point", "above": "Leap Height"}])",
         .message = "steps[0]: a climb names the \"object\" it climbs"},
        {.name = "a climb to no height",
         .steps = R"([{"do": "climb", "at": "Climb Point", "object": "Pole"}])",
         .message = "steps[0]: a climb names the place it climbs \"above\""},
        {.name = "a lane of negative width",
         .steps = R"([{"do": "run", "at": "Exit", "width": -1}])",
         .message = "steps[0]: \"width\" must not be below 0"},
        {.name = "a wait for nothing to happen",
         .steps = R"([{"do": "run", "at": "Exit"}, {"do": "wait", "at": "Wait Spot", "object": "Raft"}])",
         .message = "steps[1]: a wait says what it waits for: \"near\", \"clear\" or \"leftOf\""},
        {.name = "a wait beyond a place but left of none",
         .steps = R"([{"do": "wait", "at": "Wait Spot", "object": "Police", "beyond": "Clear Line"}])",
         .message = "steps[0]: a wait says what it waits for: \"near\", \"clear\" or \"leftOf\""},
        {.name = "a plan without steps",
         .steps = nullptr,
         .message = "\"steps\" is missing or empty: a plan has at least one step"},
        {.name = "a plan of no steps",
         .steps = "[]",
         .message = "\"steps\" is missing or empty: a plan has at least one step"},
        {.name = "a crouch held far beyond its place",
         .steps = R"([{"do": "crouch", "at": "Crawl Space", "from": -3, "to": 1e6}])",
         .message = "steps[0]: \"to\" is more than 100 units: farther than any street reaches"},
        {.name = "a lane steered to from far behind",
         .steps = R"([{"do": "lane", "at": "Lane", "from": -500, "to": 3}])",
         .message = "steps[0]: \"from\" is more than 100 units: farther than any street reaches"},
        {.name = "a wait for a drone farther off than any street",
         .steps = R"([{"do": "wait", "at": "Wait Spot", "object": "Drone", "clear": 1e30}])",
         .message = "steps[0]: \"clear\" is more than 100 units: farther than any street reaches"},
        {.name = "a raft waited for within more than a street",
         .steps = R"([{"do": "wait", "at": "Wait Spot", "object": "Raft", "near": "Stop", "within": 3e38}])",
         .message = "steps[0]: \"within\" is more than 100 units: farther than any street reaches"},
        {.name = "a jump held for hours",
         .steps = R"([{"do": "jump", "at": "Jump Point", "hold": 1000000}])",
         .message = "steps[0]: \"hold\" must be at most 600 frames"},
        {.name = "a step at no place",
         .steps = R"([{"do": "jump"}])",
         .message = "steps[0]: a jump names its place \"at\": an object of the trap's template"},
        {.name = "a place written as a coordinate",
         .steps = R"([{"do": "jump", "at": -2.2}])",
         .message = "steps[0].at: expected the name of a place of the trap's template (a marker such as "
                    "\"Jump Point\"), got a number"},
        {.name = "a height written as a coordinate",
         .steps = R"([{"do": "climb", "at": "Climb Point", "object": "Pole", "above": 7}])",
         .message = "steps[0].above: expected the name of a place of the trap's template"},
        {.name = "a place of no name",
         .steps = R"([{"do": "swim", "at": ""}])",
         .message = "steps[0].at: expected the name of a place of the trap's template (a marker such as "
                    "\"Jump Point\"), got an empty name"},
        {.name = "a lane given as an x, as plans once wrote",
         .steps = R"([{"do": "lane", "x": 4, "at": "Lane", "from": -8, "to": 3}])",
         .message = "steps[0].x: unknown field 'x' of PlanStep"},
    };
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("kestmoor-plans-" + std::to_string(::getpid()));
    fs::create_directories(root / "data/plans/street");
    // From here on asset paths are taken relative to this folder, which is why the files are
    // written under root but loaded by the short path.
    engine::Assets::SetRoot(root.string());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // The case's index goes into the name, so the third case is bad2.json and the path looked
        // for in the message can only be that case's file.
        std::string path = "data/plans/street/bad" + std::to_string(i) + ".json";
        std::ofstream file(root / path);
        // The template named here is never written to the folder. The good plan below names the
        // same one and must load, so loading a plan may not depend on its template being there.
        file << R"({"type": "TrapPlan", "template": "prefabs/street/x.json")";
        // A null leaves the key out, while "[]" writes an empty list; the table expects the same
        // message for both.
        if (c.steps) file << R"(, "steps": )" << c.steps;
        file << "}";
        // Closed before the load, or the text could still sit in the stream's buffer and the
        // loader would read an empty or partial file.
        file.close();
        std::string error;
        EXPECT_FALSE(engine::Assets::Load<TrapPlan>(path, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    // The same file with a step it can play loads.
    std::ofstream(root / "data/plans/street/good.json")
        << R"({"type": "TrapPlan", "template": "prefabs/street/x.json", "steps": [
               {"do": "climb", "at": "Climb Point", "object": "Pole", "above": "Leap Height"},
               {"do": "swim", "at": "Swim Out"}, {"do": "brake", "at": "Wall Line", "from": 0.6, "to": 8},
               {"do": "run", "at": "Exit", "width": 2.5},
               {"do": "wait", "at": "Wait Spot", "object": "Raft", "near": "Raft Stop"}]})";
    std::string error;
    // The stream that wrote this file was a temporary, closed at the end of its statement, so the
    // file is complete by now.
    engine::Ref<TrapPlan> good = engine::Assets::Load<TrapPlan>("data/plans/street/good.json", &error);
    ASSERT_TRUE(good) << error;
    // The checks below index steps 0 to 4, so a wrong count has to stop the test here.
    ASSERT_EQ(good->steps.size(), 5u);
    // Each step is read as its own move, with that move's fields.
    const PlanMove moves[] = {PlanMove::Climb, PlanMove::Swim, PlanMove::Brake, PlanMove::Run,
                              PlanMove::Wait};
    // The moves are listed in the order of the file's steps, so the same index serves both.
    for (std::size_t i = 0; i < std::size(moves); ++i)
        EXPECT_EQ(MoveOf(good->steps[i]), moves[i]) << "steps[" << i << "]";
    // Asserted before each group of reads, because std::get throws when the variant holds another
    // move.
    ASSERT_TRUE(std::holds_alternative<PlanClimb>(good->steps[0]));
    EXPECT_EQ(std::get<PlanClimb>(good->steps[0]).above, "Leap Height");
    EXPECT_EQ(std::get<PlanClimb>(good->steps[0]).object, "Pole");
    ASSERT_TRUE(std::holds_alternative<PlanBrake>(good->steps[2]));
    EXPECT_EQ(std::get<PlanBrake>(good->steps[2]).at, "Wall Line");
    // 0.6 has no exact binary form, so the comparison allows for rounding.
    EXPECT_FLOAT_EQ(std::get<PlanBrake>(good->steps[2]).from, 0.6f);
    ASSERT_TRUE(std::holds_alternative<PlanRun>(good->steps[3]));
    EXPECT_FLOAT_EQ(std::get<PlanRun>(good->steps[3]).width, 2.5f);
    ASSERT_TRUE(std::holds_alternative<PlanWait>(good->steps[4]));
    EXPECT_EQ(std::get<PlanWait>(good->steps[4]).near, "Raft Stop");
    // This wait gives an object and "near", but neither "clear" nor "leftOf", and must not count
    // as one that watches a catcher.
    EXPECT_FALSE(std::get<PlanWait>(good->steps[4]).watchesCatcher());
    // The root is shared by the whole process, so it is set back to the shipped assets for the
    // tests that run after this one.
    engine::Assets::SetRoot(KESTMOOR_ASSETS_DIR);
    // With an error code, a folder that cannot be removed does not throw, so a failed cleanup does
    // not fail the test.
    std::error_code ec;
    fs::remove_all(root, ec);
}

} // namespace
} // namespace game::testing
