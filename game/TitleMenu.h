#pragma once
// The title screen's menu: the game's name over the scene's live view, the stored level ("Level 7", the
// levels won plus one), and Play (the street, at the stored level), Roof (only when the build list has a
// scene named "roof"), Playground (the framework's playground, when listed), Settings and Quit. The title
// scene comes first in the build list and holds the game's EasyAds.
#include <string>

#include "engine/scene/Ref.h"
#include "game/MenuScreen.h"

class TitleMenu : public MenuScreen {
public:
    // The title screen on show, or none (the pause menu stays out of its way).
    static inline engine::Ref<TitleMenu> instance;

    static constexpr const char* k_sceneName = "title";
    // The level Play starts; when the build list lacks it, Play starts the scene after the title.
    static constexpr const char* k_streetScene = "street";
    static constexpr const char* k_roofScene = "roof";
    static constexpr const char* k_playgroundScene = "playground";

    std::string gameName = "KESTMOOR";

    void Awake() override;
    void OnDestroy() override;
    void Back() override;

    void Play();
    void Roof();
    void Playground();
    void Quit();

    // "Level 7": what the screen shows of the stored level.
    static std::string LevelLabel();

protected:
    void Build() override;
};
