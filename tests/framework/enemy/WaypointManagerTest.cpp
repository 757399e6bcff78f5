// The route's cursor: which point comes next in each mode, the pause on arrival, calls during the pause, and
// a route whose object goes inactive in the middle of a pause.
#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/Host.h"
#include "engine/scene/Time.h"
#include "framework/enemy/WaypointManager.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

using engine::Vector3;

constexpr float k_dt = 1.0f / 60.0f;

class WaypointManagerTest : public ::testing::Test {
protected:
    engine::Host host;
    ~WaypointManagerTest() override { engine::TimeControl::Reset(); }

    WaypointManager& Route(WaypointMode mode, int points, float waitTime = 0.0f) {
        engine::GameObject& go = host.world().CreateGameObject("Route");
        WaypointManager& w = go.AddComponent<WaypointManager>();
        w.mode = mode;
        w.waitTime = waitTime;
        for (int i = 0; i < points; ++i) {
            engine::GameObject& p = host.world().CreateGameObject("Point");
            p.transform().setPosition({float(i), 0, 0});
            w.waypoints.push_back(&p.transform());
        }
        host.Frame(k_dt);
        return w;
    }
    // The targets of a traveller that arrives at once each time: current, then Next and a frame, repeated.
    static std::vector<int> Walk(engine::Host& host, WaypointManager& w, int steps) {
        std::vector<int> seen{w.index()};
        for (int i = 0; i < steps; ++i) {
            w.Next();
            host.Frame(k_dt); // a change without a pause still lands in the next frame's routine step
            seen.push_back(w.index());
        }
        return seen;
    }
};

TEST_F(WaypointManagerTest, EachModeVisitsThePointsInItsOrder) {
    struct Case {
        const char* name;
        WaypointMode mode;
        int points;
        std::vector<int> targets;
    };
    const Case cases[] = {
        {.name = "loop over four", .mode = WaypointMode::Loop, .points = 4, .targets = {0, 1, 2, 3, 0, 1}},
        {.name = "once over four stays on the last",
         .mode = WaypointMode::Once,
         .points = 4,
         .targets = {0, 1, 2, 3, 3, 3}},
        {.name = "ping-pong over three visits each end once a sweep",
         .mode = WaypointMode::PingPong,
         .points = 3,
         .targets = {0, 1, 2, 1, 0, 1, 2}},
        {.name = "loop with a single point", .mode = WaypointMode::Loop, .points = 1, .targets = {0, 0, 0}},
        {.name = "ping-pong with a single point keeps it",
         .mode = WaypointMode::PingPong,
         .points = 1,
         .targets = {0, 0, 0}},
        {.name = "ping-pong with two points",
         .mode = WaypointMode::PingPong,
         .points = 2,
         .targets = {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaypointManager& w = Route(c.mode, c.points);
        EXPECT_EQ(Walk(host, w, int(c.targets.size()) - 1), c.targets);
    }
}

TEST_F(WaypointManagerTest, AnyOtherModeValueGoesNowhere) {
    WaypointManager& w = Route(static_cast<WaypointMode>(7), 3);
    EXPECT_EQ(Walk(host, w, 2), (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(w.changing());
}

TEST_F(WaypointManagerTest, TheReachedPointHoldsForTheWaitAndASecondNextInTheFrameIsIgnored) {
    WaypointManager& w = Route(WaypointMode::Loop, 3, 2.0f);
    float asked = engine::Time::time();
    w.Next();
    w.Next(); // same frame: the change is already pending
    EXPECT_TRUE(w.changing());
    while (engine::Time::time() < asked + 2.0f - 0.5f * k_dt) {
        EXPECT_EQ(w.index(), 0);
        host.Frame(k_dt);
    }
    host.Frame(k_dt);
    EXPECT_EQ(w.index(), 1); // one step on, not two
    EXPECT_FALSE(w.changing());
}

TEST_F(WaypointManagerTest, ARouteDeactivatedDuringItsPauseAdvancesAgainWhenReactivated) {
    WaypointManager& w = Route(WaypointMode::Loop, 3, 1.0f);
    w.Next();
    host.Frame(k_dt);
    w.gameObject().SetActive(false); // the pending change stops with the object
    for (int i = 0; i < 90; ++i)
        host.Frame(k_dt);
    w.gameObject().SetActive(true);
    EXPECT_FALSE(w.changing());
    EXPECT_EQ(w.index(), 0); // the change that was cut short never happened
    w.Next();
    EXPECT_TRUE(w.changing());
    for (int i = 0; i < 70; ++i)
        host.Frame(k_dt);
    EXPECT_EQ(w.index(), 1);
}

TEST_F(WaypointManagerTest, ADestroyedTargetSendsTheRouteToItsFirstPoint) {
    WaypointManager& w = Route(WaypointMode::PingPong, 3);
    Walk(host, w, 2); // on point 2, walking back next
    engine::Transform* last = w.current();
    host.world().Destroy(last->gameObject());
    host.Frame(k_dt);
    w.waypoints.pop_back();
    EXPECT_EQ(w.index(), 0); // current() falls back to the first point
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
