// Finding components by class: GetComponent answers from what it learnt of each component type, so the same
// question about objects holding different mixes of classes, in any order, must get the answer a cast gives.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

class Walker : public Behaviour {};
class FastWalker : public Walker {};
class Lamp : public Behaviour {};
// An interface beside Component, as a level object implements a small contact interface for the player.
class Touchable {
public:
    virtual ~Touchable() = default;
    virtual int touches() const = 0;
};
class Button : public Behaviour, public Touchable {
public:
    int touches() const override { return 3; }
};

TEST(GetComponentTest, EachClassIsFoundOnEveryObjectThatHasIt) {
    World world;
    GameObject& lampPost = world.CreateGameObject("lamp post");
    Lamp& lamp = lampPost.AddComponent<Lamp>();
    GameObject& runner = world.CreateGameObject("runner");
    runner.AddComponent<Lamp>();
    FastWalker& fast = runner.AddComponent<FastWalker>();
    GameObject& strolling = world.CreateGameObject("stroller");
    Walker& walker = strolling.AddComponent<Walker>();
    GameObject& panel = world.CreateGameObject("panel");
    Button& button = panel.AddComponent<Button>();

    struct Case {
        const char* name;
        GameObject* object;
        const void* walker;    // GetComponent<Walker>
        const void* fast;      // GetComponent<FastWalker>
        const void* lamp;      // GetComponent<Lamp>
        const void* touchable; // GetComponent<Touchable>
        std::size_t behaviours;
    };
    const Case cases[] = {
        {.name = "a lamp alone",
         .object = &lampPost,
         .walker = nullptr,
         .fast = nullptr,
         .lamp = &lamp,
         .touchable = nullptr,
         .behaviours = 1},
        {.name = "a derived class behind another",
         .object = &runner,
         .walker = &fast,
         .fast = &fast,
         .lamp = runner.GetComponent<Lamp>(),
         .touchable = nullptr,
         .behaviours = 2},
        {.name = "the base class only",
         .object = &strolling,
         .walker = &walker,
         .fast = nullptr,
         .lamp = nullptr,
         .touchable = nullptr,
         .behaviours = 1},
        {.name = "an interface on a behaviour",
         .object = &panel,
         .walker = nullptr,
         .fast = nullptr,
         .lamp = nullptr,
         .touchable = static_cast<Touchable*>(&button),
         .behaviours = 1},
    };
    // Twice round, in both orders: answers learnt on one object must hold on the next.
    for (int round = 0; round < 2; ++round)
        for (int k = 0; k < 4; ++k) {
            const Case& c = cases[round == 0 ? k : 3 - k];
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.object->GetComponent<Walker>(), c.walker);
            EXPECT_EQ(c.object->GetComponent<FastWalker>(), c.fast);
            EXPECT_EQ(c.object->GetComponent<Lamp>(), c.lamp);
            Touchable* t = c.object->GetComponent<Touchable>();
            EXPECT_EQ(t, c.touchable);
            if (t) {
                EXPECT_EQ(t->touches(), 3);
            }
            EXPECT_EQ(c.object->GetComponents<Behaviour>().size(), c.behaviours);
            EXPECT_EQ(c.object->GetComponent<Transform>(), &c.object->transform());
        }
}

} // namespace
} // namespace engine
