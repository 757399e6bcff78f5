// The places a plan names come from its trap's template, carried through the placed trap's transform: on the
// shipped street, one slot of a small fixture trap (empty but for its markers) with a plan to steer to the
// marker "Lane" and jump at "Jump Point". Moving a marker in the template, placing the row further on or
// turning it round moves where the player steers to and jumps, with no change to the plan. A plan naming a
// place the template lacks, or has twice, is refused as the level is laid out, naming the plan's file, the
// step's JSON path and the name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "devtools/autoplay/AutoPlayer.h"
#include "engine/data/Assets.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Random.h"
#include "engine/scene/World.h"
#include "framework/player/Player.h"
#include "game/LevelManger.h"
#include "game/LevelNo.h"
#include "tests/e2e/world/StreetWorld.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

namespace fs = std::filesystem;
using engine::Vector3;
constexpr float k_dt = 1.0f / 60.0f;
constexpr const char* k_template = "prefabs/street/marked.json";
constexpr const char* k_plan = "data/plans/street/marked.json";
// One frame's run at full speed and then some: the player jumps once past the place, in the next frames.
constexpr float k_jumpReach = 0.6f;

// An object of the fixture template: a name and where it stands in the trap's frame.
struct Marker {
    const char* name;
    Vector3 at;
};

std::string Json(Vector3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

class PlanPlacesTest : public StreetWorld {
protected:
    void SetUp() override {
        StreetWorld::SetUp();
        // A copy of the shipped assets, to hold the fixture trap and its plan beside the street.
        m_assets = fs::path(m_data) / "assets";
        fs::copy(KESTMOOR_ASSETS_DIR, m_assets, fs::copy_options::recursive);
        engine::Assets::SetRoot(m_assets.string());
        engine::Assets::Clear();
    }
    void TearDown() override {
        engine::Assets::SetRoot(KESTMOOR_ASSETS_DIR);
        engine::Assets::Clear();
        StreetWorld::TearDown();
    }

    // The fixture trap: an empty root with these objects as its children.
    void WriteTemplate(const std::vector<Marker>& markers) const {
        std::string children, objects;
        for (std::size_t i = 0; i < markers.size(); ++i) {
            std::string id = std::to_string(i + 2);
            children += (i ? ", " : "") + id;
            objects += ",\n  {\"id\": " + id + ", \"name\": \"" + markers[i].name +
                       "\", \"transform\": {\"position\": " + Json(markers[i].at) + "}}";
        }
        std::ofstream(m_assets / k_template) << "{\"objects\": [\n  {\"id\": 1, \"name\": \"Marked\", "
                                                "\"transform\": {\"position\": [0, 0, 0]}, "
                                                "\"children\": ["
                                             << children << "]}" << objects << "\n]}\n";
    }
    void WritePlan(const std::string& steps) const {
        std::ofstream(m_assets / k_plan)
            << R"({"type": "TrapPlan", "template": ")" << k_template << R"(", "steps": )" << steps << "}\n";
    }

    // Shown level 1 with the fixture trap as its one slot, placed with this offset and turn; the first frame
    // built (the autoplayer lays its plan out in the next).
    void LoadLevel(Vector3 offset, Vector3 turn) {
        engine::PlayerPrefs::SetInt(k_levelNoKey, 0);
        engine::Random::InitState(1);
        std::string error;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("street", &error)) << error;
        LevelManger* builder = host.world().FindObjectOfType<LevelManger>();
        ASSERT_NE(builder, nullptr);
        engine::Ref<engine::Prefab> trap = engine::Assets::Load<engine::Prefab>(k_template, &error);
        ASSERT_TRUE(trap) << error;
        builder->TrapElement.push_back(
            {.Template = &trap->root(), .PostionOffset = offset, .RotationOffset = turn, .Limt = 0});
        builder->forcedTrack = {int(builder->TrapElement.size()) - 1};
        host.Frame(k_dt);
        m_slotZ = builder->FirstPoint;
    }

    fs::path m_assets;
    float m_slotZ = 0.0f; // z of the one slot
};

TEST_F(PlanPlacesTest, ThePlayerSteersAndJumpsWhereTheTemplatesMarkersStand) {
    struct Case {
        const char* name;
        Vector3 jumpPoint, lane; // the markers, in the template
        Vector3 offset, turn;    // how the level's row places the trap
        float jumpZ, laneX;      // where the player should jump (from the slot's z) and run
    };
    const Case cases[] = {
        {.name = "as authored",
         .jumpPoint = {0, 0, -2.2f},
         .lane = {3, 0, 0},
         .offset = {},
         .turn = {},
         .jumpZ = -2.2f,
         .laneX = 3},
        {.name = "the jump point moved three units toward the start",
         .jumpPoint = {0, 0, -5.2f},
         .lane = {3, 0, 0},
         .offset = {},
         .turn = {},
         .jumpZ = -5.2f,
         .laneX = 3},
        {.name = "the lane moved to the other side",
         .jumpPoint = {0, 0, -2.2f},
         .lane = {-2, 0, 0},
         .offset = {},
         .turn = {},
         .jumpZ = -2.2f,
         .laneX = -2},
        {.name = "the row placed 1.5 further on and 1 to the right",
         .jumpPoint = {0, 0, -2.2f},
         .lane = {3, 0, 0},
         .offset = {1, 0, 1.5f},
         .turn = {},
         .jumpZ = -0.7f,
         .laneX = 4},
        {.name = "the row turned round: the markers' sides and ends swap",
         .jumpPoint = {0, 0, 2.2f},
         .lane = {3, 0, 0},
         .offset = {},
         .turn = {0, 180, 0},
         .jumpZ = -2.2f,
         .laneX = -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTemplate({{"Jump Point", c.jumpPoint}, {"Lane", c.lane}});
        WritePlan(
            R"([{"do": "lane", "at": "Lane", "from": -12, "to": 3}, {"do": "jump", "at": "Jump Point"}])");
        engine::Assets::Clear(); // the plan and the template as just written
        AutoPlayer bot(host, 0.0f);
        LoadLevel(c.offset, c.turn);
        Player* player = host.world().FindObjectOfType<Player>();
        ASSERT_NE(player, nullptr);
        for (int frame = 0; frame < 10 * 60 && player->jumpCounter() == 0; ++frame)
            host.Frame(k_dt);
        ASSERT_TRUE(bot.composed()) << bot.problem();
        EXPECT_EQ(bot.problem(), "");
        ASSERT_GT(player->jumpCounter(), 0) << "no jump";
        Vector3 p = player->transform().position();
        float jumpZ = m_slotZ + c.jumpZ;
        EXPECT_GT(p.z, jumpZ);
        EXPECT_LT(p.z, jumpZ + k_jumpReach);
        EXPECT_NEAR(p.x, c.laneX, 0.3f) << "steered to the lane by the jump";
    }
}

TEST_F(PlanPlacesTest, APlanNamingAPlaceTheTemplateDoesNotHaveOnceIsRefused) {
    struct Case {
        const char* name;
        std::vector<Marker> markers; // the template's objects
        const char* steps;           // the plan's
        std::string problem;         // what the autoplayer tells of the slot
    };
    const std::string where =
        "the plan for prefabs/street/marked.json cannot be used: assets/" + std::string(k_plan) + ": ";
    const Case cases[] = {
        {.name = "a jump at a marker the template lacks",
         .markers = {{"Lane", {3, 0, 0}}},
         .steps =
             R"([{"do": "lane", "at": "Lane", "from": -8, "to": 3}, {"do": "jump", "at": "Jump Point"}])",
         .problem = where + "$.steps[1].at: prefabs/street/marked.json has no marker 'Jump Point'"},
        {.name = "a marker's name misspelt in the plan",
         .markers = {{"Jump Point", {0, 0, -2}}},
         .steps = R"([{"do": "jump", "at": "Jump Pont"}])",
         .problem = where + "$.steps[0].at: prefabs/street/marked.json has no marker 'Jump Pont'"},
        {.name = "a wait for a raft to reach a stop the template lacks",
         .markers = {{"Wait Spot", {0, 0, -5}}},
         .steps = R"([{"do": "wait", "at": "Wait Spot", "object": "Raft", "near": "Raft Stop"}])",
         .problem = where + "$.steps[0].near: prefabs/street/marked.json has no marker 'Raft Stop'"},
        {.name = "a wait beyond a line the template lacks",
         .markers = {{"Wait Spot", {0, 0, -5}}, {"Clear Line", {-2, 0, 0}}},
         .steps = R"([{"do": "wait", "at": "Wait Spot", "object": "Police", "leftOf": "Clear Line",
                      "beyond": "Far Line"}])",
         .problem = where + "$.steps[0].beyond: prefabs/street/marked.json has no marker 'Far Line'"},
        {.name = "a climb to a height the template lacks",
         .markers = {{"Climb Point", {0, 0, -4}}},
         .steps = R"([{"do": "climb", "at": "Climb Point", "object": "Pole", "above": "Leap Height"}])",
         .problem = where + "$.steps[0].above: prefabs/street/marked.json has no marker 'Leap Height'"},
        {.name = "a place two objects of the template are called",
         .markers = {{"Jump Point", {0, 0, -2}}, {"Jump Point", {0, 0, -4}}},
         .steps = R"([{"do": "jump", "at": "Jump Point"}])",
         .problem = where + "$.steps[0].at: prefabs/street/marked.json has 2 objects called 'Jump Point'; a "
                            "place names one of them"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTemplate(c.markers);
        WritePlan(c.steps);
        engine::Assets::Clear(); // the plan and the template as just written
        AutoPlayer bot(host, 0.0f);
        LoadLevel({}, {});
        host.Frame(k_dt);
        ASSERT_TRUE(bot.composed());
        EXPECT_EQ(bot.problem(), c.problem);
        EXPECT_EQ(bot.problemSlot(), 0);
    }
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
