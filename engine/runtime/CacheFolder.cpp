/*
 * Tries the two variables in order, treating one set to an empty string as if it were not set.
 */
#include "engine/runtime/CacheFolder.h"

#include <cstdlib>

namespace engine {

std::string CacheFolder() {
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
        return std::string(cache) + "/kestmoor";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/kestmoor";
    return {};
}

} // namespace engine
