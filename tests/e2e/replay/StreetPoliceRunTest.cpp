// The police on the shipped street, played by the real executable through scripted input and its trace. Each
// seed draws a first level whose nearest slot (the first trap the player meets, at z = -40) holds the police
// row under test: the parked car with its patrolling robot, or the drones flying across the road.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/e2e/replay/RunGame.h"

namespace kestmoor::e2e {
namespace {

constexpr int k_policeRow = 11;   // the street's table: the police car
constexpr int k_dronesRow = 12;   // and the drones
constexpr float k_slotZ = -40.0f; // slot 4 of a five-slot level
constexpr float k_carZ = -39.0f;  // the police car's row places it a unit on from its slot
constexpr float k_frame = 1.0f / 60.0f;

float Distance2D(const Json& a, const Json& b) {
    float dx = a[0].get<float>() - b[0].get<float>(), dz = a[2].get<float>() - b[2].get<float>();
    return std::sqrt(dx * dx + dz * dz);
}

TEST(StreetPoliceRunTest, TheConeAlarmsTheRobotWhichChasesRoundTheParkedCarAndCatchesThePlayer) {
    // Up the right lane into the robot's cone as it turns the car's near end, on past the car, then left
    // behind it: the robot follows round the car and catches the player there.
    std::vector<Json> t = PlayStreetSeeded(Scratch(), "456103", "street_police.json", 420);
    ASSERT_EQ(t.size(), 420u);
    ASSERT_EQ(t[0]["game"]["slots"].back(), k_policeRow);
    ASSERT_TRUE(t[0].contains("police"));
    ASSERT_EQ(t[0]["police"].size(), 1u) << "the level's one police car";

    // The parked car's block (along the road at the slot) and the robot's radius.
    const float carHalfX = 0.9f, carHalfZ = 2.15f, robotRadius = 0.4f;
    int alarmed = -1, caught = -1, gameOver = -1, interstitials = 0;
    bool besideTheCar = false;
    for (int f = 0; f < int(t.size()); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const Json& line = t[std::size_t(f)];
        const Json& robot = line["police"][0];
        float x = robot["position"][0], z = robot["position"][2];
        if (alarmed < 0 && robot["angry"] == true) alarmed = f;
        if (caught < 0 && robot["caught"] == true) caught = f;
        if (gameOver < 0 && line["game"]["gameOver"] == true) gameOver = f;
        for (const Json& a : line["game"]["ads"])
            if (a == "interstitial") {
                ++interstitials;
                EXPECT_EQ(f, gameOver) << "the interstitial comes with the game-over panel";
            }
        if (alarmed < 0) {
            EXPECT_EQ(robot["state"], 0) << "patrolling";
            continue;
        }
        if (caught < 0) {
            EXPECT_EQ(robot["state"], 2) << "chasing";
            float ox = std::fmax(std::fabs(x) - carHalfX, 0.0f),
                  oz = std::fmax(std::fabs(z - k_carZ) - carHalfZ, 0.0f);
            EXPECT_GT(std::sqrt(ox * ox + oz * oz), robotRadius - 0.2f) << "into the car: " << x << ", " << z;
            if (std::fabs(z - k_carZ) < carHalfZ - 0.5f) besideTheCar = true;
        }
    }
    ASSERT_GT(alarmed, 0) << "the player ran into the cone";
    ASSERT_GT(caught, alarmed);
    ASSERT_GT(gameOver, caught);
    EXPECT_TRUE(besideTheCar) << "the chase went along the car, not through it";
    const Json& at = t[std::size_t(alarmed)]["police"][0]["position"];
    const Json& end = t[std::size_t(caught)]["police"][0]["position"];
    EXPECT_LT(at[2].get<float>(), k_carZ - carHalfZ) << "alarmed before the car's near end";
    EXPECT_GT(end[2].get<float>(), k_carZ + carHalfZ) << "caught behind its far end";
    EXPECT_EQ(t[std::size_t(caught)]["police"][0]["state"], 3);
    EXPECT_LT(Distance2D(end, t[std::size_t(caught)]["player"]["position"]), 1.2f + 0.1f)
        << "within the jump-attack distance + 0.1";

    // Frozen from the catch on; the panel half a second of game time later, with one interstitial.
    double frozenFor =
        t[std::size_t(gameOver)]["time"].get<double>() - t[std::size_t(caught)]["time"].get<double>();
    EXPECT_GE(frozenFor, 0.5 - 1e-6);
    EXPECT_LT(frozenFor, 0.5 + k_frame);
    EXPECT_EQ(interstitials, 1);
    for (std::size_t f = std::size_t(caught); f < t.size(); ++f)
        ASSERT_EQ(t[f]["player"]["position"], t[std::size_t(caught)]["player"]["position"]) << "frame " << f;
    EXPECT_EQ(t.back()["game"]["win"], false);
}

TEST(StreetPoliceRunTest, ADroneAcrossTheRoadCatchesThePlayerWhoRunsIntoIt) {
    // Straight up the road, the stick held throughout, into the first drone's flight.
    std::vector<Json> t = PlayStreetSeeded(Scratch(), "2521207", "street_drone.json", 240);
    ASSERT_EQ(t.size(), 240u);
    ASSERT_EQ(t[0]["game"]["slots"].back(), k_dronesRow);
    EXPECT_FALSE(t[0].contains("police")) << "no robot in this level";

    int frozen = -1, gameOver = -1, interstitials = 0;
    for (int f = 20; f < int(t.size()); ++f) {
        const Json& line = t[std::size_t(f)];
        if (frozen < 0 && line["player"]["position"] == t[std::size_t(f - 1)]["player"]["position"])
            frozen = f - 1;
        if (gameOver < 0 && line["game"]["gameOver"] == true) gameOver = f;
        for (const Json& a : line["game"]["ads"])
            if (a == "interstitial") ++interstitials;
    }
    ASSERT_GT(frozen, 20) << "the player ran, then stopped with the stick still held";
    float z = t[std::size_t(frozen)]["player"]["position"][2];
    EXPECT_GT(z, k_slotZ - 3.5f) << "where the drones fly";
    EXPECT_LT(z, k_slotZ) << "at the first drone";
    for (std::size_t f = std::size_t(frozen); f < t.size(); ++f)
        ASSERT_EQ(t[f]["player"]["position"], t[std::size_t(frozen)]["player"]["position"]) << "frame " << f;
    ASSERT_GT(gameOver, frozen);
    double frozenFor =
        t[std::size_t(gameOver)]["time"].get<double>() - t[std::size_t(frozen)]["time"].get<double>();
    EXPECT_GE(frozenFor, 0.5 - 1e-6);
    EXPECT_LT(frozenFor, 0.5 + 2 * k_frame);
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(t[std::size_t(gameOver)]["game"]["ads"], Json::array({"interstitial"}));
}

} // namespace
} // namespace kestmoor::e2e
