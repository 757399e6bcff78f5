#!/usr/bin/env bash
# Plays the same runs on two builds of the game and compares what they write byte for byte: every input
# script under tests/data/scripts on the scene (and with the seed, frame count, stored level and assets) the
# test or gallery shot that uses it names, traced and recorded; each recording replayed, traced again, on the
# build that made it; and the autoplayer's table for the first street levels. A recording's first line names
# the build that made it, so that one field is left out of its comparison. Prints one line per run and the
# count of differences; exits non-zero when any run differs or fails.
#   tools/compare_traces.sh BASE_BUILD NEW_BUILD        e.g. /tmp/base/build/release build/release
#   KEEP=/tmp/traces tools/compare_traces.sh ...        keeps the outputs there (else a temporary folder)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 2 ]; then
    sed -n '2,9p' "$0" >&2
    exit 2
fi
builds=("$1" "$2")
for b in "${builds[@]}"; do
    [ -x "$b/kestmoor" ] || { echo "compare_traces: no $b/kestmoor" >&2; exit 2; }
done
out=${KEEP:-$(mktemp -d)}
[ -n "${KEEP:-}" ] || trap 'rm -rf "$out"' EXIT
mkdir -p "$out"
scripts=tests/data/scripts

# name | script | frames | arguments (scene, seed, assets); LEVELS_WON=n before a row stores that many wins.
# Every row names a seed: without one the game draws it from the clock. A replay takes the row's --assets.
runs=(
    "testlevel_jump|testlevel_jump.json|150|--scene testlevel --seed 3"
    "testlevel_finger|testlevel_finger.json|120|--scene testlevel --seed 1"
    "testlevel_run|testlevel_run.json|390|--scene testlevel --seed 7"
    "testlevel_pole|testlevel_pole.json|450|--scene testlevel --seed 5"
    "testlevel_pool|testlevel_pool.json|600|--scene testlevel --seed 5"
    "testlevel_walk_stop|testlevel_walk_stop.json|220|--scene testlevel --seed 5"
    "playground_east|playground_east.json|720|--scene playground --seed 1"
    "playground_stomp|playground_stomp.json|420|--scene playground --seed 1"
    "playground_ride|playground_ride.json|840|--scene playground --seed 1"
    "playground_fall|playground_fall.json|300|--scene playground --seed 1"
    "playground_pole_pool|playground_pole_pool.json|780|--scene playground --seed 1"
    "police_chase|police_chase.json|300|--scene tests/data/scenes/police.json --mute --seed 3"
    "police_drone|police_drone.json|300|--scene tests/data/scenes/police_drone.json --mute --seed 3"
    "roof_run|roof_run.json|760|--scene roof --mute --seed 1"
    "street_first_level|street_first_level.json|1200|--scene street --mute --seed 972590"
    "street_stand|street_stand.json|30|--scene street --mute --seed 972590"
    "street_police|street_police.json|420|--scene street --mute --seed 456103"
    "street_drone|street_drone.json|240|--scene street --mute --seed 2521207"
    "shell_play_pause|shell_play_pause.json|200|--seed 3"
    "shell_volume_down|shell_volume_down.json|40|--seed 1"
    "shell_volume_up|shell_volume_up.json|40|--seed 1"
    "LEVELS_WON=3 shell_title_from_pause|shell_title_from_pause.json|80|--seed 1"
    "shell_banner_pause|shell_banner_pause.json|120|--assets tests/data/game --scene level --seed 1"
    "game_close_ad|game_close_ad.json|12|--assets tests/data/game --scene goal --mute --seed 5"
    "gallery_pause|gallery_pause.json|90|--scene street --seed 1"
    "gallery_settings|gallery_settings.json|40|--scene title --seed 1"
    "gallery_controls|gallery_controls.json|60|--scene title --seed 1"
    "gallery_showcase|gallery_showcase.json|62|--scene showcase --seed 1"
    "gallery_controls_landscape|gallery_controls_landscape.json|60|--scene title --size 844x390 --seed 1"
    "gallery_title_wait|gallery_title_wait.json|1350|--scene title --seed 1"
    "gallery_play_fade|gallery_play_fade.json|40|--scene title --seed 1"
    "gallery_title_hover|gallery_title_hover.json|30|--scene title --seed 1"
    "gallery_title_hover_390x844|gallery_title_hover_390x844.json|30|--scene title --size 390x844 --seed 1"
    "gallery_face|gallery_face.json|200|--scene street --mute --seed 972590"
    "gallery_thug|gallery_thug.json|230|--scene street --mute --seed 1"
    "street_touch_portrait|street_touch_portrait.json|840|--scene street --mute --size 390x844 --seed 972590"
    "enemy_over_dead_player|enemy_over_dead_player.json|330|--scene tests/data/scenes/enemy_over_dead_player.json --mute --seed 1"
    "lift_under_rig|lift_under_rig.json|520|--scene tests/data/scenes/lift_under_rig.json --mute --seed 1"
    "pool_hazard|pool_hazard.json|500|--scene tests/data/scenes/pool_hazard.json --mute --seed 1"
    "pool_open_side|pool_open_side.json|400|--scene tests/data/scenes/pool_open_side.json --mute --seed 1"
    "pool_pair|pool_pair.json|560|--scene tests/data/scenes/pool_pair.json --mute --seed 1"
    "pool_shelf|pool_shelf.json|600|--scene tests/data/scenes/pool_shelf.json --mute --seed 1"
    "respawn_ledge|respawn_ledge.json|900|--scene tests/data/scenes/respawn_ledge.json --mute --seed 1"
    "walk_east|walk_east.json|300|--scene testlevel --mute --seed 1"
    "watch_two_jumps|watch_two_jumps.json|200|--scene testlevel --mute --seed 1"
)

# Every script of the folder has a row: a new one must be added above.
for s in "$scripts"/*.json; do
    grep -q "|$(basename "$s")|" <<<"$(printf '%s\n' "${runs[@]}")" ||
        { echo "compare_traces: $s has no row in $0" >&2; exit 2; }
done

differences=0
note() { # note NAME what happened
    printf 'compare_traces: %-24s %s\n' "$1" "$2"
}
same() { # same NAME FILE...: compares each file of the base run with the new run's
    local name=$1 f
    shift
    for f in "$@"; do
        if ! cmp -s "$out/0/$f" "$out/1/$f"; then
            note "$name" "DIFFERS: $f ($(cmp "$out/0/$f" "$out/1/$f" 2>&1 | head -n 1))"
            differences=$((differences + 1))
            return
        fi
    done
    note "$name" "same ($*)"
}

for row in "${runs[@]}"; do
    IFS='|' read -r name script frames args <<<"$row"
    won=
    if [[ $name == LEVELS_WON=* ]]; then
        won=${name%% *}
        won=${won#LEVELS_WON=}
        name=${name#* }
    fi
    replayArgs=()
    [[ $args =~ --assets\ ([^ ]+) ]] && replayArgs=(--assets "${BASH_REMATCH[1]}")
    for i in 0 1; do
        dir=$out/$i/$name
        rm -rf "$dir"
        mkdir -p "$dir/data" "$dir/replay-data"
        [ -z "$won" ] || printf '{"version": 1, "ints": {"Level No.": %d}}' "$won" >"$dir/data/settings.json"
        # shellcheck disable=SC2086 # the row's arguments are words
        if ! "${builds[$i]}/kestmoor" --headless $args --frames "$frames" --input "$scripts/$script" \
            --trace "$dir/trace.jsonl" --record "$dir/recording.jsonl" --data-dir "$dir/data" \
            >"$dir/stdout.txt" 2>"$dir/stderr.txt"; then
            echo "FAILED: ${builds[$i]}/kestmoor (see $dir/stderr.txt)" >>"$dir/stdout.txt"
        fi
        [ -z "$won" ] || printf '{"version": 1, "ints": {"Level No.": %d}}' "$won" >"$dir/replay-data/settings.json"
        "${builds[$i]}/kestmoor" --headless "${replayArgs[@]}" --replay "$dir/recording.jsonl" --trace "$dir/replay.jsonl" \
            --data-dir "$dir/replay-data" >>"$dir/stdout.txt" 2>>"$dir/stderr.txt" ||
            echo "FAILED: replay (see $dir/stderr.txt)" >>"$dir/stdout.txt"
        # A build that refuses the script (an input it does not know) writes no recording: the run differs.
        sed '1s/"build":"[^"]*",//' "$dir/recording.jsonl" >"$dir/recording-without-build.jsonl" 2>/dev/null || :
        # Messages name the files of this side's folder.
        sed -i "s|$out/$i/|OUT/|g" "$dir/stdout.txt" "$dir/stderr.txt"
    done
    same "$name" "$name/trace.jsonl" "$name/replay.jsonl" "$name/recording-without-build.jsonl" \
        "$name/stdout.txt" "$name/stderr.txt"
done

# The autoplayer: its table of wins and losses, and the recording of a loss (the stored number and the
# builder's pick in the header).
for i in 0 1; do
    dir=$out/$i/autoplay
    rm -rf "$dir"
    mkdir -p "$dir/data"
    "${builds[$i]}/kestmoor" --headless --scene street --autoplay 1-12 --seeds 2 --data-dir "$dir/data" \
        >"$dir/stdout.txt" 2>"$dir/stderr.txt" || true
done
same autoplay autoplay/stdout.txt autoplay/stderr.txt

echo "compare_traces: $differences of $((${#runs[@]} + 1)) runs differ"
[ "$differences" -eq 0 ]
