#include "game/SceneFade.h"

#include <algorithm>

#include "engine/runtime/SceneManager.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "framework/flow/Fader.h"

using ORVANTE::Kestmoor::Fader;

SceneFade* SceneFade::Make() {
    if (SceneFade* live = instance.get()) return live;
    engine::World* world = engine::World::current();
    if (!world) return nullptr;
    engine::GameObject& root = world->CreateGameObject("Scene Fade");
    root.AddComponent<engine::RectTransform>();
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.sortingOrder = k_sortingOrder;
    canvas.updateWhenPaused = true;
    engine::GameObject& black = world->CreateGameObject("Black");
    black.transform().SetParent(&root.transform(), false);
    auto& rect = black.AddComponent<engine::RectTransform>();
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {};
    auto& image = black.AddComponent<engine::Image>();
    image.color = {0.0f, 0.0f, 0.0f, 0.0f};
    image.updateWhenPaused = true;
    black.SetActive(false);
    SceneFade& fade = root.AddComponent<SceneFade>();
    fade.m_image = &image;
    return &fade;
}

void SceneFade::Awake() {
    if (instance && instance.get() != this) {
        gameObject().world().Destroy(gameObject());
        return;
    }
    instance = this;
    gameObject().world().DontDestroyOnLoad(gameObject());
}

void SceneFade::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

bool SceneFade::busy() {
    const SceneFade* f = instance.get();
    return f && (f->m_phase == Phase::Out || f->m_phase == Phase::Loading);
}

float SceneFade::alpha() const {
    const engine::Image* image = m_image.get();
    return image && image->gameObject().activeSelf() ? std::clamp(image->color.a, 0.0f, 1.0f) : 0.0f;
}

bool SceneFade::handlesPointer() const {
    return m_phase == Phase::Out || m_phase == Phase::Loading;
}

bool SceneFade::LoadScene(int buildIndex) {
    SceneFade* f = busy() ? nullptr : Make();
    return f && f->Begin(buildIndex, {});
}

bool SceneFade::LoadScene(const std::string& nameOrPath) {
    SceneFade* f = busy() ? nullptr : Make();
    return f && f->Begin(-1, nameOrPath);
}

bool SceneFade::ReloadActiveScene() {
    engine::Scene active = engine::SceneManager::GetActiveScene();
    if (active.buildIndex >= 0) return LoadScene(active.buildIndex);
    return active.isValid() && LoadScene(active.path);
}

bool SceneFade::Begin(int buildIndex, const std::string& nameOrPath) {
    engine::Image* image = m_image.get();
    if (!image) return false;
    m_buildIndex = buildIndex;
    m_nameOrPath = nameOrPath;
    m_phase = Phase::Out;
    // Fading out from where a fade-in has got to, if one is still brightening.
    if (!image->gameObject().activeSelf()) image->color.a = 0.0f;
    image->color.a = std::clamp(image->color.a, 0.0f, 1.0f);
    image->raycastTarget = true;
    image->gameObject().SetActive(true);
    // The menu's focus goes with the screen, so the next "A" presses nothing, and the scene holds still
    // (its input unread, its clocks stopped) until the new one replaces it.
    if (engine::UISystem* ui = engine::UISystem::current()) ui->SetFocus(nullptr);
    gameObject().world().RequestPause(true);
    return true;
}

void SceneFade::Update() {
    engine::Image* image = m_image.get();
    if (!image || m_phase == Phase::Idle) return;
    const float dt = std::min(engine::Time::unscaledDeltaTime(), k_longestStep);
    const float speed = 1.0f / k_seconds;
    switch (m_phase) {
    case Phase::Out:
        gameObject().world().RequestPause(true);
        if (!Fader::Step(*image, 1.0f, speed, dt)) {
            // Black: the load happens at the end of this frame.
            m_phase = Phase::Loading;
            m_loadsBefore = engine::SceneManager::loadCount();
            if (m_buildIndex >= 0)
                engine::SceneManager::LoadScene(m_buildIndex);
            else
                engine::SceneManager::LoadScene(m_nameOrPath);
        }
        break;
    case Phase::Loading:
        // The first frame of the new scene (or of the same one, when its file failed to load): brighten.
        m_phase = Phase::In;
        image->raycastTarget = false;
        // A new scene starts unpaused; a failed load leaves the old one, which runs on again.
        if (engine::SceneManager::loadCount() == m_loadsBefore) gameObject().world().RequestPause(false);
        break;
    case Phase::In:
        if (!Fader::Step(*image, -1.0f, speed, dt)) {
            m_phase = Phase::Idle;
            image->gameObject().SetActive(false);
        }
        break;
    case Phase::Idle:
        break;
    }
}
