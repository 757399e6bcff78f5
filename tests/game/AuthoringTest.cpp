// The game layer's authoring rules, checked when a scene loads: a trap table that cannot serve the street's
// levels, a car set without cars and a level-number panel without a label are refused with a message that
// names the file, the object and the field, and nothing of the scene runs.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/data/ReadContext.h"
#include "engine/data/SceneLoader.h"
#include "game/RandomCarPath.h"
#include "game/UIGame.h"
#include "tests/game/GameWorld.h"

namespace game::testing {
namespace {

using engine::Json;

// A scene of three plain template objects (ids 1 to 3), a level builder (object 10) with the given table and
// fields, a car set (object 20) and the game screen (object 30) with its level-number panel (31, with a label
// 32).
Json Scene(const Json& rows, const Json& extraFields = Json::object()) {
    // The extra fields are merged last, so a case can add a field such as BounsLevelThing or
    // replace one set here.
    Json level = {{"type", "LevelManger"}, {"FirstPoint", 40}, {"DistencePoints", 6}, {"TrapElement", rows}};
    level.update(extraFields);
    // The order of this list matters as well as the ids: the refusal cases edit the scene by
    // position, where index 4 is the car set, 5 the screen and 7 the label. An object put in
    // before them shifts those edits onto the wrong object.
    return Json{
        {"objects",
         {{{"id", 1}, {"name", "Cone"}},
          {{"id", 2}, {"name", "Bar"}},
          {{"id", 3}, {"name", "Wall"}},
          {{"id", 10}, {"name", "Level"}, {"components", {level}}},
          {{"id", 20}, {"name", "Cars"}, {"components", {{{"type", "RandomCarPath"}, {"Cars", {1, 2}}}}}},
          {{"id", 30},
           {"name", "Screen"},
           {"children", {31}},
           {"components", {{{"type", "UIGame"}, {"LevelNoPanel", 31}}}}},
          {{"id", 31}, {"name", "LevelNoPanel"}, {"children", {32}}},
          {{"id", 32}, {"name", "Label"}, {"components", {{{"type", "Text"}}}}}}}};
}
// The template is given by object id, so it must be one of the scene's ids. A row without a
// template can't be made here; the cases that need one write the JSON object themselves with Limt
// alone.
Json Row(int templateId, int limt) {
    return {{"Template", templateId}, {"Limt", limt}};
}
// Three rows that serve every level: 10 picks each, and row 0 doubles as the bonus row.
Json GoodRows() {
    // The rows don't choose the bonus row themselves. A caller must also pass BounsLevelThing 0,
    // since the default of 10 lies past a table of three rows and is refused.
    return Json::array({Row(1, 10), Row(2, 10), Row(3, 10)});
}

// Builds the scene through the real loader and turns the outcome into text: empty when a world
// came back, otherwise the context's error. A refusal case that loads by mistake therefore fails
// its searches for the expected words.
std::string Refusal(const Json& scene) {
    engine::ReadContext ctx("scenes/street_test.json");
    auto world = engine::SceneLoader::Build(scene, ctx);
    return world ? std::string() : ctx.error();
}

TEST(GameAuthoringTest, ASceneThatServesItsLevelsLoads) {
    struct Case {
        const char* name;
        Json scene;
    };
    // These sit at the edges of the rules. A single row with no picks passes only because
    // TestOneThing is on; the same lone row is refused without it. The eleven-row table leaves
    // BounsLevelThing at its default of 10, which is exactly its last index, and that row can have
    // Limt 0 because the ten others give one pick each for ten slots.
    const Case cases[] = {
        {.name = "three rows of ten", .scene = Scene(GoodRows(), {{"BounsLevelThing", 0}})},
        {.name = "one thing only, from a single row",
         .scene = Scene(Json::array({Row(1, 0)}), {{"TestOneThing", true}, {"BounsLevelThing", 0}})},
        {.name = "a roof level needs no table", .scene = Scene(Json::array(), {{"gameType", 1}})},
        {.name = "eleven rows of one, the tenth the bonus row",
         .scene = Scene(Json::array({Row(1, 1), Row(2, 1), Row(3, 1), Row(1, 1), Row(2, 1), Row(3, 1),
                                     Row(1, 1), Row(2, 1), Row(3, 1), Row(1, 1), Row(2, 0)}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Refusal(c.scene), "");
    }
}

TEST(GameAuthoringTest, ATableThatCannotServeTheLevelIsRefusedNamingTheField) {
    struct Case {
        const char* name;
        Json scene;
        const char* object;
        const char* says;
    };
    // A row is never drawn twice running, so a table can fail with picks left over. With 3, 1, 1
    // the draws row 1, row 2, row 0 leave two picks on row 0, which was just drawn, and nothing
    // else. With 4, 4, 1 there are only nine picks in all, so a tenth slot can't be filled.
    const Case cases[] = {
        {.name = "empty",
         .scene = Scene(Json::array(), {{"BounsLevelThing", 0}}),
         .object = "Level",
         .says = "TrapElement is empty"},
        {.name = "a single row",
         .scene = Scene(Json::array({Row(1, 10)}), {{"BounsLevelThing", 0}}),
         .object = "Level",
         .says = "TrapElement has a single row"},
        {.name = "OneThing past the table",
         .scene = Scene(GoodRows(), {{"TestOneThing", true}, {"OneThing", 3}, {"BounsLevelThing", 0}}),
         .object = "Level",
         .says = "OneThing is 3, but TrapElement has 3 rows"},
        {.name = "OneThing below the table",
         .scene = Scene(GoodRows(), {{"TestOneThing", true}, {"OneThing", -1}, {"BounsLevelThing", 0}}),
         .object = "Level",
         .says = "OneThing is -1"},
        {.name = "the default bonus row of a short table",
         .scene = Scene(GoodRows()),
         .object = "Level",
         .says = "BounsLevelThing is 10, but TrapElement has 3 rows"},
        {.name = "runs dry: 3, 1, 1",
         .scene = Scene(Json::array({Row(1, 3), Row(2, 1), Row(3, 1)}), {{"BounsLevelThing", 0}}),
         .object = "Level",
         .says = "TrapElement can run dry"},
        {.name = "runs dry within ten slots: 4, 4, 1",
         .scene = Scene(Json::array({Row(1, 4), Row(2, 4), Row(3, 1)}), {{"BounsLevelThing", 0}}),
         .object = "Level",
         .says = "TrapElement can run dry"},
        {.name = "a drawable row without a trap",
         .scene = Scene(Json::array({Row(1, 10), Json{{"Limt", 10}}, Row(3, 10)}), {{"BounsLevelThing", 0}}),
         .object = "Level",
         .says = "TrapElement[1].Template is not set"},
        {.name = "a bonus row without a trap",
         .scene = Scene(Json::array({Json{{"Limt", 0}}, Row(2, 10), Row(3, 10)}), {{"BounsLevelThing", 0}}),
         .object = "Level",
         .says = "BounsLevelThing names TrapElement[0], whose Template is not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error = Refusal(c.scene);
        // The texts are searched for rather than compared whole, so each case gives just the part
        // of the message that tells its refusal from the others.
        EXPECT_NE(error.find("scenes/street_test.json"), std::string::npos) << error;
        EXPECT_NE(error.find(std::string("object '") + c.object + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(GameAuthoringTest, ACarSetWithoutCarsAndAPanelWithoutALabelAreRefused) {
    struct Case {
        const char* name;
        // The edits capture nothing, so a plain function pointer can hold them. Each breaks one
        // thing in a scene that otherwise loads.
        void (*edit)(Json& scene);
        const char* object;
        const char* says;
    };
    // The object named in the message is the one whose component holds the field, not always the
    // one edited: taking the Text off the label is reported against Screen, because its
    // LevelNoPanel is what needs the label.
    const Case cases[] = {
        {.name = "no cars",
         .edit = [](Json& s) { s["objects"][4]["components"][0]["Cars"] = Json::array(); },
         .object = "Cars",
         .says = "Cars is empty"},
        {.name = "a car not set",
         .edit =
             [](Json& s) {
                 // This list becomes the JSON array [1, null], so the first car is still good and
                 // the message has to point at index 1.
                 s["objects"][4]["components"][0]["Cars"] = {1, nullptr};
             },
         .object = "Cars",
         .says = "Cars[1] is not set"},
        {.name = "a panel without a label",
         .edit = [](Json& s) { s["objects"][7]["components"] = Json::array(); },
         .object = "Screen",
         .says = "holds no Text label"},
        {.name = "no panel",
         .edit = [](Json& s) { s["objects"][5]["components"][0].erase("LevelNoPanel"); },
         .object = "Screen",
         .says = "LevelNoPanel is not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made afresh for each case because the edit changes it in place. Unedited, it is the
        // first scene accepted above, so a refusal can come only from the edit.
        Json scene = Scene(GoodRows(), {{"BounsLevelThing", 0}});
        c.edit(scene);
        std::string error = Refusal(scene);
        EXPECT_NE(error.find(std::string("object '") + c.object + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// Whether some sequence of draws, from some previous pick (none, or any row), leaves no row to draw within
// 'draws' draws: every draw tried, as the builder could make it.
class ExhaustiveDraws {
public:
    // The limits are taken by value because the search counts them down and up in place. A
    // previous pick of -1 stands for none, so no row is barred from the first draw.
    bool CanRunDry(std::vector<int> limits, int draws) {
        for (int prev = -1; prev < int(limits.size()); ++prev)
            if (Stuck(limits, prev, draws)) return true;
        return false;
    }

private:
    // Depth-first search over the draws. No draws left means that every slot was filled, so that
    // path is not stuck. With limits 2, 0 and two draws, row 0 is drawn first, leaving 1, 0 with
    // row 0 just used; nothing can follow, so the answer is true.
    bool Stuck(std::vector<int>& limits, int prev, int drawsLeft) {
        if (drawsLeft == 0) return false;
        // The key copies the limits before the loop touches them, and it holds everything the
        // answer depends on. That is why answers kept from one table can be used again for
        // another.
        auto key = std::make_tuple(limits, prev, drawsLeft);
        if (auto it = m_memo.find(key); it != m_memo.end()) return it->second;
        bool any = false, stuck = false;
        for (int r = 0; r < int(limits.size()) && !stuck; ++r) {
            if (r == prev || limits[std::size_t(r)] < 1) continue;
            any = true;
            // The pick is taken for the deeper search and given back straight after, even when
            // that search got stuck, so the caller finds its limits unchanged.
            --limits[std::size_t(r)];
            stuck = Stuck(limits, r, drawsLeft - 1);
            ++limits[std::size_t(r)];
        }
        // Draws remain but no row may be drawn: this is the dry state that the search looks for.
        if (!any) stuck = true;
        m_memo[key] = stuck;
        return stuck;
    }
    // Different orders often meet in the same state: drawing rows 0, 1, 2 or 1, 0, 2 leaves the
    // same limits and the same last pick. Without the memo each such state would be searched again
    // for every order that reaches it.
    std::map<std::tuple<std::vector<int>, int, int>, bool> m_memo;
};

// The load check counts what can happen instead of trying it: it must agree with every draw tried, for every
// table of two to four rows with up to six picks each.
TEST(GameAuthoringTest, TheRunningDryCheckAgreesWithEverySequenceOfDraws) {
    engine::Host host;
    engine::World templates{engine::World::Kind::Inert};
    // One object is the template of every row, so no table is refused for an unset template and
    // the limits alone decide.
    engine::GameObject& trap = templates.CreateGameObject("Trap");
    LevelManger& level = host.world().CreateGameObject("Level").AddComponent<LevelManger>();
    // Row 0 exists in every table tried; the default bonus row would have all of them refused for
    // another reason.
    level.BounsLevelThing = 0;
    ExhaustiveDraws exhaustive;
    int refused = 0, accepted = 0;
    for (int rows = 2; rows <= 4; ++rows) {
        // Tables of four rows stop at four picks a row to keep the search small: 49 tables of two
        // rows, 343 of three and 625 of four, 1017 in all.
        const int maxLimt = rows == 4 ? 4 : 6;
        std::vector<int> limits(std::size_t(rows), 0);
        for (;;) {
            level.TrapElement.assign(std::size_t(rows), Trap{});
            for (int r = 0; r < rows; ++r) {
                level.TrapElement[std::size_t(r)].Template = trap;
                level.TrapElement[std::size_t(r)].Limt = limits[std::size_t(r)];
            }
            std::string problem;
            // The check is called directly, without a scene load, on the component whose table was
            // just replaced.
            bool loads = level.CheckAuthoring({host.world(), true}, problem);
            bool dry = exhaustive.CanRunDry(limits, LevelManger::k_maxSlots);
            EXPECT_EQ(loads, !dry) << "limits " << ::testing::PrintToString(limits) << ": " << problem;
            ++(loads ? accepted : refused);
            // Counts the limits up like the digits of a number, with row 0 turning fastest. With a
            // maximum of 6, the limits 6, 0 become 0, 1. When the carry passes the last row, every
            // table of this size has been tried.
            int i = 0;
            while (i < rows && ++limits[std::size_t(i)] > maxLimt)
                limits[std::size_t(i++)] = 0;
            if (i == rows) break;
        }
    }
    // Agreement would prove little if all the tables fell on one side, so both outcomes must have
    // occurred.
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);
}

} // namespace
} // namespace game::testing
