// Every screen of the game laid out on phones held upright and on their side, and on desktops: the shipped
// scenes are loaded headless at each screen size, each of their screens is brought up (the level as it
// starts, its win and game-over panels, the pause menu's pages, the title's, the house ads), and what shows
// is checked as a player's thumb would meet it:
// - no two touch controls overlap, and none lies under a label of the HUD or the level's screens, under a
//   panel's button or under the ad banner;
// - every touch control and button is at least 48 density-independent units (about 9 mm) both ways;
// - every label's text fits its box, and no label, button or touch control leaves the screen;
// - no two labels and no two buttons overlap.
// A failure names the screen, the size and the two rectangles (in screen pixels, from the bottom-left).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/HouseAds.h"
#include "engine/ads/HouseAdsOverlay.h"
#include "engine/data/Assets.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Debug.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "framework/input/VirtualAxisButton.h"
#include "framework/input/VirtualButton.h"
#include "framework/input/VirtualThumbStick.h"
#include "game/EasyAds.h"
#include "game/LevelManger.h"
#include "game/PauseMenu.h"
#include "game/TitleMenu.h"
#include "game/UIGame.h"

namespace {

using engine::GameObject;
using engine::Rect;

constexpr float k_dt = 1.0f / 60.0f;
// The least a control may measure either way, in density-independent units: a thumb's width, about 9 mm.
constexpr float k_minControlUnits = 48.0f;
// Rounding of the layout's float arithmetic, in pixels: edges that meet are not an overlap.
constexpr float k_tolerance = 0.5f;

struct ScreenSize {
    const char* name;
    int width, height;
    float density = 1.0f; // pixels a density-independent unit
};
// Phones upright and on their side (in CSS pixels at one pixel a unit), desktops, and the two phone-shaped
// fullscreen windows a desktop gives at one pixel a unit, and a dense phone (three pixels a unit).
const ScreenSize k_sizes[] = {
    {.name = "360x800", .width = 360, .height = 800},
    {.name = "390x844", .width = 390, .height = 844},
    {.name = "412x915", .width = 412, .height = 915},
    {.name = "800x360", .width = 800, .height = 360},
    {.name = "844x390", .width = 844, .height = 390},
    {.name = "915x412", .width = 915, .height = 412},
    {.name = "1280x720", .width = 1280, .height = 720},
    {.name = "1920x1080", .width = 1920, .height = 1080},
    {.name = "720x1280", .width = 720, .height = 1280},
    {.name = "1080x2340", .width = 1080, .height = 2340},
    {.name = "1170x2532d3", .width = 1170, .height = 2532, .density = 3.0f},
};

std::string Describe(const Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "[%.0f,%.0f %.0fx%.0f]", double(r.x), double(r.y), double(r.width),
                  double(r.height));
    return text;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x + k_tolerance < b.x + b.width && b.x + k_tolerance < a.x + a.width &&
           a.y + k_tolerance < b.y + b.height && b.y + k_tolerance < a.y + a.height;
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - k_tolerance && inner.y >= outer.y - k_tolerance &&
           inner.x + inner.width <= outer.x + outer.width + k_tolerance &&
           inner.y + inner.height <= outer.y + outer.height + k_tolerance;
}

// A rectangle of an element's plane in screen pixels (overlay canvases: world space is the screen).
Rect OnScreen(const engine::RectTransform& rect, const Rect& local) {
    const engine::Matrix4x4 m = rect.localToWorldMatrix();
    const engine::Vector3 a = m.MultiplyPoint3x4({local.x, local.y, 0.0f});
    const engine::Vector3 b = m.MultiplyPoint3x4({local.x + local.width, local.y + local.height, 0.0f});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}
Rect OnScreen(const engine::RectTransform& rect) {
    return OnScreen(rect, rect.rect());
}

// The overlay canvas an element draws on, or null for a world-space panel (a sign in the level).
const engine::Canvas* OverlayOf(const GameObject& go) {
    const engine::Canvas* root = nullptr;
    for (const engine::Transform* t = &go.transform(); t; t = t->parent())
        if (auto* c = t->GetComponent<engine::Canvas>()) root = c;
    return root && root->renderMode == engine::Canvas::RenderMode::ScreenSpaceOverlay ? root : nullptr;
}

// What one screen shows, gathered from the running world.
struct Element {
    std::string name;
    Rect rect;
    const GameObject* object;
};
struct Shown {
    std::vector<Element> touch;   // the touch controls a finger can reach now
    std::vector<Element> buttons; // buttons of panels and menus (and the ads' close buttons)
    std::vector<Element> texts;   // the text of every visible label, as drawn
    std::vector<Element> boxes;   // the boxes of those labels, in the same order
    std::vector<Element> banner;  // the ad banner across the top, when it shows
};

bool Within(const GameObject& go, const GameObject& ancestor) {
    for (const engine::Transform* t = &go.transform(); t; t = t->parent())
        if (&t->gameObject() == &ancestor) return true;
    return false;
}

bool IsTouchControl(const GameObject& go) {
    return go.GetComponent<ORVANTE::Kestmoor::VirtualButton>() ||
           go.GetComponent<ORVANTE::Kestmoor::VirtualAxisButton>() ||
           go.GetComponent<ORVANTE::Kestmoor::VirtualThumbStick>() || go.name == "Pause Button";
}

// The nearest touch control or button the element belongs to (its label's owner), or null.
const GameObject* ControlOf(const GameObject& go) {
    for (const engine::Transform* t = &go.transform(); t; t = t->parent()) {
        const GameObject& up = t->gameObject();
        if (IsTouchControl(up) || up.GetComponent<engine::Button>() ||
            up.GetComponent<engine::HouseAdsCloseButton>())
            return &up;
    }
    return nullptr;
}

std::string PathName(const GameObject& go) {
    std::string name = go.name;
    const engine::Transform* p = go.transform().parent();
    if (p) name = p->gameObject().name + "/" + name;
    return "'" + name + "'";
}

// Gathers what shows on the canvases from 'lowestOrder' up (a menu or a full-screen ad covers the rest), but
// for what lies under 'hidden' (the banner under a full-screen ad).
Shown Gather(engine::World& world, bool controlsLive, int lowestOrder, const GameObject* hidden) {
    Shown s;
    for (std::size_t i = 0; i < world.objectCount(); ++i) {
        GameObject& go = world.objectAt(i);
        if (go.isDestroying() || !go.activeInHierarchy() || (hidden && Within(go, *hidden))) continue;
        const engine::Canvas* canvas = OverlayOf(go);
        if (!canvas || canvas->sortingOrder < lowestOrder) continue;
        auto* rect = go.GetComponent<engine::RectTransform>();
        if (!rect) continue;
        const Element e{PathName(go), OnScreen(*rect), &go};
        if (IsTouchControl(go)) {
            if (controlsLive) s.touch.push_back(e);
        } else if (go.GetComponent<engine::Button>() || go.GetComponent<engine::HouseAdsCloseButton>()) {
            s.buttons.push_back(e);
        }
        if (go.name == "Banner" && go.transform().parent() &&
            go.transform().parent()->gameObject().GetComponent<engine::HouseAdsOverlay>())
            s.banner.push_back(e);
        auto* text = go.GetComponent<engine::Text>();
        if (text && text->isActiveAndEnabled() && !text->text.empty() && text->color.a > 0.0f) {
            s.texts.push_back({e.name, OnScreen(*rect, text->textBounds()), &go});
            s.boxes.push_back(e);
        }
    }
    return s;
}

class ScreenLayout : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestmoor-layout-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        m_dataDir = pattern;
        engine::PlayerPrefs::SetDataDirectory(m_dataDir);
        engine::TimeControl::Reset();
        engine::Debug::SetEchoToStderr(false);
        LevelManger::lastRandomNumber = 0;
        EasyAds::instance = nullptr;
        PauseMenu::instance = nullptr;
        TitleMenu::instance = nullptr;
        engine::Screen::SetSize(GetParam().width, GetParam().height);
        engine::Screen::SetDensity(GetParam().density);
        engine::Input::SetScreenSize(GetParam().width, GetParam().height);
        std::string error;
        m_ads = engine::HouseAds::Load("data/HouseAds.json", &error);
        ASSERT_TRUE(m_ads) << error;
    }
    void TearDown() override {
        engine::Screen::SetSize(engine::Screen::k_defaultWidth, engine::Screen::k_defaultHeight);
        engine::Screen::SetDensity(1.0f);
        engine::Input::SetScreenSize(engine::Screen::k_defaultWidth, engine::Screen::k_defaultHeight);
        engine::Input::ClearOverrides();
        engine::Debug::SetEchoToStderr(true);
        engine::PlayerPrefs::SetDataDirectory("");
        std::error_code ec;
        std::filesystem::remove_all(m_dataDir, ec);
        engine::TimeControl::Reset();
    }

    void Load(const char* scene) {
        std::string error;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(scene, &error)) << error;
        PauseMenu::CreateForRun(host.world());
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            host.Frame(k_dt);
    }
    engine::HouseAdsOverlay* Ads() const { return m_ads->overlay(); }
    bool FullScreenAd() const {
        engine::HouseAdsOverlay* o = Ads();
        return o && (o->IsShowing(engine::HouseAdsOverlay::Panel::Interstitial) ||
                     o->IsShowing(engine::HouseAdsOverlay::Panel::Rewarded));
    }
    void CloseFullScreenAds() {
        if (engine::HouseAdsOverlay* o = Ads()) {
            o->Close(engine::HouseAdsOverlay::Panel::Interstitial);
            o->Close(engine::HouseAdsOverlay::Panel::Rewarded);
        }
        Frames(1);
    }

    // Checks what shows now as the screen 'screen'; each fault is reported on its own.
    void Check(const std::string& screen) {
        engine::World& world = host.world();
        const bool live = !world.paused() && !FullScreenAd();
        // A full-screen ad hides everything under it; a menu's panel everything of the level.
        int lowest = -1000000;
        const MenuScreen* menu = PauseMenu::instance.get();
        if (TitleMenu* title = TitleMenu::instance.get()) menu = title;
        if (FullScreenAd())
            lowest = Ads()->GetComponent<engine::Canvas>()->sortingOrder;
        else if (menu && !menu->panel().empty())
            lowest = menu->GetComponentInChildren<engine::Canvas>()->sortingOrder;
        const GameObject* banner =
            FullScreenAd() ? Ads()->PanelObject(engine::HouseAdsOverlay::Panel::Banner) : nullptr;
        const Shown s = Gather(world, live, lowest, banner);
        const std::string where = screen + " at " + GetParam().name + ": ";
        const Rect screenRect{0.0f, 0.0f, float(engine::Screen::width()), float(engine::Screen::height())};
        const float least = k_minControlUnits * engine::Screen::density() - k_tolerance;
        ++m_checked;

        for (std::size_t i = 0; i < s.touch.size(); ++i)
            for (std::size_t j = i + 1; j < s.touch.size(); ++j)
                if (Overlap(s.touch[i].rect, s.touch[j].rect))
                    ADD_FAILURE() << where << "touch controls overlap: " << s.touch[i].name << " "
                                  << Describe(s.touch[i].rect) << " and " << s.touch[j].name << " "
                                  << Describe(s.touch[j].rect);
        for (const Element& t : s.touch) {
            for (const Element& label : s.texts)
                if (ControlOf(*label.object) != t.object && Overlap(t.rect, label.rect))
                    ADD_FAILURE() << where << "touch control " << t.name << " " << Describe(t.rect)
                                  << " lies under the text of " << label.name << " " << Describe(label.rect);
            for (const Element& b : s.buttons)
                if (Overlap(t.rect, b.rect))
                    ADD_FAILURE() << where << "touch control " << t.name << " " << Describe(t.rect)
                                  << " lies under the button " << b.name << " " << Describe(b.rect);
            for (const Element& b : s.banner)
                if (Overlap(t.rect, b.rect))
                    ADD_FAILURE() << where << "touch control " << t.name << " " << Describe(t.rect)
                                  << " lies under the ad banner " << Describe(b.rect);
        }
        for (const std::vector<Element>* list : {&s.touch, &s.buttons})
            for (const Element& c : *list) {
                if (c.rect.width < least || c.rect.height < least)
                    ADD_FAILURE() << where << "control " << c.name << " " << Describe(c.rect)
                                  << " is smaller than " << k_minControlUnits << " units (" << least
                                  << " pixels) across";
                if (!Inside(c.rect, screenRect))
                    ADD_FAILURE() << where << "control " << c.name << " " << Describe(c.rect)
                                  << " leaves the screen " << Describe(screenRect);
            }
        for (std::size_t i = 0; i < s.texts.size(); ++i) {
            const Element& t = s.texts[i];
            if (!Inside(t.rect, screenRect))
                ADD_FAILURE() << where << "the text of " << t.name << " " << Describe(t.rect)
                              << " leaves the screen " << Describe(screenRect);
            if (!Inside(t.rect, s.boxes[i].rect))
                ADD_FAILURE() << where << "the text of " << t.name << " " << Describe(t.rect)
                              << " does not fit its box " << Describe(s.boxes[i].rect);
            for (const Element& b : s.banner)
                if (!Within(*t.object, *b.object) && Overlap(t.rect, b.rect))
                    ADD_FAILURE() << where << "the text of " << t.name << " " << Describe(t.rect)
                                  << " lies under the ad banner " << Describe(b.rect);
            for (std::size_t j = i + 1; j < s.texts.size(); ++j)
                if (Overlap(t.rect, s.texts[j].rect))
                    ADD_FAILURE() << where << "texts overlap: " << t.name << " " << Describe(t.rect)
                                  << " and " << s.texts[j].name << " " << Describe(s.texts[j].rect);
        }
        for (std::size_t i = 0; i < s.buttons.size(); ++i)
            for (std::size_t j = i + 1; j < s.buttons.size(); ++j)
                if (Overlap(s.buttons[i].rect, s.buttons[j].rect))
                    ADD_FAILURE() << where << "buttons overlap: " << s.buttons[i].name << " "
                                  << Describe(s.buttons[i].rect) << " and " << s.buttons[j].name << " "
                                  << Describe(s.buttons[j].rect);
    }

    // A level as it starts (the level number fully typed, the help of the first level showing), then its
    // end panels: the win panel with its interstitial, the panel without it, the game-over panel.
    void CheckLevel(const char* scene, bool hasScreens) {
        Load(scene);
        Frames(80);
        Check(std::string(scene) + " play");
        if (!hasScreens) return;
        Frames(130); // the level number's banner has gone, as it has long before a goal
        UIGame* screens = host.world().FindObjectOfType<UIGame>();
        ASSERT_TRUE(screens);
        screens->Win();
        Frames(2);
        Check(std::string(scene) + " win with its interstitial");
        CloseFullScreenAds();
        Check(std::string(scene) + " win");
        screens->GameWin->SetActive(false);
        screens->GameOver();
        Frames(2);
        CloseFullScreenAds();
        Check(std::string(scene) + " game over");
    }

    // Each page of a menu, opened in turn from the one on screen.
    void CheckMenu(MenuScreen& menu, const std::string& prefix, const std::vector<std::string>& pages) {
        for (const std::string& page : pages) {
            menu.Open(page);
            Frames(2);
            ASSERT_EQ(menu.panel(), page);
            Check(prefix + page);
        }
    }

    engine::Host host;
    engine::InputSystem input{host};
    engine::UISystem ui{host};
    int m_checked = 0;

private:
    std::string m_dataDir;
    std::unique_ptr<engine::HouseAds> m_ads;
};

TEST_P(ScreenLayout, StreetLevelAndItsPanels) {
    CheckLevel("street", true);
}

TEST_P(ScreenLayout, StreetPauseMenu) {
    Load("street");
    Frames(80);
    PauseMenu* menu = PauseMenu::instance.get();
    ASSERT_TRUE(menu);
    CheckMenu(*menu, "street ", {"pause", "settings", "controls"});
    for (int page = 1; page < menu->controlsPageCount(); ++page) {
        menu->ShowControlsPage(page);
        Frames(1);
        Check("street controls page " + std::to_string(page + 1));
    }
    menu->CloseAll();
    Frames(2);
    CheckMenu(*menu, "street ", {"quit"});
}

TEST_P(ScreenLayout, RoofLevelAndItsPanels) {
    CheckLevel("roof", true);
}

TEST_P(ScreenLayout, PlaygroundTestLevelAndShowcase) {
    CheckLevel("playground", false);
    CheckLevel("testlevel", false);
    CheckLevel("showcase", false);
}

TEST_P(ScreenLayout, TitleMenuAndTheAds) {
    Load("title");
    TitleMenu* menu = TitleMenu::instance.get();
    ASSERT_TRUE(menu);
    Check("title");
    CheckMenu(*menu, "title ", {"settings", "controls"});
    EXPECT_GE(menu->controlsPageCount(), 1);
    for (int page = 1; page < menu->controlsPageCount(); ++page) {
        menu->ShowControlsPage(page);
        Frames(1);
        Check("title controls page " + std::to_string(page + 1));
    }
    menu->CloseAll();
    engine::HouseAdsOverlay* ads = Ads();
    if (!ads) {
        // The overlay is built on the first ad: a banner brings it.
        if (EasyAds* facade = EasyAds::instance.get()) facade->showBanner();
        ads = Ads();
    }
    ASSERT_TRUE(ads);
    ads->Show(engine::HouseAdsOverlay::Panel::Interstitial);
    Frames(1);
    Check("the house interstitial");
    ads->Close(engine::HouseAdsOverlay::Panel::Interstitial);
    ads->Show(engine::HouseAdsOverlay::Panel::Rewarded);
    Frames(1);
    Check("the house rewarded video");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayout, ::testing::ValuesIn(k_sizes),
                         [](const ::testing::TestParamInfo<ScreenSize>& param) {
                             return "w" + std::string(param.param.name);
                         });

} // namespace
