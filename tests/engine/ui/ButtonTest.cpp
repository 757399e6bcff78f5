// The clickable button: a press that comes up over it clicks it, one dragged off first does not, and its
// named input button clicks it while it is live.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UITestWorld.h"

namespace engine {
namespace {

using Phase = PointerEvent::Phase;
using test::UITestWorld;

struct Clicks {
    int count = 0;
};

Button& AddClickCounter(UITestWorld& w, Clicks& clicks) {
    // Next (100..300 x 100..180) with a label child covering its left half.
    auto& rect = w.AddElement("Next", {100, 100}, {200, 80});
    auto& button = rect.gameObject().AddComponent<Button>();
    button.onClick.AddListener([&clicks] { ++clicks.count; });
    w.AddElement("Label", {0, 0}, {100, 80}, &rect.gameObject()).gameObject().AddComponent<Text>();
    return button;
}

TEST(ButtonTest, APressClicksWhenItComesUpOverTheButton) {
    struct Case {
        const char* name;
        Vector2 down, up;
        bool interactable;
        int clicks;
    };
    const Case cases[] = {
        {.name = "down and up on it",
         .down = {200, 140},
         .up = {200, 140},
         .interactable = true,
         .clicks = 1},
        {.name = "down and up on its label",
         .down = {120, 120},
         .up = {130, 130},
         .interactable = true,
         .clicks = 1},
        {.name = "moved within it", .down = {120, 120}, .up = {290, 170}, .interactable = true, .clicks = 1},
        {.name = "dragged off before the up",
         .down = {200, 140},
         .up = {600, 140},
         .interactable = true,
         .clicks = 0},
        {.name = "down beside it, up on it",
         .down = {600, 140},
         .up = {200, 140},
         .interactable = true,
         .clicks = 0},
        {.name = "not interactable",
         .down = {200, 140},
         .up = {200, 140},
         .interactable = false,
         .clicks = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UITestWorld w;
        Clicks clicks;
        AddClickCounter(w, clicks).interactable = c.interactable;
        w.Send(0, Phase::Down, c.down);
        w.Send(0, Phase::Drag, c.up);
        EXPECT_EQ(clicks.count, 0); // never on the way down
        w.Send(0, Phase::Up, c.up);
        EXPECT_EQ(clicks.count, c.clicks);
    }
}

TEST(ButtonTest, ItsNamedInputClicksItOncePerPressWhileItsObjectIsActive) {
    UITestWorld w;
    InputSystem input(w.host);
    Clicks clicks;
    Button& next = AddClickCounter(w, clicks);
    next.submitButton = "Start";
    auto frame = [&w] { w.host.Frame(1.0f / 60); };

    Input::SetButtonOverride("Start", true);
    frame();
    frame(); // held: one click for the press
    EXPECT_EQ(clicks.count, 1);
    Input::SetButtonOverride("Start", false);
    frame();
    next.gameObject().SetActive(false); // a hidden panel's button does nothing
    Input::SetButtonOverride("Start", true);
    frame();
    EXPECT_EQ(clicks.count, 1);
    Input::SetButtonOverride("Start", false);
    frame();
    next.gameObject().SetActive(true);
    Input::SetButtonOverride("Start", true);
    frame();
    EXPECT_EQ(clicks.count, 2);
    Input::ClearOverrides();
}

} // namespace
} // namespace engine
