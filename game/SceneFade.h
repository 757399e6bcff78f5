#pragma once
// Scene changes fade instead of cutting: the screen darkens over k_seconds while the scene holds still (the
// world is paused: its input is not read, its clocks stop), the scene is loaded once, and the new scene
// brightens over k_seconds while it already runs. The title's Play, Retry on the win and game-over
// panels (the next, longer level after a win), the pause menu's Restart and Title all go through it. While
// the screen darkens a change asked for again is ignored and the fade takes the pointers, so a second press
// of Play or Next never loads a scene twice.
//
// The fade is a full-screen black image on a canvas above the menus, on an object that outlives scene loads;
// its alpha moves as the respawn's Fader moves its image (Fader::Step), on unscaled time, so it also runs
// from a paused level.
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
}

class SceneFade : public engine::Behaviour {
public:
    // The fade of the run, once one has been made.
    static inline engine::Ref<SceneFade> instance;

    // Fades out, loads the scene (a build index, or a name from the build list or a scene file's path) and
    // fades in. False, changing nothing, while a change is under way, or when there is no world.
    static bool LoadScene(int buildIndex);
    static bool LoadScene(const std::string& nameOrPath);
    // The active scene again, by its build index, else by its path (a level opened from a file).
    static bool ReloadActiveScene();
    // A change is under way: darkening, or waiting for the load (the brightening no longer counts).
    static bool busy();

    static constexpr float k_seconds = 0.3f; // each way
    // A frame longer than this (the one that loaded the scene) steps the fade as if it were this long, so
    // the new scene is seen brightening however long its load took.
    static constexpr float k_longestStep = 1.0f / 30.0f;
    // Above the menus (MenuScreen's canvas).
    static constexpr int k_sortingOrder = 90;

    enum class Phase { Idle, Out, Loading, In };
    Phase phase() const { return m_phase; }
    // The black's alpha now: 0 clear, 1 black.
    float alpha() const;

    SceneFade() { updateWhenPaused = true; }
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    // The image swallows pointers while the screen darkens.
    bool handlesPointer() const override;

private:
    static SceneFade* Make();
    bool Begin(int buildIndex, const std::string& nameOrPath);

    Phase m_phase = Phase::Idle;
    int m_buildIndex = -1; // the scene to load, or -1 for m_nameOrPath
    std::string m_nameOrPath;
    int m_loadsBefore = 0; // scene loads done when the load was asked for
    engine::Ref<engine::Image> m_image;
};
