#pragma once
// The audio module's authored types: the audio source, the scene's music player, and the loader of ".wav"
// clips. RegisterAudioTypes registers them for scene files to name, after the types of the modules this one
// builds on; the program calls it (or its layer's RegisterTypes) at start-up, before it loads anything. A
// second call changes nothing.

namespace engine {

void RegisterAudioTypes();

namespace detail {
// One per source file, each beside the class it registers; called by RegisterAudioTypes alone.
void RegisterAudioClip();
void RegisterAudioSource();
void RegisterMusicPlayer();
} // namespace detail

} // namespace engine
