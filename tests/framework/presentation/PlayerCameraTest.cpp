// The follow camera: with nothing else authored at the player's position plus its offset every frame, turned
// as authored, with the authored player kept over any other, and left alone in a scene with no player; and
// what each authored setting of the eased follow does to where the camera sits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PresentationWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "framework/presentation/PlayerCamera.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

class PlayerCameraTest : public PresentationWorld {
protected:
    PlayerCamera& Camera(Player* authored = nullptr) {
        engine::GameObject& go = host.world().CreateGameObject("Main Camera");
        // A place that matches none of the followed positions in these tests, so a camera that
        // never moved cannot pass for one that follows.
        go.transform().SetPositionAndRotation({1, 2, 3}, Quaternion::Euler({18, 0, 0}));
        // Differs from the 40 expected later, which shows that the follow sets the field of view
        // itself.
        go.AddComponent<engine::Camera>().fieldOfView = 60;
        PlayerCamera& follow = go.AddComponent<PlayerCamera>();
        // Null leaves the camera to find a player of the scene by itself.
        follow.player = authored;
        return follow;
    }
};

TEST_F(PlayerCameraTest, TheCameraKeepsItsOffsetFromThePlayerAndItsOwnTurn) {
    Player& p = MakePlayer(Vector3{10, 0, 5});
    PlayerCamera& follow = Camera();
    Frame();
    Freeze(p);
    // There is no floor here, so the player is put back in case the first frame moved it; the
    // exact comparison below needs a known place.
    p.transform().setPosition({10, 0, 5});
    Frame();
    // The offset is left at the component's own value, which this pins to {0, 6, -12}: {10, 0, 5}
    // plus it is {10, 6, -7}.
    EXPECT_EQ(follow.transform().position(), (Vector3{10, 6, -7}));
    EXPECT_LT(Quaternion::Angle(follow.transform().rotation(), Quaternion::Euler({18, 0, 0})), 1e-3f);
    EXPECT_EQ(follow.GetComponent<engine::Camera>()->fieldOfView, 40.0f);
    p.transform().setPosition({-3, 2, 1});
    Frame();
    // The whole move arrives in one frame, since no easing is set: {-3, 2, 1} + {0, 6, -12}.
    EXPECT_EQ(follow.transform().position(), (Vector3{-3, 8, -11}));
}

TEST_F(PlayerCameraTest, AnAuthoredPlayerIsKeptOverTheFirstOneOfTheScene) {
    Player& first = MakePlayer(Vector3{0, 0, 0});
    Player& second = MakePlayer(Vector3{20, 0, 0});
    // The second player is handed over on purpose: a camera that searched the scene could settle
    // on the first one and sit at x = 0.
    PlayerCamera& follow = Camera(&second);
    Frame();
    Freeze(first);
    Freeze(second);
    Frame();
    EXPECT_EQ(follow.player.get(), &second);
    // Only x is compared. It tells the two players apart, 0 against 20, and falling without a
    // floor does not change it.
    EXPECT_NEAR(follow.transform().position().x, 20.0f, 1e-5f);
}

TEST_F(PlayerCameraTest, WithNoPlayerInTheSceneTheCameraStaysPut) {
    PlayerCamera& follow = Camera();
    Frames(3);
    EXPECT_EQ(follow.player.get(), nullptr);
    // Exactly the place Camera() gave it, after three frames with nothing to follow.
    EXPECT_EQ(follow.transform().position(), (Vector3{1, 2, 3}));
}

// ---- The authored follow settings ------------------------------------------------------------------------
// Each is off at zero; these tests turn one or two on at a time and watch what a player would see: where the
// camera sits, frame by frame, as the player stands, runs, jumps, falls and walks behind a wall.

struct Settings {
    float followTime = 0.0f;
    float airHeightHold = 0.0f;
    float heightEaseTime = 0.0f;
    float lookAheadTime = 0.0f;
    float lookAheadDistance = 0.0f;
    float lookAheadEaseTime = 0.0f;
    float occlusionRadius = 0.0f;
    float occlusionInTime = 0.0f;
    float occlusionOutTime = 0.0f;
    float occlusionFadeDistance = 0.0f;
    // The one default that is not zero: it says how opaque faded scenery is drawn, and is no
    // switch of its own.
    float occlusionFadeAlpha = 0.3f;
};

class PlayerCameraSettingsTest : public PresentationWorld {
protected:
    // Set on each camera by Follow, so the places expected below do not hang on the component's
    // default.
    static constexpr Vector3 k_offset{0, 6, -12};

    PlayerCamera& Follow(const Settings& s) {
        engine::GameObject& go = host.world().CreateGameObject("Main Camera");
        // Far from where any test's player would put the camera, so a first frame that eased from
        // here instead of starting at the offset would be seen at once.
        go.transform().SetPositionAndRotation({0, 20, -40}, Quaternion::Euler({22, 0, 0}));
        go.AddComponent<engine::Camera>();
        PlayerCamera& follow = go.AddComponent<PlayerCamera>();
        follow.offset = k_offset;
        follow.followTime = s.followTime;
        follow.airHeightHold = s.airHeightHold;
        follow.heightEaseTime = s.heightEaseTime;
        follow.lookAheadTime = s.lookAheadTime;
        follow.lookAheadDistance = s.lookAheadDistance;
        follow.lookAheadEaseTime = s.lookAheadEaseTime;
        follow.occlusionRadius = s.occlusionRadius;
        follow.occlusionInTime = s.occlusionInTime;
        follow.occlusionOutTime = s.occlusionOutTime;
        follow.occlusionFadeDistance = s.occlusionFadeDistance;
        follow.occlusionFadeAlpha = s.occlusionFadeAlpha;
        return follow;
    }
    static Vector3 At(const PlayerCamera& c) { return c.transform().position(); }
};

TEST_F(PlayerCameraSettingsTest, TheEasedFollowClosesInWithoutOvershootAtAnyFrameRate) {
    struct Case {
        const char* name;
        float followTime;
        float dt;
        Vector3 step; // where the frozen player is put after the first frame
        bool snaps;   // the camera is at the offset again in the same frame
    };
    // The slow follow runs at 30, 60 and 144 fps with the same time constant, so a result that
    // depends on the frame length fails. Steps of 3, 4 and about 3.5 units have to ease, while the
    // one of about 40 has to cut.
    const Case kCases[] = {
        {.name = "a quick follow at 60 fps", .followTime = 0.1f, .dt = 1.0f / 60, .step = {3, 0, 0}},
        {.name = "a slow follow at 60 fps", .followTime = 0.3f, .dt = 1.0f / 60, .step = {0, 0, 4}},
        {.name = "the slow follow at 30 fps", .followTime = 0.3f, .dt = 1.0f / 30, .step = {0, 0, 4}},
        {.name = "the slow follow at 144 fps", .followTime = 0.3f, .dt = 1.0f / 144, .step = {0, 0, 4}},
        {.name = "a sideways and downward step", .followTime = 0.2f, .dt = 1.0f / 60, .step = {-2, -2, 2}},
        {.name = "a respawn far away is a cut",
         .followTime = 0.3f,
         .dt = 1.0f / 60,
         .step = {0, 1, -40},
         .snaps = true},
        {.name = "no time constant: rigid",
         .followTime = 0.0f,
         .dt = 1.0f / 60,
         .step = {3, 0, 0},
         .snaps = true},
    };
    Floor();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Player& p = MakePlayer(Vector3{0, k_standingY, 0});
        PlayerCamera& follow = Follow({.followTime = c.followTime});
        Freeze(p);
        // Uses the case's own frame length; Frame() would run at 1/60.
        host.Frame(c.dt);
        const Vector3 start = p.transform().position() + k_offset;
        EXPECT_LT(Vector3::Distance(At(follow), start), 1e-4f) << "the first frame starts at the offset";
        p.transform().setPosition(p.transform().position() + c.step);
        const Vector3 goal = p.transform().position() + k_offset;
        float elapsed = 0.0f;
        float previous = Vector3::Distance(At(follow), goal);
        bool checkedAtTau = false;
        // Ten time constants leave e^-10 of the step, about 0.0002 of 4 units, well under the 1e-3
        // asked for at the end. The extra half second also gives the rigid case, whose time
        // constant is 0, some frames to check.
        const float settle = 10.0f * c.followTime + 0.5f;
        while (elapsed < settle) {
            host.Frame(c.dt);
            elapsed += c.dt;
            // The distance still to go also gives the expected place on the path: with 1 left of a
            // step of 4, the camera must be three quarters of the way along the line.
            float left = Vector3::Distance(At(follow), goal);
            // A cut has no curve to check. Leaving here also keeps a follow time of 0 out of the
            // division in the exponential below.
            if (c.snaps) {
                ASSERT_LT(left, 1e-4f);
                previous = left;
                continue;
            }
            // The small allowance covers float rounding once the camera has all but arrived.
            ASSERT_LE(left, previous + 1e-5f) << "never moves away from where it should be";
            // On the line from the start to the goal: no overshoot, no sideways wobble.
            EXPECT_LT(
                Vector3::Distance(At(follow), start + (goal - start) * (1.0f - left / c.step.magnitude())),
                1e-3f);
            previous = left;
            // Summed frame times can end a hair short of the time constant, hence the 1e-4. At 144
            // fps the first frame past 0.3 is the 44th, at about 0.306, so the expected value uses
            // the elapsed time and not the time constant itself.
            if (!checkedAtTau && elapsed >= c.followTime - 1e-4f) {
                checkedAtTau = true;
                // An exponential approach: e^-t/tau of the step is left, whatever the frame rate.
                EXPECT_NEAR(left, c.step.magnitude() * std::exp(-elapsed / c.followTime), 2e-3f);
            }
        }
        EXPECT_LT(previous, 1e-3f) << "there after ten time constants";
        // The camera is given no player, so one left over from this case could be the one the next
        // case's camera picks up.
        host.world().Destroy(p.gameObject());
        host.world().Destroy(follow.gameObject());
        Frame();
    }
}

TEST_F(PlayerCameraSettingsTest, ThroughAJumpTheCameraHoldsTheTakeOffHeight) {
    struct Case {
        const char* name;
        float airHeightHold;
        float takeOff;       // speed given to the jump
        float heldRiseAbove; // how far the camera may rise above its take-off height during the flight
        bool followsPeak;    // the camera rises with the player up to the peak less the hold
    };
    // Where the camera follows the peak, 10 is only a loose ceiling and the peak check does the
    // real work. In the middle case 1e-4 means the camera may not rise at all.
    const Case kCases[] = {
        {.name = "rigid: the horizon drops by the jump's height",
         .airHeightHold = 0.0f,
         .takeOff = 17.0f,
         .heldRiseAbove = 10.0f,
         .followsPeak = true},
        {.name = "a full jump stays within the hold",
         .airHeightHold = 4.5f,
         .takeOff = 17.0f,
         .heldRiseAbove = 1e-4f},
        {.name = "a launch past the hold follows the excess",
         .airHeightHold = 4.5f,
         .takeOff = 30.0f,
         .heldRiseAbove = 10.0f,
         .followsPeak = true},
    };
    Floor();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Player& p = MakePlayer(Vector3{0, k_standingY, 0});
        PlayerCamera& follow = Follow({.airHeightHold = c.airHeightHold});
        // The player has to be on the ground before the jump, so that the height read below is the
        // real take-off height.
        Frames(5);
        ASSERT_TRUE(p.isGrounded());
        const float groundY = p.transform().position().y;
        p.Jump(c.takeOff);
        float peak = groundY, highestCamera = -1e9f;
        int airborne = 0;
        // Waits for the player to leave the ground and then to land; without the airborne == 0
        // part the loop could stop before take-off. The limit of 240 frames, four seconds, ends a
        // flight that never lands.
        for (int i = 0; i < 240 && (airborne == 0 || !p.isGrounded()); ++i) {
            Frame();
            // Grounded frames, the landing one among them, are left out, because the hold is only
            // claimed for the flight.
            if (p.isGrounded()) continue;
            ++airborne;
            peak = std::max(peak, p.transform().position().y);
            highestCamera = std::max(highestCamera, At(follow).y);
            EXPECT_GE(At(follow).y, groundY + k_offset.y - 1e-4f) << "never below the take-off height";
            EXPECT_LE(At(follow).y, groundY + k_offset.y + c.heldRiseAbove);
        }
        ASSERT_GT(airborne, 20);
        // A hop would hardly test the hold, so the jump must rise more than 3 units.
        ASSERT_GT(peak, groundY + 3.0f);
        if (c.followsPeak) {
            // Past the hold the camera trails the player by exactly the hold: with a peak of 16
            // and a hold of 4.5 it follows a height of 11.5 and sits at 17.5. With no hold it
            // follows the peak itself.
            EXPECT_NEAR(highestCamera - k_offset.y, peak - c.airHeightHold, 0.05f);
        }
        Frames(3);
        // No height easing is set in these cases, so the camera must be level again within three
        // frames.
        EXPECT_NEAR(At(follow).y, p.transform().position().y + k_offset.y, 1e-4f) << "back on the ground";
        host.world().Destroy(p.gameObject());
        host.world().Destroy(follow.gameObject());
        Frame();
    }
}

TEST_F(PlayerCameraSettingsTest, AfterLandingHigherTheCameraEasesUpAndAFallIsFollowed) {
    Floor();
    Player& p = MakePlayer(Vector3{0, k_standingY, 0});
    PlayerCamera& follow = Follow({.followTime = 0.0f, .airHeightHold = 4.5f, .heightEaseTime = 0.25f});
    Frames(60); // settled on the floor
    const float groundY = p.transform().position().y;
    p.Jump(17.0f);
    // A ledge comes in under the player at the top of its jump: it lands two units higher.
    bool ledge = false;
    // Ends on the first grounded frame after the ledge exists; the start of the jump cannot end
    // it, as the ledge is not there yet.
    for (int i = 0; i < 120 && !(ledge && p.isGrounded()); ++i) {
        Frame();
        // A negative vertical speed marks the first frame on the way down, when the player is
        // still near the top.
        if (!ledge && p.velocity.y < 0.0f) {
            // The ledge's top will be at y = 2, so the capsule's centre needs about 3 to clear it.
            // Being more than 3 above the ground height makes sure the box does not appear inside
            // the player.
            ASSERT_GT(p.transform().position().y, groundY + 3.0f);
            Box("Ledge", {0, 1, 0}, {6, 2, 6});
            ledge = true;
        }
        if (!p.isGrounded()) {
            // This jump stays within the hold of 4.5, so the camera does not move in height even
            // after the ledge has appeared.
            EXPECT_NEAR(At(follow).y, groundY + k_offset.y, 1e-4f);
        }
    }
    // The loop can also run out of frames, and the heights below mean nothing unless the player
    // really landed on the ledge.
    ASSERT_TRUE(ledge && p.isGrounded());
    const float landedY = p.transform().position().y;
    ASSERT_NEAR(landedY, groundY + 2.0f, 0.05f);
    const float goal = landedY + k_offset.y;
    // The view has about 2 units to climb, and more than 1 of them must still be left on the
    // landing frame.
    EXPECT_LT(At(follow).y, goal - 1.0f) << "the landing frame does not jump the view up";
    float previous = At(follow).y;
    for (int i = 0; i < 150; ++i) { // ten time constants
        Frame();
        ASSERT_GE(At(follow).y, previous - 1e-5f);
        ASSERT_LE(At(follow).y, goal + 1e-4f) << "no overshoot";
        previous = At(follow).y;
    }
    EXPECT_NEAR(At(follow).y, p.transform().position().y + k_offset.y, 1e-3f);

    // Off the ledge, down into a pit: the fall below the held height is followed frame by frame.
    engine::GameObject* ledgeObject = host.world().Find("Ledge");
    ASSERT_NE(ledgeObject, nullptr);
    ledgeObject->GetComponent<engine::BoxCollider>()->setEnabled(false);
    // The floor goes as well, since it would otherwise catch the player 2 units down and end the
    // fall.
    host.world().Find("Floor")->GetComponent<engine::BoxCollider>()->setEnabled(false);
    int fell = 0;
    for (int i = 0; i < 60; ++i) {
        Frame();
        float y = p.transform().position().y;
        // The first half unit of the fall is not checked; from there on the camera must match the
        // player exactly, with neither the hold nor the easing in the way.
        if (y < landedY - 0.5f) {
            ++fell;
            EXPECT_NEAR(At(follow).y, y + k_offset.y, 1e-4f);
        }
    }
    // Makes sure the check inside the loop really ran, as a player that never fell would skip it.
    EXPECT_GT(fell, 20);
}

TEST_F(PlayerCameraSettingsTest, TheViewLeadsTheRunningDirectionEased) {
    struct Case {
        const char* name;
        Vector3 velocity;
        Vector3 lead; // where the view settles ahead of the player
    };
    // The lead is the horizontal velocity times 0.5, at most 3 long. A speed of 4 leads by 2, and
    // 7.5 would lead by 3.75 and is capped to 3. Diagonally the speed is about 8.49, so the lead
    // is capped too, and 3 / sqrt 2 = 2.1213 falls on each axis. Vertical speed adds nothing.
    const Case kCases[] = {
        {.name = "walking ahead", .velocity = {0, 0, 4}, .lead = {0, 0, 2}},
        {.name = "running ahead, capped", .velocity = {0, 0, 7.5f}, .lead = {0, 0, 3}},
        {.name = "sideways to the left", .velocity = {-4, 0, 0}, .lead = {-2, 0, 0}},
        {.name = "diagonally back, capped", .velocity = {6, 0, -6}, .lead = {2.1213f, 0, -2.1213f}},
        {.name = "standing still", .velocity = {0, 0, 0}, .lead = {0, 0, 0}},
        {.name = "falling straight down", .velocity = {0, -10, 0}, .lead = {0, 0, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Player& p = MakePlayer(Vector3{0, 0, 0});
        PlayerCamera& follow =
            Follow({.lookAheadTime = 0.5f, .lookAheadDistance = 3.0f, .lookAheadEaseTime = 0.4f});
        Frame();
        Freeze(p);
        p.velocity = c.velocity;
        Frame();
        // Taking away the player's place and the offset leaves the lead alone. After one frame at
        // most a tenth of it may show, such as 0.2 of 2.
        Vector3 first = At(follow) - p.transform().position() - k_offset;
        EXPECT_LE(first.magnitude(), c.lead.magnitude() * 0.1f + 1e-5f) << "the lead comes in eased";
        // 240 frames are four seconds, ten times the ease time of 0.4.
        Frames(240);
        Vector3 lead = At(follow) - p.transform().position() - k_offset;
        EXPECT_LT(Vector3::Distance(lead, c.lead), 1e-3f);
        host.world().Destroy(p.gameObject());
        host.world().Destroy(follow.gameObject());
        Frame();
    }
}

TEST_F(PlayerCameraSettingsTest, SceneryBetweenPullsTheCameraInAndItEasesBackOut) {
    struct Case {
        const char* name;
        bool trigger = false;
        bool moving = false; // carried by a kinematic body
        bool pulls;
    };
    // Only the static wall may pull. The third case's wall stays where it is too: having a body is
    // enough for the camera to ignore it.
    const Case kCases[] = {
        {.name = "a static wall", .pulls = true},
        {.name = "a trigger volume", .trigger = true, .pulls = false},
        {.name = "a moving body", .moving = true, .pulls = false},
    };
    // The camera's place is 12 behind the player, so a wall here stands between the two.
    constexpr float k_wallFace = -4.5f; // the wall's face toward the player
    constexpr float k_radius = 0.4f;
    Floor();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Player& p = MakePlayer(Vector3{0, k_standingY, 0});
        PlayerCamera& follow = Follow(
            {.occlusionRadius = k_radius,
             .occlusionInTime = 0.05f,
             .occlusionOutTime = 0.3f,
             .occlusionFadeDistance = 3.0f}); // the wall stands further off: it pulls, it does not fade
        Frames(3);
        Freeze(p);
        const Vector3 away = p.transform().position() + k_offset;
        EXPECT_LT(Vector3::Distance(At(follow), away), 1e-4f) << "nothing between: at the offset";
        // The box is 1 thick, so a centre half a unit behind the face puts that face at exactly
        // -4.5.
        engine::GameObject& wall = Box("Wall", {0, 5, k_wallFace - 0.5f}, {30, 10, 1});
        if (c.trigger) wall.GetComponent<engine::BoxCollider>()->setIsTrigger(true);
        if (c.moving) wall.AddComponent<engine::Rigidbody>().setIsKinematic(true);
        // One second, twenty times the pull-in time of 0.05, so the camera has settled before it
        // is measured.
        Frames(60);
        // The line of sight is taken from 0.5 above the capsule's centre, not from the centre
        // itself.
        const Vector3 head = p.transform().position() + Vector3{0, 0.5f, 0};
        if (!c.pulls) {
            EXPECT_LT(Vector3::Distance(At(follow), away), 1e-4f);
        } else {
            // The camera keeps its radius clear of the wall: -4.5 + 0.4 = -4.1. With the margins
            // here and below, z must lie between -4.15 and -3.8.
            EXPECT_GT(At(follow).z, k_wallFace + k_radius - 0.05f) << "in front of the wall";
            EXPECT_LT(At(follow).z, k_wallFace + k_radius + 0.3f) << "only as far in as the wall asks";
            // Pulled in along the line from the head to where the camera would be: the player stays in view.
            Vector3 toCamera = (away - head).normalized();
            Vector3 pulled = At(follow) - head;
            EXPECT_LT(Vector3::Distance(pulled.normalized(), toCamera), 1e-3f);
            // The wall goes: the camera eases back out.
            wall.GetComponent<engine::BoxCollider>()->setEnabled(false);
            Frame();
            float previous = Vector3::Distance(At(follow), away);
            // One frame after the wall is gone, more than a unit of the way back must still be
            // left.
            EXPECT_GT(previous, 1.0f) << "not at once";
            // 180 frames are three seconds, ten times the ease-out time of 0.3.
            for (int i = 0; i < 180; ++i) {
                Frame();
                float left = Vector3::Distance(At(follow), away);
                ASSERT_LE(left, previous + 1e-5f);
                previous = left;
            }
            EXPECT_LT(previous, 1e-3f);
        }
        host.world().Destroy(wall);
        host.world().Destroy(p.gameObject());
        host.world().Destroy(follow.gameObject());
        Frame();
    }
}

TEST_F(PlayerCameraSettingsTest, SceneryCloseBehindThePlayerFadesAndComesBackWhenTheViewIsClear) {
    Floor();
    Player& p = MakePlayer(Vector3{0, k_standingY, 0});
    PlayerCamera& follow = Follow({.occlusionRadius = 0.4f,
                                   .occlusionInTime = 0.05f,
                                   .occlusionOutTime = 0.3f,
                                   .occlusionFadeDistance = 3.0f,
                                   .occlusionFadeAlpha = 0.3f});
    Frames(3);
    Freeze(p);
    const Vector3 away = p.transform().position() + k_offset;
    // A board just behind the player, across the line to the camera, with a stripe on it as its child.
    engine::Material paint, stripePaint;
    // Two different colours, both fully opaque, so that each object's own material can be told
    // from the other's and from a faded one.
    paint.color = {0.9f, 0.7f, 0.2f, 1.0f};
    stripePaint.color = {0.1f, 0.1f, 0.1f, 1.0f};
    // The near face is at z = -1.15, well inside the fade distance of 3. The line from the head at
    // y = 1.505 to the camera rises 5.5 over 12, so it meets that face at about y = 2.03, and the
    // board covers 1.3 to 3.3.
    engine::GameObject& board = Box("Board", {0, 2.3f, -1.3f}, {14, 2, 0.3f});
    board.AddComponent<engine::MeshFilter>();
    engine::MeshRenderer& boardLook = board.AddComponent<engine::MeshRenderer>();
    boardLook.material = &paint;
    engine::GameObject& stripe = host.world().CreateGameObject("Stripe");
    // With false the stripe keeps its local values and so sits at the board's own place. It gets
    // no collider, so it can fade only by way of its parent.
    stripe.transform().SetParent(&board.transform(), false);
    stripe.AddComponent<engine::MeshFilter>();
    engine::MeshRenderer& stripeLook = stripe.AddComponent<engine::MeshRenderer>();
    stripeLook.material = &stripePaint;
    Frames(60);

    EXPECT_LT(Vector3::Distance(At(follow), away), 1e-4f) << "the camera stays where it is";
    for (engine::MeshRenderer* look : {&boardLook, &stripeLook}) {
        SCOPED_TRACE(look->gameObject().name);
        const engine::Material* drawn = look->material.get();
        ASSERT_NE(drawn, nullptr);
        // Neither object may be drawn with a shared material any more: fading has to use a
        // separate one, or everything else using the paint would turn see-through as well.
        EXPECT_NE(drawn, &paint);
        EXPECT_NE(drawn, &stripePaint);
        EXPECT_EQ(drawn->mode, engine::Material::Mode::Transparent);
        EXPECT_NEAR(drawn->color.a, 0.3f, 1e-2f);
    }
    EXPECT_EQ(boardLook.material->color.r, paint.color.r) << "its own colour, see-through";

    // The board goes out of the way: it comes back, eased, and then with its own materials.
    board.transform().setPosition({0, 2.3f, 6.0f});
    // The board is now on the far side of the player, away from the camera. After one frame its
    // opacity must have left 0.3 without having reached 1.
    Frame();
    ASSERT_NE(boardLook.material.get(), &paint) << "not at once";
    EXPECT_GT(boardLook.material->color.a, 0.3f + 1e-3f);
    EXPECT_LT(boardLook.material->color.a, 0.98f);
    Frames(120);
    // Compares the pointers, not the colours: a separate material that had merely become opaque
    // again would not do.
    EXPECT_EQ(boardLook.material.get(), &paint);
    EXPECT_EQ(stripeLook.material.get(), &stripePaint);
    EXPECT_EQ(paint.color.a, 1.0f) << "the shared material itself never changes";
    EXPECT_LT(Vector3::Distance(At(follow), away), 1e-4f);
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
