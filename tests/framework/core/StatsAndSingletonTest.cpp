/*
 * Runs small scenes in a fresh engine host to check how an entity picks its active stat set and
 * how a singleton lookup finds and remembers its component. The stats tests need one frame before
 * a set becomes current, then switch by index. The singleton tests alternate creating, removing or
 * hiding objects with lookups, so the order of the calls decides what is cached.
 */
#include <gtest/gtest.h>

#include "engine/runtime/Host.h"
#include "framework/core/EntityStats.h"
#include "framework/core/Singleton.h"

namespace ORVANTE::Kestmoor {
namespace {

using engine::Ref;

struct TestStats : EntityStats<TestStats> {
    float speed = 0;
};
struct TestStatsManager : EntityStatsManager<TestStats> {};

TEST(EntityStatsManagerTest, StartsOnTheFirstSetAndChangesOnlyInRange) {
    engine::Host host;
    TestStats a, b, c;
    auto& manager = host.world().CreateGameObject("Entity").AddComponent<TestStatsManager>();
    manager.stats = {Ref<TestStats>(a), Ref<TestStats>(b), Ref<TestStats>(c)};
    EXPECT_EQ(manager.current(), nullptr); // nothing before the start step
    host.Frame(1.0f / 60.0f);
    EXPECT_EQ(manager.current(), &a);
    manager.Change(2);
    EXPECT_EQ(manager.current(), &c);
    // Three sets make 0 to 2 valid: 3 is just past the end, -1 just before the start, and both
    // leave c current.
    manager.Change(3);
    manager.Change(-1);
    EXPECT_EQ(manager.current(), &c);
}

TEST(EntityStatsManagerTest, NoSetsMeansNoCurrent) {
    engine::Host host;
    auto& manager = host.world().CreateGameObject("Entity").AddComponent<TestStatsManager>();
    host.Frame(1.0f / 60.0f);
    EXPECT_EQ(manager.current(), nullptr);
    // With an empty list even index 0 is out of range.
    manager.Change(0);
    EXPECT_EQ(manager.current(), nullptr);
}

struct Scoreboard : Singleton<Scoreboard> {};

TEST(SingletonTest, FindsCachesAndFindsAgainAfterTheCachedOneIsGone) {
    engine::Host host;
    EXPECT_EQ(Scoreboard::instance(), nullptr); // none: searched, and searched again next time
    auto& first = host.world().CreateGameObject("First").AddComponent<Scoreboard>();
    EXPECT_EQ(Scoreboard::instance(), &first);
    auto& second = host.world().CreateGameObject("Second").AddComponent<Scoreboard>();
    EXPECT_EQ(Scoreboard::instance(), &first); // cached, even with a second one about
    engine::Destroy(first.gameObject());
    host.Frame(1.0f / 60.0f);
    EXPECT_EQ(Scoreboard::instance(), &second);
    // No frame runs before the next lookup, so the cached second must be dropped at once.
    host.world().UnloadSceneObjects(); // a scene load: the cached object counts as destroyed
    EXPECT_EQ(Scoreboard::instance(), nullptr);
}

TEST(SingletonTest, InactiveObjectsAreNotFound) {
    engine::Host host;
    auto& go = host.world().CreateGameObject("Hidden");
    go.AddComponent<Scoreboard>();
    // Hidden before the first lookup here, so the search itself must pass it over.
    go.SetActive(false);
    EXPECT_EQ(Scoreboard::instance(), nullptr);
}

} // namespace
} // namespace ORVANTE::Kestmoor
