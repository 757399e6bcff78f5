// A playground frame allocates nothing, whatever its objects are doing: the enemy patrolling and looking,
// then chasing the player it spotted, the lift carrying the player, the updraft lifting it, the spikes
// hurting it, the player climbing the pole and swimming beside the floating crate, the sign shown, the
// props bobbing and spinning and the HUD rewriting its labels. Each scene runs a while uncounted first (a
// routine starting, a first contact), then counted.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "framework/core/Health.h"
#include "framework/player/states/PoleClimbingPlayerState.h"
#include "framework/player/states/SwimPlayerState.h"
#include "tests/e2e/world/Playground.h"
#include "tests/support/AllocationCounter.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

class PlaygroundFrameAllocationTest : public Playground {
protected:
    // Counted frames, after 'warmUp' uncounted ones.
    std::size_t Counted(int warmUp, int frames) {
        Frames(warmUp);
        std::size_t allocations = 0;
        for (int i = 0; i < frames; ++i) {
            engine::test::AllocationCounter counter;
            host.Frame(k_dt);
            allocations += counter.count();
        }
        return allocations;
    }
};

TEST_F(PlaygroundFrameAllocationTest, EveryObjectAtWorkAllocatesNothing) {
    struct Scene {
        const char* name;
        Vector3 at;     // where the player is put (relative to 'on' when given)
        const char* on; // an object of the level to stand on, wherever it is now
        Vector3 stick;  // stick held (x, y) meanwhile
        int warmUp, frames;
        bool (*happened)(Playground& level); // what the scene shows, checked after its frames
    };
    const Scene scenes[] = {
        {"standing at the start: props, lift, patrol and its sight",
         {-4, 1.02f, -3},
         nullptr,
         {0, 0, 0},
         30,
         240,
         [](Playground& l) { return l.enemy->player() == nullptr; }},
        {"swimming in the pool beside the floating crate",
         {3.5f, 0.5f, 2.5f},
         nullptr,
         {0.3f, 1, 0},
         30,
         120,
         [](Playground& l) {
             float crate = l.host.world().Find("Pool Crate")->transform().position().y;
             return l.player->states()->IsCurrentOfType<SwimPlayerState>() && crate > -1.2f;
         }},
        {"walking across the start island",
         {-1, 1.02f, 4},
         nullptr,
         {1, 0, 0},
         10,
         90,
         [](Playground& l) { return l.player->transform().position().x > 4.0f; }},
        {"lifted by the updraft",
         {-5.5f, 1.02f, 1},
         nullptr,
         {0, 0, 0},
         20,
         40,
         [](Playground& l) { return l.player->transform().position().y > 2.0f; }},
        {"standing on the spikes",
         {-5.5f, 1.02f, -5.5f},
         nullptr,
         {0, 0, 0},
         20,
         100,
         [](Playground& l) { return l.player->health()->current() < 3; }},
        {"reading the sign",
         {-1.5f, 1.02f, -5},
         nullptr,
         {0, 0, 0},
         40,
         60,
         [](Playground& l) {
             return l.host.world().Find("Sign Panel")->transform().localScale().x > 0.009f;
         }},
        {"riding the lift",
         {0, 1.27f, 0},
         "Lift",
         {0, 0, 0},
         20,
         200,
         [](Playground& l) { return l.player->transform().parent() != nullptr; }},
        {"chased by the enemy",
         {17, 1.02f, -1},
         nullptr,
         {0, 0, 0},
         40,
         120,
         [](Playground& l) { return l.enemy->player() == l.player; }},
        // Last: the climb holds the player to the pole. Grabbed low, and counted on the way up, short of the
        // coin on the pole's top.
        {"falling onto the pole, grabbing it and climbing",
         {4.5f, 4.0f, -1.8f},
         nullptr,
         {0, 1, 0},
         20,
         30,
         [](Playground& l) {
             return l.player->states()->IsCurrentOfType<PoleClimbingPlayerState>() &&
                    l.player->transform().position().y > 3.0f;
         }},
    };
    for (const Scene& s : scenes) {
        SCOPED_TRACE(s.name);
        player->health()->Reset();
        Stick(0, 0);
        Vector3 base = s.on ? host.world().Find(s.on)->transform().position() : Vector3::zero();
        Put(base + s.at);
        // Facing the island's south edge: a hurt throws the player backwards, onto the island, not off it
        // (a death would start the respawn, which is no steady frame).
        player->transform().setRotation(engine::Quaternion::LookRotation({0, 0, -1}));
        Stick(s.stick.x, s.stick.y);
        EXPECT_EQ(Counted(s.warmUp, s.frames), 0u);
        EXPECT_TRUE(s.happened(*this));
    }
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
