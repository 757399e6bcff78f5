/*
 * Checks how Health changes its value, when it raises OnChanged and when its cool-down blocks
 * damage. Make builds a Health on an inactive object, hooks a listener and then activates it, so
 * the creation event is recorded too. Whether damage counts depends on the game clock, so tests
 * that expect a hit to land first run frames with PastStartCoolDown. The tests then compare the
 * current value and the recorded list of changes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/runtime/Host.h"
#include "engine/scene/Time.h"
#include "framework/core/Health.h"

namespace ORVANTE::Kestmoor {
namespace {

// A Health on a fresh object whose every change is recorded as the value after the change.
class HealthTest : public ::testing::Test {
protected:
    engine::Host host;
    // Shared by every Health that Make builds in one test, so a test clears it when only later
    // events matter.
    std::vector<int> changes;

    Health& Make(int initial, int max, float coolDown = 1.0f) {
        auto& go = host.world().CreateGameObject("Character");
        go.SetActive(false); // author the fields before Awake takes the initial value
        Health& h = go.AddComponent<Health>();
        h.initial = initial;
        h.max = max;
        h.coolDown = coolDown;
        // The listener must be added before activation, or the event raised while taking the
        // initial value would be missed.
        h.OnChanged.AddListener([this, &h] { changes.push_back(h.current()); });
        go.SetActive(true);
        return h;
    }
    // Runs frames until the game clock has passed the damage cool-down of a fresh Health.
    void PastStartCoolDown(float coolDown = 1.0f) {
        // Returns at once if the clock is already there; from zero, a cool-down of 1 takes about
        // 60 frames.
        while (engine::Time::time() < coolDown)
            host.Frame(1.0f / 60.0f);
    }
};

TEST_F(HealthTest, CreationTakesTheInitialValueWithOneEvent) {
    Health& h = Make(3, 3);
    EXPECT_EQ(h.current(), 3);
    EXPECT_EQ(changes, std::vector<int>{3});
    Make(0, 3);
    EXPECT_EQ(changes, std::vector<int>{3}); // 0 is no change from 0: no event
}

TEST_F(HealthTest, OperationsClampAndFireOncePerChange) {
    struct Case {
        const char* name;
        int start;
        int max;
        std::function<void(Health&)> op;
        int expected;
        // Values seen by the listener, in order, including any passing value outside 0 to max.
        std::vector<int> events;
    };
    // Damage shows its raw result before the correction: 2 - 5 gives events -3 and 0. Set and
    // Increase show only the clamped result: Set(7) with max 3 gives the single event 3.
    const Case cases[] = {
        {.name = "damage 1 on 3",
         .start = 3,
         .max = 3,
         .op = [](Health& h) { h.Damage(1); },
         .expected = 2,
         .events = {2}},
        {.name = "damage crossing zero fires twice",
         .start = 2,
         .max = 3,
         .op = [](Health& h) { h.Damage(5); },
         .expected = 0,
         .events = {-3, 0}},
        {.name = "negative damage still damages",
         .start = 3,
         .max = 3,
         .op = [](Health& h) { h.Damage(-2); },
         .expected = 1,
         .events = {1}},
        {.name = "negative increase still increases",
         .start = 1,
         .max = 3,
         .op = [](Health& h) { h.Increase(-1); },
         .expected = 2,
         .events = {2}},
        {.name = "increase clamps to max",
         .start = 1,
         .max = 3,
         .op = [](Health& h) { h.Increase(10); },
         .expected = 3,
         .events = {3}},
        {.name = "set 0",
         .start = 2,
         .max = 3,
         .op = [](Health& h) { h.Set(0); },
         .expected = 0,
         .events = {0}},
        {.name = "set above max",
         .start = 2,
         .max = 3,
         .op = [](Health& h) { h.Set(7); },
         .expected = 3,
         .events = {3}},
        {.name = "set below 0",
         .start = 2,
         .max = 3,
         .op = [](Health& h) { h.Set(-4); },
         .expected = 0,
         .events = {0}},
        {.name = "set to the same value",
         .start = 2,
         .max = 3,
         .op = [](Health& h) { h.Set(2); },
         .expected = 2,
         .events = {}},
        {.name = "huge increase does not overflow",
         .start = 3,
         .max = 5,
         .op = [](Health& h) { h.Increase(INT_MAX); },
         .expected = 5,
         .events = {5}},
        {.name = "INT_MIN damage does not overflow",
         .start = 3,
         .max = 3,
         .op = [](Health& h) { h.Damage(INT_MIN); },
         .expected = 0,
         .events = {3 - 2147483647 - 1, 0}}, // 3 - 2^31 fits an int; then corrected to 0
    };
    PastStartCoolDown();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own Health, because no frames run between cases and an earlier hit
        // would still be cooling down.
        Health& h = Make(c.start, c.max);
        // Drops the creation event, leaving only what the operation raises.
        changes.clear();
        c.op(h);
        EXPECT_EQ(h.current(), c.expected);
        EXPECT_EQ(changes, c.events);
    }
}

TEST_F(HealthTest, DamageDuringTheCoolDownIsIgnoredAndDoesNotExtendIt) {
    PastStartCoolDown();
    Health& h = Make(3, 3, 1.0f);
    h.Damage(1);
    float hitAt = engine::Time::time();
    EXPECT_TRUE(h.recovering());
    host.Frame(0.5f);
    changes.clear();
    h.Damage(1); // inside the window: nothing at all
    EXPECT_EQ(h.current(), 2);
    EXPECT_TRUE(changes.empty());
    // Timed from the first hit. Had the ignored one restarted the window, recovering would still
    // be true here.
    while (engine::Time::time() < hitAt + 1.0f)
        host.Frame(1.0f / 60.0f);
    EXPECT_FALSE(h.recovering()); // the ignored hit did not restart the window
    h.Damage(1);
    EXPECT_EQ(h.current(), 1);
}

TEST_F(HealthTest, ZeroDamageRestartsTheCoolDown) {
    PastStartCoolDown();
    Health& h = Make(3, 3);
    // The value stays 3, so no event follows, yet the hit still starts the cool-down.
    h.Damage(0);
    EXPECT_EQ(changes, std::vector<int>{3}); // only the creation event
    EXPECT_TRUE(h.recovering());
}

TEST_F(HealthTest, AFreshHealthRefusesDamageUntilTheClockPassesTheCoolDown) {
    Health& h = Make(3, 3, 1.0f);
    h.Damage(1);
    EXPECT_EQ(h.current(), 3);
    PastStartCoolDown(1.0f);
    h.Damage(1);
    EXPECT_EQ(h.current(), 2);
}

TEST_F(HealthTest, ResetIgnoresMaxUntilTheNextClamp) {
    // The initial value is deliberately above max, so Reset to 5 can be told apart from a clamp to
    // 3.
    Health& h = Make(5, 3);
    h.Set(1);
    h.Reset();
    EXPECT_EQ(h.current(), 5);
    // Adding nothing still applies the clamp, which brings 5 down to 3.
    h.Increase(0);
    EXPECT_EQ(h.current(), 3);
    EXPECT_FALSE(h.isEmpty());
}

} // namespace
} // namespace ORVANTE::Kestmoor
