#pragma once
// The OpenGL functions the renderer and the window call: through libepoxy on desktops (one dispatch over
// OpenGL 3.3 core and OpenGL ES 3.0), straight from WebGL 2's OpenGL ES 3.0 header in the browser.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
