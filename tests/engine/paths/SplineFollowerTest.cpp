// A follower on an authored path: constant speed along bends of every size, the ends of open and closed
// paths, a path carried by its object's transform, facing, pauses, and frames that allocate nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/data/Assets.h"
#include "engine/paths/SplineFollower.h"
#include "engine/runtime/Host.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "tests/support/AllocationCounter.h"

namespace engine::test {
namespace {

constexpr float k_dt = 1.0f / 60.0f;

// Unevenly spaced points (legs from 1.4 to 8 units, a climb and a drop): a follower that went by the curve's
// parameter instead of its length would race on the long legs and crawl on the short ones.
const std::vector<Vector3> k_uneven = {{0, 0, 0}, {2, 0, 0}, {3, 0, 1}, {8, 0, 1}, {8, 2, 6}, {0, 0, 6}};

// The fixture's one Host lives for one test. Tests that loop over rows and need an empty world for
// each row build a local Host instead, so no earlier path or follower runs along with the next.
class SplineFollowerTest : public ::testing::Test {
public:
    Host host;

    // Points and closed are plain fields, so Rebuild comes after both are set. With a parent
    // given, the object takes on that parent's placement, which is what lets the same points
    // describe a moved path.
    Spline& Path(const std::vector<Vector3>& points, bool closed, Transform* parent = nullptr) {
        GameObject& go = host.world().CreateGameObject("Path");
        if (parent) go.transform().SetParent(parent, false);
        Spline& s = go.AddComponent<Spline>();
        s.points = points;
        s.closed = closed;
        s.Rebuild();
        return s;
    }

    // Sets just the path and the speed, leaving everything else at its defaults. The follower
    // keeps a Ref to the path, and its position is first worth reading after a host frame has run.
    SplineFollower& Follower(Spline& path, float speed) {
        GameObject& go = host.world().CreateGameObject("Mover");
        SplineFollower& f = go.AddComponent<SplineFollower>();
        f.spline = Ref<Spline>(&path);
        f.speed = speed;
        return f;
    }

    Vector3 At(const SplineFollower& f) const { return f.transform().position(); }
};

TEST_F(SplineFollowerTest, GoesAtConstantSpeedAlongTheCurve) {
    struct Case {
        const char* name;
        bool closed;
        float speed;
    };
    const Case cases[] = {{.name = "open, slow", .closed = false, .speed = 1.5f},
                          {.name = "open, fast", .closed = false, .speed = 6.0f},
                          {.name = "closed", .closed = true, .speed = 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host local;
        GameObject& pathObject = local.world().CreateGameObject("Path");
        Spline& path = pathObject.AddComponent<Spline>();
        path.points = k_uneven;
        path.closed = c.closed;
        path.Rebuild();
        SplineFollower& f = local.world().CreateGameObject("Mover").AddComponent<SplineFollower>();
        f.spline = Ref<Spline>(&path);
        f.speed = c.speed;
        // The first position is taken after a frame, so every measured step lies between two
        // frames the follower has run.
        local.Frame(k_dt);
        Vector3 last = f.transform().position();
        // Stays two frames short of a full length: a length of 30 at speed 6 takes about 300
        // frames, of which at most 298 are measured. On an open path the follower stops at the
        // end, and a cut-off last step would pull the lowest speed down.
        int frames = int((path.length() / c.speed) / k_dt) - 2;
        // The starting values are out of reach on both sides, so the first step replaces them.
        float lowest = 1e9f, highest = 0.0f;
        for (int i = 0; i < frames; ++i) {
            local.Frame(k_dt);
            float step = Vector3::Distance(f.transform().position(), last) / k_dt;
            lowest = std::min(lowest, step);
            highest = std::max(highest, step);
            last = f.transform().position();
        }
        // A chord is never longer than its arc; on the sharpest bend it is only a little shorter.
        EXPECT_LE(highest, c.speed * 1.01f);
        EXPECT_GE(lowest, c.speed * 0.97f);
    }
}

TEST_F(SplineFollowerTest, PassesThroughEveryControlPoint) {
    Spline& path = Path(k_uneven, false);
    // One entry for each point of k_uneven, so the array must grow with that list.
    float nearest[6] = {1e9f, 1e9f, 1e9f, 1e9f, 1e9f, 1e9f};
    // With samples 0.01 apart along the length, a point inside the curve is at most about 0.005
    // from one of them. The last point can be nearly a whole step past the last sample, still
    // within the tolerance below.
    for (float d = 0.0f; d <= path.length(); d += 0.01f)
        for (std::size_t i = 0; i < k_uneven.size(); ++i)
            nearest[i] = std::min(nearest[i], Vector3::Distance(path.PointAt(d), k_uneven[i]));
    for (std::size_t i = 0; i < k_uneven.size(); ++i)
        EXPECT_LT(nearest[i], 0.01f) << "point " << i;
}

TEST_F(SplineFollowerTest, EndsOfOpenAndClosedPaths) {
    struct Case {
        const char* name;
        bool closed;
        bool pingPong;
        Vector3 expectedAfterOneAndAHalfLaps; // where 1.5 times the length leaves it
    };
    const std::vector<Vector3> line = {{0, 0, 0}, {4, 0, 0}};
    const std::vector<Vector3> square = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}};
    // Travel is 1.5 lengths. On the 4-unit line that is 6 units: the plain follower stays at x =
    // 4, the ping-pong one goes 4 out and 2 back to x = 2. The closed row leaves its expectation
    // empty because it is taken from the path itself further down.
    const Case cases[] = {
        {.name = "open stops at its last point",
         .closed = false,
         .pingPong = false,
         .expectedAfterOneAndAHalfLaps = {4, 0, 0}},
        {.name = "open with ping-pong comes back half way",
         .closed = false,
         .pingPong = true,
         .expectedAfterOneAndAHalfLaps = {2, 0, 0}},
        {.name = "closed goes round past its first point",
         .closed = true,
         .pingPong = false,
         .expectedAfterOneAndAHalfLaps = {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host local;
        Spline& path = local.world().CreateGameObject("Path").AddComponent<Spline>();
        path.points = c.closed ? square : line;
        path.closed = c.closed;
        path.Rebuild();
        SplineFollower& f = local.world().CreateGameObject("Mover").AddComponent<SplineFollower>();
        f.spline = Ref<Spline>(&path);
        f.speed = 2.0f;
        f.pingPong = c.pingPong;
        float seconds = path.length() * 1.5f / f.speed;
        // For the line, 4 * 1.5 / 2 gives 3 seconds, or 180 frames. The loop runs one frame more,
        // which can add no more than 0.033 units and so stays within the 0.05 allowed at the end.
        int frames = int(std::lround(seconds / k_dt));
        Vector3 last = {};
        float biggestStep = 0.0f;
        for (int i = 0; i <= frames; ++i) {
            local.Frame(k_dt);
            // The first frame is left out, since last is then still the zero vector and not a
            // place the follower has been.
            if (i > 0) biggestStep = std::max(biggestStep, Vector3::Distance(f.transform().position(), last));
            last = f.transform().position();
        }
        // One and a half times round a closed path is the same place as half way round it.
        Vector3 expected = c.closed ? path.PointAt(path.length() * 0.5f) : c.expectedAfterOneAndAHalfLaps;
        EXPECT_LT(Vector3::Distance(f.transform().position(), expected), 0.05f);
        // No jump at the seam of a closed path or the turn of a ping-pong.
        EXPECT_LE(biggestStep, f.speed * k_dt * 1.01f);
    }
}

TEST_F(SplineFollowerTest, APathIsCarriedByItsObjectsTransform) {
    // The same path and follower twice: at the origin, and under a parent placed, turned and doubled.
    Spline& plain = Path(k_uneven, true);
    SplineFollower& a = Follower(plain, 2.0f);
    GameObject& holder = host.world().CreateGameObject("Template");
    // The scale of 2 is why the second follower gets twice the speed: both then cover the same
    // share of their paths in each frame.
    holder.transform().SetLocalPose({10, 1, -5}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    Spline& placed = Path(k_uneven, true, &holder.transform());
    SplineFollower& b = Follower(placed, 4.0f); // twice the speed on the doubled path: the same share of it
    // Both followers advance in the same host frame, so their positions can be compared frame by
    // frame. Over 90 frames one covers about 3 units and the other about 6.
    for (int i = 0; i < 90; ++i) {
        host.Frame(k_dt);
        Vector3 expected = holder.transform().TransformPoint(a.transform().position());
        ASSERT_LT(Vector3::Distance(b.transform().position(), expected), 0.01f) << "frame " << i;
    }
    // Speed is in world units: the doubled path's follower went twice as far in world terms.
    EXPECT_NEAR(b.distance(), 2.0f * a.distance(), 1e-3f);
}

TEST_F(SplineFollowerTest, ATemplateCarriesItsAuthoredPathWhereverItIsPlaced) {
    // The asset root is static state that outlives this test, so it is pointed away from the test
    // data again at the end.
    Assets::SetRoot(KESTMOOR_TEST_DATA_DIR "/assets");
    std::string error;
    Ref<Prefab> route = Assets::Load<Prefab>("prefabs/drone_route.json", &error);
    ASSERT_TRUE(route) << error;
    struct Placement {
        const char* name;
        Vector3 position;
        float yaw;
    };
    // The unmoved placement must come first: its recording is what the other one is measured
    // against.
    const Placement placements[] = {{.name = "as authored", .position = {}, .yaw = 0},
                                    {.name = "down the street, turned", .position = {5, 0, -40}, .yaw = 90}};
    std::vector<Vector3> authored;
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.name);
        Quaternion turn = Quaternion::Euler(0, p.yaw, 0);
        GameObject& copy = host.world().Instantiate(route->root(), p.position, turn);
        SplineFollower* drone = copy.transform().Find("Drone")->gameObject().GetComponent<SplineFollower>();
        ASSERT_NE(drone, nullptr);
        std::vector<Vector3> seen;
        for (int i = 0; i < 90; ++i) {
            host.Frame(k_dt);
            seen.push_back(drone->transform().position());
        }
        // An empty list marks the first row, which only records its positions and checks the
        // height.
        if (authored.empty()) {
            authored = seen;
            // The path's object stands 2 up: so does the drone, on the authored curve.
            EXPECT_NEAR(seen.front().y, 2.0f, 1e-4f);
            continue;
        }
        // Frame i of this copy must match frame i of the first, turned and then shifted. That
        // works because each copy starts its route when it is instantiated; the first copy goes on
        // running in the same world without affecting this one.
        for (std::size_t i = 0; i < seen.size(); ++i)
            ASSERT_LT(Vector3::Distance(seen[i], p.position + turn * authored[i]), 1e-3f) << "frame " << i;
    }
    Assets::SetRoot(KESTMOOR_ASSETS_DIR);
    Assets::Clear();
}

TEST_F(SplineFollowerTest, FacesAlongTheWayItGoes) {
    Spline& path = Path(k_uneven, false);
    SplineFollower& f = Follower(path, 2.0f);
    // With ping-pong on, reaching the far end turns the follower round instead of stopping it, so
    // movement back along the path is held to the same check.
    f.pingPong = true;
    host.Frame(k_dt);
    Vector3 last = At(f);
    for (int i = 0; i < 60 * 12; ++i) {
        host.Frame(k_dt);
        Vector3 moved = At(f) - last;
        last = At(f);
        // A normal frame moves about 0.033 units. A displacement near zero, as at a turn where the
        // way out and the way back can cancel, has no direction to compare with.
        if (moved.magnitude() < 1e-4f) continue;
        // A dot product of 0.98 allows about 11 degrees between the facing and the chord just
        // travelled, since on a bend the two differ a little.
        ASSERT_GT(Vector3::Dot(f.transform().forward(), moved.normalized()), 0.98f) << "frame " << i;
    }
}

TEST_F(SplineFollowerTest, PausesForAWhileOrUntilResumed) {
    // The path is 100 units long and the speed 1, so the end is never reached and a distance that
    // stands still can only come from a pause.
    Spline& path = Path({{0, 0, 0}, {100, 0, 0}}, false);
    SplineFollower& f = Follower(path, 1.0f);
    for (int i = 0; i < 30; ++i)
        host.Frame(k_dt);
    f.Pause(1.0f);
    float held = f.distance();
    // 59 frames are 0.983 seconds, just short of the pause. The three frames after the checks
    // bring it to 1.033, past its end whichever way rounding falls.
    for (int i = 0; i < 59; ++i)
        host.Frame(k_dt);
    EXPECT_FLOAT_EQ(f.distance(), held);
    EXPECT_TRUE(f.isPaused());
    for (int i = 0; i < 3; ++i)
        host.Frame(k_dt);
    EXPECT_FALSE(f.isPaused());
    EXPECT_GT(f.distance(), held);

    // A pause of zero has no end: ten seconds of frames must not move the follower, and only
    // Resume does.
    f.Pause(0.0f);
    held = f.distance();
    for (int i = 0; i < 60 * 10; ++i)
        host.Frame(k_dt);
    EXPECT_FLOAT_EQ(f.distance(), held);
    EXPECT_TRUE(f.isPaused());
    f.Resume();
    host.Frame(k_dt);
    EXPECT_NEAR(f.distance(), held + k_dt, 1e-4f);
}

TEST_F(SplineFollowerTest, AFrameAllocatesNothing) {
    Spline& path = Path(k_uneven, true);
    Follower(path, 3.0f);
    // One frame runs before the counter exists, so whatever is allocated once at the start is not
    // counted.
    host.Frame(k_dt);
    AllocationCounter counter;
    for (int i = 0; i < 120; ++i)
        host.Frame(k_dt);
    EXPECT_EQ(counter.count(), 0u);
}

} // namespace
} // namespace engine::test
