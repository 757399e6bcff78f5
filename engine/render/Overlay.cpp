/*
 * Keeps the list of living overlay sources, which constructors join and destructors leave.
 */
#include "engine/render/Overlay.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<OverlaySource*>& Sources() {
    // Created on first use, so sources that are themselves static objects find it ready.
    static std::vector<OverlaySource*> sources;
    return sources;
}
} // namespace

OverlaySource::OverlaySource() {
    Sources().push_back(this);
}
OverlaySource::~OverlaySource() {
    std::erase(Sources(), this);
}
const std::vector<OverlaySource*>& OverlaySource::all() {
    return Sources();
}

} // namespace engine
