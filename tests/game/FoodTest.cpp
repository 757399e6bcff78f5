// Food and size: a fifth of the authored number goes to the model's scale, within bounds tested on the scale
// before the change (so one change can leave them for good), and every change logs its line.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "game/Food.h"
#include "tests/game/GameWorld.h"

namespace game::testing {
namespace {

using engine::Vector3;

class FoodTest : public GameWorld {
protected:
    FoodTest() {
        engine::GameObject& playerObject = host.world().CreateGameObject("Player");
        playerObject.transform().setPosition({3, 1, -20});
        model = &host.world().CreateGameObject("Model");
        model->transform().SetParent(&playerObject.transform(), false);
        sizes = &playerObject.AddComponent<PlayerManger>();
        food = &host.world().CreateGameObject("Apple").AddComponent<Food>();
        Frame(); // Food finds the scene's PlayerManger before the first frame
        engine::Debug::ClearFrameLines();
    }
    void SetScale(float s) { model->transform().setLocalScale({s, s, s}); }
    float Scale() const { return model->transform().localScale().x; }
    static int Logged(const std::string& line) {
        const auto& lines = engine::Debug::frameLines();
        return int(std::count(lines.begin(), lines.end(), line));
    }

    engine::GameObject* model = nullptr;
    PlayerManger* sizes = nullptr;
    Food* food = nullptr;
};

TEST_F(FoodTest, FoodChangesTheSizeByAFifthWithinBoundsTestedBeforeTheChange) {
    struct Case {
        const char* name;
        float start;
        std::vector<int> eaten; // Food.ChangeSize arguments, in order
        float end;
    };
    const Case cases[] = {
        {.name = "grows by 0.2", .start = 1.0f, .eaten = {1}, .end = 1.2f},
        {.name = "shrinks by 0.2", .start = 1.0f, .eaten = {-1}, .end = 0.8f},
        {.name = "shrunk below the bounds: stuck", .start = 1.0f, .eaten = {-1, 1, 1, -1}, .end = 0.8f},
        {.name = "five grows by one", .start = 2.0f, .eaten = {5}, .end = 3.0f},
        {.name = "exactly 0.9 is outside", .start = 0.9f, .eaten = {1, -1}, .end = 0.9f},
        {.name = "exactly 6 is outside", .start = 6.0f, .eaten = {-1}, .end = 6.0f},
        {.name = "just inside the top grows past it, then stuck",
         .start = 5.9f,
         .eaten = {2, -5, 1},
         .end = 6.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetScale(c.start);
        engine::Debug::ClearFrameLines();
        for (int e : c.eaten)
            food->ChangeSize(e);
        EXPECT_NEAR(Scale(), c.end, 1e-5f);
        Vector3 s = model->transform().localScale();
        EXPECT_FLOAT_EQ(s.y, s.x); // all three axes move together
        EXPECT_FLOAT_EQ(s.z, s.x);
        // Every change logs, blocked ones too.
        EXPECT_EQ(Logged("Size Increas"), int(c.eaten.size()));
    }
}

TEST_F(FoodTest, TheSizeChangeTakesAnyAmountAndKeepsTheOtherAxesOffsets) {
    model->transform().setLocalScale({1.0f, 2.0f, 3.0f});
    sizes->ChangeSize(0.4f);
    EXPECT_EQ(model->transform().localScale(), (Vector3{1.4f, 2.4f, 3.4f}));
    model->transform().setLocalScale({0.5f, 2.0f, 3.0f}); // only x is tested
    sizes->ChangeSize(1.0f);
    EXPECT_EQ(model->transform().localScale(), (Vector3{0.5f, 2.0f, 3.0f}));
}

TEST_F(FoodTest, ResetPlayerPostionPutsTheModelUnderThePlayerWhateverItsSize) {
    model->transform().setLocalPosition({2, 5, -1});
    SetScale(4.0f);
    sizes->ResetPlayerPostion();
    EXPECT_EQ(model->transform().localPosition(), (Vector3{0, -1, 0}));
    EXPECT_EQ(model->transform().position(), (Vector3{3, 0, -20}));
    EXPECT_EQ(Logged("Reset Player Postion"), 1);
}

TEST_F(FoodTest, FoodWithoutAPlayerChangesNothing) {
    auto& lonely = host.world().CreateGameObject("Crumb").AddComponent<Food>();
    lonely.ChangeSize(1); // before its first frame: no PlayerManger found yet
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_EQ(Logged("Size Increas"), 0);
}

} // namespace
} // namespace game::testing
