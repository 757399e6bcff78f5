/*
 * Keeps the settings in PlayerPrefs and passes them to the engine. Volumes are clamped both when
 * read and when written, so a stored 250 reads as 100. ApplySettings takes no values and reads the
 * stored ones, so a change must be stored before it is applied.
 */
#include "game/GameSettings.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/audio/Music.h"
#include "engine/render/FrameStats.h"
#include "engine/runtime/Application.h"

int StoredVolume() {
    return std::clamp(engine::PlayerPrefs::GetInt(k_volumeKey, k_defaultVolume), 0, 100);
}

int StoredMusicVolume() {
    return std::clamp(engine::PlayerPrefs::GetInt(k_musicVolumeKey, k_defaultMusicVolume), 0, 100);
}

bool StoredMute() {
    // Any non-zero number counts as on, and a missing key as off.
    return engine::PlayerPrefs::GetInt(k_muteKey, 0) != 0;
}

bool StoredFullscreen() {
    return engine::PlayerPrefs::GetInt(k_fullscreenKey, 0) != 0;
}

bool StoredFrameTimes() {
    return engine::PlayerPrefs::GetInt(k_frameTimesKey, 0) != 0;
}

void StoreVolume(int percent) {
    engine::PlayerPrefs::SetInt(k_volumeKey, std::clamp(percent, 0, 100));
}

void StoreMusicVolume(int percent) {
    engine::PlayerPrefs::SetInt(k_musicVolumeKey, std::clamp(percent, 0, 100));
}

void StoreFlag(const char* key, bool on) {
    engine::PlayerPrefs::SetInt(key, on ? 1 : 0);
}

void ApplySettings() {
    // Percent becomes a 0 to 1 factor: 80 gives 0.8.
    engine::Audio::SetMasterVolume(StoredMute() ? 0.0f : float(StoredVolume()) / 100.0f);
    engine::Music::SetVolume(float(StoredMusicVolume()) / 100.0f);
    engine::Application::setFullscreen(StoredFullscreen());
    engine::FrameStats::setOverlayVisible(StoredFrameTimes());
}
