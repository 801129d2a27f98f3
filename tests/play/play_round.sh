#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A whole round of the real program, played as a player plays it: keys and mouse through
# xdotool under Xvfb, what the screen shows read from screenshots, what the speakers would play
# read from SDL's disk audio output. The title tune, Enter, the landscape fading in with the
# start sound, a few stabs at the figure's head (each hit counted on the screen, heard, and
# the figure gone elsewhere), the landscape scrolled to its right end, Esc, the end screen with
# the same count and its two sounds, Enter to leave, and the score file saying the same.
# Arguments: BUILD_DIR PLAY_LOOK VORLAN_SCORE
set -u
source "$(dirname "$0")/../support/xvfb.sh"
build=$1 look=$2 scorer=$3
library=$build/data/Vorlan.iml
sounds=$build/data/Vorlan.sdl
work=$(mktemp -d)
capture=$work/heard.raw
shot=$work/shot.rgb
game=""
xvfb=""
keep=""
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    [ -z "$keep" ] && rm -rf "$work"
}
trap cleanup EXIT

started=${EPOCHREALTIME//[.,]/}
say() { printf '[%5.1fs] %s\n' "$(awk "BEGIN{print ($(now_us) - $started) / 1e6}")" "$*"; }
fail() {
    say "FAILED: $*"
    keep=1
    if [ -s "$shot" ] && "$look" png "$shot" "$work/last.png"; then
        echo "the last screenshot: $work/last.png"
    fi
    echo "the work folder with the capture and the logs is kept: $work"
    echo "--- the game's output:"
    cat "$work/game.log"
    exit 1
}

at_least() { awk "BEGIN{exit !($1 >= $2)}"; }

take() {
    # A game that ended on its own would only show up later as a screen that never comes.
    [ -z "$game" ] || kill -0 "$game" 2>/dev/null || fail "the game ended early"
    import -window root -depth 8 "rgb:$shot" 2>"$work/import.log" ||
        fail "no screenshot: $(cat "$work/import.log")"
}

# What is seen. Each check leaves what it saw in $seen for the failure message.
seen=""
screen_is() { # INDEX SCROLLX Y0 Y1 [Y0 Y1]: rows of a library image, every pixel as drawn
    local index=$1 scroll=$2 fraction
    shift 2
    take
    seen="image $index at scroll $scroll:"
    while [ $# -ge 2 ]; do
        fraction=$("$look" match "$library" "$shot" "$index" "$scroll" "$1" "$2")
        seen="$seen rows $1..$2 $fraction"
        at_least "$fraction" 0.999 || return 1
        shift 2
    done
}
# The sky (rows 0..120) says where the landscape stands: the crosshair is parked below it and
# the figure never walks up there. At the wrong scroll only about 60% of it agrees.
landscape_at() { screen_is 1 "$1" 0 120; }
count_is() { # N play|end
    take
    local read
    read=$("$look" count "$library" "$shot" "$2" 2>"$work/count.log")
    seen="count read: $read ($(cat "$work/count.log"))"
    [ "$read" = "$1" ]
}

# The figure: its top-left in landscape coordinates in $figure_x $figure_y, and where to stab
# (the middle of its head) on the screen in $aim_x $aim_y. Only a head that can be reached
# without touching the scrolling columns 0 and 639 counts.
scroll=0
figure_x="" figure_y="" aim_x="" aim_y=""
figure_seen() {
    take
    local found x y
    found=$("$look" figure "$library" "$shot" 2>"$work/figure.log")
    seen="figure: $found ($(cat "$work/figure.log"))"
    [ "$found" != none ] || return 1
    read -r x y <<<"$found"
    aim_x=$((x + 37)) aim_y=$((y + 25))
    figure_x=$((x - scroll)) figure_y=$y
    [ "$aim_x" -ge 1 ] && [ "$aim_x" -le 638 ] && [ "$aim_y" -ge 0 ] && [ "$aim_y" -le 479 ]
}

# The mouse rests in the bottom-right corner: off both scrolling columns, off the sky, and the
# crosshair drawn from there covers nothing of the count.
park() { xdotool mousemove 625 472; }
scroll_to() { # 0 or -640: the mouse pushed against the left or the right edge
    local column=0
    [ "$1" -lt "$scroll" ] && column=639
    xdotool mousemove "$column" 240
    within 8 landscape_at "$1" || fail "the landscape did not scroll to $1: $seen"
    scroll=$1
    park
}
# Looks for the figure on this half of the landscape, then on the other; it may stand behind a
# tree or just be placed anew, so a little waiting helps too.
seek_figure() { # SECONDS
    local end=$(($(now_us) + $1 * 1000000))
    while :; do
        figure_seen && return 0
        [ "$(now_us)" -ge "$end" ] && return 1
        if [ "$scroll" -eq 0 ]; then scroll_to -640; else scroll_to 0; fi
        figure_seen && return 0
        sleep 0.5
    done
}

# What is heard: byte offsets into the capture (44,100 stereo 16-bit frames) mark when things
# happened, so the capture's own clock is used and not the wall clock. A sound counts as heard
# when its correlation with the capture clears 0.75: where a sound plays it scores 0.93 and up
# (the hit sounds over the music), elsewhere the music and the other sounds reach about 0.45.
bytes_per_second=176400
heard_threshold=0.75
captured() { stat -c %s "$capture" 2>/dev/null || echo 0; }
heard_score="" heard_time="" heard_index=""
heard() { # FROM TO INDEX...: any of the sounds between two byte offsets (TO "now": up to now)
    local from=$1 to=$2
    shift 2
    [ "$to" = now ] && to=$(captured)
    read -r heard_score heard_time heard_index \
        < <("$look" heard "$sounds" "$capture" "$from" "$to" "$@" 2>"$work/heard.log")
    [ -n "$heard_score" ] || fail "play_look cannot search the capture"
    seen="best: sound $heard_index scores $heard_score at ${heard_time}s of the capture"
    at_least "$heard_score" "$heard_threshold"
}
# How long a sound of the library plays, in seconds (its sample bytes at its rate, channels and
# bits).
sound_seconds() { # INDEX
    "$build/vorlan-lib" info "$sounds" |
        sed -nE "s/^sound $1: tag [0-9]+, ([0-9]+) channels?, ([0-9]+) Hz, ([0-9]+) bits, .* ([0-9]+) sample bytes\$/\1 \2 \3 \4/p" |
        awk '{ print $4 / ($1 * $2 * $3 / 8) }'
}
back_off() { # BYTES TENTHS: an offset a few tenths of a second earlier
    local b=$(($1 - $2 * bytes_per_second / 10))
    echo $((b < 0 ? 0 : b))
}

# ---- the display and the game ----
start_xvfb "$work" || fail "Xvfb did not start"

# A copy of the game of its own, so the score file lands beside it in the work folder.
cp "$build/Vorlan" "$build/hintergrund.mid" "$work/" || fail "cannot copy the game"
(cd "$work" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$capture" exec ./Vorlan) \
    >"$work/game.log" 2>&1 &
game=$!
window_there() {
    kill -0 "$game" 2>/dev/null || fail "the game ended before its window came"
    xdotool search --name '^Vorlan$' >/dev/null 2>&1
}
within 15 window_there || fail "no game window"
park

# ---- the title ----
within 10 screen_is 0 0 0 479 || fail "the title screen is not image 0: $seen"
within 5 heard 0 now 0 || fail "the title tune is not heard: $seen"
say "title screen shown, title tune heard ($seen)"

enter_at=$(captured)
xdotool key Return
within 15 landscape_at 0 || fail "the landscape did not fade in at scroll 0: $seen"
round_started=$(now_us)
say "landscape at scroll 0"
within 3 heard "$enter_at" now 1 || fail "the start sound is not heard after Enter: $seen"
say "start sound heard ($seen)"
# The first picture of the round has no count yet; the frames after it do.
within 3 count_is 0 play || fail "the round does not start at \"Treffer: 0\": $seen"

# ---- the hits ----
hits=0
attempts=0
first_click=""
# A sound still playing goes on and is not started again: a hit that picks the sound of the hit
# before while it still plays adds none of its own. Where that sound ends, in the capture's
# seconds.
last_sound="" last_sound_end=0
# The round lasts a minute; the stabbing stops early enough to end it with Esc.
while [ "$hits" -lt 3 ] && [ "$attempts" -lt 8 ] &&
    [ "$(now_us)" -lt $((round_started + 25000000)) ]; do
    attempts=$((attempts + 1))
    if ! seek_figure 6; then
        say "attempt $attempts: no figure to stab ($seen)"
        continue
    fi
    old_x=$figure_x old_y=$figure_y
    click_at=$(captured)
    [ -n "$first_click" ] || first_click=$click_at
    xdotool mousemove "$aim_x" "$aim_y"
    sleep 0.1 # a frame or two to see the mouse there
    xdotool click 1
    # The game takes the mouse position of the moment it handles the click, as a player's hand
    # stays on the spot: the mouse leaves only once the stab is seen to be counted (or not).
    if ! within 5 count_is $((hits + 1)) play; then
        count_is "$hits" play || fail "after a stab at ($aim_x, $aim_y) the count is neither" \
            "$hits nor $((hits + 1)): $seen"
        park
        say "attempt $attempts: stab at ($aim_x, $aim_y) missed, count stays $hits"
        continue
    fi
    park
    hits=$((hits + 1))
    if within 5 heard "$(back_off "$click_at" 1)" now 2 3 4 5 6; then
        last_sound=$heard_index
        last_sound_end=$(awk "BEGIN { print $heard_time + $(sound_seconds "$heard_index") }")
    elif [ -n "$last_sound" ] &&
        awk "BEGIN { exit !($click_at / $bytes_per_second < $last_sound_end) }"; then
        seen="$seen; sound $last_sound of the hit before still played at the stab, to ${last_sound_end}s"
    else
        fail "hit $hits (stab at ($aim_x, $aim_y)) is counted but no hit sound is heard: $seen"
    fi
    say "hit $hits: stab at ($aim_x, $aim_y) on the figure at landscape ($old_x, $old_y)," \
        "counted; $seen"
    # The figure is placed anew: wherever it is found now, it is not where its walk (1 px right
    # and down every 200 ms) would have taken it in the seconds since.
    if seek_figure 3; then
        dx=$((figure_x - old_x)) dy=$((figure_y - old_y))
        if [ "$dx" -eq "$dy" ] && [ "$dx" -ge 0 ] && [ "$dx" -le 60 ]; then
            fail "hit $hits: the figure is still on its way at landscape ($figure_x, $figure_y)"
        fi
        say "the figure jumped to landscape ($figure_x, $figure_y)"
    else
        say "the figure is not seen again after the hit, only its old place is left ($seen)"
    fi
done
[ "$hits" -ge 1 ] || fail "no hit in $attempts attempts"
heard "$enter_at" "$first_click" 2 3 4 5 6 &&
    fail "a hit sound is heard before the first stab: $seen"
say "no hit sound before the first stab ($seen)"

# ---- the landscape's right end ----
[ "$scroll" -eq -640 ] && scroll_to 0
scroll_to -640
say "the landscape scrolled to -640 and back as the mouse pushed the edges"

# ---- the end ----
# Esc must come before the minute runs out, or the round ends on its own, without the abort.
[ "$(now_us)" -lt $((round_started + 52000000)) ] ||
    fail "too slow: the round is about to run out before Esc could end it"
esc_at=$(captured)
heard 0 "$esc_at" 8 && fail "the end tune is heard before the round ended: $seen"
say "no end tune during the round ($seen)"
xdotool key Escape
within 15 screen_is 8 0 0 215 270 479 || fail "no end screen after Esc: $seen"
count_is "$hits" end || fail "the end screen does not show $hits hits: $seen"
say "end screen shows \"Treffer: $hits\""
within 5 heard "$esc_at" now 7 || fail "the abort sound is not heard after Esc: $seen"
abort_time=$heard_time
say "abort sound heard ($seen)"
after_abort=$(awk "BEGIN{print int(($abort_time + 0.5) * $bytes_per_second)}")
within 8 heard "$after_abort" now 8 ||
    fail "the end tune is not heard after the abort sound (at ${abort_time}s): $seen"
say "end tune heard ($seen)"

xdotool key Return
game_running() { kill -0 "$game" 2>/dev/null; }
game_gone() { ! game_running; }
within 10 game_gone || fail "the game did not end after Enter on the end screen"
wait "$game"
status=$?
game=""
[ "$status" -eq 0 ] || fail "the game ended with status $status"
say "the game ended with status 0"

[ -f "$work/Highscore.dat" ] || fail "no Highscore.dat beside the game in $work"
stored=$("$scorer" "$work/Highscore.dat") || fail "vorlan-score cannot read the score file"
[ "$stored" = "$hits" ] || fail "the score file holds $stored, the round counted $hits"
say "the score file holds $stored; $hits hits in $attempts attempts"
