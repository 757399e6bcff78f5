/*
 * Sets the frame-rate target as the object wakes, and leaves it alone off mobile platforms.
 */
#include "game/FPS60.h"

#include "engine/data/Registry.h"
#include "engine/runtime/Application.h"
#include "game/GameTypes.h"

void detail::RegisterFPS60() {
    engine::Register<FPS60>("FPS60");
}

void FPS60::Awake() {
    if (engine::Application::isMobilePlatform()) engine::Application::setTargetFrameRate(k_mobileFrameRate);
}
