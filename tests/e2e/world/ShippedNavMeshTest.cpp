// The navigation meshes of the shipped scenes the police walk, pinned: the street's levels (their traps laid
// out by the builder) and the police test levels. Each mesh is summed up by its polygon count, its detail
// triangle count and a hash of every triangle corner's exact coordinates, so any change to what goes into
// the mesh or how it is built shows here before it shows as a different chase.
#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/navigation/NavMesh.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Random.h"
#include "game/LevelManger.h"
#include "game/LevelNo.h"
#include "tests/e2e/world/StreetWorld.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

constexpr float k_dt = 1.0f / 60.0f;

struct MeshDigest {
    int polygons = 0;
    std::size_t triangles = 0;
    std::uint64_t hash = 0;
};

// FNV-1a over the bits of every corner, in the mesh's own order.
MeshDigest Digest() {
    std::vector<engine::Vector3> corners;
    engine::NavMesh::GetTriangles(corners);
    std::uint64_t h = 14695981039346656037ull;
    for (const engine::Vector3& v : corners)
        for (float f : {v.x, v.y, v.z}) {
            h ^= std::bit_cast<std::uint32_t>(f);
            h *= 1099511628211ull;
        }
    return {engine::NavMesh::polygonCount(), corners.size() / 3, h};
}

class ShippedNavMeshTest : public StreetWorld {};

TEST_F(ShippedNavMeshTest, TheMeshesOfTheShippedScenesStayAsTheyWere) {
    struct Case {
        const char* name;
        std::string scene;
        int levelsWon;
        std::uint64_t seed;
        MeshDigest expected;
    };
    const std::string data = KESTMOOR_TEST_DATA_DIR;
    const Case cases[] = {
        {.name = "street, first level",
         .scene = "street",
         .levelsWon = 0,
         .seed = 7,
         .expected = {.polygons = 102, .triangles = 195, .hash = 15424017623205069834ull}},
        {.name = "street, first level with the police car",
         .scene = "street",
         .levelsWon = 0,
         .seed = 456103,
         .expected = {.polygons = 94, .triangles = 192, .hash = 3824054973319921284ull}},
        {.name = "street, tenth level",
         .scene = "street",
         .levelsWon = 9,
         .seed = 11,
         .expected = {.polygons = 84, .triangles = 164, .hash = 659705320338590981ull}},
        {.name = "police test level",
         .scene = data + "/scenes/police.json",
         .levelsWon = 0,
         .seed = 1,
         .expected = {.polygons = 15, .triangles = 30, .hash = 16088328222329406371ull}},
        {.name = "drone test level",
         .scene = data + "/scenes/police_drone.json",
         .levelsWon = 0,
         .seed = 1,
         .expected = {.polygons = 9, .triangles = 14, .hash = 2965776114088638784ull}},
    };
    // A cache folder of the test's own, empty at first: in the first round the first street level builds its
    // fixed part afresh and the later ones find it kept; in the second every scene's is kept. Every mesh must
    // be the pinned one either way.
    const std::filesystem::path cache =
        std::filesystem::temp_directory_path() / ("kestmoor-navmesh-cache-" + std::to_string(::getpid()));
    std::filesystem::remove_all(cache);
    const char* previous = std::getenv("XDG_CACHE_HOME");
    const std::string restore = previous ? previous : "";
    ::setenv("XDG_CACHE_HOME", cache.string().c_str(), 1);
    // The builder's pick depends on its last one: the second round replays each case's from the first.
    int lastPick[std::size(cases)] = {};
    for (int round = 0; round < 2; ++round)
        for (std::size_t k = 0; k < std::size(cases); ++k) {
            const Case& c = cases[k];
            if (round == 0)
                lastPick[k] = LevelManger::lastRandomNumber;
            else
                LevelManger::lastRandomNumber = lastPick[k];
            SCOPED_TRACE(std::string(c.name) + (round == 0 ? ", first round" : ", second round"));
            engine::PlayerPrefs::SetInt(k_levelNoKey, c.levelsWon);
            engine::Random::InitState(c.seed);
            std::string error;
            ASSERT_TRUE(engine::SceneManager::LoadSceneNow(c.scene, &error)) << error;
            // The builder lays the track out, then the mesh is built if the level has police; a level
            // without them builds the same mesh when asked.
            host.Frame(k_dt);
            engine::NavMesh::EnsureBuilt();
            ASSERT_TRUE(engine::NavMesh::isBuilt());
            MeshDigest got = Digest();
            EXPECT_EQ(got.polygons, c.expected.polygons);
            EXPECT_EQ(got.triangles, c.expected.triangles);
            EXPECT_EQ(got.hash, c.expected.hash);
        }
    if (previous)
        ::setenv("XDG_CACHE_HOME", restore.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
    std::filesystem::remove_all(cache);
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
