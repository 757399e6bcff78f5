// Trigger reports after each physics step: enter, stay and exit, to both sides, for every kind of pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// One list shared by all loggers, so the order of reports between different objects can be checked
// and not just each object's own. Being static it outlives a fixture, and must be emptied before
// each use.
struct TriggerLines {
    static inline std::vector<std::string> lines;
};

// Writes "<own object>.<Hook>(<other object>)" for each report it gets.
class TriggerLog : public Behaviour {
public:
    // Lets a test act in the middle of the reporting. It runs after the line is written, so
    // whatever it changes, its own report is already on record.
    std::function<void(Collider&)> onEnter;
    void OnTriggerEnter(Collider& other) override {
        Add("Enter", other);
        if (onEnter) onEnter(other);
    }
    void OnTriggerStay(Collider& other) override { Add("Stay", other); }
    void OnTriggerExit(Collider& other) override { Add("Exit", other); }

private:
    void Add(const char* hook, Collider& other) {
        TriggerLines::lines.push_back(gameObject().name + "." + hook + "(" + other.gameObject().name + ")");
    }
};

using Lines = std::vector<std::string>;

class TriggerTest : public test::PhysicsFixture {
public:
    // Not called for the fixtures that the table tests create by hand, since gtest runs it only
    // for the test object itself. Those rely on RunStep emptying the list.
    void SetUp() override { TriggerLines::lines.clear(); }

    // One frame holding exactly one physics step; returns what it reported.
    Lines RunStep() {
        // Drops anything written since the last step, so that the result belongs to this step
        // alone.
        TriggerLines::lines.clear();
        host.Frame(Time::fixedDeltaTime());
        Lines out;
        // Swapping hands the lines over and leaves the shared list empty in one go.
        out.swap(TriggerLines::lines);
        return out;
    }

    // Returns the collider it was given, so calls can be chained as in
    // Logged(Box(...)).setIsTrigger(true).
    BoxCollider& Logged(BoxCollider& c) {
        c.gameObject().AddComponent<TriggerLog>();
        return c;
    }

    // Box A (a trigger) turned 45 degrees about z, box B turned 45 degrees about x and 'height' above it, so
    // that their edges cross; the pair then turned off the world axes together.
    void CrossedBoxes(float height) {
        const Quaternion tilt = Quaternion::Euler(25, 40, 0);
        BoxCollider& a = Logged(Box("A", {}, {2, 2, 2}));
        a.setIsTrigger(true);
        // The tilt goes on the left, applied after the box's own 45 degree turn; the same tilt on
        // B's offset and turn keeps the pair's relative pose unchanged.
        a.transform().setRotation(tilt * Quaternion::Euler(0, 0, 45));
        // An edge of a cube of side 2 lies sqrt(2) = 1.414 from its centre. A's top edge and B's
        // bottom edge therefore meet at a height of 2.828: the cases use 2.8384 for a gap of 0.01
        // and 2.8184 for an overlap of 0.01.
        BoxCollider& b = Logged(Box("B", {}, {2, 2, 2}));
        b.transform().SetPositionAndRotation(tilt * Vector3{0, height, 0},
                                             tilt * Quaternion::Euler(45, 0, 0));
    }
};

TEST_F(TriggerTest, EnterStayExitOnBothSides) {
    BoxCollider& zone = Logged(Box("Zone", {0, 0, 0}, {2, 2, 2}));
    zone.setIsTrigger(true);
    BoxCollider& crate = Logged(Box("Crate", {5, 0, 0}, {1, 1, 1}));
    struct Step {
        const char* name;
        std::function<void()> before;
        // Order matters in the comparison: both Enters come before both Stays, and a first step
        // inside reports Enter and Stay together. Zone, created first, is told first.
        Lines expected;
    };
    // The entries are one continuous story on a single pair: each expectation depends on where the
    // entry before left it, so they cannot be reordered or run alone.
    const Step steps[] = {
        {.name = "apart", .before = [] {}, .expected = {}},
        {.name = "moved in by code",
         .before =
             [&] {
                 // The zone's face is at x = 1 and the crate's near face at 1.2 - 0.5 = 0.7, an
                 // overlap of 0.3.
                 crate.transform().setPosition({1.2f, 0, 0});
             },
         .expected = {"Zone.Enter(Crate)", "Crate.Enter(Zone)", "Zone.Stay(Crate)", "Crate.Stay(Zone)"}},
        {.name = "still inside", .before = [] {}, .expected = {"Zone.Stay(Crate)", "Crate.Stay(Zone)"}},
        {.name = "moved within",
         .before =
             [&] {
                 // Moving without leaving must give Stay only, not a fresh Enter.
                 crate.transform().setPosition({0, 0.3f, 0});
             },
         .expected = {"Zone.Stay(Crate)", "Crate.Stay(Zone)"}},
        {.name = "moved out",
         .before =
             [&] {
                 // The near face is now at 1.6 - 0.5 = 1.1, just 0.1 clear of the zone. The step
                 // that finds them apart reports Exit and no Stay.
                 crate.transform().setPosition({1.6f, 0, 0});
             },
         .expected = {"Zone.Exit(Crate)", "Crate.Exit(Zone)"}},
        {.name = "gone", .before = [] {}, .expected = {}},
        {.name = "back in",
         .before =
             [&] {
                 crate.transform().setPosition({0, 0, 0});
             },
         .expected = {"Zone.Enter(Crate)", "Crate.Enter(Zone)", "Zone.Stay(Crate)", "Crate.Stay(Zone)"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.before();
        EXPECT_EQ(RunStep(), s.expected);
    }
}

// A pair where nothing moves is not tested again each step: every change of either side must still end it
// or start it, and while nothing changes it stays.
TEST_F(TriggerTest, AStillPairFollowsEveryChangeOfEitherSide) {
    BoxCollider& zone = Logged(Box("Zone", {0, 0, 0}, {2, 2, 2}));
    zone.setIsTrigger(true);
    // At 1.2 the crate overlaps the full-size zone by 0.3 but is clear of the shrunken one, so a
    // change of size alone can end and restart the pair.
    BoxCollider& crate = Logged(Box("Crate", {1.2f, 0, 0}, {1, 1, 1}));
    const Lines entered = {"Zone.Enter(Crate)", "Crate.Enter(Zone)", "Zone.Stay(Crate)", "Crate.Stay(Zone)"};
    const Lines stayed = {"Zone.Stay(Crate)", "Crate.Stay(Zone)"};
    const Lines left = {"Zone.Exit(Crate)", "Crate.Exit(Zone)"};
    // A collider switched back on takes part anew, after every collider that stayed: it is told second.
    const Lines enteredAnew = {"Crate.Enter(Zone)", "Zone.Enter(Crate)", "Crate.Stay(Zone)",
                               "Zone.Stay(Crate)"};
    const Lines stayedAnew = {"Crate.Stay(Zone)", "Zone.Stay(Crate)"};
    const Lines leftAnew = {"Crate.Exit(Zone)", "Zone.Exit(Crate)"};
    struct Step {
        const char* name;
        std::function<void()> before;
        Lines expected;
    };
    // A running sequence: the colliders keep their state from entry to entry, and the order of
    // reports flips for good once the zone has been switched off and on.
    const Step steps[] = {
        {.name = "the first step", .before = [] {}, .expected = entered},
        {.name = "nothing moves", .before = [] {}, .expected = stayed},
        {.name = "nothing moves again", .before = [] {}, .expected = stayed},
        {.name = "the zone shrinks off the crate",
         .before =
             [&] {
                 // The zone's face goes back from 1 to 0.5 while the crate still begins at 0.7.
                 // Neither transform changed, so a check for movement alone would miss this.
                 zone.setSize({1, 1, 1});
             },
         .expected = left},
        {.name = "nothing moves apart", .before = [] {}, .expected = {}},
        {.name = "the zone grows back",
         .before =
             [&] {
                 // Enter must come again although nobody moved. The next two entries do likewise
                 // with the hierarchy: the crate stays in place, but as the zone's child it makes
                 // no pair with it, which ends with an Exit, unlike switching the zone off.
                 zone.setSize({2, 2, 2});
             },
         .expected = entered},
        {.name = "the crate becomes the zone's child",
         .before = [&] { crate.transform().SetParent(&zone.transform()); },
         .expected = left},
        {.name = "and leaves it",
         .before = [&] { crate.transform().SetParent(nullptr); },
         .expected = entered},
        {.name = "the zone is switched off", .before = [&] { zone.setEnabled(false); }, .expected = {}},
        {.name = "and on", .before = [&] { zone.setEnabled(true); }, .expected = enteredAnew},
        {.name = "the zone moves away",
         .before =
             [&] {
                 // The zone now covers x from -6 to -4 and the crate is left behind at 1.2. This
                 // time the side that stands still is the crate.
                 zone.transform().setPosition({-5, 0, 0});
             },
         .expected = leftAnew},
        {.name = "the crate follows it",
         .before =
             [&] {
                 // The crate spans -6 to -5, inside the zone again. The order is still Crate
                 // first, as set when the zone was switched back on.
                 crate.transform().setPosition({-5.5f, 0, 0});
             },
         .expected = enteredAnew},
        {.name = "both stand still", .before = [] {}, .expected = stayedAnew},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.before();
        EXPECT_EQ(RunStep(), s.expected);
    }
}

TEST_F(TriggerTest, WhichPairsAreReported) {
    struct Case {
        const char* name;
        // Sets up a pair in the fixture made for that case; it gets the fixture as an argument
        // because it must not build in the outer test's own world.
        std::function<void(TriggerTest&)> build;
        Lines expected; // of the first step
    };
    const Case cases[] = {
        {.name = "trigger and trigger, told once each",
         .build =
             [](TriggerTest& t) {
                 // Both sides are triggers and overlap by 1, yet the pair counts once: four lines,
                 // not eight.
                 t.Logged(t.Box("A", {0, 0, 0}, {2, 2, 2})).setIsTrigger(true);
                 t.Logged(t.Box("B", {1, 0, 0}, {2, 2, 2})).setIsTrigger(true);
             },
         .expected = {"A.Enter(B)", "B.Enter(A)", "A.Stay(B)", "B.Stay(A)"}},
        {.name = "two solids overlapping report nothing",
         .build =
             [](TriggerTest& t) {
                 // The same overlap as in the case before, but with no trigger on either side
                 // there is nothing to report.
                 t.Logged(t.Box("A", {0, 0, 0}, {2, 2, 2}));
                 t.Logged(t.Box("B", {1, 0, 0}, {2, 2, 2}));
             },
         .expected = {}},
        {.name = "a trigger touching but not overlapping",
         .build =
             [](TriggerTest& t) {
                 t.Logged(t.Box("A", {0, 0, 0}, {2, 2, 2})).setIsTrigger(true);
                 // B begins at 2.001 - 1 = 1.001, a gap of 0.001 from A's face at 1.
                 t.Logged(t.Box("B", {2.001f, 0, 0}, {2, 2, 2}));
             },
         .expected = {}},
        {.name = "boxes exactly face to face",
         .build =
             [](TriggerTest& t) {
                 t.Logged(t.Box("A", {0, 0, 0}, {2, 2, 2})).setIsTrigger(true);
                 // The faces share the plane x = 1 with no depth between them. Contact alone is
                 // not an overlap; the next case, 0.001 closer, is.
                 t.Logged(t.Box("B", {2, 0, 0}, {2, 2, 2}));
             },
         .expected = {}},
        {.name = "boxes overlapping by a hair",
         .build =
             [](TriggerTest& t) {
                 t.Logged(t.Box("A", {0, 0, 0}, {2, 2, 2})).setIsTrigger(true);
                 t.Logged(t.Box("B", {1.999f, 0, 0}, {2, 2, 2}));
             },
         .expected = {"A.Enter(B)", "B.Enter(A)", "A.Stay(B)", "B.Stay(A)"}},
        // Turned 45 degrees about different axes (and together off the world axes), the boxes meet edge
        // across edge: only the axis across both edges tells touching from apart.
        {.name = "box edges crossing just apart",
         .build = [](TriggerTest& t) { t.CrossedBoxes(2.8384f); },
         .expected = {}},
        {.name = "box edges crossing just into each other",
         .build = [](TriggerTest& t) { t.CrossedBoxes(2.8184f); },
         .expected = {"A.Enter(B)", "B.Enter(A)", "A.Stay(B)", "B.Stay(A)"}},
        {.name = "a sphere resting exactly on a box",
         .build =
             [](TriggerTest& t) {
                 t.Logged(t.Box("Box", {0, 0, 0}, {2, 2, 2}));
                 // The lowest point is at 1.5 - 0.5 = 1, exactly the box's top. The next sphere
                 // case sinks it by 0.001 and must report.
                 SphereCollider& s = t.Sphere("Ball", {0, 1.5f, 0}, 0.5f);
                 s.setIsTrigger(true);
                 s.gameObject().AddComponent<TriggerLog>();
             },
         .expected = {}},
        {.name = "a sphere sunk a hair into a box",
         .build =
             [](TriggerTest& t) {
                 t.Logged(t.Box("Box", {0, 0, 0}, {2, 2, 2}));
                 SphereCollider& s = t.Sphere("Ball", {0, 1.499f, 0}, 0.5f);
                 s.setIsTrigger(true);
                 s.gameObject().AddComponent<TriggerLog>();
             },
         .expected = {"Box.Enter(Ball)", "Ball.Enter(Box)", "Box.Stay(Ball)", "Ball.Stay(Box)"}},
        {.name = "a sphere within a box's bounds but off its corner",
         .build =
             [](TriggerTest& t) {
                 t.Logged(t.Box("Box", {0, 0, 0}, {2, 2, 2}));
                 // The sphere's bounds start at 0.8 and so overlap the box, but its centre is
                 // sqrt(3 * 0.3 * 0.3) = 0.52 from the corner at (1, 1, 1), more than its radius
                 // of 0.5. A test of bounds alone would report this pair.
                 SphereCollider& s = t.Sphere("Ball", {1.3f, 1.3f, 1.3f}, 0.5f);
                 s.setIsTrigger(true);
                 s.gameObject().AddComponent<TriggerLog>();
             },
         .expected = {}},
        {.name = "a capsule trigger dipping into a triangle floor",
         .build =
             [](TriggerTest& t) {
                 t.TriangleFloor(4, 2.0f).gameObject().AddComponent<TriggerLog>();
                 GameObject& go = t.world().CreateGameObject("Capsule");
                 // A capsule 2 high reaches 1 below its centre, so its tip is at -0.01, just under
                 // the floor's surface at 0. The case after it raises the centre to 1.001 and
                 // leaves a gap of 0.001.
                 go.transform().setPosition({0.3f, 0.99f, 0.7f});
                 CapsuleCollider& c = go.AddComponent<CapsuleCollider>();
                 c.setRadius(0.5f);
                 c.setHeight(2.0f);
                 c.setIsTrigger(true);
                 go.AddComponent<TriggerLog>();
             },
         .expected = {"TriangleFloor.Enter(Capsule)", "Capsule.Enter(TriangleFloor)",
                      "TriangleFloor.Stay(Capsule)", "Capsule.Stay(TriangleFloor)"}},
        {.name = "a capsule trigger a hair above a triangle floor",
         .build =
             [](TriggerTest& t) {
                 t.TriangleFloor(4, 2.0f).gameObject().AddComponent<TriggerLog>();
                 GameObject& go = t.world().CreateGameObject("Capsule");
                 go.transform().setPosition({0.3f, 1.001f, 0.7f});
                 CapsuleCollider& c = go.AddComponent<CapsuleCollider>();
                 c.setRadius(0.5f);
                 c.setHeight(2.0f);
                 c.setIsTrigger(true);
                 go.AddComponent<TriggerLog>();
             },
         .expected = {}},
        {.name = "a box trigger cutting into a triangle floor",
         .build =
             [](TriggerTest& t) {
                 t.TriangleFloor(4, 2.0f).gameObject().AddComponent<TriggerLog>();
                 // Half the height is 0.501, so from a centre at 0.5 the underside is at -0.001.
                 // The turn is about y only and keeps that face level, so the depth is the same
                 // all over it.
                 t.Logged(t.Box("Box", {0.3f, 0.5f, 0.7f}, {1, 1.002f, 1}, {0, 30, 0})).setIsTrigger(true);
             },
         .expected = {"TriangleFloor.Enter(Box)", "Box.Enter(TriangleFloor)", "TriangleFloor.Stay(Box)",
                      "Box.Stay(TriangleFloor)"}},
        {.name = "a box trigger a hair above a triangle floor",
         .build =
             [](TriggerTest& t) {
                 t.TriangleFloor(4, 2.0f).gameObject().AddComponent<TriggerLog>();
                 // Raised by 0.002, the underside is at 0.001 and nothing may be reported.
                 t.Logged(t.Box("Box", {0.3f, 0.502f, 0.7f}, {1, 1.002f, 1}, {0, 30, 0})).setIsTrigger(true);
             },
         .expected = {}},
        {.name = "a trigger inside the hierarchy of what it overlaps",
         .build =
             [](TriggerTest& t) {
                 BoxCollider& body = t.Logged(t.Box("Body", {0, 0, 0}, {2, 2, 2}));
                 BoxCollider& sensor = t.Logged(t.Box("Sensor", {0, 0, 0}, {1, 1, 1}));
                 sensor.setIsTrigger(true);
                 // The sensor lies wholly inside the body, so by shape alone this would be an
                 // overlap. Parenting happens before the first step, so the pair never begins and
                 // there is no Exit either.
                 sensor.transform().SetParent(&body.transform());
             },
         .expected = {}},
        {.name = "a sphere trigger and a character controller",
         .build =
             [](TriggerTest& t) {
                 // The coin's centre is 0.5 off the controller's axis and its radius is 0.3, so it
                 // reaches well into the capsule. The controller is no trigger, yet its object is
                 // told as well.
                 SphereCollider& pickup = t.Sphere("Coin", {0, 1, 0.5f}, 0.3f);
                 pickup.setIsTrigger(true);
                 pickup.gameObject().AddComponent<TriggerLog>();
                 t.Character({0, 0, 0}).gameObject().AddComponent<TriggerLog>();
             },
         .expected = {"Coin.Enter(Character)", "Character.Enter(Coin)", "Coin.Stay(Character)",
                      "Character.Stay(Coin)"}},
        {.name = "a trigger and a rigid body's collider",
         .build =
             [](TriggerTest& t) {
                 t.Logged(t.Box("Water", {0, 0, 0}, {4, 4, 4})).setIsTrigger(true);
                 BoxCollider& crate = t.Logged(t.Box("Crate", {0, 1, 0}, {0.5f, 0.5f, 0.5f}));
                 // Without gravity the crate hangs where it was put, so the step tests the pair
                 // and not a fall.
                 crate.gameObject().AddComponent<Rigidbody>().setUseGravity(false);
             },
         .expected = {"Water.Enter(Crate)", "Crate.Enter(Water)", "Water.Stay(Crate)", "Crate.Stay(Water)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A hand-made fixture needs a TestBody to be instantiable. A new one per case keeps
        // colliders of earlier cases out of the reports.
        struct Local : TriggerTest {
            void TestBody() override {}
        } w;
        c.build(w);
        EXPECT_EQ(w.RunStep(), c.expected);
    }
}

TEST_F(TriggerTest, ADisabledOrDestroyedColliderLeavesWithoutExit) {
    struct Case {
        const char* name;
        // Takes the crate out of a pair that is already running; the zone is left untouched.
        std::function<void(BoxCollider&)> leave;
        std::function<void(BoxCollider&)> comeBack; // null when it cannot
        Lines nextStep; // a destroy waits for the end of the frame: the step before it still sees the pair
    };
    const Case cases[] = {
        {.name = "collider disabled",
         .leave = [](BoxCollider& c) { c.setEnabled(false); },
         .comeBack = [](BoxCollider& c) { c.setEnabled(true); },
         .nextStep = {}},
        {.name = "object deactivated",
         .leave = [](BoxCollider& c) { c.gameObject().SetActive(false); },
         .comeBack = [](BoxCollider& c) { c.gameObject().SetActive(true); },
         .nextStep = {}},
        {.name = "object destroyed",
         .leave = [](BoxCollider& c) { Destroy(c.gameObject()); },
         .comeBack = nullptr,
         .nextStep = {"Zone.Stay(Crate)", "Crate.Stay(Zone)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Local : TriggerTest {
            void TestBody() override {}
        } w;
        w.Logged(w.Box("Zone", {0, 0, 0}, {2, 2, 2})).setIsTrigger(true);
        BoxCollider& crate = w.Logged(w.Box("Crate", {0, 0, 0}, {1, 1, 1}));
        // Enter and Stay for both sides. Without a running pair the silence checked below would
        // mean nothing, hence the assert.
        ASSERT_EQ(w.RunStep().size(), 4u);
        c.leave(crate);
        EXPECT_EQ(w.RunStep(), c.nextStep);
        // By now the crate is gone in all three cases, the destroyed one included, and the zone
        // must not be told with a late Exit. The second empty step shows that none is merely
        // delayed.
        EXPECT_EQ(w.RunStep(), Lines{});
        EXPECT_EQ(w.RunStep(), Lines{});
        if (!c.comeBack) continue;
        c.comeBack(crate);
        // Coming back counts as a new entry, although the crate never moved. Zone is still told
        // first, because it was the crate that rejoined behind it.
        EXPECT_EQ(w.RunStep(),
                  (Lines{"Zone.Enter(Crate)", "Crate.Enter(Zone)", "Zone.Stay(Crate)", "Crate.Stay(Zone)"}));
    }
}

TEST_F(TriggerTest, BecomingATriggerAndReactingInsideAReport) {
    BoxCollider& zone = Logged(Box("Zone", {0, 0, 0}, {2, 2, 2}));
    Logged(Box("Crate", {0.5f, 0, 0}, {1, 1, 1}));
    BoxCollider& other = Logged(Box("Other", {-0.5f, 0, 0}, {1, 1, 1}));
    // All three are solid here: both crates overlap the zone, but without a trigger no pair is
    // reported.
    EXPECT_EQ(RunStep(), Lines{});
    // Nothing moves from here on; the change of role alone has to start the pairs in the next
    // step.
    zone.setIsTrigger(true);
    // The first report (Crate's, the older pair) disables Other: it gets no report at all, and nothing
    // breaks.
    zone.GetComponent<TriggerLog>()->onEnter = [&](Collider& c) {
        // Runs while the step is still handing out its reports, and removes a collider whose own
        // Enter is due in that same step. The lambda holds references to locals, which is fine as
        // long as the steps run inside this test.
        if (&c != &other) other.setEnabled(false);
    };
    EXPECT_EQ(RunStep(),
              (Lines{"Zone.Enter(Crate)", "Crate.Enter(Zone)", "Zone.Stay(Crate)", "Crate.Stay(Zone)"}));
    // Disabling Other must end only its own pair: the zone and the crate carry on with plain
    // Stays, and no Exit for Other turns up afterwards.
    Lines second = RunStep();
    EXPECT_EQ(second, (Lines{"Zone.Stay(Crate)", "Crate.Stay(Zone)"}));
}

TEST_F(TriggerTest, AControllerWalkingThroughATrigger) {
    Floor();
    // The gate is 0.5 thick, with faces at x = 2.75 and 3.25, and lies square across the
    // controller's path.
    BoxCollider& gate = Logged(Box("Gate", {3, 1, 0}, {0.5f, 2, 4}));
    gate.setIsTrigger(true);
    CharacterController& cc = Character({0, 0, 0});
    cc.gameObject().tag = "Player";
    std::vector<int> enters, exits;
    for (int i = 0; i < 120; ++i) {
        // Move is called here, outside the frame that RunStep runs, so the delta time is set by
        // hand first to match one physics step.
        TimeControl::SetDeltaTime(Time::fixedDeltaTime());
        // Covers 0.06 along x per step, 7.2 over the whole loop, while the downward part keeps
        // pressing it to the floor.
        cc.Move(Vector3{3, -4, 0} * Time::fixedDeltaTime()); // triggers never stop it
        Lines l = RunStep();
        // Searches the lines instead of comparing them, as Stay lines come along with these. Only
        // the gate has a logger, so only its side shows up.
        if (std::find(l.begin(), l.end(), "Gate.Enter(Character)") != l.end()) enters.push_back(i);
        if (std::find(l.begin(), l.end(), "Gate.Exit(Character)") != l.end()) exits.push_back(i);
    }
    // Getting past 6 proves the gate did not block the way, even partly.
    EXPECT_GT(cc.worldCenter().x, 6.0f);
    // Exactly one Enter and one Exit: the pair must not flicker while the capsule crosses a face.
    // The 1.5 units inside take 1.5 / 0.06 = 25 steps, and the final tolerance of 0.05 s allows
    // about two steps either way.
    ASSERT_EQ(enters.size(), 1u);
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_LT(enters[0], exits[0]);
    // Inside from x = 2.25 to 3.75 (the capsule's radius around the gate's faces): half a second at 3 per
    // second.
    EXPECT_NEAR((exits[0] - enters[0]) * Time::fixedDeltaTime(), 0.5f, 0.05f);
}

} // namespace
} // namespace engine
