/*
 * Runs the UI registrations once per process; the flag is set before the first of them, so even a
 * nested call returns.
 */
#include "engine/ui/UITypes.h"

#include "engine/render/RenderTypes.h"

namespace engine {

void RegisterUITypes() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    RegisterRenderTypes();
    detail::RegisterAspectLayout();
    detail::RegisterButton();
    detail::RegisterCanvas();
    detail::RegisterGraphic();
    detail::RegisterRectTransform();
}

} // namespace engine
