#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The real game given hostile music files, score files and standard streams, under an Xvfb of
# its own. In every case the player starts a round with Enter, ends it with Esc and leaves with
# Enter: the game must end by itself with status 0 within the time limit, write its score, say
# at most a few lines on stderr (each naming the program), leave what it was given as it was,
# and leave nothing else behind.
# Arguments: BUILD_DIR HOSTILE_MIDI VORLAN_SCORE [SLOW]: SLOW multiplies the waits (the
# sanitizer build runs a few times slower).
set -u
source "$(dirname "$0")/../support/xvfb.sh"
source "$(dirname "$0")/protected_links.sh"
build=$(realpath "$1") maker=$(realpath "$2") scorer=$(realpath "$3") slow=${4:-1}
work=$(mktemp -d)
game="" xvfb="" failures=0
cleanup() {
    protected_links_end
    [ -n "$game" ] && kill -9 "$game" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work" || exit 1

window_there() { xdotool search --name '^Vorlan$' >/dev/null 2>&1; }
gone() { ! kill -0 "$game" 2>/dev/null; }

# play NAME MAX_LINES TEXT SCORE_FILE STDERR_REDIRECT ARGS...: one round, Enter, Esc, Enter.
# TEXT must be on stderr (empty: anything); SCORE_FILE (relative to the case's folder) must
# then hold the round's score, unless it is "-".
play() {
    local name=$1 max_lines=$2 text=$3 score=$4 redirect=$5 problem="" status lines
    shift 5
    (
        cd "$dir" || exit 1
        [ -z "${file_limit:-}" ] || ulimit -f "$file_limit"
        export SDL_AUDIODRIVER=dummy
        eval "exec \"$build/Vorlan\" --window \"\$@\" >\"$work/$name.out\" $redirect"
    ) &
    game=$!
    # The round is over once the score is written (or, for a score file that keeps nothing,
    # once its error is told).
    round_over() {
        if [ "$score" != - ]; then [ -s "$dir/$score" ]; else grep -qF -- "$text" "$work/$name.err"; fi
    }
    if ! within $((30 * slow)) window_there; then
        problem="no window within $((30 * slow)) s"
    else
        sleep $((2 * slow))
        xdotool key Return
        sleep $((5 * slow)) # the fades, the start sound, some play with the music running
        xdotool key Escape
        # The music stopped, the end screen fading in, the score written.
        within $((30 * slow)) round_over || problem="hung: no end of the round after Esc"
        sleep 2
        xdotool key Return
        [ -z "$problem" ] && ! within $((20 * slow)) gone &&
            problem="hung: still running $((20 * slow)) s after the last key"
    fi
    if [ -z "$problem" ]; then
        wait "$game"
        status=$?
        [ "$status" = 0 ] || problem="exit $status"
    else
        kill -9 "$game" 2>/dev/null
        wait "$game" 2>/dev/null
    fi
    game=""
    lines=$(wc -l <"$work/$name.err" 2>/dev/null || echo 0)
    [ -z "$problem" ] && [ "$lines" -gt "$max_lines" ] &&
        problem="$lines lines on stderr, more than $max_lines"
    [ -z "$problem" ] && [ -s "$work/$name.err" ] && grep -qvi '^vorlan: ' "$work/$name.err" &&
        problem="a line on stderr does not name the program"
    [ -z "$problem" ] && [ -n "$text" ] && ! grep -qF -- "$text" "$work/$name.err" &&
        problem="stderr does not say: $text"
    [ -z "$problem" ] && [ "$score" != - ] && ! "$scorer" "$dir/$score" >/dev/null 2>&1 &&
        problem="no score in $score"
    # Nothing else is left beside what the case gave and the score (no temporary file).
    local left
    left=$(cd "$dir" && ls -A | grep -vx -e music.mid -e score.dat -e full | tr '\n' ' ')
    [ -z "$problem" ] && [ -n "$left" ] && problem="left behind: $left"
    if [ -n "$problem" ]; then
        echo "FAILED $name: $problem"
        head -c 600 "$work/$name.err" 2>/dev/null | sed 's/^/  stderr: /'
        failures=$((failures + 1))
    else
        echo "ok     $name ($lines lines on stderr)"
    fi
}

case_dir() {
    dir=$work/$1
    mkdir -p "$dir"
}

# A named pipe nobody writes into, as the music: its open must not hold the game.
case_dir fifo && mkfifo "$dir/music.mid"
play fifo 1 "vorlan: music.mid: not a standard MIDI file" score.dat "2>\"$work/fifo.err\"" \
    --music music.mid --score-file score.dat

# Standard error closed: the next file opened (the X connection) must not take its number, or
# the music's error line would be written into the X protocol.
case_dir stderr-closed
: >"$work/stderr-closed.err"
play stderr-closed 0 "" score.dat "2>&-" --music /dev/null --score-file score.dat

# One pass of the song lasts one sample and holds 60,000 notes.
case_dir one-sample-pass && "$maker" one-sample-pass "$dir/music.mid"
play one-sample-pass 1 "music.mid: the music is too short to be played" score.dat \
    "2>\"$work/one-sample-pass.err\"" --music music.mid --score-file score.dat

# Notes the synthesizer warns about, every one of them: a few lines at most.
case_dir warnings && "$maker" unknown-instrument-notes "$dir/music.mid"
play warnings 5 "" score.dat "2>\"$work/warnings.err\"" --music music.mid --score-file score.dat

# A file cut between two of its tracks is told, not played in part.
case_dir cut-tracks && "$maker" cut-at-track-boundary "$dir/music.mid"
play cut-tracks 1 "music.mid: the MIDI file ends after 4 of its 6 tracks" score.dat \
    "2>\"$work/cut-tracks.err\"" --music music.mid --score-file score.dat

# A device as the score file is written in place and stays a device: as root a node of our
# own, so that a fault never turns the machine's /dev/full into a plain file.
case_dir score-device
full=/dev/full
[ "$(id -u)" = 0 ] && mknod -m 666 "$dir/full" c 1 7 && full=$dir/full
play score-device 1 "vorlan: $full: Zu wenig Speicherplatz" - "2>\"$work/score-device.err\"" \
    --nomusic --score-file "$full"
[ -c "$full" ] || { echo "FAILED score-device: $full was replaced by a file"; failures=$((failures + 1)); }

# A file size limit of nothing at the score's write: as for a full disk, the end screen and the
# beep, status 0, and the score of the round before stays whole.
case_dir score-size-limit && cp "$work/fifo/score.dat" "$dir/score.dat"
cp "$dir/score.dat" "$work/score-size-limit.old"
# Its stderr goes through a pipe: under the limit it could not be written into a file either.
mkfifo "$work/score-size-limit.pipe"
cat "$work/score-size-limit.pipe" >"$work/score-size-limit.err" &
file_limit=0 play score-size-limit 1 "vorlan: score.dat: Zu wenig Speicherplatz" - \
    "2>\"$work/score-size-limit.pipe\"" --nomusic --score-file score.dat
wait $!
cmp -s "$dir/score.dat" "$work/score-size-limit.old" ||
    { echo "FAILED score-size-limit: the old score was changed"; failures=$((failures + 1)); }

# The score file and the settings file are links into other folders (a synced folder, a
# dotfiles repository), both private: the round's score and the --window the game keeps go
# into the files they lead to, which keep their rights, and the links stay links.
case_dir links
store=$work/links-store
mkdir -p "$store" "$work/links-config/vorlan"
printf '# mine\n' >"$store/vorlan.conf" && cp "$work/fifo/score.dat" "$store/score.dat"
chmod 600 "$store/vorlan.conf" "$store/score.dat"
ln -s "$store/score.dat" "$dir/score.dat"
ln -s "$store/vorlan.conf" "$work/links-config/vorlan/vorlan.conf"
XDG_CONFIG_HOME=$work/links-config play links 0 "" score.dat "2>\"$work/links.err\"" \
    --nomusic --score-file score.dat
problem=""
[ -L "$dir/score.dat" ] && [ -L "$work/links-config/vorlan/vorlan.conf" ] ||
    problem="a link was replaced by a file"
[ -z "$problem" ] && [ "$(stat -c %a "$store/score.dat") $(stat -c %a "$store/vorlan.conf")" != "600 600" ] &&
    problem="rights now $(stat -c %a "$store/score.dat") and $(stat -c %a "$store/vorlan.conf")"
[ -z "$problem" ] && ! grep -qx 'fullscreen = no' "$store/vorlan.conf" && problem="--window was not kept"
[ -z "$problem" ] && ! grep -qx '# mine' "$store/vorlan.conf" && problem="the player's line was lost"
[ -z "$problem" ] && [ "$(ls "$store" | tr '\n' ' ')" != "score.dat vorlan.conf " ] &&
    problem="left beside the files: $(ls "$store" | tr '\n' ' ')"
if [ -n "$problem" ]; then
    echo "FAILED links: $problem"
    failures=$((failures + 1))
fi

# Files that are not the game's to write. The score file is another user's link in a sticky
# folder anyone may write (as /tmp), to the player's .bashrc: where the kernel refuses to follow
# it (fs.protected_symlinks=1, raised for the case where it can be), the game refuses too, as
# for any score file it cannot write: one line, the round ends as usual, status 0, and the file
# the link leads to is untouched. Only root can make such a link for the case.
if [ "$(id -u)" = 0 ]; then
    protected_links_begin
    if [ "$protected_links" = 1 ]; then
        case_dir score-planted-link && mkdir -m 1777 "$work/planted-tmp"
        printf 'mine\n' >"$work/planted-bashrc"
        ln -s ../planted-bashrc "$work/planted-tmp/score.dat"
        chown -h "$planted_owner" "$work/planted-tmp/score.dat"
        play score-planted-link 1 "vorlan: $work/planted-tmp/score.dat: Dateizugriff verweigert" - \
            "2>\"$work/score-planted-link.err\"" --nomusic --score-file "$work/planted-tmp/score.dat"
        [ "$(cat "$work/planted-bashrc")" = mine ] && [ "$(ls -A "$work/planted-tmp")" = score.dat ] || {
            echo "FAILED score-planted-link: the file the link leads to was written"
            failures=$((failures + 1))
        }
    else
        echo "note   fs.protected_symlinks is ${protected_links:-unknown} and cannot be set:" \
            "score-planted-link was not tried"
    fi
    protected_links_end
fi
# The settings file the player made read-only: --window and --music-volume change nothing in
# it, and one line says that --window holds for this run.
case_dir settings-locked && mkdir -p "$work/locked-config/vorlan"
locked=$work/locked-config/vorlan/vorlan.conf
printf '# mine\nfullscreen = yes\nmusic-volume = 40\n' >"$locked" && chmod 444 "$locked"
cp "$locked" "$work/settings-locked.old"
XDG_CONFIG_HOME=$work/locked-config play settings-locked 1 \
    "vorlan: $locked: Permission denied (the change holds for this run)" score.dat \
    "2>\"$work/settings-locked.err\"" --nomusic --music-volume 30 --score-file score.dat
cmp -s "$locked" "$work/settings-locked.old" && [ "$(stat -c %a "$locked")" = 444 ] || {
    echo "FAILED settings-locked: the locked settings file was changed"
    failures=$((failures + 1))
}

# The display goes away in the middle of a round: one line of the game's own, status 1, and no
# score written. Last, as it takes this script's X server with it.
case_dir display-lost
(cd "$dir" && SDL_AUDIODRIVER=dummy exec "$build/Vorlan" --window --nomusic \
    --score-file score.dat >/dev/null 2>"$work/display-lost.err") &
game=$!
problem=""
if within $((30 * slow)) window_there; then
    sleep $((2 * slow))
    xdotool key Return
    sleep $((3 * slow))
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null
    xvfb=""
    if within $((20 * slow)) gone; then
        wait "$game"
        status=$?
        [ "$status" = 1 ] || problem="exit $status"
    else
        problem="hung after the display went away"
    fi
else
    problem="no window"
fi
game=""
[ -z "$problem" ] && [ "$(cat "$work/display-lost.err")" != "Vorlan: the connection to the display was lost." ] &&
    problem="stderr is not the one line: $(head -c 300 "$work/display-lost.err")"
[ -z "$problem" ] && [ -e "$dir/score.dat" ] && problem="a score was written"
if [ -n "$problem" ]; then
    echo "FAILED display-lost: $problem"
    failures=$((failures + 1))
else
    echo "ok     display-lost"
fi

echo "$failures failed"
[ "$failures" = 0 ]
