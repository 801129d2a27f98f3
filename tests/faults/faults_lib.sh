# SPDX-License-Identifier: GPL-2.0-or-later
# Shared by the fault scripts: a work folder, our own Xvfb, polling, and running a command with
# some folders of the machine hidden (an empty tmpfs over each, in a mount namespace of its own).
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"
work=$(mktemp -d)
game=""
xvfb=""
helpers=()
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null; done
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*"
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log"):"; cat "$log"; }
    done
    exit 1
}

# Our own Xvfb for the script, through the shared start.
start_game_xvfb() { start_xvfb "$work" || fail "Xvfb did not start"; }

# The screen shows rows Y0..Y1 of library image INDEX (scrolled by SCROLLX) for at least the
# share FRACTION of their pixels (0.999 when not given). Needs $look (play_look), $library and
# $shot (where the screenshot goes).
screen_is() { # INDEX SCROLLX Y0 Y1 [FRACTION]
    import -window root -depth 8 "rgb:$shot" 2>/dev/null || return 1
    local fraction
    fraction=$("$look" match "$library" "$shot" "$1" "$2" "$3" "$4")
    awk "BEGIN{exit !(${fraction:-0} >= ${5:-0.999})}"
}

running() { [ -n "$game" ] && kill -0 "$game" 2>/dev/null; }
gone() { ! running; }
window_there() { xdotool search --name '^Vorlan$' >/dev/null 2>&1; }

# How this machine lets us hide folders: root may make a mount namespace; elsewhere a user
# namespace may do. Empty when neither works (CI containers may forbid both).
unshare_how=""
if unshare -m true 2>/dev/null; then
    unshare_how="unshare -m"
elif unshare -rm true 2>/dev/null; then
    unshare_how="unshare -rm"
fi
hide=$(dirname "${BASH_SOURCE[0]}")/hide.sh
