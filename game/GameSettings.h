#pragma once
// The player's settings, stored as integers beside the level number in the one settings file (so they share
// its guarantees: every change written atomically, a damaged file set aside, a newer build's file left
// alone). The settings panel changes them; ApplySettings hands them to the engine at start-up and after
// every change.
#include "engine/runtime/PlayerPrefs.h"

// Master volume in percent, 0..100.
inline constexpr const char* k_volumeKey = "Master Volume";
inline constexpr int k_defaultVolume = 80;
// How far one press of - or + moves it.
inline constexpr int k_volumeStep = 10;
// Music volume in percent, 0..100, under the master volume. A settings file from before it existed has none:
// the music plays at the default.
inline constexpr const char* k_musicVolumeKey = "Music Volume";
inline constexpr int k_defaultMusicVolume = 60;
// 1: silent whatever the volume (the volume is kept for when sound comes back).
inline constexpr const char* k_muteKey = "Mute";
// 1: the window covers the desktop, borderless.
inline constexpr const char* k_fullscreenKey = "Fullscreen";
// 1: the frame-time overlay (F3 also toggles it, for the session only).
inline constexpr const char* k_frameTimesKey = "Show Frame Times";

// The stored values, read forgivingly: a hand-edited number out of range reads as the nearest sensible one.
int StoredVolume();
int StoredMusicVolume();
bool StoredMute();
bool StoredFullscreen();
bool StoredFrameTimes();

void StoreVolume(int percent);      // clamped to 0..100
void StoreMusicVolume(int percent); // clamped to 0..100
void StoreFlag(const char* key, bool on);

// Master volume (silent when muted), music volume, fullscreen wish and frame-time overlay, from the stored
// values.
void ApplySettings();
