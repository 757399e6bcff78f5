#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Event.h"
#include "engine/scene/World.h"
#include "tests/engine/scene/Recorder.h"

namespace engine {
namespace {

using test::Recorder;
using Calls = std::vector<std::string>;

class EventTest : public ::testing::Test {
protected:
    // Adds a listener that appends 'name' to calls, owned by 'owner' when one is given.
    void Listen(const std::string& name, const Object* owner = nullptr) {
        auto fn = [this, name] { calls.push_back(name); };
        if (owner)
            event.AddListener(*owner, fn);
        else
            event.AddListener(fn);
    }
    Calls Fire() {
        calls.clear();
        event.Invoke();
        return calls;
    }

    World world;
    GameEvent event;
    Calls calls;
};

TEST_F(EventTest, ListenersRunInRegistrationOrder) {
    GameObject& owner = world.CreateGameObject("Owner");
    Listen("first");
    Listen("second", &owner);
    Listen("third");
    Listen("fourth", &owner.transform());
    EXPECT_EQ(Fire(), (Calls{"first", "second", "third", "fourth"}));
    EXPECT_EQ(Fire(), (Calls{"first", "second", "third", "fourth"}));
}

TEST_F(EventTest, ListenerOfADestroyedOwnerIsSkipped) {
    GameObject& objectOwner = world.CreateGameObject("ObjectOwner");
    Recorder& componentOwner = world.CreateGameObject("ComponentOwner").AddComponent<Recorder>();
    Listen("free");
    Listen("object", &objectOwner);
    Listen("component", &componentOwner);
    Listen("after");

    world.Destroy(objectOwner);
    // The owner lives until the end of the frame, and so does its listener.
    EXPECT_EQ(Fire(), (Calls{"free", "object", "component", "after"}));
    world.ProcessDestroys();
    EXPECT_EQ(Fire(), (Calls{"free", "component", "after"}));

    world.Destroy(componentOwner);
    world.ProcessDestroys();
    EXPECT_EQ(Fire(), (Calls{"free", "after"}));
    EXPECT_EQ(world.objectCount(), 1u);
}

TEST_F(EventTest, ListenerAddedDuringInvokeWaitsForTheNextInvoke) {
    bool added = false;
    // It goes on using its own captures after adding one, as game code does.
    event.AddListener([&] {
        if (!added) {
            added = true;
            Listen("late");
        }
        calls.push_back("adder");
    });
    EXPECT_EQ(Fire(), (Calls{"adder"}));
    EXPECT_EQ(Fire(), (Calls{"adder", "late"}));
}

} // namespace
} // namespace engine
