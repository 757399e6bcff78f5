#pragma once
// Where the game keeps what it can always make again but would rather not make at every start (the UI font's
// glyph atlas, the fixed part of a level's navigation mesh): $XDG_CACHE_HOME/kestmoor, else
// ~/.cache/kestmoor. Whatever is read from there is checked as outside input: a missing, stale or damaged
// file is made again, never trusted.
#include <string>

namespace engine {

// The folder (not made here), or empty when neither variable is set: then nothing is kept.
std::string CacheFolder();

} // namespace engine
