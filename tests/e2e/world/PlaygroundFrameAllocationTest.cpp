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
        {.name = "standing at the start: props, lift, patrol and its sight",
         .at = {-4, 1.02f, -3},
         .on = nullptr,
         .stick = {0, 0, 0},
         .warmUp = 30,
         .frames = 240,
         .happened = [](Playground& l) { return l.enemy->player() == nullptr; }},
        {.name = "swimming in the pool beside the floating crate",
         .at = {3.5f, 0.5f, 2.5f},
         .on = nullptr,
         .stick = {0.3f, 1, 0},
         .warmUp = 30,
         .frames = 120,
         .happened =
             [](Playground& l) {
                 float crate = l.host.world().Find("Pool Crate")->transform().position().y;
                 return l.player->states()->IsCurrentOfType<SwimPlayerState>() && crate > -1.2f;
             }},
        {.name = "walking across the start island",
         .at = {-1, 1.02f, 4},
         .on = nullptr,
         .stick = {1, 0, 0},
         .warmUp = 10,
         .frames = 90,
         .happened = [](Playground& l) { return l.player->transform().position().x > 4.0f; }},
        {.name = "lifted by the updraft",
         .at = {-5.5f, 1.02f, 1},
         .on = nullptr,
         .stick = {0, 0, 0},
         .warmUp = 20,
         .frames = 40,
         .happened = [](Playground& l) { return l.player->transform().position().y > 2.0f; }},
        {.name = "standing on the spikes",
         .at = {-5.5f, 1.02f, -5.5f},
         .on = nullptr,
         .stick = {0, 0, 0},
         .warmUp = 20,
         .frames = 100,
         .happened = [](Playground& l) { return l.player->health()->current() < 3; }},
        {.name = "reading the sign",
         .at = {-1.5f, 1.02f, -5},
         .on = nullptr,
         .stick = {0, 0, 0},
         .warmUp = 40,
         .frames = 60,
         .happened =
             [](Playground& l) {
                 return l.host.world().Find("Sign Panel")->transform().localScale().x > 0.009f;
             }},
        {.name = "riding the lift",
         .at = {0, 1.27f, 0},
         .on = "Lift",
         .stick = {0, 0, 0},
         .warmUp = 20,
         .frames = 200,
         .happened = [](Playground& l) { return l.player->transform().parent() != nullptr; }},
        {.name = "chased by the enemy",
         .at = {17, 1.02f, -1},
         .on = nullptr,
         .stick = {0, 0, 0},
         .warmUp = 40,
         .frames = 120,
         .happened = [](Playground& l) { return l.enemy->player() == l.player; }},
        // Last: the climb holds the player to the pole. Grabbed low, and counted on the way up, short of the
        // coin on the pole's top.
        {.name = "falling onto the pole, grabbing it and climbing",
         .at = {4.5f, 4.0f, -1.8f},
         .on = nullptr,
         .stick = {0, 1, 0},
         .warmUp = 20,
         .frames = 30,
         .happened =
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
