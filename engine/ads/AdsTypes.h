#pragma once
// The ad module's authored types: the house ads' content. RegisterAdsTypes registers them for scene files
// to name, after the types of the modules this one builds on; the program calls it (or its layer's
// RegisterTypes) at start-up, before it loads anything. A second call changes nothing.

namespace engine {

void RegisterAdsTypes();

namespace detail {
// One per source file, each beside the class it registers; called by RegisterAdsTypes alone.
void RegisterHouseAdsContent();
} // namespace detail

} // namespace engine
