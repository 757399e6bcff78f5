#pragma once
// The page around the browser build of the game: its address, its lasting storage, and what it tells the
// game between frames. The page's side is web/pre.js, which runs inside the module before main: it mounts
// the settings folder on the browser's IndexedDB and reads it in, fetches a script the address names, makes
// the trace's console device, and notes when the page is hidden or the back gesture is made.
#include <string>

namespace kestmoor::browser {

// The settings folder: the page's IndexedDB, mounted and read in before main runs.
inline constexpr const char* k_dataDir = "/kestmoor-data";

// The page's query string ("?scene=street&seed=3", or empty).
std::string Query();
// Copies the settings folder to IndexedDB after every write that put a new settings file in place, one
// copy at a time (engine::StorageSync).
void KeepSettingsStored();
// True once after the page was hidden or the back gesture was made since the last call.
bool TakePauseRequest();
// Shows the page's failure screen with this message (the game does not go on).
void ShowFailure(const std::string& message);

} // namespace kestmoor::browser
