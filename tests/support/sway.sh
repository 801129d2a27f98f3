# SPDX-License-Identifier: GPL-2.0-or-later
# Shared by the scripts that run the real game under Wayland (play tests, measurements): a
# headless sway of their own. Source it after xvfb.sh (for within and now_us); bash only.
#
# sway refuses to run as root, and the tests run as root in CI: there it runs as a throwaway
# user made for the run and removed at its end. The game, swaymsg, wtype and grim stay the
# caller's (root reaches the user's socket all the same); XWayland lets only its own user in,
# so what talks X there runs as that user: as_sway_user COMMAND...

sway_user="" sway="" sway_made_user=""
sway_run_as=()
as_sway_user() { "${sway_run_as[@]}" "$@"; }

# Starts sway with one headless output of the size and scale given. Exports WAYLAND_DISPLAY,
# XDG_RUNTIME_DIR, SWAYSOCK and XDG_CONFIG_HOME (DIR/config), and, with xwayland, DISPLAY for
# XWayland. Leaves sway's pid in $sway; its log goes to DIR/sway.log. Returns 1, with the log on
# stderr, when it did not come up.
#   start_sway DIR WIDTHxHEIGHT [SCALE [xwayland]]
start_sway() {
    local dir=$1 size=$2 scale=${3:-1} xwayland=${4:-} runtime=$1/runtime i
    export XDG_CONFIG_HOME="$dir/config"
    mkdir -p "$runtime" "$XDG_CONFIG_HOME"
    chmod 0700 "$runtime"
    sway_run_as=()
    if [ "$(id -u)" -eq 0 ]; then
        sway_user=vorlan-sway-$$-$RANDOM
        # useradd takes a lock on the user files: tests side by side may have to wait their turn.
        for i in $(seq 50); do
            useradd --system --no-create-home --home-dir / --shell /usr/sbin/nologin \
                "$sway_user" 2>"$dir/useradd.log" && { sway_made_user=1; break; }
            sleep 0.2
        done
        [ -n "$sway_made_user" ] || { cat "$dir/useradd.log" >&2; return 1; }
        chown "$sway_user:" "$runtime"
        # The user reads the config and the folders above it.
        chmod o+x "$dir"
        sway_run_as=(setpriv --reuid="$sway_user" --regid="$sway_user" --clear-groups --)
    fi
    {
        echo "output HEADLESS-1 mode ${size}@60Hz scale $scale position 0 0"
        if [ "$xwayland" = xwayland ]; then echo "xwayland enable"; else echo "xwayland disable"; fi
        echo "default_border none"
        echo "exec echo \$DISPLAY >$runtime/x-display"
    } >"$dir/sway.config"
    chmod o+r "$dir/sway.config"
    rm -f "$runtime/x-display"
    env -i PATH=/usr/bin:/bin:/usr/sbin:/sbin HOME=/ XDG_RUNTIME_DIR="$runtime" \
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        WLR_HEADLESS_OUTPUTS=1 "${sway_run_as[@]}" sway -c "$dir/sway.config" >"$dir/sway.log" 2>&1 &
    sway=$!
    export XDG_RUNTIME_DIR="$runtime"
    for i in $(seq 100); do
        local socket
        socket=$(find "$runtime" -maxdepth 1 -name 'wayland-*' -type s 2>/dev/null | head -1)
        local ipc
        ipc=$(find "$runtime" -maxdepth 1 -name 'sway-ipc.*' -type s 2>/dev/null | head -1)
        if [ -n "$socket" ] && [ -n "$ipc" ] && [ -s "$runtime/x-display" ]; then
            export WAYLAND_DISPLAY=${socket##*/} SWAYSOCK=$ipc
            if [ "$xwayland" = xwayland ]; then
                export DISPLAY
                DISPLAY=$(cat "$runtime/x-display")
            else
                unset DISPLAY
            fi
            return 0
        fi
        kill -0 "$sway" 2>/dev/null || break
        sleep 0.1
    done
    echo "sway did not start:" >&2
    cat "$dir/sway.log" >&2
    return 1
}

# Ends sway and removes its user.
stop_sway() {
    stop_input
    if [ -n "$sway" ]; then
        kill "$sway" 2>/dev/null
        wait "$sway" 2>/dev/null
    fi
    sway=""
    if [ -n "$sway_made_user" ]; then
        # The user's processes (XWayland) end with sway; the user goes once they have.
        for _ in $(seq 50); do
            userdel "$sway_user" 2>/dev/null && break
            sleep 0.2
        done
    fi
    sway_made_user="" sway_user="" sway_run_as=()
}

# The mouse and the keyboard the headless compositor has not: tests/play/play_input, running
# beside the game (a coprocess) for as long as the compositor does. Returns 1, with its words on
# stderr, when it did not start.
#   start_input PLAY_INPUT DIR
input_log=""
start_input() {
    input_log=$2/input.log
    coproc INPUT { exec "$1" 2>"$input_log"; }
    local answer=""
    read -r -t 10 answer <&"${INPUT[0]}"
    [ "$answer" = ok ] || { cat "$input_log" >&2; return 1; }
}
# input move X Y WIDTH HEIGHT | input press | input release | input key NAME [alt]: returns once
# the compositor has it; 1 when the helper did not answer.
input() {
    local answer=""
    echo "$*" >&"${INPUT[1]}" && read -r -t 10 answer <&"${INPUT[0]}"
    [ "$answer" = ok ] || { cat "$input_log" >&2; return 1; }
}
stop_input() {
    if [ -n "${INPUT_PID:-}" ]; then
        local pid=$INPUT_PID
        exec {INPUT[1]}>&-
        wait "$pid" 2>/dev/null
    fi
}
