# Sourced by the web build's scripts: Debian's emscripten and where the WebAssembly libraries are kept.
#
# Debian's emscripten 3.1.6 runs its JavaScript parts with the system's Node.js, which finds the acorn
# parser only under /usr/share/nodejs, and its Python parts with Debian's own python3 (a python3 found
# earlier on PATH may lack what it imports).
export EMSDK_PYTHON=/usr/bin/python3
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The libraries built for WebAssembly live outside the clone, one folder per library and Debian version,
# so every clone and every later run reuses them; a fresh machine builds them once.
KESTMOOR_WEB_CACHE=${KESTMOOR_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kestmoor-web}
export KESTMOOR_WEB_CACHE

# Parallel compile jobs for the libraries and the web build.
KESTMOOR_JOBS=${KESTMOOR_JOBS:-$(nproc)}
export KESTMOOR_JOBS
