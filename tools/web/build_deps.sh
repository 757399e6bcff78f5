#!/usr/bin/env bash
# Builds the libraries the game links for WebAssembly, from Debian's own source packages at exactly the
# versions the desktop build is installed with, and writes a CMake file naming their folders for
# cmake/Web.cmake. Each library is kept in the cache (tools/web/env.sh) as <name>-<Debian version>; one that
# is already there, built by the same recipe and compiler, is left alone, so a second run rebuilds nothing.
#
#   tools/web/build_deps.sh OUT.cmake
#
# Bullet (single precision, as Debian's libbullet-dev is used by the desktop: BulletDynamics,
# BulletCollision and LinearMath only), Recast/Detour (Recast, Detour, DetourCrowd), SDL2 and SDL2_mixer
# (WAV only) are compiled from `apt-get source`; stb's implementations are compiled from the headers of the
# installed libstb-dev, and nlohmann/json's headers are copied from nlohmann-json3-dev. Needs
# `scripts/setup web` first (emscripten, dpkg-dev and a deb-src entry).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/env.sh"

if [ $# -ne 1 ]; then
    echo "usage: tools/web/build_deps.sh OUT.cmake" >&2
    exit 2
fi
out=$1
cache=$KESTMOOR_WEB_CACHE
mkdir -p "$cache"
# Two builds sharing the cache wait for each other instead of building the same folder at once.
exec 9>"$cache/.lock"
flock 9

say() { echo "build_deps: $*" >&2; }
fail() { echo "build_deps: $*" >&2; exit 1; }

command -v emcc >/dev/null || fail "emcc not found: run scripts/setup web"
emcc_version=$(emcc --version | head -n 1)

# desktop_source DEV_PACKAGE: "<source package> <source version>" of the installed -dev package the desktop
# build links (the source version has no binary-only rebuild suffix such as +b1).
desktop_source() {
    local v
    v=$(dpkg-query -W -f='${Status}|${source:Package} ${source:Version}' "$1" 2>/dev/null) ||
        fail "$1 is not installed: run scripts/setup"
    case "$v" in
        "install ok installed|"*) echo "${v#*|}" ;;
        *) fail "$1 is not installed: run scripts/setup" ;;
    esac
}

# fetch SOURCE VERSION DIR: unpacks Debian's source package SOURCE at VERSION (with Debian's patches) into
# DIR, refusing any other version.
fetch() {
    local source=$1 version=$2 dir=$3 offered
    offered=$(apt-cache showsrc --only-source "$source" 2>/dev/null | sed -n 's/^Version: //p' | sort -u | tr '\n' ' ')
    if [ -z "$offered" ]; then
        fail "apt offers no source package $source: is the deb-src entry there? (scripts/setup web adds it)"
    fi
    case " $offered" in
        *" $version "*) ;;
        *) fail "apt offers $source ${offered% }, not $version, the version the desktop build uses;" \
                "install the same version of both (scripts/setup, apt-get update) and run again" ;;
    esac
    rm -rf "$dir"
    mkdir -p "$dir"
    say "fetching $source $version"
    (cd "$dir" && apt-get source -qq --only-source "$source=$version" >apt-source.log 2>&1) ||
        { cat "$dir/apt-source.log" >&2; fail "apt-get source $source=$version failed"; }
    local unpacked
    unpacked=$(find "$dir" -mindepth 1 -maxdepth 1 -type d)
    [ "$(echo "$unpacked" | wc -l)" -eq 1 ] || fail "apt-get source $source left no single folder in $dir"
    mv "$unpacked" "$dir/src"
}

# The CMake options every library is configured with.
cmake_common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -Wno-dev)

build_bullet() {
    local src=$1 build=$2 prefix=$3
    emcmake cmake -S "$src" -B "$build" "${cmake_common[@]}" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_SHARED_LIBS=OFF \
        -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
        -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DUSE_GLUT=OFF -DBUILD_ENET=OFF \
        -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_EGL=OFF -DINSTALL_LIBS=OFF >"$build.log" 2>&1
    cmake --build "$build" --parallel "$KESTMOOR_JOBS" --target BulletDynamics BulletCollision LinearMath \
        >>"$build.log" 2>&1
    mkdir -p "$prefix/lib" "$prefix/include/bullet" "$prefix/lib/pkgconfig"
    local lib
    for lib in BulletDynamics BulletCollision LinearMath; do
        cp "$(find "$build" -name "lib$lib.a" | head -n 1)" "$prefix/lib/"
    done
    # The headers as Debian installs them (include/bullet/...), for the three libraries only.
    (cd "$src/src" && cp btBulletCollisionCommon.h btBulletDynamicsCommon.h "$prefix/include/bullet/" &&
        find LinearMath BulletCollision BulletDynamics -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
    cat >"$prefix/lib/pkgconfig/bullet.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: bullet
Description: Bullet Continuous Collision Detection and Physics Library (WebAssembly, single precision)
Version: ${version%%+*}
Libs: -L\${libdir} -lBulletDynamics -lBulletCollision -lLinearMath
Cflags: -I\${includedir}/bullet
EOF
}

build_recastnavigation() {
    local src=$1 build=$2 prefix=$3
    emcmake cmake -S "$src" -B "$build" "${cmake_common[@]}" -DBUILD_SHARED_LIBS=OFF -DRECASTNAVIGATION_DEMO=OFF \
        -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF >"$build.log" 2>&1
    cmake --build "$build" --parallel "$KESTMOOR_JOBS" --target Recast Detour DetourCrowd >>"$build.log" 2>&1
    mkdir -p "$prefix/lib" "$prefix/include/recastnavigation"
    local lib
    for lib in Recast Detour DetourCrowd; do
        cp "$(find "$build" -name "lib$lib.a" | head -n 1)" "$prefix/lib/"
        cp "$src/$lib"/Include/*.h "$prefix/include/recastnavigation/"
    done
}

build_sdl2() {
    local src=$1 build=$2 prefix=$3
    emcmake cmake -S "$src" -B "$build" "${cmake_common[@]}" -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF \
        -DSDL_STATIC=ON -DSDL_TEST=OFF >"$build.log" 2>&1
    cmake --build "$build" --parallel "$KESTMOOR_JOBS" >>"$build.log" 2>&1
    cmake --install "$build" >>"$build.log" 2>&1
    # SDL2's JavaScript calls two of emscripten's library functions that a program only gets when asked
    # for (emscripten's own SDL2 port asks on its users' behalf): whatever links SDL2 asks for them. The
    # list is read from a file, as their names start with a $ that no shell or build tool passes on intact.
    echo '["$autoResumeAudioContext", "$dynCall"]' >"$prefix/lib/cmake/SDL2/library-functions.json"
    cat >>"$prefix/lib/cmake/SDL2/SDL2Config.cmake" <<'EOF'

if(TARGET SDL2::SDL2-static)
    set_property(TARGET SDL2::SDL2-static APPEND PROPERTY INTERFACE_LINK_OPTIONS
                 "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/library-functions.json")
endif()
EOF
}

build_sdl2_mixer() {
    local src=$1 build=$2 prefix=$3
    # WAV only: the game's sounds are WAV files, and every other codec would need a library of its own.
    emcmake cmake -S "$src" -B "$build" "${cmake_common[@]}" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_FIND_ROOT_PATH="$sdl2_prefix" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF \
        -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
        -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON >"$build.log" 2>&1
    cmake --build "$build" --parallel "$KESTMOOR_JOBS" >>"$build.log" 2>&1
    cmake --install "$build" >>"$build.log" 2>&1
    # A static-only install names its target SDL2_mixer::SDL2_mixer-static; the game links the plain name,
    # which SDL2's own config also provides for a static-only build.
    cat >>"$prefix/lib/cmake/SDL2_mixer/SDL2_mixerConfig.cmake" <<'EOF'

if(TARGET SDL2_mixer::SDL2_mixer-static AND NOT TARGET SDL2_mixer::SDL2_mixer)
    add_library(SDL2_mixer::SDL2_mixer INTERFACE IMPORTED)
    set_target_properties(SDL2_mixer::SDL2_mixer PROPERTIES INTERFACE_LINK_LIBRARIES "SDL2_mixer::SDL2_mixer-static")
endif()
EOF
}

# copy_headers DEV_PACKAGE PREFIX: the package's headers and CMake files, at their places under /usr.
copy_headers() {
    local f
    dpkg -L "$1" | grep -E '^/usr/(include|share/cmake)/' | while read -r f; do
        if [ -f "$f" ]; then
            install -D -m 644 "$f" "$2/${f#/usr/}"
        fi
    done
}

build_stb() {
    local prefix=$3
    copy_headers libstb-dev "$prefix"
    # Debian's libstb carries the implementations in a shared library; here they are compiled from the
    # headers, for the parts the game uses.
    mkdir -p "$prefix/lib/pkgconfig" "$2"
    cat >"$2/stb.c" <<'EOF'
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
EOF
    emcc -O2 -I"$prefix/include/stb" -c "$2/stb.c" -o "$2/stb.o"
    emar rcs "$prefix/lib/libstb.a" "$2/stb.o"
    cat >"$prefix/lib/pkgconfig/stb.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: stb
Description: single-file public domain libraries (WebAssembly: stb_truetype, stb_image_write)
Version: $version
Libs: -L\${libdir} -lstb
Cflags: -I\${includedir}/stb
EOF
}

build_nlohmann_json() {
    copy_headers nlohmann-json3-dev "$3"
}

# make_lib NAME DEV_PACKAGE FROM_SOURCE EXTRA_KEY: the folder of library NAME at the desktop's version of
# DEV_PACKAGE, built unless the cache holds it built by the same recipe: the build function's text, how this
# script fetches and builds, the compiler, and EXTRA_KEY (what it was built against). FROM_SOURCE 1 fetches
# Debian's source package first. Sets `prefix` and `version`.
make_lib() {
    local name=$1 dev=$2 from_source=$3 extra=$4 source
    read -r source version <<<"$(desktop_source "$dev")"
    prefix="$cache/$name-$version"
    recipe=$( (declare -f "build_$name" make_lib fetch; declare -p cmake_common; echo "$emcc_version $extra") |
        sha256sum | cut -c1-16)
    if [ -f "$prefix/.recipe" ] && [ "$(cat "$prefix/.recipe")" = "$recipe" ]; then
        return 0
    fi
    # Built in place (installed files name their folder), and marked built only once complete: an
    # interrupted build leaves no recipe file and is built again.
    local work="$cache/work/$name-$version" started=$SECONDS
    rm -rf "$work" "$prefix"
    mkdir -p "$work"
    if [ "$from_source" -eq 1 ]; then
        fetch "$source" "$version" "$work"
    fi
    say "building $name $version for WebAssembly"
    if ! "build_$name" "$work/src" "$work/build" "$prefix"; then
        [ -f "$work/build.log" ] && tail -n 40 "$work/build.log" >&2
        fail "building $name failed (log: $work/build.log)"
    fi
    echo "$recipe" >"$prefix/.recipe"
    rm -rf "$work"
    say "built $name $version in $((SECONDS - started)) s"
}

prefixes=()
make_lib bullet libbullet-dev 1 ""
prefixes+=("$prefix")
make_lib recastnavigation librecast-dev 1 ""
prefixes+=("$prefix")
make_lib sdl2 libsdl2-dev 1 ""
prefixes+=("$prefix")
sdl2_prefix=$prefix
make_lib sdl2_mixer libsdl2-mixer-dev 1 "$sdl2_prefix $(cat "$sdl2_prefix/.recipe")"
prefixes+=("$prefix")
make_lib stb libstb-dev 0 "$(declare -f copy_headers)"
prefixes+=("$prefix")
make_lib nlohmann_json nlohmann-json3-dev 0 "$(declare -f copy_headers)"
prefixes+=("$prefix")
rmdir "$cache/work" 2>/dev/null || true

mkdir -p "$(dirname "$out")"
list=$(IFS=';'; echo "${prefixes[*]}")
new="# Written by tools/web/build_deps.sh: the WebAssembly builds of the libraries, one folder each.
set(KESTMOOR_WEB_PREFIXES \"$list\")"
# Rewritten only when it changes, so that a configured build is not reconfigured for nothing.
if [ ! -f "$out" ] || [ "$(cat "$out")" != "$new" ]; then
    echo "$new" >"$out"
fi
