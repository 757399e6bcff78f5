// The level number's banner never hides the first trap of the street: the street's first level is loaded
// headless at a phone's size upright and on its side and at the desktop's, with seeds whose track puts each
// kind of trap nearest the start, and for every frame the banner shows (the player standing, then running
// at the trap) the trap's outline on the screen (the box round every part of it the camera sees, moving
// parts as they move) must stay clear of the banner's rectangle. A running player within half a slot of the
// trap is at it: from there on the trap fills the view and is left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/Assets.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Debug.h"
#include "engine/scene/Random.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/EasyAds.h"
#include "game/LevelManger.h"
#include "game/PauseMenu.h"
#include "game/UIGame.h"

namespace {

using engine::Rect;
using engine::Vector3;

constexpr float k_dt = 1.0f / 60.0f;
// How near the running player may come to the trap's near edge before the check stops: half the spacing of
// the track's slots. Nearer, a trap that spans the street fills the view from house front to house front and
// the player is at it.
constexpr float k_reach = 5.0f;

struct ScreenSize {
    const char* name;
    int width, height;
};
const ScreenSize k_sizes[] = {
    {.name = "1280x720", .width = 1280, .height = 720},
    {.name = "390x844", .width = 390, .height = 844},
    {.name = "844x390", .width = 844, .height = 390},
};

// Seeds of the first level whose slot nearest the start holds the row named (the gallery's trap shots).
struct FirstTrap {
    const char* name;
    std::uint64_t seed;
    int row; // in the street's trap table
};
const FirstTrap k_traps[] = {
    {.name = "cones", .seed = 4, .row = 0},
    {.name = "roadworks board", .seed = 10, .row = 1},
    {.name = "spring over a trench", .seed = 6, .row = 2},
    {.name = "leaning wall", .seed = 2, .row = 3},
    {.name = "burger cart", .seed = 35, .row = 5},
    {.name = "pepper cart", .seed = 31, .row = 6},
    {.name = "raft over a canal", .seed = 39, .row = 7},
    {.name = "spike strip", .seed = 43, .row = 8},
    {.name = "barrier", .seed = 46, .row = 9},
    {.name = "police car", .seed = 456103, .row = 11},
    {.name = "drones", .seed = 47, .row = 12},
    {.name = "thug", .seed = 1, .row = 13},
    {.name = "updraft over a scaffold wall", .seed = 14, .row = 14},
    {.name = "pole before a high wall", .seed = 5, .row = 15},
    {.name = "flooded road", .seed = 7, .row = 16},
};

std::string Describe(const Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "[%.0f,%.0f %.0fx%.0f]", double(r.x), double(r.y), double(r.width),
                  double(r.height));
    return text;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The banner's rectangle in screen pixels (its canvas is an overlay: world space is the screen).
Rect OnScreen(const engine::RectTransform& rect) {
    Vector3 c[4];
    rect.GetWorldCorners(c);
    const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}),
                x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    const float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}),
                y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    return {x0, y0, x1 - x0, y1 - y0};
}

// What the trap's parts cover on the screen: the screen box of the corners of every drawn part's world box,
// clipped to the screen; false when none of it is in front of the camera or on the screen.
bool TrapOnScreen(const engine::GameObject& trap, const engine::Camera& camera, Rect& out) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool any = false;
    std::vector<engine::MeshRenderer*> parts;
    trap.GetComponentsInChildren(parts);
    for (engine::MeshRenderer* r : parts) {
        if (!r->isActiveAndEnabled()) continue;
        const engine::Bounds b = r->bounds();
        const Vector3 mn = b.min(), mx = b.max();
        for (int k = 0; k < 8; ++k) {
            const Vector3 corner{k & 1 ? mx.x : mn.x, k & 2 ? mx.y : mn.y, k & 4 ? mx.z : mn.z};
            const Vector3 s = camera.WorldToScreenPoint(corner);
            if (s.z <= camera.nearClipPlane) continue;
            x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
            any = true;
        }
    }
    if (!any) return false;
    x0 = std::max(x0, 0.0f), y0 = std::max(y0, 0.0f);
    x1 = std::min(x1, float(engine::Screen::width())), y1 = std::min(y1, float(engine::Screen::height()));
    if (x1 <= x0 || y1 <= y0) return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// The nearest z of the trap's drawn parts: the player has reached the trap when it stands past it.
float NearEdge(const engine::GameObject& trap) {
    float z = 1e9f;
    std::vector<engine::MeshRenderer*> parts;
    trap.GetComponentsInChildren(parts);
    for (engine::MeshRenderer* r : parts)
        if (r->isActiveAndEnabled()) z = std::min(z, r->bounds().min().z);
    return z;
}

class LevelBanner : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestmoor-banner-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        m_dataDir = pattern;
        engine::PlayerPrefs::SetDataDirectory(m_dataDir);
        engine::Debug::SetEchoToStderr(false);
        engine::Screen::SetSize(GetParam().width, GetParam().height);
        engine::Input::SetScreenSize(GetParam().width, GetParam().height);
    }
    void TearDown() override {
        engine::Screen::SetSize(engine::Screen::k_defaultWidth, engine::Screen::k_defaultHeight);
        engine::Input::SetScreenSize(engine::Screen::k_defaultWidth, engine::Screen::k_defaultHeight);
        engine::Input::ClearOverrides();
        engine::Debug::SetEchoToStderr(true);
        engine::PlayerPrefs::SetDataDirectory("");
        std::error_code ec;
        std::filesystem::remove_all(m_dataDir, ec);
        engine::TimeControl::Reset();
    }

    // The first level of the street as the game starts it with this seed, the player standing or running.
    void Play(const FirstTrap& t, bool running) {
        SCOPED_TRACE(std::string(t.name) + (running ? ", running at it" : ", standing"));
        engine::TimeControl::Reset();
        engine::Random::InitState(t.seed);
        LevelManger::lastRandomNumber = 0;
        EasyAds::instance = nullptr;
        PauseMenu::instance = nullptr;
        engine::Input::ClearOverrides();
        std::string error;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("street", &error)) << error;
        PauseMenu::CreateForRun(host.world());
        engine::World& world = host.world();
        const LevelManger* level = world.FindObjectOfType<LevelManger>();
        const UIGame* screens = world.FindObjectOfType<UIGame>();
        ASSERT_TRUE(level && screens && screens->LevelNoPanel);
        if (running) {
            engine::Input::SetAxisOverride("LeftThumbVertical", 1.0f);
            engine::Input::SetButtonOverride("X", true);
        }
        host.Frame(k_dt);
        ASSERT_FALSE(level->builtTraps().empty());
        ASSERT_EQ(level->builtRows().back(), t.row) << "the seed no longer draws this trap first";
        const engine::GameObject* trap = level->builtTraps().back().get();
        ASSERT_TRUE(trap);
        const engine::GameObject* player = world.FindWithTag("Player");
        ASSERT_TRUE(player);
        const auto* banner = screens->LevelNoPanel->GetComponent<engine::RectTransform>();
        ASSERT_TRUE(banner);
        int checked = 0;
        for (int frame = 1; screens->LevelNoPanel->activeInHierarchy(); ++frame) {
            ASSERT_LT(frame, 600) << "the banner never went";
            if (player->transform().position().z >= NearEdge(*trap) - k_reach) break;
            const engine::Camera* camera = engine::Camera::main(world);
            ASSERT_TRUE(camera);
            Rect seen;
            if (TrapOnScreen(*trap, *camera, seen)) {
                const Rect b = OnScreen(*banner);
                ++checked;
                if (Overlap(seen, b)) {
                    ADD_FAILURE() << "frame " << frame << ": the banner " << Describe(b)
                                  << " covers the trap " << Describe(seen);
                    return;
                }
            }
            host.Frame(k_dt);
        }
        // The trap was in view while the banner showed, so the check above saw it.
        EXPECT_GT(checked, 0);
    }

    engine::Host host;
    engine::InputSystem input{host};
    engine::UISystem ui{host};

private:
    std::string m_dataDir;
};

TEST_P(LevelBanner, NeverCoversTheFirstTrapWhileThePlayerStands) {
    for (const FirstTrap& t : k_traps)
        Play(t, false);
}

TEST_P(LevelBanner, NeverCoversTheFirstTrapWhileThePlayerRunsAtIt) {
    for (const FirstTrap& t : k_traps)
        Play(t, true);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LevelBanner, ::testing::ValuesIn(k_sizes),
                         [](const ::testing::TestParamInfo<ScreenSize>& param) {
                             return "w" + std::string(param.param.name);
                         });

} // namespace
