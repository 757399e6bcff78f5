// The autoplayer as designers run it: `kestmoor --headless --scene street --autoplay FROM-TO`. It wins the
// first shown levels of the shipped street; on a street whose table holds a trap nobody can pass (a wall
// too high to jump, no way round), or a trap without a usable plan (one naming a place its template lacks),
// it names the slot and the reason and exits 1; and the failing run it recorded replays to the same place.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/replay/RunGame.h"

namespace kestmoor::e2e {
namespace {

struct Played {
    int status = -1;
    std::vector<std::string> table; // stdout, line by line
    std::string err;
};

Played Autoplay(const std::vector<std::string>& args, const fs::path& dir) {
    std::string cmd = Quote(KESTMOOR_EXE) + " --headless --scene street";
    for (const std::string& a : args) {
        cmd += ' ';
        cmd += Quote(a);
    }
    cmd += " >" + Quote((dir / "table.txt").string()) + " 2>" + Quote((dir / "stderr.txt").string());
    int raw = std::system(cmd.c_str());
    Played p;
    p.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    p.table = Lines(dir / "table.txt");
    for (const std::string& l : Lines(dir / "stderr.txt"))
        p.err += l + "\n";
    return p;
}

void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    in.close();
    std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    std::ofstream(file) << text;
}

// A copy of the shipped assets to change: the street's table, a prefab, a plan.
fs::path CopyAssets(const fs::path& dir) {
    fs::path assets = dir / "assets";
    fs::copy(KESTMOOR_ASSETS_DIR, assets, fs::copy_options::recursive);
    return assets;
}

// The shipped street as it is, no copy: its first level is won by the plans alone.
TEST(AutoplayTest, TheShippedStreetsFirstLevelIsWon) {
    fs::path dir = Scratch();
    Played p = Autoplay({"--autoplay", "1-1", "--data-dir", (dir / "data").string()}, dir);
    EXPECT_EQ(p.status, 0) << p.err;
    ASSERT_EQ(p.table.size(), 3u) << p.err; // heading, the level, the summary
    EXPECT_TRUE(std::regex_search(p.table[1], std::regex("^1 +1 +won "))) << p.table[1];
}

// Every run stores the level it plays in the data folder: one that cannot be written is told before any run,
// as a path no game could use, whether it lies under a file or is a file.
TEST(AutoplayTest, AnUnwritableDataFolderIsRefusedBeforeAnyRun) {
    fs::path dir = Scratch();
    std::ofstream(dir / "plain-file") << "x";
    const std::string cases[] = {(dir / "plain-file" / "data").string(), (dir / "plain-file").string()};
    for (const std::string& data : cases) {
        SCOPED_TRACE(data);
        Played p = Autoplay({"--autoplay", "1-1", "--data-dir", data}, dir);
        EXPECT_EQ(p.status, 2) << p.err;
        EXPECT_NE(p.err.find("kestmoor: " + data + ": the data folder cannot be written"), std::string::npos)
            << p.err;
        EXPECT_TRUE(p.table.empty()) << "nothing was played";
    }
}

TEST(AutoplayTest, TheFirstShownLevelsOfTheStreetAreWon) {
    fs::path dir = Scratch();
    fs::path assets = CopyAssets(dir);
    Played p = Autoplay(
        {"--assets", assets.string(), "--autoplay", "1-2", "--data-dir", (dir / "data").string()}, dir);
    ASSERT_EQ(p.status, 0) << p.err;
    ASSERT_EQ(p.table.size(), 4u); // heading, two levels, the summary
    EXPECT_TRUE(std::regex_search(p.table[1], std::regex("^1 +1 +won +(\\w+ ){4}\\w+")));
    EXPECT_TRUE(std::regex_search(p.table[2], std::regex("^2 +10001 +won +(\\w+ ){5}\\w+")));
    EXPECT_EQ(p.table[3], "2 of 2 runs won");
}

TEST(AutoplayTest, AStreetThatCannotBeWonIsReportedAtItsSlot) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& assets)> edit;
        std::string reason; // what the failing line ends with
        std::string trap;   // the template at the failing slot
    };
    const std::string tallWall =
        R"({"objects": [{"id": 1, "name": "Tall Wall", "transform": {"position": [0, 0, 0]}, "children": [2, 6]},
  {"id": 2, "name": "Wall", "transform": {"position": [0, 4, 0], "scale": [40.0, 8.0, 0.7]},
   "components": [{"type": "BoxCollider", "id": 3}, {"type": "MeshFilter", "primitive": "cube", "id": 4},
                  {"type": "MeshRenderer", "material": "materials/stone.json", "id": 5}]},
  {"id": 6, "name": "Jump Point", "transform": {"position": [0, 0, -2.2]}}]})";
    const Case cases[] = {
        {.name = "a wall too high to jump, across the whole street",
         .edit =
             [&](const fs::path& a) {
                 std::ofstream(a / "prefabs/street/tall_wall.json") << tallWall;
                 std::ofstream(a / "data/plans/street/tall_wall.json")
                     << R"({"type": "TrapPlan", "template": "prefabs/street/tall_wall.json",
                       "steps": [{"do": "jump", "at": "Jump Point"}]})";
                 Replace(a / "scenes/street.json", "prefabs/street/spikes.json",
                         "prefabs/street/tall_wall.json");
             },
         .reason = "timed out (no headway for 5 s)",
         .trap = "tall_wall"},
        {.name = "a trap with no plan",
         .edit = [](const fs::path& a) { fs::remove(a / "data/plans/street/spikes.json"); },
         .reason = "no plan for prefabs/street/spikes.json",
         .trap = "spikes"},
        {.name = "a plan that asks for a move nobody has",
         .edit =
             [](const fs::path& a) { Replace(a / "data/plans/street/spikes.json", "\"jump\"", "\"fly\""); },
         .reason = "a step is one of run, lane, jump, crouch, wait, climb, swim, brake",
         .trap = "spikes"},
        {.name = "a plan naming a marker its template lacks",
         .edit =
             [](const fs::path& a) {
                 Replace(a / "data/plans/street/spikes.json", "\"Jump Point\"", "\"Jump Pont\"");
             },
         .reason =
             "the plan for prefabs/street/spikes.json cannot be used: assets/data/plans/street/spikes.json: "
             "$.steps[1].at: prefabs/street/spikes.json has no marker 'Jump Pont'",
         .trap = "spikes"},
        {.name = "a template that lost the marker its plan names",
         .edit =
             [](const fs::path& a) {
                 Replace(a / "prefabs/street/spikes.json", "\"name\": \"Jump Point\"", "\"name\": \"Jump\"");
             },
         .reason = "$.steps[1].at: prefabs/street/spikes.json has no marker 'Jump Point'",
         .trap = "spikes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path dir = Scratch();
        fs::path assets = CopyAssets(dir);
        c.edit(assets);
        fs::path rec = dir / "failing.jsonl";
        // Level 3 (its first seed, 20001) holds the spike strip's row (the shipped street's table, drawn as
        // the game does).
        Played p = Autoplay({"--assets", assets.string(), "--autoplay", "3-3", "--record", rec.string(),
                             "--data-dir", (dir / "data").string()},
                            dir);
        ASSERT_EQ(p.status, 1) << p.err;
        ASSERT_EQ(p.table.size(), 3u) << p.err;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(
            p.table[1], m, std::regex("^3 +\\d+ +lost +([\\w ]+): slot (\\d+) \\((\\w+)\\): (.*)$")))
            << p.table[1];
        EXPECT_TRUE(p.table[1].starts_with("3      20001 ")) << p.table[1];
        EXPECT_EQ(m[3].str(), c.trap);
        EXPECT_TRUE(m[4].str().ends_with(c.reason)) << m[4].str();
        // The slot is the first of that trap the player meets (slots count from the goal's end; the
        // player meets the highest first).
        std::vector<std::string> met;
        std::string list = m[1].str();
        for (std::size_t i = 0, j; i < list.size(); i = j + 1) {
            j = list.find(' ', i);
            if (j == std::string::npos) j = list.size();
            met.push_back(list.substr(i, j - i));
        }
        int slot = std::stoi(m[2].str());
        ASSERT_LT(slot, int(met.size()));
        std::size_t meeting = met.size() - 1 - std::size_t(slot);
        EXPECT_EQ(met[meeting], c.trap);
        for (std::size_t i = 0; i < meeting; ++i)
            EXPECT_NE(met[i], c.trap) << "met earlier at " << i;
        EXPECT_EQ(p.table[2], "0 of 1 runs won");
        EXPECT_TRUE(fs::exists(rec));
    }
}

// Catchers a player can only pass by timing them: the police car met second on a third level of the shipped
// street (drawn by the seed 20022: its robot sees a player who runs straight up the passing lane), and drones
// crossing the road in every slot.
// The shipped plans wait short of them until the way is clear, and win; the same lanes without the wait lose.
TEST(AutoplayTest, ConesAndDronesThatCanOnlyBePassedByWaitingArePassedByWaiting) {
    struct Case {
        const char* name;
        const char* level;
        const char* seed;      // --seed, or "" for the default
        bool dronesEverywhere; // every slot the drones' row
        const char* plan;      // the plan file replaced ("" keeps the shipped plans)
        const char* planText;
        int status;
        std::string line; // how the level's line of the table begins, or ends with ("...")
    };
    const Case cases[] = {
        {.name = "the police car, waited for",
         .level = "3-3",
         .seed = "22",
         .dronesEverywhere = false,
         .plan = "",
         .planText = "",
         .status = 0,
         .line = "3      20022  won      pepper_cart police_car leaning_wall leaning_wall spring_trench "
                 "flooded_road pole_wall"},
        {.name = "the police car, run past in its lane",
         .level = "3-3",
         .seed = "22",
         .dronesEverywhere = false,
         .plan = "police_car",
         .planText = R"({"type": "TrapPlan", "template": "prefabs/street/police_car.json",
             "steps": [{"do": "lane", "at": "Lane", "from": -8.5, "to": 3}]})",
         .status = 1,
         .line = "...slot 5 (police_car): caught by police"},
        {.name = "drones, waited for",
         .level = "1-1",
         .seed = "",
         .dronesEverywhere = true,
         .plan = "",
         .planText = "",
         .status = 0,
         .line = "1      1      won      drones drones drones drones drones"},
        {.name = "drones, run past in their lane",
         .level = "1-1",
         .seed = "",
         .dronesEverywhere = true,
         .plan = "drones",
         .planText = R"({"type": "TrapPlan", "template": "prefabs/street/drones.json",
             "steps": [{"do": "lane", "at": "Lane", "from": -7.5, "to": 3}]})",
         .status = 1,
         .line =
             "1      1      lost     drones drones drones drones drones: slot 4 (drones): caught by drone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path dir = Scratch();
        fs::path assets = CopyAssets(dir);
        if (c.dronesEverywhere)
            Replace(assets / "scenes/street.json", R"("type": "LevelManger", )",
                    R"("type": "LevelManger", "TestOneThing": true, "OneThing": 12, )");
        if (*c.plan)
            std::ofstream(assets / "data/plans/street" / (std::string(c.plan) + ".json")) << c.planText;
        std::vector<std::string> args{"--assets", assets.string(), "--autoplay",
                                      c.level,    "--data-dir",    (dir / "data").string()};
        if (*c.seed) args.insert(args.end(), {"--seed", c.seed});
        Played p = Autoplay(args, dir);
        EXPECT_EQ(p.status, c.status) << p.err;
        ASSERT_EQ(p.table.size(), 3u) << p.err;
        if (c.line.starts_with("..."))
            EXPECT_TRUE(p.table[1].ends_with(c.line.substr(3))) << p.table[1];
        else
            EXPECT_TRUE(p.table[1].starts_with(c.line)) << p.table[1];
    }
}

// Every ordered pair of a small table's rows, as a level of two slots met in that order, and the bonus level.
// The street's table cut down to the given templates, the last of them the bonus row (never drawn); each
// drawable row is picked often enough that no draw of ten slots runs dry.
void CutTable(const fs::path& assets, const std::vector<std::string>& templates) {
    fs::path scene = assets / "scenes/street.json";
    std::ifstream in(scene);
    Json j = Json::parse(in);
    in.close();
    for (Json& o : j["objects"]) {
        if (!o.contains("components")) continue;
        for (Json& comp : o["components"])
            if (comp.value("type", "") == "LevelManger") {
                Json rows = Json::array();
                for (std::size_t i = 0; i < templates.size(); ++i)
                    rows.push_back({{"Template", "prefabs/street/" + templates[i] + ".json"},
                                    {"PostionOffset", {0, 0, 0}},
                                    {"RotationOffset", {0, 0, 0}},
                                    {"Limt", i + 1 == templates.size() ? 0 : 5}});
                comp["TrapElement"] = rows;
                comp["BounsLevelThing"] = int(templates.size()) - 1;
            }
    }
    std::ofstream(scene) << j.dump();
}

// A wall across the whole street, too high to jump, with a plan that tries.
void AddTallWall(const fs::path& assets) {
    std::ofstream(assets / "prefabs/street/tall_wall.json")
        << R"({"objects": [{"id": 1, "name": "Tall Wall", "transform": {"position": [0, 0, 0]}, "children": [2, 4]},
  {"id": 2, "name": "Wall", "transform": {"position": [0, 4, 0], "scale": [40.0, 8.0, 0.7]},
   "components": [{"type": "BoxCollider", "id": 3}]},
  {"id": 4, "name": "Jump Point", "transform": {"position": [0, 0, -2.2]}}]})";
    std::ofstream(assets / "data/plans/street/tall_wall.json")
        << R"({"type": "TrapPlan", "template": "prefabs/street/tall_wall.json",
              "steps": [{"do": "jump", "at": "Jump Point"}]})";
}

// Every ordered pair of a small table's rows, as a level of two slots met in that order, and the bonus level.
TEST(AutoplayTest, PairsPlayEveryOrderedPairOfTheTableAndTheBonusLevel) {
    fs::path dir = Scratch();
    fs::path assets = CopyAssets(dir);
    CutTable(assets, {"cones", "barrier", "bonus_coins"});
    Played p = Autoplay({"--assets", assets.string(), "--autoplay-pairs"}, dir);
    ASSERT_EQ(p.status, 0) << p.err;
    ASSERT_EQ(p.table.size(), 5u) << p.err; // heading, two pairs, the bonus level, the summary
    EXPECT_TRUE(p.table[1].starts_with("1      1      won      cones barrier")) << p.table[1];
    EXPECT_TRUE(p.table[2].starts_with("1      1      won      barrier cones")) << p.table[2];
    EXPECT_TRUE(std::regex_search(p.table[3], std::regex("^5 +1 +won +(bonus_coins ){9}bonus_coins$")))
        << p.table[3];
    EXPECT_EQ(p.table[4], "3 of 3 runs won");
}

// A pair that cannot be won is told at the slot of its wall, whichever comes first, and its recording brings
// back the pair's track: played back, the same two slots, the player stopped at the wall.
TEST(AutoplayTest, APairThatCannotBeWonIsRecordedWithItsTrack) {
    fs::path dir = Scratch();
    fs::path assets = CopyAssets(dir);
    AddTallWall(assets);
    CutTable(assets, {"cones", "tall_wall", "bonus_coins"});
    fs::path rec = dir / "pair.jsonl";
    Played p = Autoplay({"--assets", assets.string(), "--autoplay-pairs", "--record", rec.string()}, dir);
    ASSERT_EQ(p.status, 1) << p.err;
    ASSERT_EQ(p.table.size(), 5u) << p.err;
    EXPECT_EQ(p.table[1],
              "1      1      lost     cones tall_wall: slot 0 (tall_wall): timed out (no headway for 5 s)");
    EXPECT_EQ(p.table[2],
              "1      1      lost     tall_wall cones: slot 1 (tall_wall): timed out (no headway for 5 s)");
    EXPECT_EQ(p.table[4], "1 of 3 runs won");

    std::vector<Json> lines;
    for (const std::string& l : Lines(rec))
        lines.push_back(Json::parse(l));
    ASSERT_GT(lines.size(), 60u);
    EXPECT_EQ(lines[0]["state"],
              (Json{{"Level No.", 0}, {"lastRandomNumber", 0}, {"track.0", 1}, {"track.1", 0}}));
    fs::path trace = dir / "replay.jsonl";
    RunResult r = RunGame({"--headless", "--mute", "--assets", assets.string(), "--replay", rec.string(),
                           "--trace", trace.string()},
                          dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> t = Trace(trace);
    ASSERT_EQ(t.size(), lines.size() - 1);
    EXPECT_EQ(t.back()["game"]["slots"], (Json{1, 0}));
    EXPECT_EQ(t.back()["game"]["win"], false);
    EXPECT_NEAR(t.back()["player"]["position"][2].get<float>(), 0.0f, 2.0f); // against the wall of slot 0
}

TEST(AutoplayTest, TheRecordedFailingRunReplaysToTheSamePlace) {
    fs::path dir = Scratch();
    fs::path assets = CopyAssets(dir);
    AddTallWall(assets);
    Replace(assets / "scenes/street.json", "prefabs/street/spikes.json", "prefabs/street/tall_wall.json");
    fs::path rec = dir / "failing.jsonl";
    Played p = Autoplay({"--assets", assets.string(), "--autoplay", "3-3", "--record", rec.string()}, dir);
    ASSERT_EQ(p.status, 1) << p.err;

    // The recording carries the stored number and the builder's last pick.
    std::vector<Json> lines;
    for (const std::string& l : Lines(rec))
        lines.push_back(Json::parse(l));
    ASSERT_GT(lines.size(), 60u);
    EXPECT_EQ(lines[0]["state"], (Json{{"Level No.", 2}, {"lastRandomNumber", 0}}));

    // Played back twice: the same frames each time, on the third level, stopped at the wall, never won.
    std::vector<std::vector<Json>> traces;
    for (int i = 0; i < 2; ++i) {
        fs::path trace = dir / ("replay" + std::to_string(i) + ".jsonl");
        RunResult r = RunGame({"--headless", "--mute", "--assets", assets.string(), "--replay", rec.string(),
                               "--trace", trace.string()},
                              dir);
        ASSERT_EQ(r.status, 0) << r.err;
        traces.push_back(Trace(trace));
    }
    ASSERT_EQ(traces[0].size(), lines.size() - 1);
    ASSERT_EQ(traces[0].size(), traces[1].size());
    for (std::size_t f = 0; f < traces[0].size(); ++f)
        ASSERT_EQ(traces[0][f]["player"], traces[1][f]["player"]) << "frame " << f;
    const Json& last = traces[0].back();
    EXPECT_EQ(last["game"]["levelNo"], 2);
    EXPECT_EQ(last["game"]["slots"].size(), 7u);
    EXPECT_EQ(last["game"]["win"], false);
    int spikesRow = 8;
    int wallSlot = -1;
    for (int s = int(last["game"]["slots"].size()) - 1; s >= 0 && wallSlot < 0; --s)
        if (last["game"]["slots"][std::size_t(s)] == spikesRow) wallSlot = s;
    ASSERT_GE(wallSlot, 0);
    float z = last["player"]["position"][2].get<float>();
    EXPECT_NEAR(z, -10.0f * float(wallSlot), 2.0f); // against the wall of that slot
}

} // namespace
} // namespace kestmoor::e2e
