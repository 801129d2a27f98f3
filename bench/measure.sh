#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The game measured side by side with the floor (bench/floor/floor.cpp: the same window and
# renderer showing one fixed 8-bit picture through a palette, nothing else), in one run, under
# its own Xvfb, with SDL's default renderer and with its software renderer. Prints one markdown
# table, ready to paste, with the date and the machine.
#
#   bench/measure.sh [BUILD_DIR]        (default: build; builds what it needs there)
#   RUNS=3 WINDOW=10 bench/measure.sh   (runs per program and renderer; seconds per measurement)
#   START_RUNS=11                       (starts of each program and renderer, in turn, for the
#                                       start-up row: exec to the first frame, then killed)
#   RENDERERS="default software"        (the renderers measured; RENDERERS=default for one)
#   SCREEN=1920x1080                    (the X screen's size; 640x480 by default, the picture
#                                       as it is; larger screens add the scaling to 4:3 at the
#                                       screen's height, for the floor as for the game)
#   INTEGER_SCALE=1                     (both with --integer-scale: whole multiples only)
#   DISPLAY_SYSTEM=wayland              (under a headless sway of its own instead of Xvfb, the
#                                       programs native on Wayland; "xwayland": the same sway,
#                                       the programs through XWayland. SCREEN is then the
#                                       output's real pixels, SCALE=2 or 1.5 its scale. Pointer
#                                       and keys through the play tests' virtual devices
#                                       (play_input), for XWayland keys through xdotool;
#                                       RENDERERS=default only)
#
# With the measurements of a round, the shipped demo tests/demos/round.vdm is played with
# --timedemo RUNS times per renderer: its frames a second stand beside the floor's.
#
# About 11 minutes with the defaults, about 6 with RENDERERS=default. RUNS=1 WINDOW=3 checks the
# script itself in about 3 minutes, 2 with RENDERERS=default (its figures are too short to quote).
#
# Every figure is the median of RUNS runs. CPU time and frames come from the programs' own
# counting (VORLAN_STATS=1: getrusage and the count of the loop's frames, once a second); the
# audio thread's share from /proc/PID/task. CPU is compared as a share of one core, which holds
# however many of the frames put a new picture on the screen. Xvfb has no retrace: the floor's
# frame rate stands beside it; the goal is the display's declared 60 Hz, and a rate below 0.98 of
# it counts as missed retraces (a frame with nothing new waits for the declared refresh period,
# while Xvfb lets a real present through a little more often). One game run goes through its screens in turn:
#   title screen, still mouse: the game left alone on its title;
#   playing, still mouse: Enter, the fades, then the villain walks and the music plays while the
#     pointer stays where it was parked (the middle of the screen, away from the scrolling edges);
#   playing, mouse always moving: one xdotool process moves the pointer about once a frame
#     between places away from the edges;
#   end screen, still mouse: Esc ends the round early, the fades, then the end screen stays.
# A round lasts 60 s, so WINDOW is at most 20. The floor has no screens: it is measured once with
# the pointer still (its figure stands beside each still one of the game) and once with the same
# moves. The game runs from the build folder; the score file the end screen writes beside it is
# put back as it was.
set -u
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
source "$root/tests/support/xvfb.sh"
source "$root/tests/support/sway.sh"
build=${1:-$root/build}
runs=${RUNS:-3}
window=${WINDOW:-10}
start_runs=${START_RUNS:-11}
renderers=${RENDERERS:-default software}
screen=${SCREEN:-640x480}
integer_scale=${INTEGER_SCALE:-0}
display_system=${DISPLAY_SYSTEM:-x11}
output_scale=${SCALE:-1}
scale_option=()
[ "$integer_scale" = 1 ] && scale_option=(--integer-scale)
settle=2

case "$display_system" in
x11) tools="Xvfb xdotool" ;;
wayland) tools="sway swaymsg python3" ;;
xwayland) tools="sway swaymsg xdotool python3 Xwayland" ;;
*) echo "measure.sh: DISPLAY_SYSTEM is x11, wayland or xwayland, not $display_system" >&2; exit 1 ;;
esac
for tool in $tools cmake; do
    command -v "$tool" >/dev/null || { echo "measure.sh: $tool is missing (scripts/install-deps)" >&2; exit 1; }
done
case "$runs$window$start_runs" in *[!0-9]*) echo "measure.sh: RUNS, WINDOW and START_RUNS are whole numbers" >&2; exit 1 ;; esac
[ "$runs" -ge 1 ] && [ "$window" -ge 1 ] && [ "$start_runs" -ge 1 ] || { echo "measure.sh: RUNS, WINDOW and START_RUNS are at least 1" >&2; exit 1; }
# Both playing measurements must end before the round's minute does.
[ "$window" -le 20 ] || { echo "measure.sh: WINDOW is at most 20 (a round lasts 60 s)" >&2; exit 1; }
case "$screen" in [0-9]*x[0-9]*) ;; *) echo "measure.sh: SCREEN is WIDTHxHEIGHT, not $screen" >&2; exit 1 ;; esac
screen_w=${screen%x*} screen_h=${screen#*x}
case "$screen_w$screen_h" in *[!0-9]*) echo "measure.sh: SCREEN is WIDTHxHEIGHT, not $screen" >&2; exit 1 ;; esac
[ "$screen_w" -ge 640 ] && [ "$screen_h" -ge 480 ] || { echo "measure.sh: SCREEN is at least 640x480" >&2; exit 1; }
for renderer in $renderers; do
    case "$renderer" in default | software) ;; *) echo "measure.sh: RENDERERS holds default and/or software, not $renderer" >&2; exit 1 ;; esac
done
[ -d "$build" ] || { echo "measure.sh: no build folder $build (run make build first)" >&2; exit 1; }
build=$(cd "$build" && pwd)
wayland_targets=()
[ "$display_system" = x11 ] || wayland_targets=(play_input)
cmake --build "$build" -j2 --target Vorlan vorlan-floor vorlan-soundfont-load bench_frame bench_filled \
    vorlan-crosshair-latency "${wayland_targets[@]}" >"$build/measure-build.log" 2>&1 ||
    { echo "measure.sh: build failed, see $build/measure-build.log" >&2; exit 1; }

work=$(mktemp -d)
xvfb="" prog="" mover=""
score=$build/Highscore.dat
[ -e "$score" ] && cp -p "$score" "$work/score.kept"
cleanup() {
    [ -n "$mover" ] && kill "$mover" 2>/dev/null
    [ -n "$prog" ] && kill "$prog" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    stop_sway
    if [ -e "$work/score.kept" ]; then cp -p "$work/score.kept" "$score"; else rm -f "$score"; fi
    rm -rf "$work"
}
trap cleanup EXIT

case "$display_system" in
x11) start_xvfb "$work" "$screen" || exit 1 ;;
wayland) start_sway "$work" "$screen" "$output_scale" || exit 1 ;;
xwayland) start_sway "$work" "$screen" "$output_scale" xwayland || exit 1
    export SDL_VIDEODRIVER=x11 ;;
esac
# The headless compositor has no mouse or keyboard of its own; XWayland lets only its own user in.
[ "$display_system" = x11 ] || start_input "$build/tests/play/play_input" "$work" || exit 1
run_as=()
[ "$display_system" = xwayland ] && run_as=("${sway_run_as[@]}")
ticks=$(getconf CLK_TCK)

# ---- helpers ----
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
note() { echo "$3" >>"$work/res.$1.$2"; }              # note KEY WHAT VALUE
value() { median 2>/dev/null <"$work/res.$1.$2"; }      # value KEY WHAT
frames_lines() { grep -c '^vorlan-stats: frames' "$1"; }

# The next once-a-second line of the program: "t-us frames cpu-us", the frames being the line's
# "presents": the loop's frames so far, counted whether or not a frame showed a new picture.
next_line() {
    local log=$1 count
    count=$(frames_lines "$log")
    for _ in $(seq 300); do
        [ "$(frames_lines "$log")" -gt "$count" ] && break
        sleep 0.01
    done
    grep '^vorlan-stats: frames' "$log" | tail -n1 |
        awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] } print v["t-us"], v["presents"], v["cpu-us"] }'
}

# CPU ticks of the audio threads (SDL's audio thread runs the mixer and the FluidSynth synth).
audio_ticks() {
    local sum=0 task rest
    for task in /proc/"$1"/task/*; do
        rest=$(cat "$task/stat" 2>/dev/null) || continue
        case "$rest" in *"(SDLAudio"*) ;; *) continue ;; esac
        rest=${rest##*) }
        set -- $rest
        sum=$((sum + ${12} + ${13}))
    done
    echo $sum
}

# CPU ticks of the compositor and its XWayland (0 under Xvfb, whose work is not measured): on
# Wayland what the game hands over is composed by the compositor, on the same two cores.
compositor_ticks() {
    local sum=0 pid rest
    [ -n "$sway" ] || { echo 0; return; }
    for pid in "$sway" $(pgrep -P "$sway" Xwayland); do
        rest=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
        rest=${rest##*) }
        set -- $rest
        sum=$((sum + ${12} + ${13}))
    done
    echo $sum
}

# One measurement of WINDOW seconds: CPU ms a frame, frames a second, share of a core (%), the
# audio threads' share of a core (%), the compositor's (%).
measure_window() {
    local pid=$1 log=$2 key=$3 phase=$4 a b a1 a2 t1 p1 c1 t2 p2 c2 w1 w2
    a=$(next_line "$log"); a1=$(audio_ticks "$pid"); w1=$(compositor_ticks)
    # Half a second short, so the line that ends the measurement is the one WINDOW s later.
    sleep "$(awk -v w="$window" 'BEGIN { print w - 0.5 }')"
    b=$(next_line "$log"); a2=$(audio_ticks "$pid"); w2=$(compositor_ticks)
    read -r t1 p1 c1 <<<"$a"
    read -r t2 p2 c2 <<<"$b"
    if ! [ -n "${p2:-}" ] || ! [ "$p2" -gt "${p1:-0}" ] || ! [ "$t2" -gt "${t1:-0}" ]; then
        echo "measure.sh: $key: no frames counted in the $phase measurement" >&2
        return 1
    fi
    note "$key" "$phase.cpu" "$(awk -v c=$((c2 - c1)) -v p=$((p2 - p1)) 'BEGIN { printf "%.3f", c / p / 1000 }')"
    note "$key" "$phase.fps" "$(awk -v t=$((t2 - t1)) -v p=$((p2 - p1)) 'BEGIN { printf "%.2f", p / t * 1e6 }')"
    note "$key" "$phase.core" "$(awk -v c=$((c2 - c1)) -v t=$((t2 - t1)) 'BEGIN { printf "%.2f", c / t * 100 }')"
    note "$key" "$phase.audio" "$(awk -v a=$((a2 - a1)) -v k="$ticks" -v t=$((t2 - t1)) 'BEGIN { printf "%.2f", a / k / t * 1e8 }')"
    note "$key" "$phase.compositor" "$(awk -v a=$((w2 - w1)) -v k="$ticks" -v t=$((t2 - t1)) 'BEGIN { printf "%.2f", a / k / t * 1e8 }')"
}

# Where a place of the 640x480 picture is on the screen: the picture fills the screen's height
# at 4:3 in the middle (or its width, on a screen narrower than 4:3), or with --integer-scale is
# the largest whole multiple in the middle.
factor=$((screen_w / 640 < screen_h / 480 ? screen_w / 640 : screen_h / 480))
if [ "$integer_scale" = 1 ]; then
    pic_w=$((640 * factor)) pic_h=$((480 * factor))
elif [ $((screen_w * 3)) -ge $((screen_h * 4)) ]; then
    pic_h=$screen_h pic_w=$((screen_h * 4 / 3))
else
    pic_w=$screen_w pic_h=$((screen_w * 3 / 4))
fi
pic_x=$(((screen_w - pic_w) / 2)) pic_y=$(((screen_h - pic_h) / 2))
on_screen() { echo "$((pic_x + $1 * pic_w / 640)) $((pic_y + $2 * pic_h / 480))"; }

# The pointer and the keys: xdotool on X; on Wayland the virtual pointer (in the compositor's
# units, the output's pixels over its scale) and keyboard. XWayland lets only its own user in.
units() { awk -v v="$1" -v s="$output_scale" 'BEGIN { printf "%d", v / s }'; }
pointer_to() {
    if [ "$display_system" = x11 ]; then
        xdotool mousemove "$1" "$2" 2>/dev/null
    else
        input move "$(units "$1")" "$(units "$2")" "$(units "$screen_w")" "$(units "$screen_h")"
    fi
}
press() {
    case "$display_system" in
    x11) xdotool key "$1" ;;
    wayland) input key "$1" ;;
    xwayland) as_sway_user xdotool key "$1" ;;
    esac
}
# The pointer parked in the middle of the screen, away from the edges that scroll the landscape.
park() { pointer_to $(on_screen 320 240); }

# One xdotool process moves the mouse every 16 ms, about once a frame, for the whole measurement
# (one process, not one a move, so the mover itself loads the machine and the X server little).
start_mover() {
    local chain=() n
    local a b c d e
    a=$(on_screen 200 180) b=$(on_screen 260 300) c=$(on_screen 380 320)
    d=$(on_screen 440 200) e=$(on_screen 320 140)
    if [ "$display_system" != x11 ]; then
        # The same moves through sway's IPC socket, one process for all of them.
        python3 - "$SWAYSOCK" "$output_scale" $a $b $c $d $e <<'MOVER' &
import socket, struct, sys, time
ipc = socket.socket(socket.AF_UNIX)
ipc.connect(sys.argv[1])
scale = float(sys.argv[2])
places = [(int(int(sys.argv[i]) / scale), int(int(sys.argv[i + 1]) / scale)) for i in range(3, 13, 2)]
while True:
    for x, y in places:
        command = f"seat seat0 cursor set {x} {y}".encode()
        ipc.sendall(b"i3-ipc" + struct.pack("=II", len(command), 0) + command)
        length = struct.unpack("=II", ipc.recv(14)[6:])[0]
        while length > 0:
            length -= len(ipc.recv(length))
        time.sleep(0.016)
MOVER
        mover=$!
        return
    fi
    for n in $(seq $(((window + 5) * 13))); do
        chain+=(mousemove $a sleep 0.016 mousemove $b sleep 0.016 mousemove $c
            sleep 0.016 mousemove $d sleep 0.016 mousemove $e sleep 0.016)
    done
    xdotool "${chain[@]}" 2>/dev/null &
    mover=$!
}
stop_mover() {
    [ -n "$mover" ] && kill "$mover" 2>/dev/null && wait "$mover" 2>/dev/null
    mover=""
}

# Waits after a key on the title or in a round until the next screen stands: the game waits 1 s,
# fades out and fades in, 101 frames each, with two more between. Counted in frames, so a slow
# machine gets the time it needs: the frames counted since the last line before the key (which
# came up to a second, some 60 frames, before it) pass 270 once both fades are over, whether the
# fades' frames are counted or not.
wait_fades() {
    local log=$1 from=$2 now
    for _ in $(seq 200); do
        sleep 0.1
        now=$(grep '^vorlan-stats: frames' "$log" | tail -n1 | sed -n 's/.* presents=\([0-9]*\).*/\1/p')
        [ "${now:-0}" -ge $((from + 270)) ] && return 0
    done
    echo "measure.sh: the fades after a key did not end within 20 s" >&2
}
# The frames a second of the fades after Enter, where every frame changes every pixel (the
# colours change): from the first once-a-second line 1.2 s after the key to the second line
# after it, 2 s that lie inside the fades (the game waits 1 s, then fades out and in for 3.4 s
# at 60 frames a second; longer when frames are missed).
measure_fades() {
    local log=$1 key=$2 a b t1 p1 c1 t2 p2 c2
    sleep 1.2
    a=$(next_line "$log")
    next_line "$log" >/dev/null
    b=$(next_line "$log")
    read -r t1 p1 c1 <<<"$a"
    read -r t2 p2 c2 <<<"$b"
    if ! [ -n "${p2:-}" ] || ! [ "$t2" -gt "${t1:-0}" ]; then
        echo "measure.sh: $key: no frames counted in the fades" >&2
        return 1
    fi
    note "$key" fades.fps "$(awk -v t=$((t2 - t1)) -v p=$((p2 - p1)) 'BEGIN { printf "%.2f", p / t * 1e6 }')"
    note "$key" fades.cpu "$(awk -v c=$((c2 - c1)) -v p=$((p2 - p1)) 'BEGIN { printf "%.3f", c / p / 1000 }')"
}
last_presents() { grep '^vorlan-stats: frames' "$1" | tail -n1 | sed -n 's/.* presents=\([0-9]*\).*/\1/p'; }

# run_once game|floor RENDERER(default|software) N
# launch game|floor RENDERER LOG: the program started in the background ($prog), its clock just
# before the exec in $work/exec; returns once its first frame is out (or after 15 s).
launch() {
    local kind=$1 renderer=$2 log=$3 exe
    [ "$kind" = game ] && exe=./Vorlan || exe=./bench/vorlan-floor
    (
        cd "$build" || exit 1
        export VORLAN_STATS=1
        [ "$renderer" = software ] && export SDL_RENDER_DRIVER=software
        echo "$EPOCHREALTIME" >"$work/exec"
        exec "${run_as[@]}" "$exe" "${scale_option[@]}"
    ) >"$log" 2>&1 &
    prog=$!
    for _ in $(seq 750); do grep -q '^vorlan-stats: start' "$log" && break; sleep 0.02; done
}

run_once() {
    local kind=$1 renderer=$2 n=$3 key="$1.$2" log="$work/$1.$2.$3.log" from
    park
    launch "$kind" "$renderer" "$log"
    if ! grep -q '^vorlan-stats: start' "$log"; then
        echo "measure.sh: $kind ($renderer) showed no frame:" >&2; cat "$log" >&2
        kill "$prog" 2>/dev/null; prog=""; return 1
    fi
    for part in form-read surfaces sound audio-again; do
        note "$key" "$part" "$(sed -n "s/^vorlan-stats: start.* $part-us=\([0-9]*\).*/\1/p" "$log" | awk '{ printf "%.1f", $1 / 1000 }')"
    done
    [ "$kind" = floor ] && sed -n 's/^vorlan-stats: renderer //p' "$log" >"$work/renderer.$renderer"

    # The title screen (the floor: its picture), the pointer still.
    sleep "$settle"
    measure_window "$prog" "$log" "$key" title
    if [ "$kind" = game ]; then
        press Return
        from=$(last_presents "$log")
        measure_fades "$log" "$key"
        wait_fades "$log" "${from:-0}"
        measure_window "$prog" "$log" "$key" still
    fi
    start_mover
    sleep 0.5
    measure_window "$prog" "$log" "$key" play
    stop_mover
    park
    if [ "$kind" = game ]; then
        # Esc ends the round early; the end screen stays until Enter or Esc.
        press Escape
        from=$(last_presents "$log")
        wait_fades "$log" "${from:-0}"
        measure_window "$prog" "$log" "$key" end
    fi
    note "$key" rss "$(awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$prog/status")"
    grep -q 'no sound device' "$log" && echo "SDL's dummy audio driver (no sound card): the mixer and the FluidSynth music still run" >"$work/audio"
    grep -q 'no General MIDI soundfont' "$log" && echo "no soundfont: music silent" >>"$work/audio"
    # Esc leaves the end screen (after a fade) and the floor.
    press Escape
    for _ in $(seq 100); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
    kill "$prog" 2>/dev/null
    wait "$prog" 2>/dev/null
    prog=""
}

# One start, exec to the first frame (ms): start_once game|floor RENDERER. The program is let
# go as soon as its first frame is out.
start_once() {
    local kind=$1 renderer=$2 log="$work/start.log" start first
    launch "$kind" "$renderer" "$log"
    kill -KILL "$prog" 2>/dev/null
    wait "$prog" 2>/dev/null
    prog=""
    start=$(tr -d . <"$work/exec")
    first=$(sed -n 's/^vorlan-stats: start first-present-realtime-us=\([0-9]*\).*/\1/p' "$log")
    [ -n "$first" ] && note "$kind.$renderer" start "$(awk -v d=$((first - start)) 'BEGIN { printf "%.1f", d / 1000 }')"
}

# ---- the runs ----
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for renderer in $renderers; do
    for n in $(seq "$runs"); do
        echo "measure.sh: run $n of $runs, $renderer renderer" >&2
        run_once floor "$renderer" "$n"
        run_once game "$renderer" "$n"
    done
done
# Start-up varies most from one run to the next: START_RUNS starts of each, in turn.
for renderer in $renderers; do
    echo "measure.sh: $start_runs starts of each, $renderer renderer" >&2
    for n in $(seq "$start_runs"); do
        start_once floor "$renderer"
        start_once game "$renderer"
    done
done

# The shipped round demo played as fast as it draws (--timedemo: the real frames through the
# real present path, no retrace waits, silent), on this screen with each renderer.
demo=$root/tests/demos/round.vdm
for renderer in $renderers; do
    for n in $(seq "$runs"); do
        echo "measure.sh: timedemo $n of $runs, $renderer renderer" >&2
        line=$(cd "$build" || exit 1
            [ "$renderer" = software ] && export SDL_RENDER_DRIVER=software
            "${run_as[@]}" ./Vorlan "${scale_option[@]}" --timedemo "$demo" 2>"$work/timedemo.log")
        note "game.$renderer" timedemo.fps "$(sed -n 's/.*, \([0-9.]*\) frames\/s,.*/\1/p' <<<"$line")"
        note "game.$renderer" timedemo.median "$(sed -n 's/.*median \([0-9.]*\),.*/\1/p' <<<"$line")"
        note "game.$renderer" timedemo.p99 "$(sed -n 's/.*percentile \([0-9.]*\),.*/\1/p' <<<"$line")"
    done
done

for n in $(seq "$runs"); do
    "$build/bench/vorlan-soundfont-load" >"$work/sf.$n" 2>&1
    note sf ms "$(sed -n 's/.*load-us=\([0-9]*\).*/\1/p' "$work/sf.$n" | awk '{ printf "%.1f", $1 / 1000 }')"
    note sf mb "$(sed -n 's/.*rss-kb=\([0-9]*\).*/\1/p' "$work/sf.$n" | awk '{ printf "%.1f", $1 / 1024 }')"
done
sf_name=$(sed -n 's/.*file=\([^ ]*\).*/\1/p' "$work/sf.1")

echo "measure.sh: benchmarks and the crosshair" >&2
"$build/bench/bench_frame" --benchmark_filter='Compose/1|Expand|Memcpy' --benchmark_repetitions="$((runs < 3 ? 3 : runs))" \
    --benchmark_format=csv >"$work/bench.csv" 2>/dev/null
bench() { grep "^\"$1_median\"" "$work/bench.csv" | cut -d, -f4; }
compose=$(bench 'Compose/1/process_time')
expand=$(bench 'Expand/0/process_time')
# The filled picture of a fully changed frame made on the processor (the surface present's
# work after a fade step), filling the height and whole multiples.
"$build/bench/bench_filled" --benchmark_repetitions="$((runs < 3 ? 3 : runs))" \
    --benchmark_format=csv >"$work/filled.csv" 2>/dev/null
filled_bench() { grep "^\"FilledFrame/$1/process_time_median\"" "$work/filled.csv" | cut -d, -f4; }
filled_1080=$(filled_bench 1920/1080/0)
whole_1080=$(filled_bench 1920/1080/1)
filled_768=$(filled_bench 1366/768/0)
whole_768=$(filled_bench 1366/768/1)
copy8=$(bench 'Memcpy/1/process_time')
copy32=$(bench 'Memcpy/4/process_time')
# The latency tool warps to places of the picture as screen places: a 640x480 screen only.
[ "$screen" = 640x480 ] && [ "$display_system" = x11 ] && for renderer in $renderers; do
    for n in $(seq "$runs"); do
        (
            cd "$build" || exit 1
            [ "$renderer" = software ] && export SDL_RENDER_DRIVER=software
            exec ./bench/vorlan-crosshair-latency
        ) 2>/dev/null >"$work/lat.$renderer.$n"
        note "lat.$renderer" median "$(sed -n 's/.*median=\([0-9]*\).*/\1/p' "$work/lat.$renderer.$n")"
        note "lat.$renderer" max "$(sed -n 's/.*max=\([0-9]*\).*/\1/p' "$work/lat.$renderer.$n")"
        note "lat.$renderer" late "$(sed -n 's/.*late-presents=\([0-9]*\) of \([0-9]*\).*/\1 \2/p' "$work/lat.$renderer.$n" | awk '{ printf "%.1f", $2 ? 100 * $1 / $2 : 0 }')"
    done
done

# ---- the table ----
known() { # known VALUE...: every value is a figure
    local v
    for v; do case "$v" in "" | nan | -) return 1 ;; esac; done
}
ratio() { known "$1" "$2" && awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 == 0) print "-"; else printf "%.2f", a / b }' || echo "-"; }
minus() { known "$1" "$2" && awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a - b }' || echo "nan"; }
# met_if 'AWK CONDITION' name=VALUE...: met or not met, "no figure" when a value is missing.
met_if() {
    local cond=$1 pair args=()
    shift
    for pair; do
        known "${pair#*=}" || { echo "no figure"; return; }
        args+=(-v "$pair")
    done
    awk "${args[@]}" "BEGIN { print (($cond) ? \"met\" : \"**not met**\") }"
}
machine="$(lscpu | sed -n 's/^Model name: *//p' | head -n1), $(nproc) cores, $(free -g | awk '/^Mem:/ { print $2 }') GiB"
sdl=$(pkg-config --modversion sdl2 2>/dev/null)
echo
case "$display_system" in
x11) shown_on="Xvfb ${screen}x24" ;;
wayland) shown_on="sway $(sway --version | awk '{ print $3 }') headless (pixman), output ${screen} at scale $output_scale, native Wayland" ;;
xwayland) shown_on="sway $(sway --version | awk '{ print $3 }') headless (pixman), output ${screen} at scale $output_scale, through XWayland" ;;
esac
echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $machine; SDL $sdl, $shown_on$([ "$integer_scale" = 1 ] && echo ", --integer-scale"), $runs runs each (medians), ${window} s a measurement."
echo "Audio: $(cat "$work/audio" 2>/dev/null || echo "the system's sound device")."
echo "Load average before / after the runs: $load_before / $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine shows in the figures)."
echo "Still mouse: the pointer parked in the middle of the screen; moving: moved about once a frame. The floor has no screens: its still figure stands beside every still one of the game."
echo
echo "| figure | renderer | game | floor | game/floor | goal |"
echo "|---|---|---|---|---|---|"
for renderer in $renderers; do
    g=game.$renderer f=floor.$renderer
    name="$renderer"
    [ "$renderer" = default ] && name="default ($(cat "$work/renderer.default" 2>/dev/null || echo '?'))"
    fs=$(value $f title.core) fsa=$(value $f title.audio) fm=$(value $f play.core) fma=$(value $f play.audio)
    for row in "title screen, still mouse|title|0.10" "end screen, still mouse|end|0.10" \
        "playing, still mouse (villain walking)|still|0.35" "playing, mouse always moving|play|1.0"; do
        IFS='|' read -r what phase limit <<<"$row"
        fc=$fs fa=$fsa
        [ "$phase" = play ] && fc=$fm fa=$fma
        gc=$(value $g $phase.core)
        echo "| CPU, $what (% of one core) | $name | $gc | $fc | $(ratio "$gc" "$fc") | <= $limit x floor: $(met_if 'g <= l * f' g="$gc" f="$fc" l="$limit") |"
        echo "| of it the audio thread (% of one core) | $name | $(value $g $phase.audio) | $fa | | |"
        [ "$display_system" = x11 ] ||
            echo "| besides: the compositor and XWayland (% of one core) | $name | $(value $g $phase.compositor) | $(value $f "$([ "$phase" = play ] && echo play || echo title)".compositor) | | |"
    done
    gm=$(value $g play.core) gma=$(value $g play.audio)
    echo "| CPU, playing, mouse always moving, without the audio thread (% of one core) | $name | $(minus "$gm" "$gma") | $(minus "$fm" "$fma") | $(ratio "$(minus "$gm" "$gma")" "$(minus "$fm" "$fma")") | |"
    tc=$(value $g title.cpu) fc=$(value $f title.cpu)
    echo "| CPU per frame, title screen, still mouse (ms) | $name | $tc | $fc | $(ratio "$tc" "$fc") | |"
    pc=$(value $g play.cpu) fc=$(value $f play.cpu)
    echo "| CPU per frame, playing, mouse always moving (ms) | $name | $pc | $fc | $(ratio "$pc" "$fc") | |"
    # Against the floor's rate with the same pointer: Xvfb has no retrace of its own.
    for row in "title screen|title|title" "end screen|end|title" "playing, still mouse|still|title" \
        "playing, mouse always moving|play|play"; do
        IFS='|' read -r what phase floor_phase <<<"$row"
        gf=$(value $g $phase.fps) ff=$(value $f $floor_phase.fps)
        echo "| frames a second of the loop, $what | $name | $gf | $ff | $(ratio "$gf" "$ff") | 60, no missed retrace (>= 0.98 x 60): $(met_if 'g >= 0.98 * 60' g="$gf") |"
    done
    pc=$(value $g fades.cpu) fc=$(value $f play.cpu)
    echo "| CPU per frame, the fades after Enter (every pixel changes) (ms) | $name | $pc | $fc | $(ratio "$pc" "$fc") | |"
    gf=$(value $g fades.fps) ff=$(value $f play.fps)
    echo "| frames a second of the loop, the fades after Enter (every pixel changes) | $name | $gf | $ff | $(ratio "$gf" "$ff") | 60, no missed retrace (>= 0.98 x 60): $(met_if 'g >= 0.98 * 60' g="$gf") |"
    gf=$(value $g timedemo.fps) ff=$(value $f play.fps)
    echo "| timedemo round.vdm, frames a second as fast as it draws, $screen | $name | $gf | $ff | $(ratio "$gf" "$ff") | |"
    echo "| timedemo round.vdm, ms per frame (median / 99th percentile), $screen | $name | $(value $g timedemo.median) / $(value $g timedemo.p99) | | | |"
    gst=$(value $g start) fst=$(value $f start)
    allowed=$(known "$fst" && awk -v f="$fst" 'BEGIN { printf "%.0f", f + 100 }' || echo "?")
    echo "| start-up, exec to the first frame (ms) | $name | $gst | $fst | $(ratio "$gst" "$fst") | <= floor + 100 ($allowed): $(met_if 'g <= f + 100' g="$gst" f="$fst") |"
    echo "| of it: reading the form and its libraries (ms) | $name | $(value $g form-read) | | | |"
    echo "| of it: making the image surfaces (ms) | $name | $(value $g surfaces) | | | |"
    echo "| of it: the game's start of music and sound, the soundfont loading meanwhile (ms) | $name | $(value $g sound) | | | |"
    echo "| of it: the display's second start of the sound effects (ms) | $name | $(value $g audio-again) | | | |"
    gr=$(value $g rss) fr=$(value $f rss) sm=$(value sf mb)
    allowed=$(known "$fr" "$sm" && awk -v f="$fr" -v s="$sm" 'BEGIN { printf "%.1f", 1.5 * f + 1.7 + s }' || echo "?")
    echo "| peak RSS, VmHWM (MB) | $name | $gr | $fr | $(ratio "$gr" "$fr") | <= 1.5 x floor + 1.7 + soundfont ($allowed): $(met_if 'g <= 1.5 * f + 1.7 + s' g="$gr" f="$fr" s="$sm") |"
    if [ "$screen" = 640x480 ] && [ "$display_system" = x11 ]; then
        lm=$(value "lat.$renderer" median) lx=$(value "lat.$renderer" max)
        echo "| crosshair: presents after a mouse move until it shows (median / max) | $name | $lm / $lx | | | <= 2 (no frame beyond the one being drawn): $(met_if 'x <= 2' x="$lx") |"
        echo "| presents that missed a retrace while playing (%) | $name | $(value "lat.$renderer" late) | | | |"
    fi
done
echo "| soundfont load alone ($(basename "${sf_name:-?}")): ms / MB resident | - | $(value sf ms) / $(value sf mb) | | | |"
echo "| compose the playing frame, text included (us, CPU) | bench | $compose | memcpy 640x480: $copy8 | $(ratio "$compose" "$copy8") | <= 4: $(met_if 'a <= 4 * b' a="$compose" b="$copy8") |"
echo "| palette conversion 8 -> 32 bit (us, CPU) | bench | $expand | memcpy 640x480: $copy8 | $(ratio "$expand" "$copy8") | <= 2: $(met_if 'a <= 2 * b' a="$expand" b="$copy8") |"
echo "| (same conversion against a copy of the 32-bit screen) | bench | $expand | memcpy 640x480x4: $copy32 | $(ratio "$expand" "$copy32") | <= 3: $(met_if 'a <= 3 * b' a="$expand" b="$copy32") |"
echo "| filled picture on the processor, fully changed frame, 1920x1080 (us, CPU) | bench | $filled_1080 | whole multiples: $whole_1080 | $(ratio "$filled_1080" "$whole_1080") | <= 6000: $(met_if 'a <= 6000' a="$filled_1080") |"
echo "| filled picture on the processor, fully changed frame, 1366x768 (us, CPU) | bench | $filled_768 | whole multiples: $whole_768 | $(ratio "$filled_768" "$whole_768") | |"
echo "| (same, filled / whole multiples, 1920x1080) | bench | $(ratio "$filled_1080" "$whole_1080") | | | <= 1.3: $(met_if 'a <= 1.3 * b' a="$filled_1080" b="$whole_1080") |"
