#include "engine/ads/HouseAdsOverlay.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/ads/HouseAdsContent.h"
#include "engine/input/Input.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Above every canvas a scene authors (HUD, touch controls, game panels, the fader).
constexpr int k_overlaySortingOrder = 1000;
// In density-independent units (the canvas is scaled by the screen's density): the banner a strip along the
// top, its close button and the full-screen ads' a thumb's width and more.
constexpr float k_bannerHeight = 56.0f;
constexpr float k_bannerCloseSize = 48.0f;
constexpr float k_closeSize = 56.0f;
constexpr float k_closeMargin = 16.0f;
// Labels shrink to this size at least, when a narrow screen leaves their lines too little room.
constexpr int k_smallestFont = 11;
// What a full-screen ad's labels keep clear on each side (its close button's corner, a phone's edges).
constexpr float k_fullScreenSide = 2 * k_closeMargin + k_closeSize - 24.0f;
// What sixty frames of 1/60 s may add up to short of a second in floats: a wait that has this little left is
// over.
constexpr float k_timeRounding = 1e-4f;
// The button that closes the controller's topmost full-screen ad.
constexpr const char* k_closeButtonName = "B";

// Anchors and pivot are fractions, position and size are canvas units. Where the two anchors
// differ on an axis, size is added to the stretched span, so -160 means 160 units narrower than
// the parent.
struct Layout {
    Vector2 anchorMin, anchorMax, pivot, position, size;
};
constexpr Layout k_fill{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};

GameObject& Element(World& world, GameObject& parent, const char* name, const Layout& l) {
    GameObject& go = world.CreateGameObject(name);
    go.transform().SetParent(&parent.transform(), false);
    auto& r = go.AddComponent<RectTransform>();
    r.anchorMin = l.anchorMin;
    r.anchorMax = l.anchorMax;
    r.pivot = l.pivot;
    r.anchoredPosition = l.position;
    r.sizeDelta = l.size;
    return go;
}

Text& Label(World& world, GameObject& parent, const char* name, const Layout& l, const std::string& text,
            int fontSize, Color color, bool bold = false) {
    Text& t = Element(world, parent, name, l).AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.alignment = TextAnchor::MiddleCenter;
    t.bold = bold;
    t.color = color;
    t.raycastTarget = false; // the label never stands in for the button or backdrop under it
    t.bestFit = true;
    t.minFontSize = k_smallestFont;
    return t;
}

void CloseButton(World& world, GameObject& panel, HouseAdsOverlay& overlay, HouseAdsOverlay::Panel which,
                 float size, float margin, const HouseAdsContent& content) {
    // Anchors and pivot share the top right corner, so a negative position moves the button
    // inwards by the margin. In the banner, 8 + 56 + 8 fills the 72 unit height exactly.
    GameObject& go =
        Element(world, panel, "Close", {{1, 1}, {1, 1}, {1, 1}, {-margin, -margin}, {size, size}});
    Image& image = go.AddComponent<Image>();
    image.color = content.buttonColor;
    // Half the side as radius makes the square a disc: 48 for a 96 unit button.
    image.cornerRadius = size * 0.5f;
    auto& button = go.AddComponent<HouseAdsCloseButton>();
    button.overlay = overlay;
    button.panel = which;
    Label(world, go, "Label", k_fill, content.closeText, int(size * 0.5f), content.textColor, true);
}

// A full-screen panel with a title and a line of text; taking every pointer that lands on it.
GameObject& FullScreen(World& world, GameObject& root, HouseAdsOverlay& overlay, HouseAdsOverlay::Panel which,
                       const char* name, const std::string& title, const std::string& text,
                       const HouseAdsContent& content) {
    GameObject& panel = Element(world, root, name, k_fill);
    panel.AddComponent<Image>().color = content.panelColor;
    panel.AddComponent<HouseAdsBackdrop>();
    Label(world, panel, "Title", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 70}, {-2 * k_fullScreenSide, 90}},
          title, 40, content.textColor, true);
    Text& body = Label(world, panel, "Text",
                       {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, -40}, {-2 * k_fullScreenSide, 110}}, text, 20,
                       content.textColor);
    body.wrap = true;
    CloseButton(world, panel, overlay, which, k_closeSize, k_closeMargin, content);
    panel.SetActive(false);
    return panel;
}

} // namespace

HouseAdsOverlay& HouseAdsOverlay::Create(World& world, const HouseAdsContent& content) {
    GameObject& root = world.CreateGameObject("HouseAds");
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = k_overlaySortingOrder;
    canvas.scaleMode = Canvas::ScaleMode::Density;
    HouseAdsOverlay& overlay = root.AddComponent<HouseAdsOverlay>();
    overlay.m_content = &content;

    GameObject& banner =
        Element(world, root, "Banner", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, k_bannerHeight}});
    banner.AddComponent<Image>().color = content.bannerColor;
    Label(world, banner, "Text",
          {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-k_bannerHeight * 0.5f, 0}, {-2 * k_bannerHeight, -12}},
          content.bannerText, 22, content.bannerTextColor, true);
    CloseButton(world, banner, overlay, Panel::Banner, k_bannerCloseSize,
                (k_bannerHeight - k_bannerCloseSize) * 0.5f, content);
    banner.SetActive(false);
    overlay.m_banner = banner;

    overlay.m_interstitial = FullScreen(world, root, overlay, Panel::Interstitial, "Interstitial",
                                        content.interstitialTitle, content.interstitialText, content);
    GameObject& rewarded = FullScreen(world, root, overlay, Panel::Rewarded, "Rewarded",
                                      content.rewardedTitle, content.rewardedText, content);
    overlay.m_countdown =
        Label(world, rewarded, "Countdown", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 48}, {-2 * k_fullScreenSide, 50}},
              "", 24, content.textColor);
    overlay.m_rewarded = rewarded;
    overlay.m_countdown->text.reserve(std::max(content.countdownText.size() + 16, content.readyText.size()));

    world.DontDestroyOnLoad(root);
    return overlay;
}

GameObject* HouseAdsOverlay::PanelObject(Panel panel) const {
    switch (panel) {
    case Panel::Banner:
        return m_banner.get();
    case Panel::Interstitial:
        return m_interstitial.get();
    case Panel::Rewarded:
        return m_rewarded.get();
    }
    return nullptr;
}

bool HouseAdsOverlay::IsPending(Panel panel) const {
    return panel != Panel::Banner && PendingOf(panel).waiting;
}

bool HouseAdsOverlay::IsShowing(Panel panel) const {
    GameObject* go = PanelObject(panel);
    return go && go->activeSelf();
}

void HouseAdsOverlay::Show(Panel panel) {
    GameObject* go = PanelObject(panel);
    if (!go) return;
    if (panel == Panel::Rewarded) {
        // The countdown restarts from the full time on each Show, even if the panel is already up.
        // The -1 differs from any count of zero or more, so the label is rewritten even when the
        // last showing ended on the same number.
        m_secondsLeft = m_content->rewardedSeconds;
        m_shownSeconds = -1;
        ShowCountdown();
    }
    go->SetActive(true);
}

void HouseAdsOverlay::ShowAfter(Panel panel, float seconds) {
    if (panel == Panel::Banner || seconds <= 0.0f) {
        Show(panel);
        return;
    }
    Pending& p = PendingOf(panel);
    if (p.waiting) return;
    p.waiting = true;
    p.secondsLeft = seconds;
    p.fromFrame = Time::frameCount() + 1;
}

void HouseAdsOverlay::ShowPending() {
    for (Panel panel : {Panel::Interstitial, Panel::Rewarded}) {
        Pending& p = PendingOf(panel);
        if (!p.waiting || Time::frameCount() < p.fromFrame) continue;
        p.secondsLeft -= Time::unscaledDeltaTime();
        if (p.secondsLeft > k_timeRounding) continue;
        p.waiting = false;
        Show(panel);
    }
}

void HouseAdsOverlay::Close(Panel panel) {
    GameObject* go = PanelObject(panel);
    if (panel != Panel::Banner && PendingOf(panel).waiting) {
        PendingOf(panel).waiting = false;
        if (!go || !go->activeSelf()) {
            if (panel == Panel::Rewarded && m_onRewarded) {
                RewardedVideoCallback done = std::move(m_onRewarded);
                m_onRewarded = nullptr;
                done(false, k_advertiser);
            }
            return;
        }
    }
    if (!go || !go->activeSelf()) return;
    go->SetActive(false);
    if (panel == Panel::Rewarded && m_onRewarded) {
        RewardedVideoCallback done = std::move(m_onRewarded);
        m_onRewarded = nullptr;
        done(m_secondsLeft <= 0.0f, k_advertiser);
    }
}

void HouseAdsOverlay::Update() {
    if (Input::GetButtonDown(k_closeButtonName)) {
        // The topmost full-screen ad on screen is the last sibling that shows (the rewarded video over the
        // interstitial).
        for (int i = transform().childCount() - 1; i >= 0; --i) {
            GameObject& child = transform().GetChild(i)->gameObject();
            if (&child == m_banner.get() || !child.activeSelf()) continue;
            Close(&child == m_rewarded.get() ? Panel::Rewarded : Panel::Interstitial);
            break;
        }
    }
    ShowPending();
    if (IsShowing(Panel::Rewarded) && m_secondsLeft > 0.0f) {
        m_secondsLeft -= Time::unscaledDeltaTime();
        if (m_secondsLeft < 0.0f) m_secondsLeft = 0.0f;
        ShowCountdown();
    }
}

void HouseAdsOverlay::ShowCountdown() {
    // Rounding up shows 5 from 5.0 down to just above 4.0, and 0 only once the time has run out,
    // which is when the ready text appears.
    int seconds = int(std::ceil(m_secondsLeft));
    if (seconds == m_shownSeconds || !m_countdown) return;
    m_shownSeconds = seconds;
    // Written in place into a label sized for its longest text when the overlay was built: no allocation.
    std::string& label = m_countdown->text;
    if (seconds > 0) {
        char digits[16];
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, seconds);
        label.assign(m_content->countdownText);
        // If the conversion failed, the range would be empty and the label would show the prefix
        // alone.
        label.append(digits, ec == std::errc() ? end : digits);
    } else {
        label.assign(m_content->readyText);
    }
}

void HouseAdsCloseButton::OnPointerDown(const PointerEventData&) {
    if (overlay) overlay->Close(panel);
}

} // namespace engine
