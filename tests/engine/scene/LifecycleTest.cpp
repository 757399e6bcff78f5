/*
 * Checks when Awake, OnEnable and OnDisable reach a behaviour as it is added, enabled, disabled,
 * or has its object or an ancestor switched on and off. There is no Host here and no frame runs:
 * the hooks fire inside the calls themselves, so each step is followed directly by a look at
 * HookLog. Taking the log empties it, which lets the next check see just the hooks of the next
 * call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "tests/engine/scene/Recorder.h"

namespace engine {
namespace {

using test::HookLog;
using test::MakeRecorder;
using test::Recorder;
using Lines = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { HookLog::lines.clear(); }

    World world;
};

TEST_F(LifecycleTest, AwakeAndOnEnableRunInsideAddComponent) {
    Recorder& a = MakeRecorder(world, "A");
    EXPECT_EQ(HookLog::Take(), (Lines{"A.Awake", "A.OnEnable"}));
    EXPECT_TRUE(a.isActiveAndEnabled());

    // A second behaviour on an object that is already awake wakes on its own, at once too.
    a.gameObject().AddComponent<Recorder>();
    // The same names come back because a log line carries the name of the object, which both
    // recorders share.
    EXPECT_EQ(HookLog::Take(), (Lines{"A.Awake", "A.OnEnable"}));
}

TEST_F(LifecycleTest, AwakeWaitsUntilTheObjectIsActiveInHierarchy) {
    // The values index the levels array below, so the two must keep the same order.
    enum Level { Grandparent, Parent, Self };
    struct Case {
        const char* name;
        std::vector<Level> deactivated; // before the behaviour is added
        std::vector<Level> activation;  // the order they are switched back on; only the last one wakes it
    };
    const Case cases[] = {
        {.name = "the object itself", .deactivated = {Self}, .activation = {Self}},
        {.name = "its parent", .deactivated = {Parent}, .activation = {Parent}},
        {.name = "its grandparent", .deactivated = {Grandparent}, .activation = {Grandparent}},
        {.name = "parent first, then itself", .deactivated = {Self, Parent}, .activation = {Parent, Self}},
        {.name = "itself first, then the grandparent",
         .deactivated = {Self, Grandparent},
         .activation = {Self, Grandparent}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A world of its own gives each case a hierarchy that is fully active to begin with.
        World w;
        GameObject& grandparent = w.CreateGameObject("G");
        GameObject& parent = w.CreateGameObject("P");
        parent.transform().SetParent(&grandparent.transform());
        GameObject& self = w.CreateGameObject("S");
        self.transform().SetParent(&parent.transform());
        GameObject* levels[] = {&grandparent, &parent, &self};

        for (Level l : c.deactivated)
            levels[l]->SetActive(false);
        HookLog::lines.clear();
        Recorder& r = self.AddComponent<Recorder>();
        EXPECT_TRUE(HookLog::lines.empty());
        EXPECT_FALSE(r.isActiveAndEnabled());

        for (std::size_t i = 0; i < c.activation.size(); ++i) {
            levels[c.activation[i]]->SetActive(true);
            // The last activation is left out because it is the one that wakes the behaviour. With
            // {Parent, Self}, switching on Parent must log nothing, as Self is still off;
            // switching on Self then logs both hooks.
            if (i + 1 < c.activation.size()) {
                EXPECT_TRUE(HookLog::lines.empty()) << "woke while still inactive in the hierarchy";
            }
        }
        EXPECT_EQ(HookLog::Take(), (Lines{"S.Awake", "S.OnEnable"}));
        EXPECT_TRUE(r.isActiveAndEnabled());
    }
}

TEST_F(LifecycleTest, ReactivationCallsOnEnableWithoutASecondAwake) {
    Recorder& parent = MakeRecorder(world, "P");
    MakeRecorder(world, "C", &parent.gameObject());
    HookLog::lines.clear();

    parent.gameObject().SetActive(false);
    // One call on the parent reaches the child's behaviour too, parent first.
    EXPECT_EQ(HookLog::Take(), (Lines{"P.OnDisable", "C.OnDisable"}));
    parent.gameObject().SetActive(true);
    EXPECT_EQ(HookLog::Take(), (Lines{"P.OnEnable", "C.OnEnable"}));

    parent.setEnabled(false);
    EXPECT_EQ(HookLog::Take(), (Lines{"P.OnDisable"}));
    // Deactivating and reactivating the object must not re-enable a behaviour that was switched off.
    parent.gameObject().SetActive(false);
    parent.gameObject().SetActive(true);
    // P is missing from both passes because its own enabled flag is still false, while C, which
    // was not switched off itself, follows the object.
    EXPECT_EQ(HookLog::Take(), (Lines{"C.OnDisable", "C.OnEnable"}));
    parent.setEnabled(true);
    EXPECT_EQ(HookLog::Take(), (Lines{"P.OnEnable"}));
}

} // namespace
} // namespace engine
