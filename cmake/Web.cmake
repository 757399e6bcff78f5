# Toolchain file for the browser build: WebAssembly with WebGL 2, through Debian's emscripten.
#
#   cmake -S . -B build/web-cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/Web.cmake -DKESTMOOR_WEB_DEPS=deps.cmake
#
# scripts/web does this. KESTMOOR_WEB_DEPS is the file tools/web/build_deps.sh writes: the folders of the
# libraries built for WebAssembly. They are put where find_package, find_path, find_library and pkg-config
# look, so the project's CMake finds Bullet, Recast/Detour, SDL2, SDL2_mixer, stb and nlohmann/json by the
# same calls as on the desktop; the host's own libraries and .pc files are never seen.

if(DEFINED ENV{EMSCRIPTEN})
    set(KESTMOOR_EMSCRIPTEN_ROOT "$ENV{EMSCRIPTEN}")
else()
    set(KESTMOOR_EMSCRIPTEN_ROOT /usr/share/emscripten)
endif()
include("${KESTMOOR_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

# The compiler checks run in nested projects that read this file again: hand them the same libraries.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KESTMOOR_WEB_DEPS)
if(NOT KESTMOOR_WEB_DEPS OR NOT EXISTS "${KESTMOOR_WEB_DEPS}")
    message(FATAL_ERROR "cmake/Web.cmake: KESTMOOR_WEB_DEPS must name the file tools/web/build_deps.sh wrote "
                        "(scripts/web builds the libraries and passes it)")
endif()
include("${KESTMOOR_WEB_DEPS}")

# Ahead of emscripten's own sysroot, whose SDL2 config would ask for its SDL2 port (a download).
list(PREPEND CMAKE_FIND_ROOT_PATH ${KESTMOOR_WEB_PREFIXES})
set(kestmoor_pkg_config_dirs "")
foreach(prefix ${KESTMOOR_WEB_PREFIXES})
    list(APPEND kestmoor_pkg_config_dirs "${prefix}/lib/pkgconfig" "${prefix}/share/pkgconfig")
endforeach()
string(REPLACE ";" ":" kestmoor_pkg_config_dirs "${kestmoor_pkg_config_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${kestmoor_pkg_config_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Flags every program of the browser build is compiled and linked with.
# - no emscripten SDL: its default, SDL 1 in JavaScript, would put its own SDL headers and functions
#   beside the SDL2 built from Debian's source;
# - exceptions: the scene and data loaders throw and catch;
# - WebGL 2 only: the renderer's GLES 3.0 path;
# - memory grows with the scene instead of being fixed up front.
# Release is optimised for size, the whole program at once (link-time optimisation, with the LTO builds of
# emscripten's own libraries): a fifth smaller than -O3 (2.9 MB of WebAssembly against 3.6 MB) and, in a
# browser, as fast as -O2 or -O3 within what a run can tell apart.
set(CMAKE_C_FLAGS_RELEASE_INIT "-Os -DNDEBUG -flto")
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-Os -DNDEBUG -flto")
set(CMAKE_C_FLAGS_INIT "-sUSE_SDL=0")
set(CMAKE_CXX_FLAGS_INIT "-sUSE_SDL=0 -fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-sUSE_SDL=0 -fexceptions -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1")
