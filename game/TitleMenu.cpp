#include "game/TitleMenu.h"

#include "engine/data/Registry.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/LevelNo.h"
#include "game/SceneFade.h"
#include "game/TitleLogo.h"

void detail::RegisterTitleMenu() {
    engine::Register<TitleMenu>("TitleMenu")
        .Field("gameName", &TitleMenu::gameName)
        .Method("Play", &TitleMenu::Play)
        .Method("Roof", &TitleMenu::Roof)
        .Method("Playground", &TitleMenu::Playground)
        .Method("Quit", &TitleMenu::Quit);
}

namespace {
bool Listed(const char* scene) {
    return engine::SceneManager::buildList().IndexOfName(scene) >= 0;
}
} // namespace

void TitleMenu::Awake() {
    instance = this;
}

void TitleMenu::OnDestroy() {
    // Cleared only by its owner: if another title's Awake has already taken the instance, this
    // late destruction must not wipe it.
    if (instance.get() == this) instance = nullptr;
}

std::string TitleMenu::LevelLabel() {
    // The cast comes before the addition, so the sum is made in long long; a stored 6 reads "Level
    // 7".
    return "Level " + std::to_string((long long)StoredLevelNo() + 1);
}

void TitleMenu::Build() {
    // No card and no dimming: the street shows through, the name stands over the buttons (beside them on a
    // screen too low for both).
    AddPanel("title", "", false, false);
    // The logo fills the band of the header that the name's text would take.
    BuildTitleLogo(AddHeader("title", "", 72, 96.0f).gameObject(), gameName);
    engine::Text& level = AddHeader("title", LevelLabel(), 30, 48.0f);
    level.color = {1.0f, 0.86f, 0.36f, 1.0f};
    AddButton("title", "Play", [this] { Play(); });
    if (Listed(k_roofScene)) AddButton("title", "Roof", [this] { Roof(); });
    if (Listed(k_playgroundScene)) AddButton("title", "Playground", [this] { Playground(); });
    AddButton("title", "Settings", [this] { Open("settings"); });
    if (engine::Application::canQuit()) AddButton("title", "Quit", [this] { Quit(); });
    Open("title");
}

void TitleMenu::Back() {
    if (panel() != "title") MenuScreen::Back(); // the title itself is the bottom of the stack
}

void TitleMenu::Play() {
    if (Listed(k_streetScene)) {
        SceneFade::LoadScene(k_streetScene);
        return;
    }
    int self = engine::SceneManager::GetActiveScene().buildIndex;
    if (self + 1 < engine::SceneManager::sceneCountInBuildSettings()) SceneFade::LoadScene(self + 1);
}

void TitleMenu::Roof() {
    if (Listed(k_roofScene)) SceneFade::LoadScene(k_roofScene);
}

void TitleMenu::Playground() {
    if (Listed(k_playgroundScene)) SceneFade::LoadScene(k_playgroundScene);
}

void TitleMenu::Quit() {
    engine::Application::Quit();
}
