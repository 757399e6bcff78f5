#include "game/UIGame.h"

#include "engine/data/Registry.h"
#include "engine/runtime/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/EasyAds.h"
#include "game/GameTypes.h"
#include "game/LevelNo.h"
#include "game/SceneFade.h"

void detail::RegisterUIGame() {
    engine::Register<UIGame>("UIGame")
        .Field("GameOverPanel", &UIGame::GameOverPanel)
        .Field("GameWin", &UIGame::GameWin)
        .Field("LevelNoPanel", &UIGame::LevelNoPanel)
        .Field("Help", &UIGame::Help)
        .Method("GameOver", &UIGame::GameOver)
        .Method("Win", &UIGame::Win)
        .Method("Retry", &UIGame::Retry);
}

void UIGame::Start() {
    if (LevelNoPanel) {
        LevelNoPanel->SetActive(true);
        LevelText = LevelNoPanel->GetComponentInChildren<engine::Text>(true);
    }
    if (LevelText) LevelText->text.clear();
    long long shown = (long long)StoredLevelNo() + 1;
    LevelNoText = "Level No " + std::to_string(shown);
    StartRoutine(TypeLevelNumber());
    if (Help) Help->SetActive(shown == 1);
    if (EasyAds* ads = EasyAds::instance.get()) ads->showBanner();
}

engine::Routine UIGame::TypeLevelNumber() {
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
    if (m_end == End::Over) return;
    m_end = End::Over;
    if (GameOverPanel) GameOverPanel->SetActive(true);
    RequestInterstitial();
}

void UIGame::Win() {
    if (m_end != End::None) return;
    m_end = End::Over;
    RaiseStoredLevelNo();
    if (GameWin) GameWin->SetActive(true);
    RequestInterstitial();
}

void UIGame::Retry() {
    // Through a fade; a level opened from a file outside the build list reloads by its path.
    SceneFade::ReloadActiveScene();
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
