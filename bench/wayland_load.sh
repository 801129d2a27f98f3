#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The game's frame rate under a headless sway while every core is busy: a round natively and
# through XWayland, at scale 1 (1920x1080) and scale 2 (3840x2160 pixels), the pointer pushed
# against the side edges in turn (the landscape scrolls a step every frame, so every frame
# shows something new); then the share of a core the game takes while its window is hidden on
# another workspace. Frames a second are the game's presents (its VORLAN_STATS lines) and,
# natively, the pictures it committed to the compositor (the frames shown); the shares of a core
# (the game's, sway's) are utime+stime from /proc over the window.
# Not part of the tests: speed is measured here, never asserted.
#   bench/wayland_load.sh [BUILD_DIR [SECONDS]]     (default build/, 10 s a run)
# LOAD=N busy loops (default one a core); CPUS=0,1 runs everything (the busy loops, sway, the
# game) on those cores only, as on a machine of two.
set -u
if [ -n "${CPUS:-}" ] && [ -z "${WAYLAND_LOAD_PINNED:-}" ]; then
    WAYLAND_LOAD_PINNED=1 exec taskset -c "$CPUS" "$0" "$@"
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-10}
source "$root/tests/support/xvfb.sh"
source "$root/tests/support/sway.sh"
work=$(mktemp -d)
game="" busy=()
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
stop_busy() { for p in "${busy[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done; busy=(); }
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null && wait "$game" 2>/dev/null
    stop_busy
    stop_sway
    rm -rf "$work"
}
trap cleanup EXIT

presents() { grep -o 'presents=[0-9]*' "$work/game.log" | tail -1 | cut -d= -f2; }
# Natively the frames shown too: the pictures committed to the compositor (committed=).
committed() { grep -o 'committed=[0-9]*' "$work/game.log" | tail -1 | cut -d= -f2; }
# One run: sway of SIZE at SCALE, the game started (native or x11), a round, the pointer moved
# for SECONDS; prints the game's frames a second and the shares of a core of the game and sway.
run() { # native|x11 SIZE SCALE [window]
    local way=$1 size=$2 scale=$3 window=${4:-} w h
    w=${size%x*} h=${size#*x}
    start_sway "$work" "$size" "$scale" "$([ "$way" = x11 ] && echo xwayland)" || return 1
    start_input "$build/tests/play/play_input" "$work" || return 1
    rm -rf "$work/game" && mkdir -p "$work/game" && cp "$build/Vorlan" "$work/game/"
    # In a window (sway tiles it over the output) the compositor draws it into the output's
    # picture; in full screen it may hand the game's buffer to the output as it is.
    mkdir -p "$XDG_CONFIG_HOME/vorlan"
    [ -n "$window" ] && echo "fullscreen = no" >"$XDG_CONFIG_HOME/vorlan/vorlan.conf"
    local as=() driver=()
    if [ "$way" = x11 ]; then driver=(SDL_VIDEODRIVER=x11); fi
    if [ "$way" = x11 ] && [ -n "$sway_user" ]; then
        chown -R "$sway_user:" "$work/game" "$XDG_CONFIG_HOME" 2>/dev/null
        as=("${sway_run_as[@]}")
    fi
    (cd "$work/game" && exec "${as[@]}" env SDL_AUDIODRIVER=dummy VORLAN_STATS=1 "${driver[@]}" \
        ./Vorlan --nomusic) >"$work/game.log" 2>&1 &
    game=$!
    within 20 grep -q 'presents=' "$work/game.log" || { echo "no game"; return 1; }
    sleep 1
    local uw=$(awk -v v="$w" -v s="$scale" 'BEGIN { printf "%d", v / s }')
    local uh=$(awk -v v="$h" -v s="$scale" 'BEGIN { printf "%d", v / s }')
    input move $((uw / 2)) $((uh / 2)) "$uw" "$uh"
    if [ "$way" = x11 ]; then as_sway_user xdotool mousemove $((uw / 2)) $((uh / 2)) key Return
    else input key Return; fi
    sleep 2
    local a0 a1 p0 g0 s0 t0 p1 g1 s1 t1 i=0
    a0=$(committed) p0=$(presents) g0=$(cpu_ticks "$game") s0=$(cpu_ticks "$sway") t0=$(now_us)
    local end=$(($(now_us) + seconds * 1000000))
    while [ "$(now_us)" -lt "$end" ]; do
        # Against a side edge the landscape scrolls ten pixels a frame: every frame is new.
        i=$((1 - i))
        local x=$((i * (uw - 1))) y=$((uh / 3))
        if [ "$way" = x11 ]; then as_sway_user xdotool mousemove "$x" "$y"
        else input move "$x" "$y" "$uw" "$uh"; fi
        # Half a second a side: the scroll (ten pixels a frame) never reaches its end.
        sleep 0.5
    done
    a1=$(committed) p1=$(presents) g1=$(cpu_ticks "$game") s1=$(cpu_ticks "$sway") t1=$(now_us)
    awk -v a=$((a1 - a0)) -v x="$way" -v p=$((p1 - p0)) -v g=$((g1 - g0)) -v s=$((s1 - s0)) -v t=$((t1 - t0)) -v k="$ticks" \
        -v name="$way${window:+ $window} $size scale $scale" 'BEGIN {
        shown = x == "x11" ? "      " : sprintf("%6.1f", a / (t / 1e6))
        printf "%-26s %6.1f presents/s, %s shown/s   game %5.1f %% of a core   sway %5.1f %%\n",
            name, p / (t / 1e6), shown, 100 * g / k / (t / 1e6), 100 * s / k / (t / 1e6) }'
    if [ "$way" = native ] && [ "$scale" = 1 ]; then
        # Hidden: another workspace shown for SECONDS * 2.
        swaymsg workspace 2 >/dev/null
        sleep 1
        g0=$(cpu_ticks "$game") t0=$(now_us)
        sleep $((seconds * 2))
        g1=$(cpu_ticks "$game") t1=$(now_us)
        awk -v g=$((g1 - g0)) -v t=$((t1 - t0)) -v k="$ticks" 'BEGIN {
            printf "%-28s   game %5.2f %% of a core over %.0f s\n", "hidden (workspace 2)",
                100 * g / k / (t / 1e6), t / 1e6 }'
    fi
    kill "$game" 2>/dev/null; wait "$game" 2>/dev/null; game=""
    stop_sway
}

echo "$(nproc) cores${CPUS:+ (on $CPUS)}, all busy (${LOAD:-$(nproc)} busy loops)"
for _ in $(seq "${LOAD:-$(nproc)}"); do
    (while :; do :; done) &
    busy+=($!)
done
sleep 2
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for args in "native 1920x1080 1" "x11 1920x1080 1" "native 3840x2160 2" "x11 3840x2160 2" \
    "native 1920x1080 1 window" "native 3840x2160 2 window"; do
    # shellcheck disable=SC2086
    run $args
done
stop_busy
