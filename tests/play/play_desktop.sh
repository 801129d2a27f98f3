#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The game among other windows, on a 1366x768 desktop, under one window manager: none, matchbox
# (no title bars) or blackbox (title bars). Started with --window:
# - the choice is kept in the settings file; the pointer is free on the title screen;
# - Alt+Enter three times each way: full screen covers the desktop exactly and looks the same
#   every time, the window comes back with its own size and place and shows the title;
# - in full screen, another window brought forward (Alt+Tab, as the window manager does it) is
#   seen; the game brought back shows its picture again, pixel for pixel;
# - in a round the pointer stays inside the window;
# - the next start, without options, is in the mode Alt+Enter chose last;
# - a damaged settings file is one line on stderr naming it and the line, the game still plays
#   and the file stays as it was.
# Arguments: BUILD_DIR PLAY_LOOK WINDOW_MANAGER (none, matchbox or blackbox)
set -u
source "$(dirname "$0")/../support/xvfb.sh"
build=$1 look=$2 manager=$3
library=$build/data/Vorlan.iml
work=$(mktemp -d)
game="" xvfb="" wm="" other="" keep=""
cleanup() {
    for pid in "$game" "$other" "$wm" "$xvfb"; do [ -n "$pid" ] && kill "$pid" 2>/dev/null; done
    [ -z "$keep" ] && rm -rf "$work"
}
trap cleanup EXIT
started=$(now_us)
say() { printf '[%5.1fs] %s: %s\n' "$(awk "BEGIN{print ($(now_us) - $started) / 1e6}")" "$manager" "$*"; }
fail() {
    say "FAILED: $*"
    keep=1
    echo "screenshots and logs kept in $work"
    echo "--- the game's output:"
    cat "$work"/game*.log 2>/dev/null
    exit 1
}

start_xvfb "$work" 1366x768 || exit 1
conf=$XDG_CONFIG_HOME/vorlan/vorlan.conf
case $manager in
none) ;;
matchbox) command -v matchbox-window-manager >/dev/null || fail "matchbox-window-manager is missing"
    matchbox-window-manager -use_titlebar no >"$work/wm.log" 2>&1 &
    wm=$! ;;
blackbox) command -v blackbox >/dev/null || fail "blackbox is missing (scripts/install-deps installs it)"
    blackbox >"$work/wm.log" 2>&1 &
    wm=$! ;;
*) fail "no such window manager: $manager" ;;
esac
announced() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
[ -z "$wm" ] || within 10 announced || fail "the window manager did not start"

is_geometry() { [ "$(geometry)" = "$1" ]; }
full="0,0 1366x768"
alive() { kill -0 "$game" 2>/dev/null || fail "the game ended"; }
has_window() { alive; [ -n "$(window_id)" ]; }
start_game() { # LOG [OPTION...]
    local log=$1
    shift
    (cd "$build" && SDL_AUDIODRIVER=dummy exec ./Vorlan "$@") >"$work/$log" 2>&1 &
    game=$!
    within 15 has_window || fail "no game window"
    # Keys count from the title on: one typed while the window is still being made (or before
    # the window manager gave it the focus) reaches nobody, as it would for a player.
    within 30 window_shows 0 0 0 479 || fail "no title screen ($(geometry))"
}
quit_game() {
    xdotool key Escape
    # Its fade to black is drawn on the CPU, full screen included, on a machine shared with
    # other tests: it may take many seconds.
    within 60 bash -c "! kill -0 $game 2>/dev/null" || fail "the game did not end on Esc"
    game=""
}
# The window's picture is rows Y0..Y1 of library image INDEX. A window of 640x480 shows the
# picture pixel for pixel; a larger one (matchbox gives a window the whole screen) fills its
# height at 4:3, brought back to 640x480 here, its pixels' edges soft.
window_shows() { # INDEX SCROLLX Y0 Y1
    local id size w h fraction
    # One window asked about throughout: it may be made anew in between.
    id=$(window_id)
    [ -n "$id" ] || return 1
    size=$(geometry "$id") || return 1
    size=${size#* }
    w=${size%x*} h=${size#*x}
    [ -n "$size" ] || return 1
    # (an import that hangs on a window being made anew is given up and tried again)
    timeout 10 import -window "$id" -depth 8 "rgb:$work/raw.rgb" 2>/dev/null || return 1
    if [ "$size" = 640x480 ]; then
        mv "$work/raw.rgb" "$work/window.rgb"
        fraction=$("$look" match "$library" "$work/window.rgb" "$@")
        awk "BEGIN{exit !(${fraction:-0} >= 0.999)}"
        return
    fi
    local pw=$((h * 4 / 3)) ph=$h px py=0
    [ "$pw" -le "$w" ] || { pw=$w ph=$((w * 3 / 4)); }
    px=$(((w - pw) / 2)) py=$(((h - ph) / 2))
    convert -size "${w}x${h}" -depth 8 "rgb:$work/raw.rgb" -crop "${pw}x${ph}+${px}+${py}" \
        +repage -sample '640x480!' -depth 8 "rgb:$work/window.rgb" 2>/dev/null || return 1
    fraction=$("$look" near "$library" "$work/window.rgb" "$@")
    awk "BEGIN{exit !(${fraction:-0} >= 0.99)}"
}
# Whether the window leaves room on the screen for the pointer to be outside it.
room_outside() { [ "$(geometry)" != "$full" ]; }
screen_to() { import -window root -depth 8 "rgb:$work/$1" 2>/dev/null; }
# The whole screen is the same, byte for byte, as the screenshot NAME.
screen_is() { screen_to now.rgb && cmp -s "$work/now.rgb" "$work/$1"; }
pointer() { xdotool getmouselocation | sed 's/x:\([0-9-]*\) y:\([0-9-]*\).*/\1,\2/'; }

# --- A window, kept; the pointer free on the title screen.
start_game game1.log --window
within 10 window_shows 0 0 0 479 || fail "no title screen in the window ($(geometry))"
placed=$(geometry)
say "a window at $placed"
grep -qx 'fullscreen = no' "$conf" 2>/dev/null || fail "--window was not kept in $conf"
say "--window kept in the settings file"
# Far outside the window (no window manager here puts a window at the screen's corner). Where the
# window is the whole screen (matchbox) there is no outside.
pointer_leaves() { # SCREEN
    room_outside || return 0
    xdotool mousemove 1 1
    sleep 0.3
    [ "$(pointer)" = "1,1" ] || fail "the pointer is held at $(pointer) on the $1 screen"
    say "the pointer leaves the window on the $1 screen"
}
pointer_leaves title

# --- Alt+Enter three times each way.
for round in 1 2 3; do
    xdotool key alt+Return
    within 5 is_geometry "$full" || fail "Alt+Enter $round: full screen is $(geometry)"
    sleep 0.5
    if [ "$round" = 1 ]; then
        within 5 bash -c "import -window root -depth 8 rgb:$work/full.rgb 2>/dev/null" ||
            fail "no screenshot"
        # Until the picture is drawn whole (a redraw may still be on its way).
        sleep 1
        screen_to full.rgb || fail "no screenshot"
    else
        within 5 screen_is full.rgb || fail "Alt+Enter $round: full screen looks different"
    fi
    within 5 grep -qx 'fullscreen = yes' "$conf" || fail "Alt+Enter $round: full screen not kept"
    xdotool key alt+Return
    within 5 is_geometry "$placed" || fail "Alt+Enter $round: the window came back at $(geometry), not $placed"
    within 5 window_shows 0 0 0 479 || fail "Alt+Enter $round: the window does not show the title"
    within 5 grep -qx 'fullscreen = no' "$conf" || fail "Alt+Enter $round: the window not kept"
done
say "Alt+Enter three times each way: full screen $full, the window back at $placed"

# --- In full screen, another window brought forward, then the game again.
xdotool key alt+Return
within 5 is_geometry "$full" || fail "no full screen for the switch"
within 5 screen_is full.rgb || fail "full screen looks different before the switch"
xmessage -geometry 300x100+100+100 -bg '#ff00ff' -fg '#ff00ff' -name other "the other window" \
    >/dev/null 2>&1 &
other=$!
other_id() { xdotool search --name '^other$' 2>/dev/null | head -1; }
within 10 bash -c "xdotool search --name '^other\$' >/dev/null 2>&1" || fail "no other window"
magenta_at() { # X Y: the screen is magenta there
    screen_to now.rgb || return 1
    [ "$(convert -size 1366x768 -depth 8 "rgb:$work/now.rgb" -format '%[hex:p{'"$1,$2"'}]' info:)" = FF00FF ]
}
switch_to() { # WINDOW: what Alt+Tab does under a window manager; without one, raise and focus
    if [ -n "$wm" ]; then
        xdotool windowactivate "$1" 2>/dev/null
    else
        xdotool windowraise "$1" windowfocus "$1" 2>/dev/null
    fi
}
switch_to "$(other_id)"
within 5 magenta_at 250 150 || fail "the other window is not seen over the full-screen game"
say "the other window is seen over the full-screen game"
switch_to "$(window_id)"
within 10 screen_is full.rgb || fail "the game did not come back as it was"
say "the game is back, pixel for pixel"
# The keys that follow go to the window that has the focus. Seen is not focused: a window manager
# may raise a window before it gives it the focus, and blackbox, when the other window goes,
# may leave the focus with nothing. So the game is focused before the other window goes, and
# brought forward again after, as a player would click it.
focused() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$(window_id)" ]; }
within 5 focused || fail "the game did not get the focus back"
kill "$other" 2>/dev/null
wait "$other" 2>/dev/null
other=""
within 5 bash -c "! xdotool search --name '^other\$' >/dev/null 2>&1" || fail "the other window stays"
focused || switch_to "$(window_id)"
within 5 focused || fail "the game has not the focus once the other window is gone"

# --- A round in a window: the pointer stays inside.
xdotool key alt+Return
within 5 is_geometry "$placed" || fail "no window for the round"
# The sword low in the window, away from the rows looked at.
read -r wx wy ww wh <<<"$(geometry | tr ',x' '  ')"
xdotool mousemove $((wx + ww / 2)) $((wy + wh - 20))
xdotool key Return
# The sword is put low again while waiting: under blackbox with SDL 2.32 (Debian 13) the pointer
# may stand at the window's corner once the round holds it inside, and the sword would then
# cover the rows looked at.
round_shown() { xdotool mousemove $((wx + ww / 2)) $((wy + wh - 20)); window_shows 1 0 0 120; }
within 60 round_shown || fail "the round did not start"
xdotool mousemove 1 1
sleep 0.5
read -r px py <<<"$(pointer | tr , ' ')"
[ "$px" -ge "$wx" ] && [ "$py" -ge "$wy" ] || fail "the pointer left the window in a round ($px,$py; window at $wx,$wy)"
say "the pointer stays inside the window in a round ($px,$py)"
xdotool mousemove $((wx + ww / 2)) $((wy + wh - 20))
xdotool key Escape # the round ends early: the end screen (its top; the count is further down)
within 60 window_shows 8 0 0 160 || fail "no end screen"
pointer_leaves end
xdotool key alt+Return
within 5 is_geometry "$full" || fail "no full screen at the end"
quit_game
grep -qx 'fullscreen = yes' "$conf" || fail "the last choice, full screen, was not kept"

# --- The next start, without options: full screen, as Alt+Enter chose last.
start_game game2.log
within 5 is_geometry "$full" || fail "the next start is $(geometry), not full screen"
quit_game
say "the next start is full screen, as Alt+Enter chose last"

# --- A damaged settings file: one line naming it, the game plays, the file stays.
printf '# mine\nfullscreen = no\nwindow-size = huge\n' >"$conf"
cp "$conf" "$work/damaged.conf"
start_game game3.log
within 10 window_shows 0 0 0 479 || fail "no title screen with a damaged settings file"
read -r wx wy ww wh <<<"$(geometry | tr ',x' '  ')"
xdotool mousemove $((wx + ww / 2)) $((wy + wh - 20))
xdotool key Return
within 60 window_shows 1 0 0 120 || fail "no round with a damaged settings file"
xdotool key Escape
sleep 3
quit_game
grep -c "^vorlan: $conf:3: " "$work/game3.log" | grep -qx 1 ||
    fail "no line naming $conf:3 on stderr"
cmp -s "$conf" "$work/damaged.conf" || fail "the damaged file was written over"
say "a damaged settings file: $(grep "^vorlan: $conf" "$work/game3.log")"
