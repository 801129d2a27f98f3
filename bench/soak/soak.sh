#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Soak run of the real game: Vorlan under an Xvfb of its own, driven by random mouse moves,
# clicks and keys through xdotool, round after round in fresh processes, while its memory (VmRSS),
# CPU time and presented frames are sampled every few seconds. The first run lingers on the title
# and the end screen for the part of the time the fresh runs leave over; every run plays its
# round for the full minute, keys that would end it early ("q", Esc) are never typed.
# At the end: a table per run and phase (RSS growth in the steady state, CPU, frames per second,
# lines on the game's stderr) and the RSS across runs.
#
# usage: bench/soak/soak.sh [-b BUILD_DIR] [-r FRESH_RUNS] [-i SAMPLE_SECONDS] [-s SEED] [DURATION]
#   DURATION   total time, as seconds or with a unit: 600, 90s, 10m (default 10m)
#   BUILD_DIR  the build holding Vorlan and hintergrund.mid (default: build/ of this repository)
#   FRESH_RUNS short runs after the long first one (default 4)
#   SEED       the random input's seed (printed at the start), to play the same input again
#
#        bench/soak/soak.sh --demos [HOURS]
#   Plays the shipped demos (tests/demos) as fast as the machine goes, in one process of the
#   ASan+UBSan build (configured and built in build-soak, optimised: RelWithDebInfo), until HOURS
#   of play time have passed (default 100), with one of the whole-game fuzzer's inputs
#   (tests/fuzz/corpus/game, tests/fuzz/regressions/game, build-fuzz/fuzz-corpus/game) after each
#   round of the demos; prints the resident memory (and the sanitizer's count of the heap in use)
#   after each hour of play time and fails at a demo out of
#   step, a sanitizer's report, or memory that grew by more than 1 MiB after the first hour.
#   The output stays in the result folder named at the end.
# Not part of `make test`; run it by hand, nice'd if the machine is shared:
#   nice bench/soak/soak.sh 10m
# Frames are counted by a small preloaded wrapper around SDL_RenderPresent (frame_count.c, built
# here), so the game runs as built; where the game prints its own statistics (VORLAN_STATS),
# those lines are kept apart from the complaints. The samples, the input, the game's output, a
# core dump after a crash and the table stay in the result folder named at the end.
set -u
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = "--demos" ]; then
    hours=${2:-100}
    [[ $hours =~ ^[0-9]+([.][0-9]+)?$ ]] || { echo "soak: HOURS must be a number"; exit 2; }
    root=$(cd "$here/../.." && pwd)
    soak_build=${VORLAN_SOAK_BUILD:-$root/build-soak}
    "$root/scripts/install-deps" || exit 2
    cmake -S "$root" -B "$soak_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLAN_SANITIZE=ON \
        >/dev/null || exit 2
    cmake --build "$soak_build" -j"$(nproc)" --target vorlan-demo-soak >/dev/null || exit 2
    out=$(mktemp -d /tmp/vorlan-demo-soak-XXXXXX)
    others=()
    for folder in "$root/tests/fuzz/corpus/game" "$root/tests/fuzz/regressions/game" \
        "$root/build-fuzz/fuzz-corpus/game"; do
        [ -d "$folder" ] && others+=("$folder")
    done
    # Every report of the sanitizers ends the run; the leak check runs at its end.
    ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$soak_build/bench/vorlan-demo-soak" --hours "$hours" "$root"/tests/demos/*.vdm \
        --others "${others[@]}" 2>"$out/stderr.txt" | tee "$out/hours.txt"
    status=${PIPESTATUS[0]}
    if [ -s "$out/stderr.txt" ]; then
        echo "soak: the game wrote on stderr:"
        head -40 "$out/stderr.txt"
        status=1
    fi
    echo "soak: status $status; the output is in $out"
    exit "$status"
fi
source "$here/../../tests/support/xvfb.sh"
build=$here/../../build
fresh=4
interval=3
seed=$RANDOM
while getopts "b:r:i:s:h" opt; do
    case $opt in
    b) build=$OPTARG ;;
    r) fresh=$OPTARG ;;
    i) interval=$OPTARG ;;
    s) seed=$OPTARG ;;
    *) sed -n '2,20p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
duration=${1:-10m}
case $duration in
*m) duration=$((${duration%m} * 60)) ;;
*s) duration=${duration%s} ;;
esac
[[ $duration =~ ^[0-9]+$ ]] || { echo "soak: DURATION must be seconds or minutes (10m)"; exit 2; }
build=$(cd "$build" && pwd) || exit 2
for f in Vorlan hintergrund.mid; do
    [ -f "$build/$f" ] || { echo "soak: no $build/$f (build the game first)"; exit 2; }
done
for tool in Xvfb xdotool cc; do
    command -v $tool >/dev/null || { echo "soak: $tool is missing"; exit 2; }
done
RANDOM=$seed

out=$(mktemp -d /tmp/vorlan-soak-XXXXXX)
samples=$out/samples.txt
events=$out/events.txt
game="" xvfb="" sampler=""
# SDL turns SIGTERM into a quit request, which a stuck game never reads: KILL after a while.
stop() {
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 30); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
    kill -9 "$1" 2>/dev/null
}
cleanup() {
    [ -n "$sampler" ] && kill "$sampler" 2>/dev/null
    [ -n "$game" ] && stop "$game"
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT
trap 'exit 130' INT TERM

now_ms() { echo $((${EPOCHREALTIME/[.,]/} / 1000)); }
t0=$(now_ms)
say() { printf '[%6.1fs] %s\n' "$(awk "BEGIN{print ($(now_ms) - $t0) / 1000}")" "$*" | tee -a "$out/log.txt"; }
# An event line for the summary: run, moment (ms since the start), what.
mark() { echo "$run $(($(now_ms) - t0)) $1" >>"$events"; }

# The frame counter goes into the game as a preload, so the game itself stays as built.
cc -shared -fPIC -O2 -o "$out/frame_count.so" "$here/frame_count.c" -ldl ||
    { echo "soak: cannot build the frame counter"; exit 2; }

start_xvfb "$out" || exit 1

# The game from a folder of its own: the music beside it, the score file lands there.
mkdir -p "$out/game"
cp "$build/Vorlan" "$build/hintergrund.mid" "$out/game/"

# ---- the random player ----
# Keys that change nothing in the given phase (Esc ends every phase, Enter the title and the
# end screen, "q" the round).
keys_common=(a b c d e f g h i j k l m n o p r s t u v w x y z 0 1 5 9 space Tab BackSpace
    Left Right Up Down shift+q F1 minus period)
# Enter while playing changes nothing either, but typed when the minute runs out it would
# leave the end screen: only in the first 50 s of the round (the minute starts some seconds
# after the Enter that starts the round).
pick_key() { # PHASE
    local n=${#keys_common[@]}
    if [ "$1" = play ]; then
        (($(now_ms) < play_at + 50000 && RANDOM % 8 == 0)) && { echo Return; return; }
    else
        ((RANDOM % 8 == 0)) && { echo q; return; }
    fi
    echo "${keys_common[RANDOM % n]}"
}
# Random input until the moment given (ms), or until the stop file appears.
play_randomly() { # PHASE UNTIL_MS [STOP_FILE]
    local phase=$1 until=$2 stop=${3:-} r k
    while [ "$(now_ms)" -lt "$until" ]; do
        [ -n "$stop" ] && [ -e "$stop" ] && return 0
        kill -0 "$game" 2>/dev/null || return 1
        r=$((RANDOM % 100))
        echo "$(($(now_ms) - t0)) $phase $r" >>"$out/actions.txt" # what was done, for a post-mortem
        if [ $r -lt 45 ]; then
            xdotool mousemove $((RANDOM % 640)) $((RANDOM % 480))
        elif [ $r -lt 52 ]; then
            # Against a side edge for a moment: the landscape scrolls.
            xdotool mousemove $(((RANDOM % 2) * 639)) $((RANDOM % 480))
            sleep 0.$((3 + RANDOM % 7))
        elif [ $r -lt 70 ]; then
            xdotool click 1
        elif [ $r -lt 75 ]; then
            xdotool click $((2 + RANDOM % 4)) # middle, right, wheel up and down
        else
            k=$(pick_key "$phase")
            echo "$(($(now_ms) - t0)) key $k" >>"$out/actions.txt"
            xdotool key "$k"
        fi
        sleep "$(printf '0.%02d' $((5 + RANDOM % 20)))" # 0.05 to 0.24 s
    done
    return 0
}

# ---- the sampler: one line every few seconds while the game runs ----
# run, ms since the start, phase, VmRSS in kB, CPU ticks (user + system), frames presented
sample_loop() { # RUN PID
    local rss cpu frames
    while kill -0 "$2" 2>/dev/null; do
        rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$2/status" 2>/dev/null)
        cpu=$(awk '{sub(/^.*\) /, ""); print $12 + $13}' "/proc/$2/stat" 2>/dev/null)
        frames=$(od -An -t u8 -N8 "$out/frames.$1" 2>/dev/null | tr -d ' ')
        [ -n "$rss" ] && [ -n "$cpu" ] &&
            echo "$1 $(($(now_ms) - t0)) $(cat "$out/phase") $rss $cpu ${frames:-0}" >>"$samples"
        sleep "$interval"
    done
}

# ---- the runs ----
nominal=80 # seconds a brisk run takes: title, fades, the minute, the end screen, leaving
while [ "$fresh" -gt 0 ] && [ $((duration - fresh * nominal)) -lt "$nominal" ]; do
    fresh=$((fresh - 1))
done
extra=$((duration - (fresh + 1) * nominal))
[ "$extra" -lt 0 ] && extra=0
say "soak: $((fresh + 1)) runs in ${duration}s (the first lingers ${extra}s longer), seed $seed," \
    "samples every ${interval}s, results in $out"

load0=$(cut -d' ' -f1-3 /proc/loadavg)
failures=0
play_at=0
for run in $(seq 1 $((fresh + 1))); do
    title_s=5 end_s=6 stopped=""
    if [ "$run" -eq 1 ]; then
        title_s=$((5 + extra / 3))
        end_s=$((6 + extra - extra / 3))
    fi
    rm -f "$out/game/Highscore.dat"
    echo start >"$out/phase"
    : >"$out/frames.$run"
    # A crash leaves its core in the result folder; VORLAN_STATS makes the game count its own
    # presents on stderr, when it can.
    (cd "$out/game" && ulimit -c unlimited && SDL_AUDIODRIVER=dummy VORLAN_STATS=1 \
        LD_PRELOAD="$out/frame_count.so" VORLAN_FRAME_COUNT_FILE="$out/frames.$run" \
        exec ./Vorlan) >"$out/stdout.$run" 2>"$out/stderr.$run" &
    game=$!
    mark start
    sample_loop "$run" "$game" &
    sampler=$!

    window=""
    for _ in $(seq 150); do
        kill -0 "$game" 2>/dev/null || break
        window=$(xdotool search --name '^Vorlan$' 2>/dev/null | head -n1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    status="ok"
    if [ -z "$window" ]; then
        status="no window"
    else
        echo title >"$out/phase"
        mark title
        play_randomly title $(($(now_ms) + title_s * 1000)) || status="ended on the title"
    fi
    if [ "$status" = ok ]; then
        echo play >"$out/phase"
        mark play
        play_at=$(now_ms)
        xdotool key Return
        # The round ends on its own after its minute: the score file appears as the end
        # screen comes. Keys and clicks go on until then.
        play_randomly play $(($(now_ms) + 90000)) "$out/game/Highscore.dat" ||
            status="ended while playing"
        [ "$status" = ok ] && [ ! -e "$out/game/Highscore.dat" ] && status="the round did not end"
    fi
    if [ "$status" = ok ]; then
        echo over >"$out/phase"
        mark over
        play_randomly over $(($(now_ms) + end_s * 1000)) || status="ended on the end screen"
    fi
    if [ "$status" = ok ]; then
        echo leave >"$out/phase"
        mark leave
        if [ $((run % 2)) -eq 1 ]; then xdotool key Return; else xdotool key Escape; fi
        for _ in $(seq 150); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
        if kill -0 "$game" 2>/dev/null; then
            status="did not leave"
            stop "$game"
            stopped=1
        fi
    elif kill -0 "$game" 2>/dev/null; then
        stop "$game"
        stopped=1
    fi
    wait "$game"
    code=$?
    game=""
    wait "$sampler" 2>/dev/null
    sampler=""
    mark end
    if [ -n "$stopped" ]; then
        status="$status (stopped by the soak)"
    elif [ "$status" = ok ]; then
        [ "$code" -ne 0 ] && status="exit status $code"
    elif [ "$code" -gt 128 ]; then
        status="$status, killed by signal $((code - 128))"
    else
        status="$status, exit status $code"
    fi
    if [ -f "$out/game/core" ]; then
        mv "$out/game/core" "$out/core.$run"
        status="$status, core dump core.$run"
    fi
    [ "$status" = ok ] || failures=$((failures + 1))
    echo "$run $status" >>"$out/status.txt"
    # The game's statistics lines go apart; every other line on stderr is a complaint.
    grep '^vorlan-stats:' "$out/stderr.$run" >"$out/stats.$run"
    grep -v '^vorlan-stats:' "$out/stderr.$run" >"$out/complaints.$run"
    own=$(tail -n1 "$out/stats.$run" | sed -n 's/.*presents=\([0-9]*\).*/\1/p')
    counted=$(od -An -t u8 -N8 "$out/frames.$run" 2>/dev/null | tr -d ' ')
    hits=$("$build/vorlan-score" "$out/game/Highscore.dat" 2>/dev/null || echo "?")
    say "run $run: $status, $hits hit(s), $(wc -l <"$out/complaints.$run") line(s) on stderr," \
        "${counted:-0} frames presented${own:+ ($own by the game itself at its last statistics line)}"
done

# ---- the summary ----
# Steady state: from 5 s into the title, 10 s into the round (after the fades and the start
# sound) and 3 s into the end screen, to the last sample of the phase.
summary() {
    awk -v tck="$(getconf CLK_TCK)" -v statusfile="$out/status.txt" -v errdir="$out" '
    BEGIN {
        while ((getline line < statusfile) > 0) {
            split(line, f, " "); st = line; sub(/^[0-9]+ /, "", st); status[f[1]] = st
        }
        settle["title"] = 5000; settle["play"] = 10000; settle["over"] = 3000
    }
    FNR == NR { at[$1, $3] = $2; next } # the events: run, ms, what
    {
        run = $1; ms = $2; ph = $3; rss = $4; cpu = $5; fr = $6
        runs[run] = 1
        if (!((run, "first") in s)) s[run, "first"] = rss
        s[run, "last"] = rss
        if (rss > s[run, "max"]) s[run, "max"] = rss
        if (!(ph in settle) || ms < at[run, ph] + settle[ph]) { prev_ms = ""; next }
        key = run SUBSEP ph
        if (!(key in r0)) { r0[key] = rss; c0[key] = cpu; m0[key] = ms; f0[key] = fr }
        r1[key] = rss; c1[key] = cpu; m1[key] = ms; f1[key] = fr
        if (prev_ms != "" && prev_run == run && prev_ph == ph && ms > prev_ms) {
            fps = (fr - prev_fr) * 1000 / (ms - prev_ms)
            n = ++cnt[key]; v[key, n] = fps
        }
        prev_ms = ms; prev_fr = fr; prev_run = run; prev_ph = ph
    }
    function median(key, n,   i, j, t, a) {
        for (i = 1; i <= n; i++) a[i] = v[key, i]
        for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    function minmax(key, n,   i, lo, hi) {
        lo = hi = v[key, 1]
        for (i = 2; i <= n; i++) { if (v[key, i] < lo) lo = v[key, i]; if (v[key, i] > hi) hi = v[key, i] }
        return sprintf("%.0f-%.0f", lo, hi)
    }
    END {
        printf "%-4s %-6s %5s %10s %10s %7s %7s %6s %8s %11s\n", "run", "phase", "secs", "RSS start", "RSS end", "growth", "kB/min", "CPU%", "fps med", "fps min-max"
        for (run = 1; (run in runs); run++) {
            split("title play over", phases, " ")
            for (p = 1; p <= 3; p++) {
                key = run SUBSEP phases[p]
                if (!(key in r0) || m1[key] == m0[key]) continue # a phase too short to tell
                secs = (m1[key] - m0[key]) / 1000
                g = r1[key] - r0[key]
                cpu = 0
                if (secs > 0) cpu = (c1[key] - c0[key]) / tck / secs * 100
                n = cnt[key]
                rate = "-"; med = "-"; range = "-"
                if (secs >= 30) rate = sprintf("%+.0f", g / secs * 60)
                if (n) { med = sprintf("%.1f", median(key, n)); range = minmax(key, n) }
                printf "%-4s %-6s %5.0f %10d %10d %+7d %7s %6.1f %8s %11s\n", run, phases[p], secs, r0[key], r1[key], g, rate, cpu, med, range
            }
            errs = 0; file = errdir "/complaints." run
            while ((getline line < file) > 0) errs++
            close(file)
            printf "     run %d: RSS %d kB at the first sample, %d at the last, %d at most; %d line(s) on stderr; %s\n",
                run, s[run, "first"], s[run, "last"], s[run, "max"], errs, status[run]
        }
        printf "\nacross runs, RSS 10 s into each round (kB):"
        for (run = 1; (run in runs); run++) printf " %d", r0[run, "play"]
        printf "\nacross runs, RSS at the end of each round (kB):"
        for (run = 1; (run in runs); run++) printf " %d", r1[run, "play"]
        printf "\n"
    }' "$events" "$samples"
}
summary | tee "$out/summary.txt"
echo "load average of the machine at the start: $load0; at the end: $(cut -d' ' -f1-3 /proc/loadavg)" |
    tee -a "$out/summary.txt"
echo
for f in "$out"/complaints.*; do
    if [ -s "$f" ]; then
        echo "--- ${f##*/}:"
        sort "$f" | uniq -c | sort -rn | head -n 10
    fi
done
echo "results: $out"
[ "$failures" -eq 0 ]
