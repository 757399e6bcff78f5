// A flashing lamp: lit for the first part of each period, dark for the rest, later by its phase; its renderer
// takes the dark look while off and its own look back while lit; without a dark look it stays lit.
#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Time.h"
#include "game/BlinkingLamp.h"
#include "tests/game/GameWorld.h"

namespace game::testing {
namespace {

TEST(BlinkingLamp, IsLitForTheFirstPartOfEveryPeriodLaterByItsPhase) {
    struct Case {
        const char* name;
        float period, onFraction, phase;
        double t;
        bool lit;
    };
    // The expected value follows from how far the time is into its period, less the phase, wrapped
    // to 0 up to 1 and compared with onFraction. 60.45 / 0.6 is 100.75, so 0.75 of the way in and
    // dark. With phase 0.5, a time of 0.1 gives 0.17 - 0.5, which wraps to 0.67 and is dark, while
    // 0.4 gives 0.17 and is lit. The times keep clear of the exact switching point, 0.3, so
    // rounding can't decide a case.
    const Case cases[] = {
        {.name = "at the start", .period = 0.6f, .onFraction = 0.5f, .phase = 0.0f, .t = 0.0, .lit = true},
        {.name = "just before going dark",
         .period = 0.6f,
         .onFraction = 0.5f,
         .phase = 0.0f,
         .t = 0.29,
         .lit = true},
        {.name = "dark", .period = 0.6f, .onFraction = 0.5f, .phase = 0.0f, .t = 0.31, .lit = false},
        {.name = "lit again next period",
         .period = 0.6f,
         .onFraction = 0.5f,
         .phase = 0.0f,
         .t = 0.61,
         .lit = true},
        {.name = "many periods on",
         .period = 0.6f,
         .onFraction = 0.5f,
         .phase = 0.0f,
         .t = 60.45,
         .lit = false},
        {.name = "half a period late: dark first",
         .period = 0.6f,
         .onFraction = 0.5f,
         .phase = 0.5f,
         .t = 0.1,
         .lit = false},
        {.name = "half a period late: lit when the other is dark",
         .period = 0.6f,
         .onFraction = 0.5f,
         .phase = 0.5f,
         .t = 0.4,
         .lit = true},
        {.name = "a short flash", .period = 1.0f, .onFraction = 0.1f, .phase = 0.0f, .t = 0.15, .lit = false},
        {.name = "a short flash, in it",
         .period = 1.0f,
         .onFraction = 0.1f,
         .phase = 0.0f,
         .t = 2.05,
         .lit = true},
        {.name = "no period: always lit",
         .period = 0.0f,
         .onFraction = 0.5f,
         .phase = 0.0f,
         .t = 0.4,
         .lit = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lamp belongs to no object here: LitAt needs only the three fields and the time it is
        // given.
        BlinkingLamp lamp;
        lamp.period = c.period;
        lamp.onFraction = c.onFraction;
        lamp.phase = c.phase;
        EXPECT_EQ(lamp.LitAt(c.t), c.lit);
    }
}

class BlinkingLampTest : public GameWorld {};

TEST_F(BlinkingLampTest, TheRendererShowsTheDarkLookWhileOffAndItsOwnWhileLit) {
    engine::Material lit, dark;
    engine::GameObject& go = host.world().CreateGameObject("Lamp");
    go.AddComponent<engine::MeshFilter>();
    engine::MeshRenderer& r = go.AddComponent<engine::MeshRenderer>();
    r.material = engine::Ref(&lit);
    BlinkingLamp& lamp = go.AddComponent<BlinkingLamp>();
    // onFraction and phase keep their defaults, since the expectation below asks the lamp itself.
    lamp.period = 0.5f;
    lamp.dark = engine::Ref(&dark);
    bool sawLit = false, sawDark = false;
    // At the sixty frames a second of the test world this is a second and a half, three full
    // periods.
    for (int frame = 0; frame < 90; ++frame) {
        Frame();
        // Read after the frame, so it is the time the lamp has just been updated with. LitAt is
        // tested on its own above; this test checks that the renderer follows it.
        const bool expectLit = lamp.LitAt(engine::Time::timeAsDouble());
        EXPECT_EQ(r.material.get(), expectLit ? &lit : &dark) << "frame " << frame;
        (expectLit ? sawLit : sawDark) = true;
    }
    // Both looks must have come up, or a lamp that never changed could pass.
    EXPECT_TRUE(sawLit && sawDark);
}

TEST_F(BlinkingLampTest, WithoutADarkLookTheLampStaysLit) {
    engine::Material lit;
    engine::GameObject& go = host.world().CreateGameObject("Lamp");
    go.AddComponent<engine::MeshFilter>();
    engine::MeshRenderer& r = go.AddComponent<engine::MeshRenderer>();
    r.material = engine::Ref(&lit);
    // The dark look is left unset. The period is the one that does go dark in the test above, so
    // staying lit comes from the missing material and not from the timing.
    go.AddComponent<BlinkingLamp>().period = 0.5f;
    for (int frame = 0; frame < 60; ++frame) {
        Frame();
        EXPECT_EQ(r.material.get(), &lit);
    }
}

} // namespace
} // namespace game::testing
