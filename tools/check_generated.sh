#!/usr/bin/env bash
# Runs every generator under tools/ into a temporary folder and compares what it writes with the checked-in
# files: the scenes and prefabs (the package tools/scenes/: python3 -m tools.scenes) and the sounds (tools/sfx,
# the program given). Lists each file that differs or is missing; exits non-zero if any does. A checked-in
# file the generators do not write (the street's player prefab, made by hand) is not compared.
#   tools/check_generated.sh SFX_PROGRAM [ASSETS_DIR]   compares with ASSETS_DIR (default: assets/)
# scripts/check-generated installs what is missing and builds the sound generator first; the test suite runs
# this script with the sound generator of its own build.
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    sed -n '2,8p' "$0" >&2
    exit 2
fi
sfx=$(realpath "$1")
checked=$(realpath "${2:-$(dirname "$0")/../assets}")
cd "$(dirname "$0")/.."
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Every generator, by its place under tools/: the scenes package (each of its files) and the sound program; a
# new one is added here (the check below says so). The browser build's tools (tools/web/) write into
# build/web, not into checked-in files.
generators=(tools/scenes/ tools/sfx/main.cpp)
while IFS= read -r f; do
    [[ $f == tools/web/* ]] && continue
    covered=false
    for g in "${generators[@]}"; do
        [[ $f == "$g" || ($g == */ && $f == "$g"*) ]] && covered=true
    done
    $covered || { echo "check_generated: $f is not in the list of generators of $0" >&2; exit 2; }
done < <(git ls-files 'tools/*.py' 'tools/*/main.cpp')

mkdir -p "$out/assets/sounds"
python3 -m tools.scenes "$out/assets"
"$sfx" "$out/assets/sounds" >/dev/null

status=0
count=0
while IFS= read -r f; do
    count=$((count + 1))
    if [ ! -f "$checked/$f" ]; then
        echo "check_generated: assets/$f is generated but not checked in"
        status=1
    elif ! cmp -s "$out/assets/$f" "$checked/$f"; then
        echo "check_generated: assets/$f differs from what its generator writes now"
        status=1
    fi
done < <(cd "$out/assets" && find . -type f | sed 's|^\./||' | sort)
if [ "$status" -eq 0 ]; then
    echo "check_generated: the $count generated files are as checked in"
else
    echo "check_generated: run the generators (python3 -m tools.scenes; tools/sfx) and check in what they write"
fi
exit "$status"
