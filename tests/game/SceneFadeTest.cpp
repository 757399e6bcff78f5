// Scene changes through the fade: the screen darkens, the scene loads once, the new scene brightens while it
// runs; a change asked for again while the screen darkens (a second press of Next or Play) loads nothing
// more, and a finger on a button under the darkening screen presses nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/input/PointerEvent.h"
#include "engine/runtime/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/SceneFade.h"
#include "game/UIGame.h"
#include "tests/game/GameWorld.h"
#include "tests/support/AllocationCounter.h"

namespace game::testing {
namespace {

// Scene changes are run frame by frame from a loaded level, and the record of each frame is
// compared with what the fade should show. A test asks SceneFade for a change, then steps the
// world until the fade is idle or a limit is reached. The load counter and the fade's instance are
// reached through statics, so tests take the counter's value before a change and check the
// difference. The input and UI systems belong to the fixture and share its host with the scenes.
class SceneFadeTest : public GameWorld {
protected:
    SceneFadeTest() {
        std::string error;
        EXPECT_TRUE(LoadTestScene("level", &error)) << error;
        Frames(2);
    }

    struct Seen {
        float alpha;
        int loads;
        std::string scene;
        bool busy;
    };
    // Runs frames until the fade has ended (at most 'limit'), noting what each frame ended with.
    std::vector<Seen> RunFade(int limit, const std::function<void(int)>& eachFrame = {}) {
        std::vector<Seen> seen;
        for (int f = 0; f < limit; ++f) {
            if (eachFrame) eachFrame(f);
            Frame();
            // The instance is fetched anew each frame and may be null. It is then recorded as
            // alpha -1, which fails the check that darkening never falls below 0.
            const SceneFade* fade = SceneFade::instance.get();
            seen.push_back({fade ? fade->alpha() : -1.0f, engine::SceneManager::loadCount(),
                            engine::SceneManager::GetActiveScene().name, SceneFade::busy()});
            // The test for idle comes after the push, so the frame that ends the fade is the last
            // entry. At the limit the loop simply stops, which is why callers check the phase
            // themselves.
            if (fade && fade->phase() == SceneFade::Phase::Idle) break;
        }
        return seen;
    }

    // Both systems are built before the constructor's body loads the level, and are destroyed
    // before the base class's host.
    engine::InputSystem input{host};
    engine::UISystem ui{host};
};

TEST_F(SceneFadeTest, AChangeFadesOutThenLoadsOnceThenFadesIn) {
    // The fixture has already loaded a scene, so only the increase over this value counts.
    const int loads = engine::SceneManager::loadCount();
    ASSERT_TRUE(SceneFade::LoadScene("goal"));
    EXPECT_TRUE(SceneFade::busy());
    std::vector<Seen> seen = RunFade(200);
    ASSERT_FALSE(seen.empty());
    ASSERT_TRUE(SceneFade::instance);
    ASSERT_EQ(SceneFade::instance->phase(), SceneFade::Phase::Idle) << "the fade ends";

    // The frames before the load: the old scene under a screen that darkens to black.
    std::size_t f = 0;
    float last = 0.0f;
    for (; f < seen.size() && seen[f].loads == loads; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(seen[f].scene, "level");
        EXPECT_GE(seen[f].alpha, last);
        last = seen[f].alpha;
    }
    // This is both the number of frames before the load and the index of the first frame recorded
    // with the new scene. Were k_seconds 0.25, frames would be 15 and the accepted range 14 to 18.
    const std::size_t out = f;
    EXPECT_FLOAT_EQ(last, 1.0f) << "black when the scene changes";
    const float frames = SceneFade::k_seconds * 60.0f;
    EXPECT_GE(float(out), frames - 1.0f);
    EXPECT_LE(float(out), frames + 3.0f);
    // Then the new scene, loaded once (at the end of the frame that found the screen black), under a
    // screen that clears.
    ASSERT_LT(f, seen.size());
    for (; f < seen.size(); ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(seen[f].loads, loads + 1);
        EXPECT_EQ(seen[f].scene, "goal");
        // The load comes at the end of a frame that was still darkening, so that one entry is
        // busy. Later entries are not, though the fade is still clearing: busy covers the
        // darkening alone.
        EXPECT_EQ(seen[f].busy, f == out) << "from its first frame on, the new scene is playing";
        // The bound carries over from the dark half, so the first entry here is compared with full
        // black.
        EXPECT_LE(seen[f].alpha, last);
        last = seen[f].alpha;
    }
    EXPECT_FLOAT_EQ(last, 0.0f);
    // The entry at index out is left out, as its frame ended with the load and the clearing had
    // not yet run.
    const std::size_t in = seen.size() - out - 1;
    EXPECT_GE(float(in), frames - 1.0f);
    EXPECT_LE(float(in), frames + 3.0f);
    EXPECT_TRUE(seen[out].alpha > 0.9f) << "the new scene's first frame is still dark";
    EXPECT_TRUE(host.world().FindObjectOfType<UIGame>()) << "the goal scene runs";
}

TEST_F(SceneFadeTest, AChangeAskedForAgainWhileTheScreenDarkensLoadsNothingMore) {
    struct Case {
        const char* name;
        std::function<bool()> ask; // whether the change was taken (Retry tells nothing: true)
    };
    const Case cases[] = {
        {.name = "Retry again (Next on the win panel)",
         .ask =
             [this] {
                 // The screens are looked up at each call, so no pointer is kept across a scene
                 // load.
                 host.world().FindObjectOfType<UIGame>()->Retry();
                 return true;
             }},
        {.name = "a load by name", .ask = [] { return SceneFade::LoadScene("goal"); }},
        {.name = "a load by build index", .ask = [] { return SceneFade::LoadScene(1); }},
        {.name = "a reload", .ask = [] { return SceneFade::ReloadActiveScene(); }},
    };
    // The cases share one world and run in order, each starting from the scene the one before it
    // loaded. Each must therefore reach idle before the next asks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int loads = engine::SceneManager::loadCount();
        ASSERT_TRUE(c.ask());
        ASSERT_TRUE(SceneFade::busy());
        // The callback runs before its frame, so the repeats come after 3 and 10 frames of the
        // fade, both while the screen still darkens.
        std::vector<Seen> seen = RunFade(200, [&](int frame) {
            if (frame != 3 && frame != 10) return;
            const bool taken = c.ask();
            // A match at position 0 means the name starts with "Retry". That case always returns
            // true, so only the load count below can show that its repeat was ignored.
            if (std::string(c.name).rfind("Retry", 0) != 0) {
                EXPECT_FALSE(taken) << "frame " << frame;
            }
        });
        EXPECT_EQ(engine::SceneManager::loadCount(), loads + 1) << "one load";
        ASSERT_TRUE(SceneFade::instance);
        EXPECT_EQ(SceneFade::instance->phase(), SceneFade::Phase::Idle);
        Frames(2);
    }
}

TEST_F(SceneFadeTest, WhileTheScreenDarkensAFingerOnAButtonPressesNothing) {
    engine::GameObject& canvas = host.world().CreateGameObject("Menu");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& go = host.world().CreateGameObject("Play");
    go.transform().SetParent(&canvas.transform(), false);
    auto& r = go.AddComponent<engine::RectTransform>();
    // With anchors and pivot at the corner, the button spans 100 to 300 across and 100 to 160 up,
    // so the tap at (150, 120) lands inside it.
    r.anchorMin = r.anchorMax = r.pivot = engine::Vector2{0, 0};
    r.anchoredPosition = {100, 100};
    r.sizeDelta = {200, 60};
    go.AddComponent<engine::Image>();
    int clicks = 0;
    go.AddComponent<engine::Button>().onClick.AddListener([&clicks] { ++clicks; });
    Frame();
    auto tap = [&] {
        ui.Dispatch({0, engine::PointerEvent::Phase::Down, {150, 120}});
        ui.Dispatch({0, engine::PointerEvent::Phase::Up, {150, 120}});
    };
    // This first tap is the control: without it, a button that never responded would pass the
    // check made during the fade.
    tap();
    EXPECT_EQ(clicks, 1) << "the button works before the fade";
    ASSERT_TRUE(SceneFade::LoadScene("goal"));
    Frames(3);
    tap();
    EXPECT_EQ(clicks, 1) << "the fade takes the finger";
}

TEST_F(SceneFadeTest, TheFramesOfTheDarkeningAllocateNothing) {
    ASSERT_TRUE(SceneFade::LoadScene("goal"));
    // The first frame runs outside the counter, so whatever starting the fade allocates is not
    // charged to the frames measured.
    Frame();
    const int loads = engine::SceneManager::loadCount();
    {
        engine::test::AllocationCounter allocations;
        Frames(10);
        EXPECT_EQ(allocations.count(), 0u);
    }
    // An unchanged count shows that the ten measured frames all came before the load, and the
    // alpha below shows that the screen really was darkening in them.
    EXPECT_EQ(engine::SceneManager::loadCount(), loads) << "still darkening";
    ASSERT_TRUE(SceneFade::instance);
    EXPECT_GT(SceneFade::instance->alpha(), 0.5f);
}

} // namespace
} // namespace game::testing
