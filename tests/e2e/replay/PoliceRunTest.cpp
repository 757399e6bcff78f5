// The police in the real executable on a small street scene (a parked car, a patrolling robot and its vision
// cone): scripted input walks the player into the cone and back behind the car; the trace shows the alarm,
// the chase round the car over the navigation mesh, the catch, and the game-over panel with its interstitial
// half a second after the freeze.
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

TEST(PoliceRunTest, TheConeAlarmsTheRobotWhichChasesRoundTheCarAndCatchesThePlayer) {
    fs::path dir = fs::temp_directory_path() / "kestmoor-e2e" / "PoliceRunTest";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string data = KESTMOOR_TEST_DATA_DIR;
    std::string cmd =
        Quote(KESTMOOR_EXE) + " --headless --mute --seed 3 --frames 300 --scene " +
        Quote(data + "/scenes/police.json") + " --input " + Quote(data + "/scripts/police_chase.json") +
        " --trace " + Quote((dir / "trace.jsonl").string()) + " --data-dir " +
        Quote((dir / "data").string()) + " >/dev/null 2>" + Quote((dir / "stderr.txt").string());
    int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd;

    std::vector<Json> frames;
    std::ifstream in(dir / "trace.jsonl");
    for (std::string l; std::getline(in, l);)
        frames.push_back(Json::parse(l));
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

} // namespace
