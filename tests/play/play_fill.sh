#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The whole screen filled, on the desktop sizes players have, with a small window manager and
# with none (nothing then acts on a full-screen request: the game places and sizes its window
# itself). On each of the four: the window covers the desktop; the title fills the screen's
# height at 4:3 in the middle, black bars left and right, and brought back to 640x480 it is the
# title image but for the soft edges of its pixels; in the round the pointer at the screen's
# right edge scrolls the landscape to its end, and a click on the villain's head sends him
# elsewhere and is counted in the score file.
# Arguments: BUILD_DIR PLAY_LOOK VORLAN_SCORE [DESKTOP_SIZE...] (1366x768 and 1920x1080 if none)
set -u
source "$(dirname "$0")/../support/xvfb.sh"
build=$1 look=$2 scorer=$3
shift 3
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1366x768 1920x1080)
library=$build/data/Vorlan.iml
work=$(mktemp -d)
game="" xvfb="" wm="" keep=""
stop_all() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    game="" wm="" xvfb=""
}
cleanup() {
    stop_all
    [ -z "$keep" ] && rm -rf "$work"
}
trap cleanup EXIT

started=$(now_us)
case_name=""
say() { printf '[%5.1fs] %s: %s\n' "$(awk "BEGIN{print ($(now_us) - $started) / 1e6}")" "$case_name" "$*"; }
fail() {
    say "FAILED: $*"
    keep=1
    if [ -s "$work/shot.rgb" ] && [ -n "${width:-}" ] &&
        convert -size "${width}x${height}" -depth 8 "rgb:$work/shot.rgb" "$work/shot.png"; then
        echo "the last screenshot: $work/shot.png"
    fi
    echo "--- the game's output:"
    cat "$work/game.log" 2>/dev/null
    exit 1
}
command -v matchbox-window-manager >/dev/null ||
    fail "matchbox-window-manager is missing (scripts/install-deps installs it)"

at_least() { awk "BEGIN{exit !($1 >= $2)}"; }
window_there() {
    kill -0 "$game" 2>/dev/null || fail "the game ended before its window came"
    [ -n "$(window_id)" ]
}
covers_desktop() { [ "$(geometry)" = "0,0 ${width}x${height}" ]; }

# The picture's place, worked out here from the screen's size: the whole height at 4:3, centred.
# A screenshot of the root window, and the picture's rectangle brought back to 640x480 by
# taking the pixel at the middle of each picture pixel.
seen=""
take() {
    [ -z "$game" ] || kill -0 "$game" 2>/dev/null || fail "the game ended early"
    import -window root -depth 8 "rgb:$work/shot.rgb" 2>/dev/null || return 1
    convert -size "${width}x${height}" -depth 8 "rgb:$work/shot.rgb" -crop "${pic_w}x${height}+${pic_x}+0" +repage -sample '640x480!' \
        -depth 8 "rgb:$work/picture.rgb" 2>/dev/null
}
bars_black() { # the columns left and right of the picture hold nothing but black
    local left right
    local raw=(-size "${width}x${height}" -depth 8 "rgb:$work/shot.rgb")
    left=$(convert "${raw[@]}" -crop "${pic_x}x${height}+0+0" -format '%[max]' info:)
    right=$(convert "${raw[@]}" -crop "$((width - pic_x - pic_w))x${height}+$((pic_x + pic_w))+0" \
        -format '%[max]' info:)
    seen="$seen; bars: brightest $left left, $right right"
    [ "$left" = 0 ] && [ "$right" = 0 ]
}
# Rows Y0..Y1 of library image INDEX at SCROLLX: each picture pixel its colour or a blend of it
# with a neighbour's (the one-pixel soft edges of the filtered step).
shows() { # INDEX SCROLLX Y0 Y1 SHARE
    take || return 1
    local fraction
    fraction=$("$look" near "$library" "$work/picture.rgb" "$1" "$2" "$3" "$4")
    seen="image $1 at scroll $2, rows $3..$4: $fraction"
    at_least "${fraction:-0}" "$5"
}
title_fills() { shows 0 0 0 479 0.99 && bars_black; }
landscape_at() { shows 1 "$1" 0 120 0.99; }

# Where the villain stands, from the picture brought back to 640x480; his head's middle on the
# picture in $aim_x $aim_y and on the screen in $screen_x $screen_y.
aim_x="" aim_y="" screen_x="" screen_y="" figure=""
figure_seen() {
    take || return 1
    figure=$("$look" figure "$library" "$work/picture.rgb" 2>"$work/figure.log")
    seen="figure: $figure ($(cat "$work/figure.log"))"
    [ "$figure" != none ] || return 1
    local x y
    read -r x y <<<"$figure"
    aim_x=$((x + 37)) aim_y=$((y + 25))
    # The middle of that picture pixel on the screen.
    screen_x=$((pic_x + (2 * aim_x + 1) * pic_w / 1280))
    screen_y=$(((2 * aim_y + 1) * height / 960))
    [ "$aim_x" -ge 1 ] && [ "$aim_x" -le 638 ] && [ "$aim_y" -ge 0 ] && [ "$aim_y" -le 479 ]
}
park() { xdotool mousemove $((pic_x + pic_w - pic_w / 40)) $((height - height / 60)); }

play_on() { # WIDTHxHEIGHT matchbox|none
    case_name="$1, window manager: $2"
    width=${1%x*} height=${1#*x}
    pic_w=$((height * 4 / 3)) pic_x=$(((width - height * 4 / 3) / 2))
    start_xvfb "$work" "$1" || fail "Xvfb did not start"
    if [ "$2" = matchbox ]; then
        matchbox-window-manager -use_titlebar no >"$work/wm.log" 2>&1 &
        wm=$!
        wm_there() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
        within 10 wm_there || fail "the window manager did not start"
    fi
    rm -f "$work/Highscore.dat"
    xdotool mousemove $((width / 2)) $((height / 2))
    # No music: what is heard is play_round's part, and the synthesizer's thread would only
    # take time from the pictures on two shared cores.
    (cd "$work" && SDL_AUDIODRIVER=dummy exec ./Vorlan --nomusic) >"$work/game.log" 2>&1 &
    game=$!
    within 15 window_there || fail "no game window"
    within 5 covers_desktop || fail "the window is at $(geometry), not over the ${1} desktop"
    within 10 title_fills || fail "the title does not fill the height in the middle: $seen"
    say "the window covers the desktop; the title fills ${pic_w}x${height} at x $pic_x ($seen)"

    # The fades change every pixel 200 times; with the scaling done on the CPU (Xvfb has no
    # graphics card) and other tests beside it, they can take many seconds at 1920x1080.
    xdotool key Return
    within 60 landscape_at 0 || fail "the round did not start: $seen"
    # The right edge of the screen, in the bar beside the picture: picture column 639.
    xdotool mousemove $((width - 1)) $((height / 3))
    within 20 landscape_at -640 || fail "the screen's right edge did not scroll: $seen"
    park
    say "the screen's right edge scrolled the landscape to its end"

    # Stab at the head until the villain is sent elsewhere: seen far from where his walk (one
    # pixel right and down every 200 ms) could have taken him.
    local hits=0 attempts=0 scroll=-640 x y
    while [ "$hits" -eq 0 ] && [ "$attempts" -lt 6 ]; do
        attempts=$((attempts + 1))
        if ! within 3 figure_seen; then
            # Not on this half: the other one.
            if [ "$scroll" -eq -640 ]; then
                xdotool mousemove 0 $((height / 3)) && scroll=0
            else
                xdotool mousemove $((width - 1)) $((height / 3)) && scroll=-640
            fi
            within 20 landscape_at "$scroll" || fail "the screen's edge did not scroll: $seen"
            park
            continue
        fi
        read -r x y <<<"$figure"
        xdotool mousemove "$screen_x" "$screen_y"
        sleep 0.1 # a frame or two to see the mouse there
        xdotool click 1
        sleep 0.3
        park
        if within 2 figure_seen; then
            local nx ny
            read -r nx ny <<<"$figure"
            if [ $((nx - x)) -ne $((ny - y)) ] || [ $((nx - x)) -lt 0 ] || [ $((nx - x)) -gt 10 ]; then
                hits=1
            fi
        else
            hits=1 # gone from this half
        fi
        say "stab $attempts at picture ($aim_x, $aim_y), screen ($screen_x, $screen_y):" \
            "$([ "$hits" -eq 1 ] && echo "the villain went elsewhere" || echo missed)"
    done
    [ "$hits" -eq 1 ] || fail "no stab at the head sent the villain elsewhere: $seen"

    xdotool key Escape
    end_screen() { shows 8 0 0 215 0.99; }
    within 60 end_screen || fail "no end screen after Esc: $seen"
    xdotool key Return
    game_gone() { ! kill -0 "$game" 2>/dev/null; }
    within 60 game_gone || fail "the game did not end after Esc and Enter"
    wait "$game" || fail "the game ended with status $?"
    game=""
    local stored
    stored=$("$scorer" "$work/Highscore.dat") || fail "no score file after the round"
    # A stab may hit without the villain landing far enough off to be told from his walk.
    [ "$stored" -ge 1 ] && [ "$stored" -le "$attempts" ] ||
        fail "the score file holds $stored after $attempts stabs, one seen to hit"
    say "the stab counted: the score file holds $stored"
    stop_all
}

cp "$build/Vorlan" "$work/" || fail "cannot copy the game"
for size in "${sizes[@]}"; do
    for manager in matchbox none; do
        play_on "$size" "$manager"
    done
done
echo "$((2 * ${#sizes[@]})) desktops of $((2 * ${#sizes[@]})) filled, scrolled and hit"
