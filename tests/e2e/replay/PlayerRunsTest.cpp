// The whole player on the test level, driven only by scripted input and checked through the trace: a pole
// climbed, circled and jumped off; the pool walked into, swum across, dived in and jumped out of; and, in a
// window, the follow camera keeping the player on screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "RunGame.h"

namespace kestmoor::e2e {
namespace {

// Where the test level's pole stands (its axis), its top, and the pool's surface and far deck.
constexpr double k_poleX = 6, k_poleZ = -3, k_poleTop = 6;
constexpr double k_surface = 2.2, k_deckTop = 2.5, k_deckWest = 27;
// The animator's "State" of the two states, their places in the player's state list.
constexpr int k_climbAnim = 9, k_swimAnim = 10;
constexpr double k_dt = 1.0 / 60;

struct Frame {
    double x, y, z, vy;
    std::string state;
    bool grounded, onWater, climbing;
    int anim;
    std::vector<std::string> events;
    bool Has(const std::string& e) const {
        for (const std::string& s : events)
            if (s == e) return true;
        return false;
    }
};

std::vector<Frame> Frames(const std::vector<Json>& trace) {
    std::vector<Frame> out;
    for (const Json& line : trace) {
        const Json& p = line["player"];
        Frame f{p["position"][0], p["position"][1], p["position"][2], p["velocity"][1], p["state"],
                p["grounded"],    p["onWater"],     p["climbing"],    p["anim"],        {}};
        for (const Json& e : line["events"])
            f.events.push_back(e);
        out.push_back(f);
    }
    return out;
}

std::vector<Frame> ScriptedRun(const char* script, int frames) {
    fs::path dir = Scratch();
    RunResult r = RunGame({"--headless", "--scene", "testlevel", "--input", Script(script), "--trace",
                           (dir / "trace.jsonl").string(), "--frames", std::to_string(frames), "--seed", "5"},
                          dir);
    EXPECT_EQ(r.status, 0) << r.err;
    return Frames(Trace(dir / "trace.jsonl"));
}

double FromPole(const Frame& f) {
    return std::hypot(f.x - k_poleX, f.z - k_poleZ);
}

TEST(PlayerRunsTest, JumpAtThePoleGrabItClimbToTheTopCircleItJumpOffAndLand) {
    std::vector<Frame> t = ScriptedRun("testlevel_pole.json", 450);
    ASSERT_EQ(t.size(), 450u);
    std::size_t grab = 0;
    while (grab < t.size() && !t[grab].climbing)
        ++grab;
    ASSERT_LT(grab, t.size()) << "never grabbed the pole";
    EXPECT_TRUE(t[grab].Has("state:PoleClimbingPlayerState"));
    EXPECT_FALSE(t[grab].grounded);
    bool jumped = false;
    for (std::size_t i = 0; i < grab; ++i)
        jumped = jumped || t[i].Has("OnJump");
    EXPECT_TRUE(jumped) << "the pole is grabbed in the air, after a jump";

    std::size_t off = grab;
    while (off < t.size() && t[off].climbing)
        ++off;
    ASSERT_LT(off, t.size()) << "never left the pole";
    double top = 0, turned = 0;
    for (std::size_t i = grab + 1; i < off; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        // Held at half the player's radius from the pole's surface: 0.3 + 0.25 + 0.01, plus at most one
        // frame's circling step before the next pull back.
        EXPECT_NEAR(FromPole(t[i]), 0.56, 0.003);
        EXPECT_LE(t[i].y, k_poleTop + 3 * k_dt + 1e-3);
        EXPECT_EQ(t[i].anim, k_climbAnim);
        top = std::max(top, t[i].y);
        double a0 = std::atan2(t[i - 1].z - k_poleZ, t[i - 1].x - k_poleX);
        double a1 = std::atan2(t[i].z - k_poleZ, t[i].x - k_poleX);
        double d = std::remainder(a1 - a0, 2 * M_PI);
        if (t[i].y > k_poleTop - 0.01) turned += d;
    }
    EXPECT_GE(top, k_poleTop);
    EXPECT_GE(std::fabs(turned), 2 * M_PI) << "circled the pole once at its top";

    // The jump off: backwards, falling, landing clear of the pole, and no grab on the way out.
    EXPECT_TRUE(t[off].Has("OnJump"));
    EXPECT_EQ(t[off].state, "FallPlayerState");
    EXPECT_GT(t[off].vy, 0);
    std::size_t land = off;
    while (land < t.size() && !t[land].Has("OnGroundEnter"))
        ++land;
    ASSERT_LT(land, t.size()) << "never landed";
    for (std::size_t i = off; i < t.size(); ++i)
        ASSERT_FALSE(t[i].climbing) << "grabbed again at frame " << i;
    EXPECT_GT(FromPole(t[land]), 2.0);
    EXPECT_TRUE(t[land].grounded);
    EXPECT_EQ(t.back().state, "IdlePlayerState");
}

TEST(PlayerRunsTest, WalkIntoThePoolSwimAcrossDiveSurfaceAndJumpOutOntoTheEdge) {
    std::vector<Frame> t = ScriptedRun("testlevel_pool.json", 600);
    ASSERT_EQ(t.size(), 600u);
    std::size_t in = 0;
    while (in < t.size() && !t[in].onWater)
        ++in;
    ASSERT_LT(in, t.size()) << "never got into the water";
    EXPECT_TRUE(t[in].Has("state:SwimPlayerState"));
    bool walked = false;
    for (std::size_t i = 0; i < in; ++i)
        walked = walked || t[i].state == "WalkPlayerState";
    EXPECT_TRUE(walked);
    double entryX = t[in].x;

    std::size_t jump = in;
    while (jump < t.size() && !t[jump].Has("OnJump"))
        ++jump;
    ASSERT_LT(jump, t.size()) << "never jumped out";
    double deepest = k_surface, farthest = entryX;
    std::size_t deepAt = in;
    for (std::size_t i = in; i < jump; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(t[i].state, "SwimPlayerState");
        EXPECT_TRUE(t[i].onWater);
        EXPECT_EQ(t[i].anim, k_swimAnim);
        farthest = std::max(farthest, t[i].x);
        if (t[i].y < deepest) {
            deepest = t[i].y;
            deepAt = i;
        }
    }
    EXPECT_GT(farthest, entryX + 6) << "swam across";
    EXPECT_LT(deepest, k_surface - 0.8) << "dived";
    // Back at the surface before the jump, floating with no vertical speed.
    bool surfaced = false;
    for (std::size_t i = deepAt; i < jump; ++i)
        surfaced = surfaced || (t[i].y >= k_surface && t[i].vy == 0.0);
    EXPECT_TRUE(surfaced);

    // Out: falling, out of the water, onto the deck beyond the pool's edge.
    EXPECT_EQ(t[jump].state, "FallPlayerState");
    std::size_t land = jump;
    while (land < t.size() && !t[land].Has("OnGroundEnter"))
        ++land;
    ASSERT_LT(land, t.size()) << "never landed";
    EXPECT_FALSE(t[land].onWater);
    EXPECT_GT(t[land].x, k_deckWest);
    EXPECT_NEAR(t.back().y, k_deckTop + 1, 0.05); // standing on the deck
    EXPECT_TRUE(t.back().grounded);
    EXPECT_FALSE(t.back().onWater);
}

// In a window (the offscreen driver), a walk toward the pool and a stop: once the player has stood a few
// seconds, the pixel at its chest, projected through the follow camera at the offset the test level authors,
// is the blue of the player's shirt. The eased follow (its lag and its lead in the running direction) has
// settled, so the camera is back at that offset wherever the player stopped; on the way there nothing stands
// between the camera and the player.
TEST(PlayerRunsTest, TheFollowCameraKeepsThePlayerOnScreen) {
    fs::path dir = Scratch();
    fs::path shot = dir / "shot.png", trace = dir / "trace.jsonl";
    const int frames = 220; // the stick is let go at frame 60
    RunResult r =
        RunGame({"--scene", "testlevel", "--mute", "--input", Script("testlevel_walk_stop.json"), "--trace",
                 trace.string(), "--frames", std::to_string(frames), "--screenshot", shot.string()},
                dir, k_windowEnv);
    if (NoWindowHere(r)) GTEST_SKIP() << "no GL context can be made here: " << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> lines = Trace(trace);
    ASSERT_EQ(lines.size(), std::size_t(frames));
    const Json& p = lines.back()["player"];
    ASSERT_GT(p["position"][0].get<double>(), 0.5) << "the run moved the player";
    for (std::size_t i = lines.size() - 120; i < lines.size(); ++i) {
        const Json& v = lines[i]["player"]["velocity"];
        ASSERT_LT(std::hypot(v[0].get<double>(), v[2].get<double>()), 0.01) << "standing at frame " << i;
    }

    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(shot.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    // The camera of the test level: 6 above and 12 behind the player, pitched down 22 degrees, a vertical
    // field of view of 55 degrees. The chest is 0.25 above the player's position (the capsule's middle).
    const double pitch = 22 * M_PI / 180, fov = 55 * M_PI / 180;
    double vx = 0, vy = 0.25 - 6, vz = 12; // chest - camera
    double right = vx, up = vy * std::cos(pitch) + vz * std::sin(pitch);
    double forward = -vy * std::sin(pitch) + vz * std::cos(pitch);
    double aspect = double(w) / h, t = std::tan(fov / 2);
    int px = int((right / (forward * t * aspect) + 1) / 2 * w);
    int py = int((1 - up / (forward * t)) / 2 * h);
    ASSERT_TRUE(px >= 0 && px < w && py >= 0 && py < h) << px << ", " << py;
    const unsigned char* c = pixels + (std::size_t(py) * std::size_t(w) + std::size_t(px)) * 3;
    int red = c[0], green = c[1], blue = c[2];
    stbi_image_free(pixels);
    // The shirt: blue well above red and above green (the paving, the pole and the skin are all near-neutral
    // or yellow, the backpack and the cap orange-yellow).
    EXPECT_GT(blue, 2.0 * red) << red << " " << green << " " << blue << " at " << px << ", " << py;
    EXPECT_GT(blue, 1.15 * green) << red << " " << green << " " << blue << " at " << px << ", " << py;
}

} // namespace
} // namespace kestmoor::e2e
