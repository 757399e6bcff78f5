// The street's parked cars: one of the set shows, each about as often as the others.
#include <vector>

#include "game/RandomCarPath.h"
#include "tests/game/GameWorld.h"

namespace game::testing {
namespace {

class RandomCarPathTest : public GameWorld {};

TEST_F(RandomCarPathTest, OneCarShowsAndEachAboutAThirdOfTheTime) {
    std::vector<engine::GameObject*> cars;
    auto& path = host.world().CreateGameObject("Cars").AddComponent<RandomCarPath>();
    for (const char* name : {"Red", "Blue", "Van"}) {
        cars.push_back(&host.world().CreateGameObject(name));
        path.Cars.push_back(*cars.back());
    }
    Frame(); // the first pick, before the first frame
    auto active = [&] {
        int n = 0, which = -1;
        for (std::size_t i = 0; i < cars.size(); ++i)
            if (cars[i]->activeSelf()) ++n, which = int(i);
        EXPECT_EQ(n, 1);
        return which;
    };
    active();

    constexpr int k_draws = 3000;
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < k_draws; ++i) {
        path.ChangeCar();
        if (int w = active(); w >= 0) ++counts[w];
    }
    // A third each: 1000 expected, a standard deviation of about 26; 150 is far past chance with seed 7.
    for (int c : counts)
        EXPECT_NEAR(c, k_draws / 3, 150);
}

} // namespace
} // namespace game::testing
