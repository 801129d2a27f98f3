# SPDX-License-Identifier: GPL-2.0-or-later
# Shared by the scripts that run the real game under X (play and fault tests, measurements,
# soak): an Xvfb of their own, and polling with a deadline. Source it; bash only.

now_us() { echo "${EPOCHREALTIME//[.,]/}"; }

# Polls a check until it passes or the seconds run out: within SECONDS COMMAND [ARGS...]
within() {
    local end=$(($(now_us) + $1 * 1000000))
    shift
    while :; do
        "$@" && return 0
        [ "$(now_us)" -ge "$end" ] && return 1
        sleep 0.2
    done
}

# Starts an Xvfb (640x480, or the size given) on a display number the server picks (so runs
# side by side never meet), exports DISPLAY (and XDG_CONFIG_HOME, DIR/config) and leaves the
# server's pid in $xvfb. Its log goes
# to DIR/xvfb.log. Returns 1, with the log on stderr, when it did not come up.
#   start_xvfb DIR [WIDTHxHEIGHT]
start_xvfb() {
    local dir=$1 size=${2:-640x480}
    # A settings folder of the run's own: the player's settings file never changes what a test
    # sees, and a test (an Alt+Enter, a --window) never writes the player's file.
    export XDG_CONFIG_HOME="$dir/config"
    # Run from a Wayland session, the game would go to that compositor, not to this server.
    unset WAYLAND_DISPLAY WAYLAND_SOCKET
    exec 3>"$dir/display"
    # -noreset: the server stays when the last client leaves. The game's size by default, so
    # that a screenshot of the root window is the game's picture pixel for pixel.
    Xvfb -displayfd 3 -screen 0 "${size}x24" -noreset -nolisten tcp >"$dir/xvfb.log" 2>&1 &
    xvfb=$!
    exec 3>&-
    for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n1 "$dir/display")"
    if [ "$DISPLAY" = ":" ]; then
        echo "Xvfb did not start:" >&2
        cat "$dir/xvfb.log" >&2
        return 1
    fi
}

# The game's window, found by its title ("" while there is none).
window_id() { xdotool search --name '^Vorlan$' 2>/dev/null | head -1; }

# "X,Y WxH" of the game's window's inside on the screen (or of the window ID given); fails while
# there is no window (the game makes it anew once as the renderer starts, and xwininfo or import
# without a window would wait for a click).
geometry() {
    local id=${1:-$(window_id)}
    [ -n "$id" ] || return 1
    xwininfo -id "$id" 2>/dev/null | awk '
        /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x "," y " " w "x" h }'
}
