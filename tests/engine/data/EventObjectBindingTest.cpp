// Scene-bound listeners of an event that carries a scene object (a pick-up's event with the player who
// touched it): a method that asks for the object receives it first, then its authored arguments; a method
// of the authored arguments alone gets just those; a binding that fits neither is refused at load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/ReadContext.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

struct Calls {
    static inline std::vector<std::string> lines;
};

class TestToucher : public Behaviour {
public:
    Event<TestToucher&> onTouch;
};

class TestCounter : public Behaviour {
public:
    void Take(TestToucher* who, int amount) {
        Calls::lines.push_back("Take(" + (who ? who->gameObject().name : std::string("none")) + "," +
                               std::to_string(amount) + ")");
    }
    void Count(int amount) { Calls::lines.push_back("Count(" + std::to_string(amount) + ")"); }
};

static const auto k_toucherType =
    Register<TestToucher>("TestToucher").Field("onTouch", &TestToucher::onTouch);
static const auto k_counterType = Register<TestCounter>("TestCounter")
                                      .Method("Take", &TestCounter::Take)
                                      .Method("Count", &TestCounter::Count);

Json Scene(const Json& bindings) {
    return Json::parse(R"({"objects": [
        {"id": 1, "name": "Coin", "components": [{"type": "TestToucher", "id": 2}]},
        {"id": 3, "name": "Other", "components": [{"type": "TestToucher", "id": 4}]},
        {"id": 5, "name": "Bank", "components": [{"type": "TestCounter", "id": 6}]}
    ]})")
        .patch(
            Json::array({{{"op", "add"}, {"path", "/objects/0/components/0/onTouch"}, {"value", bindings}}}));
}

TEST(EventObjectBindingTest, AMethodAskingForTheEventsObjectGetsItFirst) {
    Json bindings = Json::parse(R"([
        {"target": 6, "component": "TestCounter", "method": "Take", "args": [5]},
        {"target": 6, "component": "TestCounter", "method": "Count", "args": [7]},
        {"target": 6, "component": "TestCounter", "method": "Take", "args": [4, 9]}
    ])");
    ReadContext ctx("scenes/coin.json");
    std::unique_ptr<World> world = SceneLoader::Build(Scene(bindings), ctx);
    ASSERT_TRUE(world) << ctx.error();
    TestToucher* coin = world->Find("Coin")->GetComponent<TestToucher>();
    TestToucher* other = world->Find("Other")->GetComponent<TestToucher>();
    Calls::lines.clear();
    coin->onTouch.Invoke(*other); // the event's object: "Other"
    // The event's object, then the authored 5; the authored 7 alone; both arguments authored (the file's
    // own object 4, which is "Other"'s toucher) when the binding gives them all.
    EXPECT_EQ(Calls::lines, (std::vector<std::string>{"Take(Other,5)", "Count(7)", "Take(Other,9)"}));
    Calls::lines.clear();
    coin->onTouch.Invoke(*coin);
    EXPECT_EQ(Calls::lines, (std::vector<std::string>{"Take(Coin,5)", "Count(7)", "Take(Other,9)"}));
}

TEST(EventObjectBindingTest, ABindingThatFitsNeitherFormIsRefused) {
    struct Case {
        const char* name;
        const char* binding;
        const char* says;
    };
    const Case cases[] = {
        {.name = "too few",
         .binding = R"([{"target": 6, "component": "TestCounter", "method": "Take", "args": []}])",
         .says = "TestCounter.Take takes 2 argument(s), got 0"},
        {.name = "too many",
         .binding = R"([{"target": 6, "component": "TestCounter", "method": "Count", "args": [1, 2]}])",
         .says = "TestCounter.Count takes 1 argument(s), got 2"},
        {.name = "the event's object where a number goes",
         .binding = R"([{"target": 6, "component": "TestCounter", "method": "Count", "args": []}])",
         .says = "TestCounter.Count takes 1 argument(s), got 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadContext ctx("scenes/coin.json");
        EXPECT_FALSE(SceneLoader::Build(Scene(Json::parse(c.binding)), ctx));
        EXPECT_NE(ctx.error().find(c.says), std::string::npos) << ctx.error();
    }
}

} // namespace
} // namespace engine
