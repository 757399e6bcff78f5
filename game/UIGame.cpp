/*
 * Runs a level's screens from start to end. Start prepares the level number and its typing
 * routine, the help, the banner and the sound source; Update then keeps the input hold and the
 * panel focus in step with what is on screen. BeginCatch, GameOver and Win share m_end, which
 * moves from None to Over, directly or through Caught, and never back, so the ending is decided
 * once. Retry and Title leave the level through SceneFade.
 */
#include "game/UIGame.h"

#include <cmath>
#include <cstdio>

#include "engine/ads/AdMediation.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "framework/flow/Score.h"
#include "framework/input/PlayerInputManager.h"
#include "game/EasyAds.h"
#include "game/GameTypes.h"
#include "game/LevelNo.h"
#include "game/SceneFade.h"
#include "game/TitleMenu.h"

namespace {
// The sticks and d-pad whose fresh push gives a shown panel's first button the focus, as the UI's own
// focus moves read them.
constexpr const char* k_pushAxes[4] = {"LeftThumbVertical", "LeftThumbHorizontal", "DPadVertical",
                                       "DPadHorizontal"};

bool AdOnScreen() {
    const engine::AdMediation* ads = engine::AdMediation::instance();
    return ads && ads->fullScreenAdShown() != engine::FullScreenAd::None;
}
} // namespace

void detail::RegisterUIGame() {
    engine::Register<UIGame>("UIGame")
        .Field("GameOverPanel", &UIGame::GameOverPanel)
        .Field("GameWin", &UIGame::GameWin)
        .Field("LevelNoPanel", &UIGame::LevelNoPanel)
        .Field("Help", &UIGame::Help)
        .Field("WinSummary", &UIGame::WinSummary)
        .Field("TouchControls", &UIGame::TouchControls)
        .Field("WinSound", &UIGame::WinSound)
        .Field("GameOverSound", &UIGame::GameOverSound)
        .Method("GameOver", &UIGame::GameOver)
        .Method("Win", &UIGame::Win)
        .Method("Retry", &UIGame::Retry)
        .Method("Title", &UIGame::Title);
}

void UIGame::Start() {
    if (LevelNoPanel) {
        LevelNoPanel->SetActive(true);
        LevelText = LevelNoPanel->GetComponentInChildren<engine::Text>(true);
    }
    // The typing routine appends to this label, so any text left in it would stand before the
    // level number.
    if (LevelText) LevelText->text.clear();
    long long shown = (long long)StoredLevelNo() + 1;
    LevelNoText = "Level No " + std::to_string(shown);
    StartRoutine(TypeLevelNumber());
    if (Help) Help->SetActive(shown == 1);
    if (EasyAds* ads = EasyAds::instance.get()) ads->showBanner();
    m_startTime = engine::Time::time();
    m_inputs = engine::FindObjectOfType<ORVANTE::Kestmoor::PlayerInputManager>();
    if (WinSound || GameOverSound) {
        engine::AudioSource* source = GetComponent<engine::AudioSource>();
        m_audio = source ? source : &gameObject().AddComponent<engine::AudioSource>();
    }
}

void UIGame::Update() {
    HoldInput();
    FocusPanel(ShownPanel(), AdOnScreen());
}

engine::GameObject* UIGame::ShownPanel() const {
    if (GameWin && GameWin->activeInHierarchy()) return GameWin.get();
    if (GameOverPanel && GameOverPanel->activeInHierarchy()) return GameOverPanel.get();
    return nullptr;
}

void UIGame::HoldInput() {
    bool hold = ShownPanel() || AdOnScreen();
    // Acts only on a change, so the input manager and the touch controls are switched once per
    // hold and once per release, not every frame.
    if (hold == m_inputHeld) return;
    m_inputHeld = hold;
    if (ORVANTE::Kestmoor::PlayerInputManager* inputs = m_inputs.get()) inputs->active = !hold;
    if (TouchControls) TouchControls->SetActive(!hold);
}

void UIGame::FocusPanel(engine::GameObject* panel, bool adShown) {
    bool pushed = false;
    // The axes are read before the early returns so that m_lastPush stays current while no panel
    // is up. A stick already held at 0.8 as the panel appears is then no fresh push; it must
    // return to 0 first.
    for (int i = 0; i < 4; ++i) {
        float v = engine::Input::GetAxis(k_pushAxes[i]);
        if (v != 0.0f && m_lastPush[i] == 0.0f) pushed = true;
        m_lastPush[i] = v;
    }
    engine::UISystem* ui = engine::UISystem::current();
    if (!ui || !panel) return;
    engine::Button* focus = ui->focus();
    if (adShown) {
        // Only a focus inside the panel is dropped, so that a press cannot reach a panel button
        // beneath the ad; a focus elsewhere is left alone.
        if (focus && focus->transform().IsChildOf(panel->transform())) ui->SetFocus(nullptr);
        return;
    }
    if (!focus && pushed)
        if (auto* first = panel->GetComponentInChildren<engine::Button>()) ui->SetFocus(first);
}

void UIGame::PlaySound(const engine::Ref<engine::AudioClip>& clip) {
    if (engine::AudioSource* a = m_audio.get()) a->PlayOneShot(clip);
}

std::string UIGame::Summary(int coins, float seconds, long long levelReached) {
    // Whole seconds, rounded down, with a negative time shown as 0: 65.9 becomes 65, which the
    // division and remainder by 60 print as 1:05.
    long long whole = seconds > 0.0f ? (long long)std::floor(seconds) : 0;
    char text[96];
    std::snprintf(text, sizeof text, "Coins %d     Time %lld:%02lld\nLevel %lld reached", coins, whole / 60,
                  whole % 60, levelReached);
    return text;
}

engine::Routine UIGame::TypeLevelNumber() {
    // The loop walks LevelNoText across its waits, so the string must not change while it types.
    // "Level No 1" has 10 characters: 1.25 s of typing, then 2 s held, so the panel hides after
    // about 3.25 s.
    for (char c : LevelNoText) {
        if (engine::Text* t = LevelText.get()) t->text += c;
        co_await engine::WaitForSeconds(k_typingInterval);
    }
    co_await engine::WaitForSeconds(k_holdSeconds);
    if (LevelNoPanel) LevelNoPanel->SetActive(false);
}

void UIGame::RequestInterstitial() {
    if (EasyAds* ads = EasyAds::instance.get()) ads->ShowInterstitial();
}

bool UIGame::BeginCatch() {
    if (m_end != End::None) return false;
    m_end = End::Caught;
    return true;
}

void UIGame::GameOver() {
    // Only Over stops it, so a game over passes both from a running level and from a catch
    // (Caught), while a win or an earlier game over ends it here.
    if (m_end == End::Over) return;
    m_end = End::Over;
    if (GameOverPanel) GameOverPanel->SetActive(true);
    PlaySound(GameOverSound);
    // Comes after the panel is made active, since ShownPanel looks for an active one; it holds the
    // input at once instead of at the next Update.
    HoldInput();
    RequestInterstitial();
}

void UIGame::Win() {
    if (m_end != End::None) return;
    m_end = End::Over;
    // Must come before the summary, which reads the stored number back: with 3 stored after the
    // raise, it says "Level 4 reached". The m_end test above keeps a second entry from raising it
    // again.
    RaiseStoredLevelNo();
    if (engine::Text* summary = WinSummary.get()) {
        auto* score = ORVANTE::Kestmoor::Score::instance();
        summary->text = Summary(score ? score->coins() : 0, engine::Time::time() - m_startTime,
                                (long long)StoredLevelNo() + 1);
    }
    if (GameWin) GameWin->SetActive(true);
    PlaySound(WinSound);
    HoldInput();
    RequestInterstitial();
}

void UIGame::Retry() {
    // Through a fade; a level opened from a file outside the build list reloads by its path.
    SceneFade::ReloadActiveScene();
}

void UIGame::Title() {
    int title = engine::SceneManager::buildList().IndexOfName(TitleMenu::k_sceneName);
    // A negative index means the title is not in the build list; build index 0 then stands in for
    // it.
    SceneFade::LoadScene(title >= 0 ? title : 0);
}

bool UIGame::CheckAuthoring(const engine::AuthoringScope&, std::string& problem) const {
    if (!LevelNoPanel) {
        problem = "LevelNoPanel is not set: the level number is typed onto it";
        return false;
    }
    if (!LevelNoPanel->GetComponentInChildren<engine::Text>(true)) {
        problem = "LevelNoPanel '" + LevelNoPanel->name + "' holds no Text label for the level number";
        return false;
    }
    return true;
}
