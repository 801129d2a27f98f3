#!/bin/bash
# The game measured side by side with the floor (bench/floor/floor.cpp: the same window and
# renderer showing one fixed 8-bit picture through a palette, nothing else), in one run, under
# its own Xvfb, with SDL's default renderer and with its software renderer. Prints one markdown
# table, ready to paste, with the date and the machine.
#
#   bench/measure.sh [BUILD_DIR]        (default: build; builds what it needs there)
#   RUNS=3 WINDOW=10 bench/measure.sh   (runs per program and renderer; seconds per measurement)
#
# Every figure is the median of RUNS runs. CPU time and frames come from the programs' own
# counting (VORLAN_STATS=1: getrusage and the present count, once a second); the audio thread's
# share from /proc/PID/task. Playing: Enter on the title screen, then the mouse keeps moving
# (xdotool) away from the scrolling edges while the villain walks; a round lasts 60 s and each
# measurement ends well before. Takes about 6 minutes with the defaults.
set -u
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
source "$root/tests/support/xvfb.sh"
build=${1:-$root/build}
runs=${RUNS:-3}
window=${WINDOW:-10}
settle=2

for tool in Xvfb xdotool cmake; do
    command -v "$tool" >/dev/null || { echo "measure.sh: $tool is missing (scripts/install-deps)" >&2; exit 1; }
done
[ -d "$build" ] || { echo "measure.sh: no build folder $build (run make build first)" >&2; exit 1; }
build=$(cd "$build" && pwd)
cmake --build "$build" -j2 --target Vorlan vorlan-floor vorlan-soundfont-load bench_frame \
    vorlan-crosshair-latency >"$build/measure-build.log" 2>&1 ||
    { echo "measure.sh: build failed, see $build/measure-build.log" >&2; exit 1; }

work=$(mktemp -d)
xvfb="" prog="" mover=""
cleanup() {
    [ -n "$mover" ] && kill "$mover" 2>/dev/null
    [ -n "$prog" ] && kill "$prog" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work" || exit 1
ticks=$(getconf CLK_TCK)

# ---- helpers ----
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
note() { echo "$3" >>"$work/res.$1.$2"; }              # note KEY WHAT VALUE
value() { median <"$work/res.$1.$2" 2>/dev/null; }      # value KEY WHAT
frames_lines() { grep -c '^vorlan-stats: frames' "$1"; }

# The next once-a-second line of the program: "t-us presents cpu-us".
next_line() {
    local log=$1 count
    count=$(frames_lines "$log")
    for _ in $(seq 300); do
        [ "$(frames_lines "$log")" -gt "$count" ] && break
        sleep 0.01
    done
    grep '^vorlan-stats: frames' "$log" | tail -n1 | sed 's/.*t-us=\([0-9]*\) presents=\([0-9]*\) cpu-us=\([0-9]*\).*/\1 \2 \3/'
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

# One measurement of WINDOW seconds: CPU ms a frame, frames a second, share of a core (%),
# audio CPU ms a frame.
measure_window() {
    local pid=$1 log=$2 key=$3 phase=$4 a b a1 a2
    a=$(next_line "$log"); a1=$(audio_ticks "$pid")
    sleep "$window"
    b=$(next_line "$log"); a2=$(audio_ticks "$pid")
    read -r t1 p1 c1 <<<"$a"
    read -r t2 p2 c2 <<<"$b"
    [ -n "${p2:-}" ] && [ "$p2" -gt "${p1:-0}" ] || return 1
    note "$key" "$phase.cpu" "$(awk -v c=$((c2 - c1)) -v p=$((p2 - p1)) 'BEGIN { printf "%.3f", c / p / 1000 }')"
    note "$key" "$phase.fps" "$(awk -v t=$((t2 - t1)) -v p=$((p2 - p1)) 'BEGIN { printf "%.2f", p / t * 1e6 }')"
    note "$key" "$phase.core" "$(awk -v c=$((c2 - c1)) -v t=$((t2 - t1)) 'BEGIN { printf "%.2f", c / t * 100 }')"
    note "$key" "$phase.audio" "$(awk -v a=$((a2 - a1)) -v k="$ticks" -v p=$((p2 - p1)) 'BEGIN { printf "%.3f", a * 1000 / k / p }')"
}

# One xdotool process moves the mouse every 30 ms for the whole measurement (one process, not
# one a move, so the mover itself loads the machine and the X server little).
start_mover() {
    local chain=() n
    for n in $(seq $(((window + 5) * 7))); do
        chain+=(mousemove 200 180 sleep 0.03 mousemove 260 300 sleep 0.03 mousemove 380 320
            sleep 0.03 mousemove 440 200 sleep 0.03 mousemove 320 140 sleep 0.03)
    done
    xdotool "${chain[@]}" 2>/dev/null &
    mover=$!
}
stop_mover() {
    [ -n "$mover" ] && kill "$mover" 2>/dev/null && wait "$mover" 2>/dev/null
    mover=""
}

# run_once game|floor RENDERER(default|software) N
run_once() {
    local kind=$1 renderer=$2 n=$3 key="$1.$2" log="$work/$1.$2.$3.log" exe start first
    [ "$kind" = game ] && exe=./Vorlan || exe=./bench/vorlan-floor
    (
        cd "$build" || exit 1
        export VORLAN_STATS=1
        [ "$renderer" = software ] && export SDL_RENDER_DRIVER=software
        echo "$EPOCHREALTIME" >"$work/exec"
        exec "$exe"
    ) >"$log" 2>&1 &
    prog=$!
    for _ in $(seq 300); do grep -q '^vorlan-stats: start' "$log" && break; sleep 0.05; done
    if ! grep -q '^vorlan-stats: start' "$log"; then
        echo "measure.sh: $kind ($renderer) showed no frame:" >&2; cat "$log" >&2
        kill "$prog" 2>/dev/null; prog=""; return 1
    fi
    start=$(tr -d . <"$work/exec")
    first=$(sed -n 's/^vorlan-stats: start first-present-realtime-us=\([0-9]*\).*/\1/p' "$log")
    note "$key" start "$(awk -v d=$((first - start)) 'BEGIN { printf "%.1f", d / 1000 }')"
    for part in form-read surfaces sound audio-again; do
        note "$key" "$part" "$(sed -n "s/^vorlan-stats: start.* $part-us=\([0-9]*\).*/\1/p" "$log" | awk '{ printf "%.1f", $1 / 1000 }')"
    done
    [ "$kind" = floor ] && sed -n 's/^vorlan-stats: renderer //p' "$log" >"$work/renderer.$renderer"

    sleep "$settle"
    measure_window "$prog" "$log" "$key" title
    if [ "$kind" = game ]; then
        xdotool key Return
        sleep 3 # the fade out and in, and the round's start
    fi
    start_mover
    sleep 0.5
    measure_window "$prog" "$log" "$key" play
    note "$key" rss "$(awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$prog/status")"
    stop_mover
    grep -q 'no sound device' "$log" && echo "SDL's dummy audio driver (no sound card): the mixer and the FluidSynth music still run" >"$work/audio"
    grep -q 'no General MIDI soundfont' "$log" && echo "no soundfont: music silent" >>"$work/audio"
    # "q" leaves a round at once without a score, and ends the floor.
    xdotool key q
    for _ in $(seq 50); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
    kill "$prog" 2>/dev/null
    wait "$prog" 2>/dev/null
    prog=""
}

# ---- the runs ----
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for renderer in default software; do
    for n in $(seq "$runs"); do
        echo "measure.sh: run $n of $runs, $renderer renderer" >&2
        run_once floor "$renderer" "$n"
        run_once game "$renderer" "$n"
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
expand=$(bench 'Expand/process_time')
copy8=$(bench 'Memcpy/1/process_time')
copy32=$(bench 'Memcpy/4/process_time')
for renderer in default software; do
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
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 == 0) print "-"; else printf "%.2f", a / b }'; }
verdict() { awk -v c="$1" 'BEGIN { print (c ? "met" : "**not met**") }'; }
machine="$(lscpu | sed -n 's/^Model name: *//p' | head -n1), $(nproc) cores, $(free -g | awk '/^Mem:/ { print $2 }') GiB"
sdl=$(pkg-config --modversion sdl2 2>/dev/null)
echo
echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $machine; SDL $sdl, Xvfb 640x480x24, $runs runs each (medians), ${window} s a measurement."
echo "Audio: $(cat "$work/audio" 2>/dev/null || echo "the system's sound device")."
echo "Load average before / after the runs: $load_before / $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine shows in the figures)."
echo
echo "| figure | renderer | game | floor | game/floor | goal |"
echo "|---|---|---|---|---|---|"
for renderer in default software; do
    g=game.$renderer f=floor.$renderer
    name="$renderer"
    [ "$renderer" = default ] && name="default ($(cat "$work/renderer.default" 2>/dev/null || echo '?'))"
    tc=$(value $g title.cpu) fc=$(value $f title.cpu)
    echo "| CPU per frame, title screen (ms) | $name | $tc | $fc | $(ratio "$tc" "$fc") | |"
    pc=$(value $g play.cpu) fpc=$(value $f play.cpu) r=$(ratio "$(value $g play.cpu)" "$(value $f play.cpu)")
    echo "| CPU per frame, playing (ms) | $name | $pc | $fpc | $r | <= 1.2: $(verdict "$(awk -v r="$r" 'BEGIN { print (r <= 1.2) }')") |"
    pa=$(value $g play.audio)
    echo "| of it the audio thread (ms) | $name | $pa | $(value $f play.audio) | | |"
    echo "| CPU per frame, playing, without the audio thread (ms) | $name | $(awk -v a="$pc" -v b="$pa" 'BEGIN { printf "%.3f", a - b }') | $fpc | $(ratio "$(awk -v a="$pc" -v b="$pa" 'BEGIN { print a - b }')" "$fpc") | |"
    echo "| frames a second, title screen | $name | $(value $g title.fps) | $(value $f title.fps) | $(ratio "$(value $g title.fps)" "$(value $f title.fps)") | |"
    gf=$(value $g play.fps) ff=$(value $f play.fps)
    echo "| frames a second, playing | $name | $gf | $ff | $(ratio "$gf" "$ff") | same: $(verdict "$(awk -v a="$gf" -v b="$ff" 'BEGIN { print (a >= b * 0.98) }')") |"
    echo "| share of one core, title screen (%) | $name | $(value $g title.core) | $(value $f title.core) | $(ratio "$(value $g title.core)" "$(value $f title.core)") | |"
    echo "| share of one core, playing (%) | $name | $(value $g play.core) | $(value $f play.core) | $(ratio "$(value $g play.core)" "$(value $f play.core)") | |"
    gs=$(value $g start) fs=$(value $f start) sf=$(value sf ms)
    echo "| start-up, exec to the first frame (ms) | $name | $gs | $fs | $(ratio "$gs" "$fs") | <= 1.5 x floor + soundfont ($(awk -v f="$fs" -v s="$sf" 'BEGIN { printf "%.0f", 1.5 * f + s }')): $(verdict "$(awk -v g="$gs" -v f="$fs" -v s="$sf" 'BEGIN { print (g <= 1.5 * f + s) }')") |"
    echo "| of it: reading the form and its libraries (ms) | $name | $(value $g form-read) | | | |"
    echo "| of it: making the image surfaces (ms) | $name | $(value $g surfaces) | | | |"
    echo "| of it: the game's start of music and sound, soundfont included (ms) | $name | $(value $g sound) | | | |"
    echo "| of it: the display's second start of the sound effects (ms) | $name | $(value $g audio-again) | | | |"
    gr=$(value $g rss) fr=$(value $f rss) sm=$(value sf mb)
    echo "| peak RSS, VmHWM (MB) | $name | $gr | $fr | $(ratio "$gr" "$fr") | <= 1.5 x floor + 1.7 + soundfont ($(awk -v f="$fr" -v s="$sm" 'BEGIN { printf "%.1f", 1.5 * f + 1.7 + s }')): $(verdict "$(awk -v g="$gr" -v f="$fr" -v s="$sm" 'BEGIN { print (g <= 1.5 * f + 1.7 + s) }')") |"
    lm=$(value "lat.$renderer" median) lx=$(value "lat.$renderer" max)
    echo "| crosshair: presents after a mouse move until it shows (median / max) | $name | $lm / $lx | | | <= 2 (no frame beyond the one being drawn): $(verdict "$(awk -v x="$lx" 'BEGIN { print (x != "" && x <= 2) }')") |"
    echo "| presents that missed a retrace while playing (%) | $name | $(value "lat.$renderer" late) | | | |"
done
echo "| soundfont load alone ($(basename "$sf_name")): ms / MB resident | - | $(value sf ms) / $(value sf mb) | | | |"
echo "| compose the playing frame, text included (us, CPU) | bench | $compose | memcpy 640x480: $copy8 | $(ratio "$compose" "$copy8") | <= 4: $(verdict "$(awk -v a="$compose" -v b="$copy8" 'BEGIN { print (a <= 4 * b) }')") |"
echo "| palette conversion 8 -> 32 bit (us, CPU) | bench | $expand | memcpy 640x480: $copy8 | $(ratio "$expand" "$copy8") | <= 2: $(verdict "$(awk -v a="$expand" -v b="$copy8" 'BEGIN { print (a <= 2 * b) }')") |"
echo "| (same conversion against a copy of the 32-bit screen) | bench | $expand | memcpy 640x480x4: $copy32 | $(ratio "$expand" "$copy32") | |"
