/*
 * Lays out small canvases, sends pointer events at chosen points and compares what the elements'
 * handlers wrote to a shared log. A down looks for the topmost element under the point that has a
 * live handler, on itself or on a parent; that element then owns the pointer id until its up,
 * wherever the pointer goes. Most tests send events straight to the UI through UITestWorld, so
 * they need no frame. The last one builds its own host and injects through the input, to cover the
 * way an event travels in a running frame.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/Time.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UITestWorld.h"

namespace engine {
namespace {

using Phase = PointerEvent::Phase;
using test::PointerLog;
using test::UITestWorld;

// "Name:Down" for every recorded event, in order.
std::vector<std::string> Received() {
    std::vector<std::string> out;
    // Any phase other than Down and Drag is written as "Up", so a new phase that handlers can
    // receive needs its own branch here.
    for (const auto& r : PointerLog())
        out.push_back(r.element + ":" +
                      (r.phase == Phase::Down   ? "Down"
                       : r.phase == Phase::Drag ? "Drag"
                                                : "Up"));
    return out;
}
using Lines = std::vector<std::string>;

TEST(PointerDispatchTest, DownGoesToTheTopmostElementThatHandlesPointers) {
    struct Case {
        const char* name;
        Vector2 point;
        const char* expected; // element that receives the down, or "" for none
    };
    // Back (0..400) under Front (100..300, drawn later); Label is a plain text inside Front that handles
    // nothing; Shade is an image with no handler anywhere above it; Knob is a child of Stick without a
    // handler of its own.
    const Case cases[] = {
        {.name = "only the lower one is there", .point = {50, 50}, .expected = "Back"},
        {.name = "the later sibling is on top", .point = {150, 150}, .expected = "Front"},
        {.name = "a label inside a button passes to the button", .point = {210, 210}, .expected = "Front"},
        {.name = "an image with no handler above it does not block", .point = {350, 350}, .expected = "Back"},
        {.name = "a child without a handler passes to its parent", .point = {620, 120}, .expected = "Stick"},
        {.name = "a child reaching outside its parent still passes to it",
         .point = {730, 120},
         .expected = "Stick"},
        {.name = "on the edge of an element", .point = {400, 400}, .expected = "Back"},
        {.name = "outside every element", .point = {900, 600}, .expected = ""},
    };
    // Each case expects its own line and nothing else, which is why the world is built again
    // inside the loop rather than shared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UITestWorld w;
        w.AddButton("Back", {0, 0}, {400, 400});
        auto& front = w.AddButton("Front", {100, 100}, {200, 200});
        // Child positions count from the parent's corner: Label covers 200..250 both ways on the
        // screen, so the point (210, 210) is on it and on Front beneath.
        w.AddElement("Label", {100, 100}, {50, 50}, &front.gameObject()).gameObject().AddComponent<Text>();
        w.AddElement("Shade", {320, 320}, {60, 60}).gameObject().AddComponent<Image>();
        auto& stick = w.AddButton("Stick", {500, 0}, {200, 200});
        // Knob covers 600..750 by 100..150 while Stick ends at 700. The point (730, 120) is thus
        // on Knob alone, and Stick can get it only as Knob's parent, not by its own rectangle.
        w.AddElement("Knob", {100, 100}, {150, 50}, &stick.gameObject()).gameObject().AddComponent<Image>();

        w.Send(0, Phase::Down, c.point);
        if (*c.expected)
            EXPECT_EQ(Received(), Lines{std::string(c.expected) + ":Down"});
        else
            EXPECT_TRUE(Received().empty());
    }
}

TEST(PointerDispatchTest, DragsAndUpFollowTheElementThatGotTheDownWhereverThePointerGoes) {
    UITestWorld w;
    w.AddButton("Stick", {0, 0}, {200, 200});
    w.AddButton("Jump", {1000, 0}, {200, 200});

    w.Send(0, Phase::Down, {100, 100});
    w.Send(0, Phase::Drag, {150, 120});
    // Jump covers 1000..1200 by 0..200 and has a handler, yet gets neither this drag nor the up:
    // the search for an element is made on a down, not on later events.
    w.Send(0, Phase::Drag, {1100, 100}); // over Jump now
    w.Send(0, Phase::Up, {1100, 100});
    w.Send(0, Phase::Drag, {1100, 100}); // after the up: nobody's
    EXPECT_EQ(Received(), (Lines{"Stick:Down", "Stick:Drag", "Stick:Drag", "Stick:Up"}));

    const auto& log = PointerLog();
    // Fatal on a mismatch, because log[2] is read further down.
    ASSERT_EQ(log.size(), 4u);
    for (const auto& r : log) {
        EXPECT_EQ(r.data.pointerId, 0);
        // The place of the down is carried unchanged in every record, while 'position' moves with
        // the pointer.
        EXPECT_EQ(r.data.pressPosition, (Vector2{100, 100}));
        EXPECT_EQ(r.data.pressEventCamera, nullptr); // overlay canvas
    }
    EXPECT_EQ(log[2].data.position, (Vector2{1100, 100}));
    // After the up the id belongs to no element, which is why the stray drag above was dropped.
    EXPECT_EQ(w.ui.pointerTarget(0), nullptr);
}

TEST(PointerDispatchTest, EachFingerAndTheMouseKeepTheirOwnElement) {
    UITestWorld w;
    w.AddButton("Stick", {0, 0}, {200, 200});
    w.AddButton("Jump", {1000, 0}, {200, 200});

    w.Send(0, Phase::Down, {100, 100});
    w.Send(1, Phase::Down, {1100, 100});
    // The mouse goes down on Stick while finger 0 still holds it: one element may be held by two
    // pointers, and each gets its own up.
    w.Send(PointerEvent::k_mousePointerId, Phase::Down, {50, 50});
    w.Send(0, Phase::Drag, {1100, 150});
    w.Send(1, Phase::Up, {100, 100});
    w.Send(PointerEvent::k_mousePointerId, Phase::Up, {600, 600});
    w.Send(0, Phase::Up, {0, 0});
    EXPECT_EQ(Received(), (Lines{"Stick:Down", "Jump:Down", "Stick:Down", "Stick:Drag", "Jump:Up", "Stick:Up",
                                 "Stick:Up"}));
    std::vector<int> ids;
    for (const auto& r : PointerLog())
        ids.push_back(r.data.pointerId);
    // The names alone cannot tell the two "Stick:Up" lines apart; the ids show that the mouse let
    // go first, then finger 0.
    EXPECT_EQ(ids, (std::vector<int>{0, 1, -1, 0, 1, -1, 0}));
}

TEST(PointerDispatchTest, ASecondDownWithoutAnUpLetsGoOfTheFirstElement) {
    UITestWorld w;
    w.AddButton("Stick", {0, 0}, {200, 200});
    w.AddButton("Jump", {1000, 0}, {200, 200});
    w.Send(0, Phase::Down, {100, 100});
    w.Send(0, Phase::Down, {1100, 100}); // the up in between never arrived
    w.Send(0, Phase::Up, {1100, 100});
    // The missing up is made up for before the new down is delivered, so Stick is not left held
    // and the order of the log matters.
    EXPECT_EQ(Received(), (Lines{"Stick:Down", "Stick:Up", "Jump:Down", "Jump:Up"}));
}

TEST(PointerDispatchTest, HigherCanvasTakesThePointerAndDisabledOrInactiveHandlersAreSkipped) {
    UITestWorld w;
    w.AddButton("Low", {0, 0}, {400, 400});
    GameObject& topCanvas = w.host.world().CreateGameObject("TopCanvas");
    // Above the world's own canvas, so its elements are tried first wherever they overlap Low,
    // which covers 0..400 both ways.
    topCanvas.AddComponent<Canvas>().sortingOrder = 5;
    w.AddButton("High", {0, 0}, {100, 100}, &topCanvas);
    auto& off = w.AddButton("Off", {200, 200}, {100, 100}, &topCanvas);
    auto& hidden = w.AddButton("Hidden", {300, 0}, {100, 100}, &topCanvas);
    // Two ways of being out of play: here the handler component is off while its object stays
    // active, below the whole object is inactive. Both must let the pointer through to Low.
    off.setEnabled(false);
    hidden.gameObject().SetActive(false);

    w.Send(0, Phase::Down, {50, 50});
    w.Send(1, Phase::Down, {250, 250});
    w.Send(2, Phase::Down, {350, 50});
    EXPECT_EQ(Received(), (Lines{"High:Down", "Low:Down", "Low:Down"}));
}

TEST(PointerDispatchTest, TargetDestroyedMidDragGetsNothingMore) {
    UITestWorld w;
    auto& stick = w.AddButton("Stick", {0, 0}, {200, 200});
    w.Send(0, Phase::Down, {100, 100});
    w.host.world().Destroy(stick.gameObject());
    // The frame lets the destruction take place before the next event. The reference 'stick' must
    // not be used from here on.
    w.host.Frame(1.0f / 60);
    w.Send(0, Phase::Drag, {120, 100});
    w.Send(0, Phase::Up, {120, 100});
    EXPECT_EQ(Received(), Lines{"Stick:Down"});
    // The finger is free again: its next down lands on whatever is there.
    w.AddButton("Jump", {0, 0}, {200, 200});
    // Same finger, same place as before: a leftover claim by the destroyed element would swallow
    // this down or add a "Stick:Up" ahead of it.
    w.Send(0, Phase::Down, {100, 100});
    EXPECT_EQ(Received(), (Lines{"Stick:Down", "Jump:Down"}));
}

TEST(PointerDispatchTest, ScaledCanvasHitsInScreenPixels) {
    // Twice the reference resolution: an element of 100 canvas units covers 200 pixels.
    UITestWorld w(2560, 1440);
    w.AddButton("Button", {100, 100}, {100, 100});
    // The scale is 2560 / 1280 = 2, so the button's 100..200 units are 200..400 pixels. Taking
    // units for pixels would turn both results round: (190, 190) would hit and (390, 390) would
    // miss.
    w.Send(0, Phase::Down, {190, 190}); // below its corner at (200, 200) px
    w.Send(1, Phase::Down, {390, 390});
    EXPECT_EQ(Received(), Lines{"Button:Down"});
    // Shows which of the two fingers landed, since the log line has no id in it.
    EXPECT_EQ(PointerLog()[0].data.pointerId, 1);
}

TEST(PointerDispatchTest, WorldSpaceCanvasReportsTheMainCameraAsPressCamera) {
    UITestWorld w;
    GameObject& cam = w.host.world().CreateGameObject("Camera");
    // The canvas is given no camera of its own; this tag is how the UI finds the one to look
    // through.
    cam.tag = "MainCamera";
    Camera& camera = cam.AddComponent<Camera>();
    cam.transform().setPosition({0, 0, -10});

    // A 4 x 2 unit panel facing the camera, centred on the origin.
    GameObject& panel = w.host.world().CreateGameObject("Panel");
    Canvas& c = panel.AddComponent<Canvas>();
    c.renderMode = Canvas::RenderMode::WorldSpace;
    // Adding the Canvas is relied on to bring a RectTransform with it; the result is dereferenced
    // without a check.
    auto& rect = *panel.GetComponent<RectTransform>();
    rect.sizeDelta = {4, 2};
    panel.AddComponent<test::PointerRecorder>();

    w.Send(0, Phase::Down, {640, 360}); // the screen's centre looks at the origin
    w.Send(1, Phase::Down, {10, 10});   // far off the panel
    ASSERT_EQ(Received(), Lines{"Panel:Down"});
    // A handler on a world-space canvas needs the camera to turn screen points into places on the
    // panel; on an overlay canvas the same field is null.
    EXPECT_EQ(PointerLog()[0].data.pressEventCamera, &camera);
}

TEST(PointerDispatchTest, PointerEventsFromTheInputReachTheElementInTheFrameTheyArrive) {
    // The app's order: input first, then the UI, both on the same host.
    Host host;
    // Built in the order they take their step: with the UI ahead of the input, an injected event
    // would not reach the stick within the same frame.
    InputSystem input(host);
    UISystem ui(host);
    // No UITestWorld is used here, so the log has to be emptied by hand.
    test::PointerLog().clear();
    GameObject& canvas = host.world().CreateGameObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& stick = host.world().CreateGameObject("Stick");
    stick.transform().SetParent(&canvas.transform(), false);
    auto& rect = stick.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = Vector2{0, 0};
    rect.sizeDelta = {200, 200};
    stick.AddComponent<test::PointerRecorder>();

    struct Step {
        PointerEvent event;
        const char* expected; // what the stick has received by the end of that frame
    };
    // One finger's press spread over three frames. Stick covers 0..200 both ways, so (400, 120) is
    // outside it and the drag and up arrive through ownership alone.
    const Step steps[] = {
        {.event = {.pointerId = 0, .phase = Phase::Down, .position = {100, 100}}, .expected = "Stick:Down"},
        {.event = {.pointerId = 0, .phase = Phase::Drag, .position = {400, 120}},
         .expected = "Stick:Drag"}, // off the stick: still its drag
        {.event = {.pointerId = 0, .phase = Phase::Up, .position = {400, 120}}, .expected = "Stick:Up"},
    };
    Lines expected;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.expected);
        Input::InjectPointer(s.event);
        host.Frame(1.0f / 60);
        // The log is not cleared between steps, so the expected list grows with it; an event
        // delivered twice or a frame late fails at the step where it happens.
        expected.push_back(s.expected);
        EXPECT_EQ(Received(), expected);
        EXPECT_EQ(PointerLog().back().data.position, s.event.position);
    }
}

} // namespace
} // namespace engine
