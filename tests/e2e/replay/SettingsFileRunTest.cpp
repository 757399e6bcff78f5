// The game on a settings file one of whose entries is bad, as a hand edit or another build leaves it: the
// stored level is played and shown, the damaged file is kept aside as it was, and the settings file the game
// leaves holds every good entry.
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/e2e/replay/RunGame.h"

namespace {

using namespace kestmoor::e2e;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SettingsFileRunTest, ABadEntryBesideTheLevelNumberCostsOnlyThatEntry) {
    fs::path dir = Scratch();
    fs::create_directories(dir / "data");
    const std::string damaged = R"({"version":1,"ints":{"Level No.":7,"Master Volume":"abc"}})";
    {
        std::ofstream out(dir / "data" / "settings.json", std::ios::binary);
        out << damaged;
    }
    // The level number is typed onto its banner a character each 0.125 s: all of it shows by frame 80.
    RunResult r = RunGame({"--headless", "--scene", "street", "--frames", "100", "--seed", "3", "--trace",
                           (dir / "trace.jsonl").string()},
                          dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> t = Trace(dir / "trace.jsonl");
    ASSERT_EQ(t.size(), 100u);
    std::set<int> levelNos;
    std::string banner;
    for (const Json& line : t) {
        levelNos.insert(line["game"].value("levelNo", -1));
        banner = std::max(banner, line["game"].value("levelBanner", std::string()));
    }
    EXPECT_EQ(levelNos, std::set<int>{7}) << "the stored number of levels won, every frame";
    EXPECT_EQ(banner, "Level No 8");

    std::vector<fs::path> aside;
    for (const auto& f : fs::directory_iterator(dir / "data"))
        if (f.path().filename().string().rfind("settings.json.damaged-", 0) == 0) aside.push_back(f.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), damaged);
    EXPECT_NE(r.err.find(aside[0].string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\"Master Volume\""), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("starting from defaults"), std::string::npos) << r.err;

    Json stored = Json::parse(ReadFile(dir / "data" / "settings.json"), nullptr, false);
    EXPECT_EQ(stored, (Json{{"version", 1}, {"ints", {{"Level No.", 7}}}})) << stored.dump();
}

} // namespace
