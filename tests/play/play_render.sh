#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The two ways the filled picture reaches the screen show the same thing: made on the processor
# into the window's own pixels (VORLAN_RENDER=software, what a machine without a graphics card
# gets, such as this Xvfb) and drawn by the renderer in two steps (VORLAN_RENDER=gpu). On each
# desktop size the title screen of both is within one step of rounding of the other, pixel for
# pixel, and brought back to 640x480 it is the title image but for the soft edges of its pixels.
# Without VORLAN_RENDER the game takes the processor's way here, the renderer being Mesa's.
# Arguments: BUILD_DIR PLAY_LOOK [DESKTOP_SIZE...] (1366x768 and 1920x1080 if none)
set -u
source "$(dirname "$0")/../support/xvfb.sh"
build=$1 look=$2
shift 2
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1366x768 1920x1080)
library=$build/data/Vorlan.iml
work=$(mktemp -d)
game="" xvfb=""
stop_all() {
    [ -n "$game" ] && kill "$game" 2>/dev/null && wait "$game" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    game="" xvfb=""
}
trap 'stop_all; rm -rf "$work"' EXIT
fail() {
    echo "FAILED: $*"
    echo "--- the game's output:"
    cat "$work/game.log" 2>/dev/null
    exit 1
}

seen=""
# The title on the screen: the picture's rectangle brought back to 640x480 is the title image
# but for blends of neighbouring pixels.
title_shown() { # NAME
    kill -0 "$game" 2>/dev/null || fail "the game ended early"
    import -window root -depth 8 "rgb:$work/$1.rgb" 2>/dev/null || return 1
    convert -size "${width}x${height}" -depth 8 "rgb:$work/$1.rgb" \
        -crop "${pic_w}x${height}+${pic_x}+0" +repage -sample '640x480!' -depth 8 \
        "rgb:$work/picture.rgb" 2>/dev/null || return 1
    seen=$("$look" near "$library" "$work/picture.rgb" 0 0 0 479)
    awk "BEGIN{exit !(${seen:-0} >= 0.99)}"
}

run_title() { # NAME [VORLAN_RENDER]
    local name=$1 wish=${2:-}
    (cd "$work" && VORLAN_RENDER=$wish VORLAN_STATS=1 SDL_AUDIODRIVER=dummy exec ./Vorlan \
        --nomusic) >"$work/game.log" 2>&1 &
    game=$!
    within 20 title_shown "$name" || fail "$name: no title filling the screen ($seen)"
    renderer=$(sed -n 's/^vorlan-stats: renderer //p' "$work/game.log")
    kill "$game" && wait "$game" 2>/dev/null
    game=""
}

cp "$build/Vorlan" "$work/" || fail "cannot copy the game"
for size in "${sizes[@]}"; do
    width=${size%x*} height=${size#*x}
    pic_w=$((height * 4 / 3)) pic_x=$(((width - height * 4 / 3) / 2))
    start_xvfb "$work" "$size" || fail "Xvfb did not start"
    run_title software software
    [ "$renderer" = surface ] || fail "$size: VORLAN_RENDER=software drew through $renderer"
    run_title gpu gpu
    [ "$renderer" != surface ] || fail "$size: VORLAN_RENDER=gpu drew into the window's surface"
    run_title chosen
    [ "$renderer" = surface ] ||
        fail "$size: on Mesa's processor renderer the game drew through $renderer, not the surface"
    # The largest difference of any channel of any pixel between the two ways.
    largest=$(convert -size "${width}x${height}" -depth 8 "rgb:$work/software.rgb" \
        -size "${width}x${height}" -depth 8 "rgb:$work/gpu.rgb" \
        -compose difference -composite -format '%[fx:round(255*maxima)]' info:)
    [ -n "$largest" ] && [ "$largest" -le 2 ] ||
        fail "$size: the two ways differ by up to ${largest:-?} in a channel"
    echo "$size: the processor's picture is within $largest of the renderer's"
    stop_all
done
