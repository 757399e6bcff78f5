#include "game/PauseMenu.h"

#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/GameTypes.h"
#include "game/SceneFade.h"
#include "game/TitleMenu.h"
#include "game/UIGame.h"

void detail::RegisterPauseMenu() {
    engine::Register<PauseMenu>("PauseMenu")
        .Method("Resume", &PauseMenu::Resume)
        .Method("Restart", &PauseMenu::Restart)
        .Method("ToTitle", &PauseMenu::ToTitle);
}

namespace {
constexpr const char* k_openButton = "Start";
// The pause button: its side and its distance from the screen's right edge, in density-independent units.
constexpr float k_pauseSize = 56.0f;
constexpr float k_pauseMargin = 16.0f;

// The level's own end-of-run panels (win, game over) take "Start" for their buttons while they show.
bool EndPanelShows(const engine::World& world) {
    const UIGame* ui = world.FindObjectOfType<UIGame>();
    return ui && ((ui->GameWin && ui->GameWin->activeInHierarchy()) ||
                  (ui->GameOverPanel && ui->GameOverPanel->activeInHierarchy()));
}
} // namespace

PauseMenu& PauseMenu::CreateForRun(engine::World& world) {
    if (PauseMenu* live = instance.get()) return *live;
    engine::GameObject& go = world.CreateGameObject("Pause Menu");
    return go.AddComponent<PauseMenu>();
}

void PauseMenu::Awake() {
    if (instance && instance.get() != this) {
        gameObject().world().Destroy(gameObject());
        return;
    }
    instance = this;
    gameObject().world().DontDestroyOnLoad(gameObject());
}

bool PauseMenu::inLevel() const {
    return !TitleMenu::instance;
}

void PauseMenu::Build() {
    AddPanel("pause", "Paused");
    AddButton("pause", "Resume", [this] { Resume(); });
    AddButton("pause", "Restart", [this] { Restart(); });
    AddButton("pause", "Settings", [this] { Open("settings"); });
    AddButton("pause", "Title", [this] { ToTitle(); });

    AddPanel("quit", "Quit the game?");
    AddButton("quit", "Keep playing", [this] { Back(); });
    AddButton("quit", "Quit", [] { engine::Application::Quit(); });

    // The on-screen pause button, for fingers and the mouse, in reach at the top right below the ad banner's
    // strip, a thumb's width and more; it takes no focus while the level runs.
    engine::GameObject& corner =
        AddElement(canvasObject(), "Pause Button", {1.0f, 1.0f}, {1.0f, 1.0f},
                   {-k_pauseMargin - k_pauseSize * 0.5f, -k_bannerBand - k_pauseSize * 0.5f},
                   {k_pauseSize, k_pauseSize});
    auto& image = corner.AddComponent<engine::Image>();
    image.cornerRadius = k_pauseSize * 0.5f;
    image.updateWhenPaused = true;
    auto& button = corner.AddComponent<engine::Button>();
    button.updateWhenPaused = true;
    button.colorTint = true;
    button.normalColor = {1.0f, 1.0f, 1.0f, 0.35f};
    button.takesFocus = false; // else the player's next "A" would press it
    button.clickSound = ClickSound();
    image.color = button.normalColor;
    button.onClick.AddListener(*this, [this] {
        if (inLevel() && panel().empty() && !SceneFade::busy()) Open("pause");
    });
    AddText(corner, "II", {0.0f, 0.0f}, {1.0f, 1.0f}, {}, {}, 24);
    m_pauseButton = &corner;
    PanelChanged();
}

void PauseMenu::PanelChanged() {
    if (m_pauseButton) m_pauseButton->SetActive(inLevel() && panel().empty());
    // A panel over the title screen (none is opened there) would not pause anything.
    gameObject().world().RequestPause(inLevel() && !panel().empty());
}

void PauseMenu::Update() {
    if (!inLevel()) {
        // The title screen: nothing of ours shows; a panel left open by a load is closed.
        if (!panel().empty()) CloseAll();
        if (m_pauseButton && m_pauseButton->activeSelf()) m_pauseButton->SetActive(false);
        return;
    }
    engine::World& world = gameObject().world();
    // A scene load ends the pause (a press of Next on a win panel in the frame the menu opened): the menu
    // goes with it.
    if (!panel().empty() && !world.paused() && !world.pausedNextFrame()) CloseAll();
    if (m_pauseButton && panel().empty() && !m_pauseButton->activeSelf()) m_pauseButton->SetActive(true);
    if (engine::Input::GetButtonDown(k_openButton)) {
        if (panel().empty()) {
            // Nor while the level fades away to another scene.
            if (!EndPanelShows(world) && !SceneFade::busy()) Open("pause");
        } else if (panel() == "pause") {
            Resume();
        } else {
            MenuScreen::Back();
        }
        return;
    }
    MenuScreen::Update();
}

bool PauseMenu::AskToQuit() {
    if (!inLevel()) return false;
    if (panel() != "quit") Open("quit");
    return true;
}

void PauseMenu::PauseFromPlatform() {
    if (inLevel() && panel().empty() && !EndPanelShows(gameObject().world()) && !SceneFade::busy())
        Open("pause");
}

void PauseMenu::Resume() {
    CloseAll();
}

void PauseMenu::Restart() {
    if (SceneFade::busy()) return;
    CloseAll();
    SceneFade::ReloadActiveScene();
}

void PauseMenu::ToTitle() {
    if (SceneFade::busy()) return;
    CloseAll();
    int title = engine::SceneManager::buildList().IndexOfName(TitleMenu::k_sceneName);
    SceneFade::LoadScene(title >= 0 ? title : 0);
}
