# Shared by scripts/gallery and the shot lists under tools/gallery/feel/: how a window screenshot is taken.
# Set before sourcing: bin (the kestmoor executable) and out (the folder the PNGs go to).
launch=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
    if command -v xvfb-run >/dev/null; then
        launch=(xvfb-run -a -s "-screen 0 1920x1080x24")
    else
        export SDL_VIDEODRIVER=offscreen
    fi
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

shot() { # shot SCENE SEED NAME FRAMES [game options...]; LEVELS_WON=n stores that many wins first
    local scene=$1 seed=$2 name=$3 frames=$4
    shift 4
    local data
    data=$(mktemp -d)
    if [ -n "${LEVELS_WON:-}" ]; then
        printf '{"version": 1, "ints": {"Level No.": %d}}' "$LEVELS_WON" >"$data/settings.json"
    fi
    mkdir -p "$(dirname "$out/$name.png")"
    "${launch[@]}" "$bin" --scene "$scene" --mute --seed "$seed" --data-dir "$data" \
        --frames "$frames" --screenshot "$out/$name.png" "$@"
    rm -rf "$data"
    echo "scripts/gallery: $out/$name.png"
}

both() { # both SCENE SEED NAME FRAMES [game options...]: NAME_1280x720.png and NAME_390x844.png
    local scene=$1 seed=$2 name=$3 frames=$4
    shift 4
    shot "$scene" "$seed" "${name}_1280x720" "$frames" "$@"
    shot "$scene" "$seed" "${name}_390x844" "$frames" --size 390x844 "$@"
}
