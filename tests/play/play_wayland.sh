#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The game under a Wayland compositor (sway, headless, with pixman: the graphics drawn on the
# processor, as on a machine without a graphics card), in one of three ways:
#   native    on a 1920x1080 output, the video system the game picks by itself: it must be
#             Wayland. The window is full screen with the app id org.vorlan.Vorlan, the title
#             fills the height at 4:3 (brought back to 640x480 it is the title image but for
#             the soft edges of its pixels), Alt+Enter to a window and back (kept in the
#             settings file, the same picture again), a round in a window with a hit counted
#             and the pointer held inside the window (free on the title and end screens), the
#             end.
#   xwayland  the same desktop through XWayland (SDL_VIDEODRIVER=x11), the round in full
#             screen, keys through xdotool
#             (a Wayland virtual keyboard's Alt does not reach XWayland's programs).
#   scale2    on an output of scale 2 (3840x2160 pixels) with VORLAN_RENDER=software: the
#             picture is made at the output's real pixels (buffers of 3840x2160), fills the
#             height and a stab at the head is counted (the pointer's place read in the scaled
#             window); then an output of scale 1.5 (2880x1620): buffers of its real pixels too.
#   fractional  on outputs of scale 1.5 (2560x1440, then 1280x960) where the compositor tells a
#             surface its scale in 120ths (wp_fractional_scale_v1; sway 1.8 on): the window is
#             told 1.5, the buffers are its size times that (rounded), and the title, a whole 3
#             and 2 times the picture there, is crisp on the screen. Skipped, saying so, where the
#             compositor does not offer that scale (sway 1.7).
# The headless compositor has no input device: the mouse and the keys are a virtual pointer and
# keyboard (play_input); through XWayland the keys are xdotool's, on XWayland's display. The
# screenshots are grim's.
# Arguments: BUILD_DIR PLAY_LOOK VORLAN_SCORE PLAY_INPUT native|xwayland|scale2|fractional
set -u
here=$(dirname "$0")
source "$here/../support/xvfb.sh"
source "$here/../support/sway.sh"
build=$1 look=$2 scorer=$3 play_input=$4 way=$5 no_memfd=${6:-}
library=$build/data/Vorlan.iml
work=$(mktemp -d)
game="" keep=""
stop_game() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    [ -n "$game" ] && wait "$game" 2>/dev/null
    game=""
}
# await_end SECONDS FAILURE: the game ends by itself within SECONDS (else FAILURE); its exit
# status is left in $status.
game_gone() { ! kill -0 "$game" 2>/dev/null; }
await_end() {
    local seconds=$1
    shift
    within "$seconds" game_gone || fail "$*"
    status=0
    wait "$game" || status=$?
    game=""
}
cleanup() {
    stop_game
    stop_sway
    [ -z "$keep" ] && rm -rf "$work"
}
trap cleanup EXIT

started=$(now_us)
say() { printf '[%5.1fs] %s: %s\n' "$(awk "BEGIN{print ($(now_us) - $started) / 1e6}")" "$way" "$*"; }
fail() {
    say "FAILED: $*"
    keep=1
    if [ -s "$work/shot.rgb" ] &&
        convert -size "${width:-0}x${height:-0}" -depth 8 "rgb:$work/shot.rgb" "$work/shot.png" 2>/dev/null; then
        echo "the last screenshot: $work/shot.png"
    fi
    echo "the work folder is kept: $work"
    echo "--- the game's output:"
    tail -n 40 "$work/game.log" 2>/dev/null
    echo "--- sway's output:"
    tail -n 20 "$work/sway.log" 2>/dev/null
    exit 1
}
for tool in sway swaymsg grim convert; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps installs it)"
done
[ "$way" != xwayland ] || command -v Xwayland >/dev/null || fail "Xwayland is missing"

at_least() { awk "BEGIN{exit !($1 >= $2)}"; }
alive() { [ -z "$game" ] || kill -0 "$game" 2>/dev/null || fail "the game ended early"; }

# The output in real pixels ($width x $height) and in the compositor's units ($scale times
# fewer); the picture fills its height at 4:3 in the middle.
desktop() { # WIDTHxHEIGHT SCALE [xwayland]
    width=${1%x*} height=${1#*x} scale=$2
    pic_w=$((height * 4 / 3)) pic_x=$(((width - height * 4 / 3) / 2))
    start_sway "$work" "$1" "$2" "${3:-}" || fail "sway did not start"
    conf_dir=$XDG_CONFIG_HOME conf=$XDG_CONFIG_HOME/vorlan/vorlan.conf
    start_input "$play_input" "$work" 2>"$work/input.err" || fail "no virtual input: $(cat "$work/input.err")"
}
# A place in real pixels to the compositor's units, for the pointer.
units() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v / s }'; }
point() { input "$@" 2>"$work/input.err" || fail "the virtual input did not answer: $(cat "$work/input.err")"; }
pointer_to() {
    point move "$(units "$1")" "$(units "$2")" "$(units "$width")" "$(units "$height")"
    # XWayland's own pointer is moved there too: while an X program holds the pointer inside its
    # window, XWayland may keep it where it was when a Wayland pointer jumps (SDL 2.32 holds it
    # so); an X warp is what an X program sees in any case.
    [ "$way" != xwayland ] || as_sway_user xdotool mousemove "$(units "$1")" "$(units "$2")"
}
click() { point press && point release; }
key() { # KEY [MODIFIER]
    if [ "$way" = xwayland ]; then
        as_sway_user xdotool key "${2:+$2+}$1"
    else
        point key "$1" ${2:-}
    fi
}

# The game's window as the compositor sees it: "APP_ID FULLSCREEN_MODE" (the app id of a
# native window, the class of an XWayland one).
window_state() {
    swaymsg -t get_tree 2>/dev/null | python3 -c '
import json, sys
def walk(n):
    if n.get("name") == "Vorlan" and n.get("pid"):
        props = n.get("window_properties") or {}
        print(n.get("app_id") or props.get("class"), n.get("fullscreen_mode"), n.get("shell"))
        return True
    return any(walk(c) for c in n.get("nodes", []) + n.get("floating_nodes", []))
walk(json.load(sys.stdin))'
}
state=""
window_is() { alive; state=$(window_state); [ "$state" = "$1" ]; }

seen=""
take() { # a screenshot of the output, and the picture's rectangle brought back to 640x480
    alive
    grim -t ppm "$work/shot.ppm" 2>"$work/grim.log" || return 1
    tail -c $((width * height * 3)) "$work/shot.ppm" >"$work/shot.rgb"
    convert -size "${width}x${height}" -depth 8 "rgb:$work/shot.rgb" \
        -crop "${pic_w}x${height}+${pic_x}+0" +repage -sample '640x480!' \
        -depth 8 "rgb:$work/picture.rgb" 2>/dev/null
}
bars_black() {
    local raw=(-size "${width}x${height}" -depth 8 "rgb:$work/shot.rgb") left right
    left=$(convert "${raw[@]}" -crop "${pic_x}x${height}+0+0" -format '%[max]' info:)
    right=$(convert "${raw[@]}" -crop "$((width - pic_x - pic_w))x${height}+$((pic_x + pic_w))+0" \
        -format '%[max]' info:)
    seen="$seen; bars: brightest $left left, $right right"
    [ "$left" = 0 ] && [ "$right" = 0 ]
}
shows() { # INDEX SCROLLX Y0 Y1: the rows of a library image, each pixel as drawn or a soft edge
    take || return 1
    local fraction
    fraction=$("$look" near "$library" "$work/picture.rgb" "$1" "$2" "$3" "$4")
    seen="image $1 at scroll $2, rows $3..$4: $fraction"
    at_least "${fraction:-0}" 0.99
}
title_fills() { shows 0 0 0 479 && bars_black; }
landscape_at() { shows 1 "$1" 0 120; }
count_is() { # N play|end
    take || return 1
    local read
    read=$("$look" count "$library" "$work/picture.rgb" "$2" 2>/dev/null)
    seen="count read: $read"
    [ "$read" = "$1" ]
}
park() { pointer_to $((pic_x + pic_w - pic_w / 40)) $((height - height / 60)); }
# The compositor shows its own arrow over a window that is new, or made full screen anew, until
# the pointer moves there and the game hides it, as a player's hand would.
move_in() {
    pointer_to $((pic_x + pic_w / 2)) $((height / 2))
    park
}

start_game() { # [ENV=VALUE...]: the game from a copy of its own, its score file beside it
    mkdir -p "$work/game" "$conf_dir"
    rm -f "$work/game/Highscore.dat"
    cp "$build/Vorlan" "$work/game/" || fail "cannot copy the game"
    local as=()
    # Through XWayland the game is XWayland's own user, with its folders.
    if [ "$way" = xwayland ] && [ -n "$sway_user" ]; then
        chown -R "$sway_user:" "$work/game" "$conf_dir"
        as=("${sway_run_as[@]}")
    fi
    (cd "$work/game" && exec "${as[@]}" env SDL_AUDIODRIVER=dummy "$@" ./Vorlan --nomusic) \
        >"$work/game.log" 2>&1 &
    game=$!
}

# A stab at the villain's head until one is counted; the picture is searched as it is seen.
stab_until_hit() {
    local attempts=0 found x y aim_x aim_y scroll=0
    while [ "$attempts" -lt 8 ]; do
        attempts=$((attempts + 1))
        # A stab before may have hit and shown late (a loaded machine): no second one then.
        if [ "$attempts" -gt 1 ] && count_is 1 play; then
            say "a stab at the head ($aim_x, $aim_y of the picture) is counted, late"
            return 0
        fi
        take || continue
        found=$("$look" figure "$library" "$work/picture.rgb" 2>/dev/null)
        if [ "$found" = none ] || [ -z "$found" ]; then
            # Not on this half of the landscape: the other one, by the screen's edge.
            if [ "$scroll" -eq 0 ]; then
                pointer_to $((width - 1)) $((height / 3)) && scroll=-640
            else
                pointer_to 0 $((height / 3)) && scroll=0
            fi
            within 20 landscape_at "$scroll" || fail "the screen's edge did not scroll: $seen"
            park
            continue
        fi
        read -r x y <<<"$found"
        aim_x=$((x + 37)) aim_y=$((y + 25))
        [ "$aim_x" -ge 1 ] && [ "$aim_x" -le 638 ] && [ "$aim_y" -le 479 ] || { sleep 0.5; continue; }
        pointer_to $((pic_x + (2 * aim_x + 1) * pic_w / 1280)) $(((2 * aim_y + 1) * height / 960))
        sleep 0.1
        click
        if within 10 count_is 1 play; then
            park
            say "a stab at the head ($aim_x, $aim_y of the picture) is counted"
            return 0
        fi
        park
    done
    fail "no stab counted in $attempts attempts: $seen"
}

# Enter, a hit, Esc, the end screen, Enter: the game ends with status 0 and keeps the count.
# Whether the native game has asked the compositor to hold the pointer inside its window more
# often than it let it go (SDL lets go and asks again on its way).
held() {
    local asked let_go
    asked=$(grep -c 'confine_pointer(' "$work/game.log")
    let_go=$(grep -cE 'zwp_confined_pointer_v1[@#][0-9]+\.destroy\(' "$work/game.log")
    [ "$asked" -gt "$let_go" ]
}
free() { ! held; }

# The game started (ENV=VALUE... as start_game) in full screen, its title filling the height.
start_in_full_screen() {
    start_game "$@"
    within 20 window_is "org.vorlan.Vorlan 1 xdg_shell" ||
        fail "no full-screen game window (the compositor says: ${state:-nothing})"
    move_in
    within 15 title_fills || fail "the title does not fill the height in the middle: $seen"
}

play_round() {
    key Return
    within 60 landscape_at 0 || fail "the round did not start: $seen"
    park
    if [ "${1:-}" = held ]; then
        within 5 held || fail "the pointer is not held inside the window in the round"
        say "in the round the game asks for the pointer to be held inside its window"
    fi
    stab_until_hit
    key Escape
    within 30 shows 8 0 0 215 || fail "no end screen after Esc: $seen"
    if [ "${1:-}" = held ]; then
        within 5 free || fail "the pointer is still held on the end screen"
        say "on the end screen the pointer is let go"
    fi
    count_is 1 end || fail "the end screen does not show the hit: $seen"
    key Return
    local status=0
    gone() { ! kill -0 "$game" 2>/dev/null; }
    within 10 gone || fail "the game did not end after Enter on the end screen"
    wait "$game" || status=$?
    game=""
    [ "$status" -eq 0 ] || fail "the game ended with status $status"
    [ "$("$scorer" "$work/game/Highscore.dat")" = 1 ] || fail "the score file does not hold 1"
    say "the end screen showed the hit, the game ended with status 0, the score file holds 1"
}

# The buffers the game hands the compositor (WAYLAND_DEBUG's lines): all of the output's size.
buffers_are() { # WIDTH HEIGHT
    local sizes
    sizes=$(grep -o 'create_buffer(new id wl_buffer[@#][0-9]*, 0, [0-9]*, [0-9]*' "$work/game.log" |
        awk -F', ' '{ print $3 "x" $4 }' | sort -u | tr '\n' ' ')
    seen="buffers made: $sizes"
    case " $sizes" in *" $1x$2 "*) return 0 ;; esac
    return 1
}

# How soft the picture's pixels are on the screen: the runs of equal lines in a shot of grim's (a
# PPM file), each a picture line when crisp (a whole factor, no filtering); an edge soft by one
# output pixel adds a line of its own. Across: the columns of the picture's rectangle. Down: the
# shot's whole rows (the picture fills the height; the bars are black in every row).
runs() { # across|down FILE [X0 W]
    python3 - "$@" <<'PY'
import sys
way, path, *box = sys.argv[1:]
magic, size, _, pixels = open(path, "rb").read().split(b"\n", 3)
width, height = map(int, size.split())
x0, w = map(int, box) if box else (0, width)
rows = [pixels[(y * width + x0) * 3:(y * width + x0 + w) * 3] for y in range(height)]
lines = [b"".join(r[x * 3:x * 3 + 3] for r in rows) for x in range(w)] if way == "across" else rows
print(1 + sum(a != b for a, b in zip(lines, lines[1:])))
PY
}
# The output's size in the compositor's units, as it tells its clients (and grim).
output_units() {
    swaymsg -t get_outputs 2>/dev/null |
        python3 -c 'import json, sys; r = json.load(sys.stdin)[0]["rect"]; print(r["width"], r["height"])'
}

# The window's size in the compositor's units and its buffers' size, from the last viewport
# destination and buffer the game asked for (WAYLAND_DEBUG's lines).
last_destination() {
    grep -o 'wp_viewport[@#][0-9]*\.set_destination([0-9]*, [0-9]*' "$work/game.log" | tail -1 |
        sed 's/.*(\([0-9]*\), \([0-9]*\)/\1 \2/'
}
last_buffer() {
    grep -o 'create_buffer(new id wl_buffer[@#][0-9]*, 0, [0-9]*, [0-9]*' "$work/game.log" | tail -1 |
        awk -F', ' '{ print $3, $4 }'
}

# The game's own lines in its output. The libraries speak for themselves as their versions do
# (Mesa looking for a GPU when SDL 3 tries EGL, SDL 3's own line when the compositor goes away):
# theirs are not the game's to assert.
own_lines() { grep -E '^[Vv]orlan: ' "$work/game.log"; }

case $way in
native | xwayland)
    if [ "$way" = native ]; then
        desktop 1920x1080 1
        # What the game asks of the compositor is read from its protocol's lines.
        start_game WAYLAND_DEBUG=client
        expected="org.vorlan.Vorlan"
    else
        desktop 1920x1080 1 xwayland
        start_game SDL_VIDEODRIVER=x11
        expected="org.vorlan.Vorlan"
        command -v xdotool >/dev/null || fail "xdotool is missing"
    fi
    within 20 window_is "$expected 1 $([ "$way" = native ] && echo xdg_shell || echo xwayland)" ||
        fail "no full-screen game window (the compositor says: ${state:-nothing})"
    move_in
    within 15 title_fills || fail "the title does not fill the height in the middle: $seen"
    say "full screen ($state), the title fills ${pic_w}x${height} at x $pic_x ($seen)"
    cp "$work/shot.rgb" "$work/full.rgb"

    # Alt+Enter: a window (sway tiles it over the whole output all the same), kept in the
    # settings file; and back: full screen again, the same picture.
    key Return alt
    within 10 window_is "$expected 0 ${state##* }" || fail "Alt+Enter gave no window: $state"
    within 5 grep -qx 'fullscreen = no' "$conf" || fail "the window is not kept in $conf"
    within 10 title_fills || fail "the window does not show the title: $seen"
    key Return alt
    within 10 window_is "$expected 1 ${state##* }" || fail "Alt+Enter gave no full screen: $state"
    within 5 grep -qx 'fullscreen = yes' "$conf" || fail "full screen is not kept in $conf"
    move_in
    same_as_before() { take && cmp -s "$work/shot.rgb" "$work/full.rgb"; }
    within 10 same_as_before || fail "full screen looks different after Alt+Enter twice"
    say "Alt+Enter to a window and back: kept in the settings file, the same picture"
    if [ "$way" = native ]; then
        # The round in a window (tiled over the whole output, so aimed at as in full screen):
        # the pointer held inside it, and not on the title before.
        key Return alt
        within 10 window_is "$expected 0 ${state##* }" || fail "Alt+Enter gave no window: $state"
        move_in
        free || fail "the pointer is held on the title screen"
        play_round held
    else
        play_round
    fi
    ;;
scale2)
    desktop 3840x2160 2
    start_in_full_screen VORLAN_RENDER=software WAYLAND_DEBUG=client
    within 5 buffers_are 3840 2160 || fail "no buffer of the output's real pixels: $seen"
    say "the title fills ${pic_w}x${height} real pixels at x $pic_x ($seen)"
    play_round
    stop_sway

    desktop 2880x1620 1.5
    start_game VORLAN_RENDER=software WAYLAND_DEBUG=client
    within 20 window_is "org.vorlan.Vorlan 1 xdg_shell" ||
        fail "no full-screen game window at scale 1.5 (the compositor says: ${state:-nothing})"
    move_in
    within 15 title_fills || fail "the title does not fill the height at scale 1.5: $seen"
    within 5 buffers_are 2880 1620 || fail "no buffer of the output's real pixels: $seen"
    say "scale 1.5: the title fills ${pic_w}x${height} real pixels ($seen)"
    key Escape
    ;;
fractional)
    for output in 2560x1440 1280x960; do
        desktop "$output" 1.5
        start_game VORLAN_RENDER=software WAYLAND_DEBUG=client
        within 20 window_is "org.vorlan.Vorlan 1 xdg_shell" ||
            fail "no full-screen game window at scale 1.5 (the compositor says: ${state:-nothing})"
        if ! grep -q '"wp_fractional_scale_manager_v1"' "$work/game.log"; then
            say "skipped: this compositor ($(sway --version 2>&1)) offers no fractional scale" \
                "(wp_fractional_scale_v1): the game draws at SDL's own guess of the scale there"
            exit 77
        fi
        told() { grep -q 'wp_fractional_scale_v1[@#][0-9]*\.preferred_scale(180)' "$work/game.log"; }
        within 10 told || fail "the window was not told its scale of 1.5 (180/120)"
        move_in
        within 15 shows 0 0 0 479 || fail "no title at scale 1.5 on $output: $seen"
        # The buffers are the window's size times 1.5, rounded halfway away from zero (the
        # protocol's rule for a window), and the picture fills their height at 4:3.
        read -r logical_w logical_h <<<"$(last_destination)"
        read -r buffer_w buffer_h <<<"$(last_buffer)"
        want_w=$(((logical_w * 3 + 1) / 2)) want_h=$(((logical_h * 3 + 1) / 2))
        [ "$buffer_w $buffer_h" = "$want_w $want_h" ] ||
            fail "a window of ${logical_w}x$logical_h at 1.5 got buffers of ${buffer_w}x$buffer_h, not ${want_w}x$want_h"
        pic_w=$((buffer_h * 4 / 3)) pic_x=$(((buffer_w - buffer_h * 4 / 3) / 2))
        # grim draws the output's pixels into a picture of the desktop in the compositor's units
        # times the scale it is given. At 1.5 the output's size is no whole number of units
        # (2560x1440 pixels are 1706.67x960, told as 1706x960), so no one scale maps both its
        # columns and its rows one to one, and a direction that is not one to one is resampled
        # with a filter: an in-between line at every edge that is grim's, not on the screen (its
        # default, the width's 2560/1706, does that to the rows). So the columns are read from a
        # shot at the width's scale, the rows from one at the height's.
        read -r units_w units_h <<<"$(output_units)"
        scale_across=$(awk -v p="$width" -v u="$units_w" 'BEGIN { printf "%.17g", p / u }')
        scale_down=$(awk -v p="$height" -v u="$units_h" 'BEGIN { printf "%.17g", p / u }')
        grim -s "$scale_across" -t ppm "$work/across.ppm" 2>"$work/grim.log" &&
            grim -s "$scale_down" -t ppm "$work/down.ppm" 2>>"$work/grim.log" ||
            fail "no screenshot: $(cat "$work/grim.log")"
        across=$(runs across "$work/across.ppm" "$pic_x" "$pic_w")
        down=$(runs down "$work/down.ppm")
        say "$output at 1.5: a window of ${logical_w}x$logical_h, buffers of ${buffer_w}x$buffer_h;" \
            "runs of equal lines per picture pixel (grim at $scale_across across, $scale_down down):" \
            "$(awk "BEGIN { printf \"%.2f across, %.2f down\", $across / 640, $down / 480 }") (1 is crisp)"
        # Both outputs' heights are whole multiples of the picture's (3 and 2 times 480): the
        # picture is enlarged by that factor with no filtering, as crisp as at scale 1.
        [ "$across $down" = "640 480" ] ||
            fail "the picture's pixels are not crisp on the screen: $across runs of equal columns" \
                "for 640 picture columns, $down of equal rows for 480 rows"
        key Escape
        stop_game
        stop_sway
    done
    ;;
lost)
    # The compositor killed in a round, after a hit: the game ends as on a lost X display.
    desktop 1920x1080 1
    start_in_full_screen
    key Return
    within 60 landscape_at 0 || fail "the round did not start: $seen"
    park
    stab_until_hit
    settings_before=$(cat "$conf" 2>/dev/null || echo none)
    kill -KILL "$sway"
    wait "$sway" 2>/dev/null
    sway=""
    await_end 10 "the game did not end when the compositor went away"
    [ "$status" -eq 1 ] || fail "the game ended with status $status, not 1, when the compositor went away"
    [ "$(own_lines)" = "Vorlan: the connection to the display was lost." ] ||
        fail "the game did not say only that the connection to the display was lost"
    [ ! -e "$work/game/Highscore.dat" ] || fail "a score was written after the compositor went away"
    [ "$(cat "$conf" 2>/dev/null || echo none)" = "$settings_before" ] ||
        fail "the settings were written after the compositor went away"
    say "the compositor killed in a round: one line, status 1, no score and no settings written"
    ;;
no_memfd)
    # memfd_create refused (a sandbox): the buffers are unlinked files in the runtime folder.
    # Only the game's own memfds fail: the libraries' fallbacks are theirs (with every memfd
    # refused, about one start in forty crashed before the window came, inside a library).
    desktop 1920x1080 1
    start_game LD_PRELOAD="$no_memfd" VORLAN_FAIL_MEMFD_NAME=vorlan-picture
    within 20 window_is "org.vorlan.Vorlan 1 xdg_shell" ||
        fail "no full-screen game window without memfd_create (the compositor says: ${state:-nothing})"
    move_in
    within 15 title_fills || fail "without memfd_create the title is not shown: $seen"
    say "without memfd_create the title fills the height ($seen)"
    key Escape
    await_end 10 "the game did not end after Esc on the title"
    [ "$status" -eq 0 ] || fail "the game ended with status $status"
    [ -z "$(own_lines)" ] || fail "the game said something without memfd_create"
    leftover=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'vorlan-*')
    [ -z "$leftover" ] || fail "files left in the runtime folder: $leftover"
    # Nor a runtime folder to make a file in: one line, and an end with status 1.
    start_game LD_PRELOAD="$no_memfd" VORLAN_FAIL_MEMFD_NAME=vorlan-picture XDG_RUNTIME_DIR="$work/none" \
        WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"
    await_end 20 "the game went on with no memory to share with the compositor"
    [ "$status" -eq 1 ] || fail "the game ended with status $status, not 1, with no memory to share"
    [ "$(own_lines | grep -c .)" = 1 ] &&
        own_lines | grep -q '^Vorlan: no memory can be shared with the compositor: ' ||
        fail "the game did not end in one line with no memory to share"
    say "nor a runtime folder: $(own_lines) (status 1)"
    ;;
hidden)
    # The window hidden in a round (another workspace shown: the compositor asks it for no
    # frames): nothing is drawn, the game still answers, and it draws again when shown.
    desktop 1920x1080 1
    start_in_full_screen WAYLAND_DEBUG=client
    key Return
    within 60 landscape_at 0 || fail "the round did not start: $seen"
    frames() { grep -c 'wl_surface[@#][0-9]*\.attach(wl_buffer' "$work/game.log"; }
    # The villain walks (a new picture five times a second): while hidden none is drawn.
    none_drawn() { local before; before=$(frames); sleep 1; [ "$(frames)" = "$before" ]; }
    swaymsg workspace 2 >/dev/null || fail "no other workspace"
    within 10 none_drawn || fail "the game goes on drawing frames nobody sees"
    say "hidden, the game draws no frames"
    # Shown again: the frame it waited for is asked for, the window drawn whole again (the
    # villain may be on the half of the landscape not shown: nothing else need change).
    hidden_frames=$(frames)
    swaymsg workspace 1 >/dev/null
    since() { [ "$(frames)" != "$1" ]; }
    within 10 since "$hidden_frames" || fail "the game did not draw again when shown"
    within 10 landscape_at 0 || fail "the round is not shown again: $seen"
    say "shown again, the round goes on"
    # The keyboard goes with the workspace shown: what reaches a hidden window is the
    # compositor's own word, here its request to close it.
    swaymsg workspace 2 >/dev/null
    within 10 none_drawn || fail "the game draws frames nobody sees"
    swaymsg '[app_id=org.vorlan.Vorlan] kill' >/dev/null || fail "the window cannot be closed"
    await_end 10 "the hidden game did not end when the compositor closed its window"
    [ "$status" -eq 0 ] || fail "the game ended with status $status"
    say "closed while hidden: the game ended with status 0"
    ;;
*) fail "no such way: $way (native, xwayland, scale2, fractional, lost, no_memfd or hidden)" ;;
esac
say "passed"
