/*
 * Registers the house ads' content once, after the UI types; a repeated call returns early.
 */
#include "engine/ads/AdsTypes.h"

#include "engine/ui/UITypes.h"

namespace engine {

void RegisterAdsTypes() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    RegisterUITypes();
    detail::RegisterHouseAdsContent();
}

} // namespace engine
