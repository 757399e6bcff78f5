// The police in the real executable on small street scenes. A parked car, a patrolling robot and its vision
// cone: scripted input walks the player into the cone and back behind the car; the trace shows the alarm,
// the chase round the car over the navigation mesh, the catch, and the game-over panel with its interstitial
// half a second after the freeze. A drone flying along the street: the player walking into it is frozen
// there, and the same panel and interstitial follow half a second later.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the game headless on a test scene with a script for 300 frames; the trace's lines, or none when the
// run failed.
std::vector<Json> RunPolice(const std::string& name, const std::string& scene, const std::string& script) {
    fs::path dir = fs::path(KESTMOOR_EXE).parent_path() / "e2e-scratch" / ("PoliceRunTest." + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string data = KESTMOOR_TEST_DATA_DIR;
    std::string cmd = Quote(KESTMOOR_EXE) + " --headless --mute --seed 3 --frames 300 --scene " +
                      Quote(data + "/scenes/" + scene) + " --input " + Quote(data + "/scripts/" + script) +
                      " --trace " + Quote((dir / "trace.jsonl").string()) + " --data-dir " +
                      Quote((dir / "data").string()) + " >/dev/null 2>" +
                      Quote((dir / "stderr.txt").string());
    int raw = std::system(cmd.c_str());
    std::vector<Json> frames;
    bool ran = WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
    EXPECT_TRUE(ran) << cmd;
    if (!ran) return frames;
    std::ifstream in(dir / "trace.jsonl");
    for (std::string l; std::getline(in, l);)
        frames.push_back(Json::parse(l));
    return frames;
}

TEST(PoliceRunTest, TheConeAlarmsTheRobotWhichChasesRoundTheCarAndCatchesThePlayer) {
    std::vector<Json> frames = RunPolice("robot", "police.json", "police_chase.json");
    ASSERT_EQ(frames.size(), 300u);

    // The parked car's block. The robot's middle keeps at least this far from it: the mesh keeps the agent's
    // radius (0.5) from walls, less what its outline simplification may cut off a corner.
    const float carHalfX = 2.15f, carHalfZ = 0.9f, clearance = 0.2f;
    int alarmed = -1, caught = -1, gameOver = -1;
    bool wentPastTheCar = false;
    int interstitials = 0;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const Json& line = frames[f];
        ASSERT_TRUE(line.contains("police")) << "frame " << f;
        const Json& robot = line["police"][0];
        float x = robot["position"][0], z = robot["position"][2];
        if (alarmed < 0 && robot["angry"] == true) alarmed = int(f);
        if (caught < 0 && robot["caught"] == true) caught = int(f);
        if (gameOver < 0 && line["game"]["gameOver"] == true) gameOver = int(f);
        if (alarmed >= 0 && caught < 0) {
            EXPECT_EQ(robot["state"], 2) << "chasing at frame " << f;
            float ox = std::fmax(std::fabs(x) - carHalfX, 0.0f),
                  oz = std::fmax(std::fabs(z) - carHalfZ, 0.0f);
            EXPECT_GT(std::sqrt(ox * ox + oz * oz), clearance)
                << "into the car at frame " << f << ": " << x << ", " << z;
            if (z < 0.0f) wentPastTheCar = true;
        }
        for (const Json& a : line["game"]["ads"])
            if (a == "interstitial") {
                ++interstitials;
                EXPECT_EQ(int(f), gameOver) << "the interstitial comes with the game-over panel";
            }
    }
    ASSERT_GT(alarmed, 0) << "the player ran into the cone";
    ASSERT_GT(caught, alarmed);
    ASSERT_GT(gameOver, caught);
    EXPECT_TRUE(wentPastTheCar) << "the robot started beyond the car and caught the player behind it";
    EXPECT_EQ(frames[caught]["police"][0]["state"], 3);

    // Frozen from the catch on, the panel half a second (of game time) later, with one interstitial.
    double frozenFor = double(frames[gameOver]["time"]) - double(frames[caught]["time"]);
    EXPECT_GE(frozenFor, 0.5 - 1e-6);
    EXPECT_LT(frozenFor, 0.5 + 1.0 / 60.0);
    EXPECT_EQ(interstitials, 1);
    for (std::size_t f = std::size_t(caught); f < frames.size(); ++f)
        ASSERT_EQ(frames[f]["player"]["position"], frames[std::size_t(caught)]["player"]["position"])
            << "frame " << f;
    const Json& robotAtCatch = frames[caught]["police"][0]["position"];
    const Json& playerAtCatch = frames[caught]["player"]["position"];
    float dx = float(robotAtCatch[0]) - float(playerAtCatch[0]),
          dz = float(robotAtCatch[2]) - float(playerAtCatch[2]);
    EXPECT_LT(std::sqrt(dx * dx + dz * dz), 1.2f + 0.1f) << "caught within the jump-attack distance + 0.1";
}

TEST(PoliceRunTest, ADroneCatchesThePlayerWhoWalksIntoIt) {
    // The player walks up the street (the stick held all the way) into a drone flying to and fro along it.
    std::vector<Json> frames = RunPolice("drone", "police_drone.json", "police_drone.json");
    ASSERT_EQ(frames.size(), 300u);
    int moving = -1, frozen = -1, gameOver = -1, interstitials = 0;
    for (std::size_t f = 1; f < frames.size(); ++f) {
        bool still = frames[f]["player"]["position"] == frames[f - 1]["player"]["position"];
        if (!still && f > 20) moving = int(f);
        if (gameOver < 0 && frames[f]["game"]["gameOver"] == true) gameOver = int(f);
        for (const Json& a : frames[f]["game"]["ads"])
            if (a == "interstitial") ++interstitials;
    }
    frozen = moving + 1;
    ASSERT_GT(moving, 20) << "the player walked";
    ASSERT_LT(frozen, 300 - 60) << "and was stopped well before the end, stick still held";
    EXPECT_GT(float(frames[std::size_t(frozen)]["player"]["position"][2]), 3.0f) << "where the drone flies";
    ASSERT_GT(gameOver, frozen);
    double frozenFor = double(frames[gameOver]["time"]) - double(frames[frozen]["time"]);
    EXPECT_GE(frozenFor, 0.5 - 1e-6);
    EXPECT_LT(frozenFor, 0.5 + 1.0 / 60.0);
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(frames[gameOver]["game"]["ads"], Json::array({"interstitial"}));
}

} // namespace
