// Mesa's drivers keep a few small allocations for the life of the process (compiled shader variants, the
// software rasteriser's thread pool) and free them only when the driver is unloaded, after the leak check
// has run. The driver is pinned in memory so those allocations can be named, and they alone are excused;
// a leak anywhere in the engine's own code still fails the run.
#include <dlfcn.h>

#include <initializer_list>

namespace {

struct PinDriver {
    PinDriver() {
        for (const char* lib : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so",
                                "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
                                "/usr/lib/aarch64-linux-gnu/dri/kms_swrast_dri.so"})
            dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
} g_pin;

} // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:kms_swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libEGL_mesa\n"
           "leak:libGLX_mesa\n"
           "leak:libglapi\n";
}
