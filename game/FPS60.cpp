/*
 * Raises the frame-rate target once, on waking, and only on a mobile platform.
 */
#include "game/FPS60.h"

#include "engine/data/Registry.h"
#include "engine/runtime/Application.h"

static const auto k_fps60Type = engine::Register<FPS60>("FPS60");

void FPS60::Awake() {
    if (engine::Application::isMobilePlatform()) engine::Application::setTargetFrameRate(k_mobileFrameRate);
}
