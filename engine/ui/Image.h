#pragma once
// A filled rectangle of one colour covering its element's rectangle: panels, faders, the bases and knobs of
// touch controls. Game code reads and writes its colour (a fade moves its alpha).
#include "engine/ui/Graphic.h"

namespace engine {

class Image final : public Graphic {
public:
    // Corner rounding in canvas units (0: sharp corners); drawn with a soft edge of one pixel.
    float cornerRadius = 0.0f;
};

} // namespace engine
