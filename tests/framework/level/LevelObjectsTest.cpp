// The level's objects, each in a tiny world: a hazard's damage per cool-down, a force field aimed sideways,
// a spring's bounce, the floater's swing, the rotator's axes, a sign's interrupted grow and a moving
// platform's steps, also under a moved, turned or scaled parent.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Text.h"
#include "framework/enemy/WaypointManager.h"
#include "framework/level/Floater.h"
#include "framework/level/ForceField.h"
#include "framework/level/Hazard.h"
#include "framework/level/MovingPlatform.h"
#include "framework/level/Rotator.h"
#include "framework/level/Sign.h"
#include "framework/level/Spring.h"
#include "tests/framework/player/PlayerWorld.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

using engine::Quaternion;

// Adds a silent clip and a hand-made contact to the player's world, so a spring can be tested both
// by a direct call and by a real landing.
class LevelObjectsTest : public PlayerWorld {
protected:
    // The sound history is shared by the whole process and outlives a test. Left in place, its
    // entries would carry over into the next test that counts sounds.
    ~LevelObjectsTest() override { engine::Audio::ClearHistory(); }

    // The object and transform come from the touched collider, so the three agree. The move
    // direction is the reversed normal: the player is taken to have run straight into the surface.
    engine::ControllerColliderHit Hit(engine::Collider& touched, Vector3 point, Vector3 normal) {
        engine::ControllerColliderHit h;
        h.collider = &touched;
        h.gameObject = &touched.gameObject();
        h.transform = &touched.transform();
        h.point = point;
        h.normal = normal;
        h.moveDirection = -normal;
        return h;
    }
    // Compares clips by address, so a different clip with the same samples would not count.
    int Played(const engine::AudioClip& which) {
        int n = 0;
        for (const engine::PlayedSound& s : engine::Audio::history())
            n += s.clip.get() == &which;
        return n;
    }
    std::unique_ptr<engine::AudioClip> clip =
        std::make_unique<engine::AudioClip>(std::vector<std::int16_t>(441, 0), 44100, 1);
};

TEST_F(LevelObjectsTest, AHazardHurtsOncePerCoolDownUntilTheHealthIsEmpty) {
    struct Case {
        const char* name;
        int damage;
        // For damage 0 the health never runs out, so the hurts go on past this list and just its
        // length is compared.
        std::vector<int> healthAfterEachHurt; // the first hurts, in order
        float x;                              // where the case's player stands, far from the other
    };
    const Case cases[] = {
        {.name = "one per hit", .damage = 1, .healthAfterEachHurt = {2, 1, 0}, .x = -50.0f},
        {.name = "damage 0 still hurts", .damage = 0, .healthAfterEachHurt = {3, 3, 3, 3}, .x = 50.0f}};
    struct Run {
        engine::GameObject* volume;
        Player* player;
        std::vector<float> when;
        std::vector<int> health;
    };
    // Declared outside the loop because the OnHurt listeners keep references to these elements and
    // write to them during the later runs.
    Run runs[2];
    Floor();
    for (int i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        Run& r = runs[i];
        // Starts at z 80, well away from the player at z 0. The boxes are 30 wide and centred 100
        // apart, so neither can reach the other case's player.
        r.volume = &Box("Spikes", {c.x, 1, 80}, {30, 4, 30});
        r.volume->AddComponent<Hazard>().damage = c.damage;
        r.player = &MakePlayer({c.x, k_standingY, 0});
        r.player->OnHurt.AddListener([&r] {
            r.when.push_back(engine::Time::time());
            r.health.push_back(r.player->health()->current());
        });
    }
    RunUntil(1.5f);
    for (int i = 0; i < 2; ++i) // the players are now inside, well past their start cool-down
        runs[i].volume->transform().setPosition({cases[i].x, 1, 0});
    float entered = engine::Time::time();
    // Three hurts a second apart take about 2 s. The remaining 3 s would reveal a fourth one on
    // the emptied health.
    RunUntil(entered + 5.0f);
    for (int i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        Run& r = runs[i];
        SCOPED_TRACE(c.name);
        std::vector<int> seen = r.health;
        // Cuts off the extra hurts, and the min keeps a list that is too short from being padded
        // with zeros, so a failure shows the real values.
        if (c.damage == 0) seen.resize(std::min(seen.size(), c.healthAfterEachHurt.size()));
        // Must stop the test on failure: the next line reads the first recorded time, which exists
        // for sure only once this non-empty list has matched.
        ASSERT_EQ(seen, c.healthAfterEachHurt);
        EXPECT_LE(r.when[0] - entered, 0.05f); // at once: the first physics step with the player inside
        for (std::size_t k = 1; k < r.when.size(); ++k) {
            // The lower bound allows for float rounding alone, while the upper one leaves room for
            // the cool-down ending between two physics steps.
            EXPECT_GE(r.when[k] - r.when[k - 1], 1.0f - 1e-4f) << "hurt " << k;
            EXPECT_LE(r.when[k] - r.when[k - 1], 1.0f + 0.05f) << "hurt " << k;
        }
        if (c.damage == 1) {
            EXPECT_EQ(r.when.size(), 3u); // empty: further requests are ignored
        }
    }
}

TEST_F(LevelObjectsTest, AForceFieldAimedAlongXPushesSidewaysAndDropsTheSnapOfAGroundedPlayer) {
    Floor();
    // Turning by -90 degrees about z carries the up axis (0, 1, 0) onto (1, 0, 0), the direction
    // checked below.
    engine::GameObject& go = Box("Fan", {0, 1, 0}, {4, 4, 4}, {0, 0, -90});
    ForceField& field = go.AddComponent<ForceField>();
    Player& p = MakePlayer({0, k_standingY, 0});
    Frame();
    EXPECT_NEAR(Vector3::Distance(field.direction(), {1, 0, 0}), 0.0f, 1e-5f);
    struct Case {
        const char* name;
        bool grounded;
    };
    // The grounded case has to come first, since the end of the loop body lifts the player off the
    // floor for good.
    for (const Case& c :
         {Case{.name = "grounded", .grounded = true}, Case{.name = "in the air", .grounded = false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(p.isGrounded(), c.grounded);
        p.velocity = {1, -15, 2};
        // Called by hand so that exactly one push lies between setting the velocity and reading
        // it. At 60 frames a second that push is 75 / 60 = 1.25, taking x from 1 to 2.25.
        field.OnTriggerStay(*p.controller());
        float step = 75.0f * engine::Time::deltaTime();
        EXPECT_NEAR(p.velocity.x, 1.0f + step, 1e-5f);
        EXPECT_NEAR(p.velocity.y, c.grounded ? 0.0f : -15.0f, 1e-5f);
        EXPECT_EQ(p.velocity.z, 2.0f);
        // Height 30 is also far above the field, whose box ends at y 3, so the frames run here add
        // no push of their own.
        p.transform().setPosition({0, 30, 0});
        Frames(2); // airborne for the second case
    }
}

TEST_F(LevelObjectsTest, ASpringThrowsAFallingPlayerUpAtItsForceWithOneSoundButNotFromTheSide) {
    Floor();
    engine::GameObject& pad = Box("Spring", {0, 0.25f, 0}, {2, 0.5f, 2});
    Spring& spring = pad.AddComponent<Spring>();
    spring.clip = clip.get();
    // Stands at x 5, clear of the pad that ends at x 1, so no real contact adds a bounce or a
    // sound to the hand-made ones.
    Player& p = MakePlayer({5, k_standingY, 0});
    Frame();
    engine::Collider& collider = *pad.GetComponent<engine::BoxCollider>();

    p.velocity = {0, -10, 0};
    p.OnControllerColliderHit(Hit(collider, {0, 0.5f, 0}, {0, 1, 0}));
    EXPECT_EQ(p.velocity.y, 25.0f);
    EXPECT_EQ(Played(*clip), 1);

    // The fall speed is set again because the first contact left 25 behind; an unchanged -10 then
    // proves that the side contact did nothing.
    p.velocity = {0, -10, 0};
    p.OnControllerColliderHit(Hit(collider, {1, 0.25f, 0}, {1, 0, 0})); // the side
    EXPECT_EQ(p.velocity.y, -10.0f);
    EXPECT_EQ(Played(*clip), 1);

    // And dropped onto it for real: the highest upward speed reached is the spring's, exactly.
    p.transform().setPosition({0, 4, 0});
    p.velocity = Vector3::zero();
    float highest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Frame();
        // The peak is kept because gravity eats into the speed right after the bounce. The 60
        // frames must stay too short for a second landing, which would raise the sound count to 3.
        highest = std::max(highest, p.velocity.y);
    }
    EXPECT_EQ(highest, 25.0f);
    EXPECT_EQ(Played(*clip), 2);
}

TEST_F(LevelObjectsTest, AFloaterSwingsUpToTwiceItsAmplitudeOverItsSpeedAndBack) {
    engine::GameObject& go = host.world().CreateGameObject("Buoy");
    go.AddComponent<Floater>();
    struct Case {
        const char* name;
        float t;
        float height;
    };
    // The heights lie on 0.25 * (1 - cos 2t): 0.25 at pi/4, 0.5 at pi/2 and 0 at pi. A plain 0.5 *
    // sin t would give 0.35 at the quarter. Times must ascend, as the world's clock runs on from
    // case to case.
    const Case cases[] = {{.name = "quarter", .t = std::numbers::pi_v<float> / 4, .height = 0.25f},
                          {.name = "top", .t = std::numbers::pi_v<float> / 2, .height = 0.5f},
                          {.name = "back", .t = std::numbers::pi_v<float>, .height = 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Aiming half a frame early keeps rounding from deciding whether one more frame runs. The
        // curve climbs at most 0.5 a second, about 0.008 a frame, so being one frame off still
        // fits the 0.01 tolerance.
        RunUntil(c.t - 0.5f * k_dt);
        EXPECT_NEAR(go.transform().position().y, c.height, 0.01f);
    }
}

TEST_F(LevelObjectsTest, ARotatorTurnsAboutTheWorldsAxesOrItsOwn) {
    struct Case {
        const char* name;
        engine::Space space;
    };
    for (const Case& c : {Case{.name = "world", .space = engine::Space::World},
                          Case{.name = "self", .space = engine::Space::Self}}) {
        SCOPED_TRACE(c.name);
        engine::GameObject& go = host.world().CreateGameObject("Fan");
        // Without a tilt about another axis both spaces would give the same rotation and the cases
        // could not be told apart.
        Quaternion tilt = Quaternion::Euler(30, 0, 0);
        go.transform().setRotation(tilt);
        Rotator& r = go.AddComponent<Rotator>();
        r.space = c.space;
        r.eulers = {0, 90, 0};
        Frames(60); // one second
        Quaternion turn = Quaternion::Euler(0, 90, 0);
        // The right-hand factor of a quaternion product applies first: a world turn comes after
        // the tilt, a turn about the object's own axis before it.
        Quaternion expected = c.space == engine::Space::World ? turn * tilt : tilt * turn;
        EXPECT_LT(Quaternion::Angle(go.transform().rotation(), expected), 0.5f);
        go.SetActive(false);
    }
}

TEST_F(LevelObjectsTest, ASignLeftDuringItsGrowShrinksFromWhereItWasAndReEnteringGrowsFromNothing) {
    engine::GameObject& panel = host.world().CreateGameObject("Panel");
    // A full size other than 1 shows that the sign grows back to the panel's own scale; the checks
    // below divide by this 2 to get a fraction.
    panel.transform().setLocalScale({2, 2, 2});
    panel.SetActive(false);
    engine::Text& label = panel.AddComponent<engine::Text>();
    engine::GameObject& post = Box("Sign", {0, 1, 0}, {2, 2, 2});
    post.GetComponent<engine::BoxCollider>()->setIsTrigger(true);
    Sign& sign = post.AddComponent<Sign>();
    sign.canvas = &panel.transform();
    sign.uiText = &label;
    sign.text = "Jump!";
    // What the loader does: fields first, then the wake-up.
    sign.Awake();
    EXPECT_EQ(label.text, "Jump!");
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(panel.transform().localScale(), Vector3::zero());
    Player& p = MakePlayer({10, k_standingY, 0});
    Frame();

    sign.OnTriggerEnter(*p.controller());
    // Six of the grow's 15 frames give 0.4 of full size. The bounds of 0.3 and 0.45 let it be one
    // frame short but not one frame over (7 / 15 = 0.47).
    Frames(6); // 0.1 s of a 0.25 s grow
    sign.OnTriggerExit(*p.controller());
    float from = panel.transform().localScale().x / 2.0f;
    EXPECT_GT(from, 0.3f);
    EXPECT_LT(from, 0.45f);
    Frames(3); // 0.05 s into the shrink
    EXPECT_LT(panel.transform().localScale().x / 2.0f, from);
    sign.OnTriggerEnter(*p.controller());
    EXPECT_EQ(panel.transform().localScale(), Vector3::zero()); // restarted from nothing
    // A third of a second outlasts the 0.25 s grow, and the exact comparison after it requires the
    // grow to end on the full scale itself.
    Frames(20);
    EXPECT_EQ(panel.transform().localScale(), (Vector3{2, 2, 2}));
}

TEST_F(LevelObjectsTest, APlatformStepsAtItsSpeedLandsExactlyAndAsksForTheNextPoint) {
    // The return type is spelled out because a deduced one would drop the reference and return a
    // copy. The points are objects of their own, not children of the lift, so they stay put while
    // it moves.
    auto make = [&](std::vector<Vector3> points) -> MovingPlatform& {
        engine::GameObject& go = host.world().CreateGameObject("Lift");
        WaypointManager& route = go.AddComponent<WaypointManager>();
        route.waitTime = 1.0f;
        for (Vector3 v : points) {
            engine::GameObject& pt = host.world().CreateGameObject("Point");
            pt.transform().setPosition(v);
            route.waypoints.push_back(&pt.transform());
        }
        return go.AddComponent<MovingPlatform>();
    };
    MovingPlatform& lift = make({{2, 0, 0}, {0, 0, 0}});
    // A route of one point, with the platform already on it, must leave it at rest while the other
    // lift travels.
    MovingPlatform& still = make({{5, 5, 5}});
    still.transform().setPosition({5, 5, 5});
    EXPECT_EQ(lift.gameObject().tag, "Platform");
    int arrived = 0;
    // Two units at 0.05 a frame take 40 frames, so 45 leaves a small margin. If the lift never
    // arrives, the count stays 0 and fails the check below.
    for (int frame = 1; frame <= 45 && !arrived; ++frame) {
        Frame();
        if (frame == 1) {
            EXPECT_NEAR(lift.transform().position().x, 0.05f, 1e-6f);
        }
        if (lift.waypoints()->changing()) arrived = frame;
    }
    EXPECT_NEAR(arrived, 40, 1);
    EXPECT_EQ(lift.transform().position(), (Vector3{2, 0, 0})); // exactly on the point
    // Half a second, inside the 1 s wait. The 60 frames after it bring the total to 1.5 s, so the
    // lift has then been travelling back for about half a second.
    Frames(30);
    EXPECT_EQ(lift.transform().position(), (Vector3{2, 0, 0})); // waiting on it
    Frames(60);
    EXPECT_LT(lift.transform().position().x, 2.0f); // on its way back
    EXPECT_EQ(still.transform().position(), (Vector3{5, 5, 5}));
}

// Under a parent that is moved, turned or scaled, a position written in world space is kept in the parent's
// frame and reads back a little off: the platform still arrives on each point, waits and travels on.
TEST_F(LevelObjectsTest, APlatformUnderAMovedTurnedOrScaledParentArrivesAndTravelsOn) {
    struct Case {
        const char* name;
        Vector3 position;
        Vector3 euler;
        float scale;
    };
    const Case cases[] = {
        {.name = "moved", .position = {10.3f, -0.7f, 3.3f}, .euler = {}, .scale = 1.0f},
        {.name = "turned", .position = {}, .euler = {0, 30, 0}, .scale = 1.0f},
        {.name = "scaled", .position = {}, .euler = {}, .scale = 1.5f},
        {.name = "moved, tilted and scaled", .position = {2, 0.5f, 1}, .euler = {10, 30, 5}, .scale = 1.3f},
    };
    // About 4.16 apart, which gives the 1.4 s per leg. Most of these coordinates have no exact
    // float value, so converting them through the parent can leave a small rest.
    const Vector3 a{1, 0.5f, 2}, b{1.7f, 0.5f, 6.1f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& rig = host.world().CreateGameObject("Rig");
        rig.transform().SetPositionAndRotation(c.position, Quaternion::Euler(c.euler));
        rig.transform().setLocalScale(Vector3::one() * c.scale);
        engine::GameObject& go = host.world().CreateGameObject("Lift");
        // The lift hangs under the rig but its points do not, so the route stays the same in world
        // space whatever the rig's pose.
        go.transform().SetParent(&rig.transform(), false);
        go.transform().setPosition(a);
        WaypointManager& route = go.AddComponent<WaypointManager>();
        route.mode = WaypointMode::PingPong;
        route.waitTime = 0.2f;
        for (Vector3 v : {a, b}) {
            engine::GameObject& pt = host.world().CreateGameObject("Point");
            pt.transform().setPosition(v);
            route.waypoints.push_back(&pt.transform());
        }
        MovingPlatform& lift = go.AddComponent<MovingPlatform>();
        // Each leg takes about 1.4 s at speed 3, and each stop 0.2 s: within 4.5 s the lift leaves the
        // first point, reaches the far one, comes back and sets out again.
        std::vector<int> targets;
        for (int frame = 0; frame < 270; ++frame) {
            Frame();
            // Records the target when it changes, not once a frame. With stops of 0.2 s the
            // changes fall near 0.2, 1.8 and 3.4 s; the next would come at about 5 s, after the
            // loop's end.
            if (!targets.empty() && targets.back() == route.index()) continue;
            if (!targets.empty()) { // the wait on the point just reached is over: it stood on it
                Vector3 reached = targets.back() == 0 ? a : b;
                EXPECT_LT(Vector3::Distance(lift.transform().position(), reached), 1e-4f);
            }
            targets.push_back(route.index());
        }
        // A lift that failed to recognise its arrival would stop adding entries, leaving this list
        // short.
        EXPECT_EQ(targets, (std::vector<int>{0, 1, 0, 1}));
        // Switches off the lift along with its parent, so it does not keep running during the next
        // case.
        rig.SetActive(false);
    }
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
