/*
 * Pins down the order in which a state manager leaves, enters and steps its states, and which
 * changes it ignores. States and their events write into one log on the entity, so a test can
 * compare whole sequences. Tests add their states first, then run one host frame through StartUp,
 * after which the first state is current. That frame does not step the state; the tests call Step
 * themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/Host.h"
#include "framework/core/EntityStateManager.h"

namespace ORVANTE::Kestmoor {
namespace {

using engine::Ref;

struct Dummy : engine::Behaviour {
    std::vector<std::string> log;
};

// A state that writes every call into the entity's log, so tests can read the exact order.
struct LoggingState : EntityState<Dummy> {
    std::string label;
    // What to do inside the step, once (to change state from within a step).
    std::function<void()> duringStep;

    // The events log with a small first letter and the overrides below with a capital, which makes
    // their relative order visible. The listeners go through m_owner, so they must not fire before
    // Awake has set it.
    LoggingState() {
        onEnter.AddListener([this] { Log("onEnter"); });
        onExit.AddListener([this] { Log("onExit"); });
    }
    void Log(const std::string& what) { m_owner->log.push_back(what + ":" + label); }

protected:
    void OnEnter(Dummy& d) override { d.log.push_back("OnEnter:" + label); }
    void OnExit(Dummy& d) override { d.log.push_back("OnExit:" + label); }
    void OnStep(Dummy& d) override {
        d.log.push_back("OnStep:" + label);
        if (duringStep) {
            // The callable is moved out and the member cleared before the call, so a step started
            // from inside f would not run it again. A moved-from std::function has an unspecified
            // value, hence the explicit nullptr.
            auto f = std::move(duringStep);
            duringStep = nullptr;
            f();
            d.log.push_back("after change:" + label);
        }
    }

public:
    void Awake() override { m_owner = GetComponent<Dummy>(); }
    Dummy* m_owner = nullptr;
};
struct AState : LoggingState {};
struct BState : LoggingState {};
// Tells a match on the exact class from a match on a base class.
struct SubA : AState {};

struct DummyStateManager : EntityStateManager<Dummy> {
    std::vector<Ref<EntityState<Dummy>>> m_states;

protected:
    // Hands out the states in the order AddState appended them, and that order gives the indices
    // used in the tests.
    std::vector<Ref<EntityState<Dummy>>> GetStateList() override { return m_states; }
};

class StateMachineTest : public ::testing::Test {
protected:
    engine::Host host;
    engine::GameObject& go = host.world().CreateGameObject("Entity");
    Dummy& entity = go.AddComponent<Dummy>();
    DummyStateManager& manager = go.AddComponent<DummyStateManager>();

    template <class S> S& AddState(std::string label) {
        S& s = go.AddComponent<S>();
        s.label = std::move(label);
        manager.m_states.push_back(Ref<EntityState<Dummy>>(&s));
        return s;
    }
    void StartUp() { host.Frame(1.0f / 60.0f); }
    std::vector<std::string>& log() { return entity.log; }
};

TEST_F(StateMachineTest, StartsOnTheFirstStateWithoutEnteringIt) {
    AState& a = AddState<AState>("a");
    AddState<BState>("b");
    StartUp();
    EXPECT_EQ(manager.current(), &a);
    EXPECT_EQ(manager.index(), 0);
    EXPECT_EQ(manager.entity(), &entity);
    EXPECT_TRUE(log().empty());
}

TEST_F(StateMachineTest, ChangeToTheCurrentStateExitsAndEntersItAgain) {
    AddState<AState>("a");
    StartUp();
    manager.Change<AState>();
    EXPECT_EQ(log(), (std::vector<std::string>{"onExit:a", "OnExit:a", "onEnter:a", "OnEnter:a"}));
}

TEST_F(StateMachineTest, ChangesThatCannotApplyDoNothing) {
    AState& a = AddState<AState>("a");
    AddState<AState>("a2");
    StartUp();
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {.name = "index -1", .change = [&] { manager.Change(-1); }},
        {.name = "index equal to the count", .change = [&] { manager.Change(2); }},
        {.name = "class not in the list", .change = [&] { manager.Change<BState>(); }},
        {.name = "no state", .change = [&] { manager.Change(static_cast<EntityState<Dummy>*>(nullptr)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(manager.current(), &a);
        EXPECT_TRUE(log().empty());
    }
}

TEST_F(StateMachineTest, TwoStatesOfOneClassFirstWinsByClassOtherByIndex) {
    AddState<BState>("b");
    AState& first = AddState<AState>("a1");
    AddState<BState>("b2");
    AState& second = AddState<AState>("a2");
    StartUp();
    // The list is b, a1, b2, a2: the class lookup stops at index 1, so a2 is reached by its index
    // 3.
    manager.Change<AState>();
    EXPECT_EQ(manager.current(), &first);
    EXPECT_EQ(manager.index(), 1);
    manager.Change(3);
    EXPECT_EQ(manager.current(), &second);
    EXPECT_EQ(manager.index(), 3);
}

TEST_F(StateMachineTest, ExactClassOnly) {
    AddState<SubA>("sub");
    StartUp();
    EXPECT_TRUE(manager.IsCurrentOfType<SubA>());
    EXPECT_FALSE(manager.IsCurrentOfType<AState>()); // a base class does not match
    manager.Change<AState>();                        // and Change<Base> finds nothing
    // Had the base class matched, sub would have been left and entered again, with four entries in
    // the log.
    EXPECT_TRUE(log().empty());
}

TEST_F(StateMachineTest, ChangeInsideAStepRunsTheRestOfThatStepAndTheNewStepNextFrame) {
    AState& a = AddState<AState>("a");
    AddState<BState>("b");
    StartUp();
    a.duringStep = [&] { manager.Change<BState>(); };
    manager.Step();
    // Change leaves a and enters b at once, in the middle of a's step, and then returns to it; b
    // is not stepped until the next Step.
    EXPECT_EQ(log(), (std::vector<std::string>{"OnStep:a", "onExit:a", "OnExit:a", "onEnter:b", "OnEnter:b",
                                               "after change:a"}));
    log().clear();
    manager.Step();
    EXPECT_EQ(log(), (std::vector<std::string>{"OnStep:b"}));
}

TEST_F(StateMachineTest, EmptyListStepsNothing) {
    StartUp();
    EXPECT_EQ(manager.current(), nullptr);
    EXPECT_EQ(manager.index(), -1);
    manager.Step();
    manager.Change(0);
    EXPECT_TRUE(log().empty());
}

TEST_F(StateMachineTest, ADestroyedStateIsIgnoredByChange) {
    AState& a = AddState<AState>("a");
    BState& b = AddState<BState>("b");
    StartUp();
    engine::Destroy(b);
    // The frame lets the destruction take effect. Index 1 is still within the list, so a range
    // check alone would not stop the change.
    host.Frame(1.0f / 60.0f);
    manager.Change(1); // the list still holds the slot, but its state is gone
    EXPECT_EQ(manager.current(), &a);
}

} // namespace
} // namespace ORVANTE::Kestmoor
