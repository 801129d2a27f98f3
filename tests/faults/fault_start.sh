#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The real program started under Xvfb on a machine that lacks something, one run per case: no
# sound device, no soundfont, no Liberation fonts, no font at all. What is missing is taken
# away for the game alone (an empty tmpfs over its folders, in a mount namespace of its own);
# where this machine allows no namespace those cases are skipped, saying so.
# Arguments: BUILD_DIR PLAY_COMPARE PLAY_CLOSE PLAY_LOOK
set -u
build=$1 compare=$2 closer=$3 look=$4
library=$build/data/Vorlan.iml
sounds=$build/data/Vorlan.sdl
source "$(dirname "$0")/faults_lib.sh"
start_game_xvfb
shot=$work/shot.rgb

# NAME | FOLDERS HIDDEN | ENVIRONMENT | WHAT THE PLAYER GETS | THE LINE ON STDERR
cases=(
    "no sound device||SDL_AUDIODRIVER=no-such-driver|silent game|Vorlan: no sound device (Audio target 'no-such-driver' not available); sound and music stay silent."
    "no soundfont|/usr/share/sounds/sf2 /usr/share/soundfonts|SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/heard.raw|effects without music|Vorlan: no General MIDI soundfont (install timgm6mb-soundfont); the music stays silent."
    "no Liberation fonts|/usr/share/fonts/truetype/liberation2 /usr/share/fonts/truetype/liberation|SDL_AUDIODRIVER=dummy|count in a stand-in font|"
    "no font at all|/usr/share/fonts /usr/local/share/fonts|SDL_AUDIODRIVER=dummy|start-up error|Vorlan: No font found for the text (install fonts-liberation2)."
)

# Runs a command as the game of this case sees the machine.
as_game() { "$hide" "$dirs" "$@"; }
title_shown() {
    import -window root -depth 8 "rgb:$shot" 2>/dev/null &&
        "$compare" "$library" "$shot" 0 >/dev/null 2>&1
}
landscape_shown() { screen_is 1 0 0 120; } # the sky, where neither the figure nor the crosshair come
close_cleanly() {
    "$closer" Vorlan >/dev/null || fail "$name: the close request was not answered"
    within 10 gone || fail "$name: the game did not end after the close request"
    wait "$game"
    local status=$?
    game=""
    [ "$status" -eq 0 ] || fail "$name: the game ended with status $status"
}

ran=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name dirs environment outcome line <<<"$entry"
    if [ -n "$dirs" ] && [ -z "$unshare_how" ]; then
        echo "SKIPPED: $name (this machine gives no mount namespace to hide $dirs)"
        continue
    fi
    rm -f "$work/heard.raw" "$work/game.log"
    # shellcheck disable=SC2086
    (cd "$build" && exec env $environment "$hide" "$dirs" ./Vorlan) 2>"$work/game.log" >/dev/null &
    game=$!
    if [ "$outcome" = "start-up error" ]; then
        # The error box (SDL's message box, titled as the game) waits for its OK: Enter. Its
        # title is a UTF-8 name, which xdotool's search does not read.
        box() { xwininfo -root -tree | awk '/ "Vorlan": / {print $1; exit}'; }
        box_there() { [ -n "$(box)" ]; }
        within 15 box_there || fail "$name: no error box"
        title_shown && fail "$name: the game started after all"
        xdotool windowfocus --sync "$(box)" key Return
        within 10 gone || fail "$name: the game runs on after the error box"
        wait "$game"
        status=$?
        game=""
        [ "$status" -eq 1 ] || fail "$name: exit status $status, not 1"
    else
        within 15 window_there || fail "$name: no game window"
        within 10 title_shown || fail "$name: the title screen is not shown"
        case $outcome in
        "silent game")
            [ "$(grep -c . "$work/game.log")" -eq 1 ] ||
                fail "$name: more than the one line on stderr"
            ;;
        "effects without music")
            # The title tune is a sound effect: heard in what the driver wrote.
            heard_ok() {
                local score
                read -r score _ < <("$look" heard "$sounds" "$work/heard.raw" 0 \
                    "$(stat -c %s "$work/heard.raw" 2>/dev/null || echo 0)" 0 2>/dev/null)
                awk "BEGIN{exit !(${score:-0} >= 0.75)}"
            }
            within 8 heard_ok || fail "$name: the title tune is not heard"
            ;;
        "count in a stand-in font")
            xdotool key Return
            within 15 landscape_shown || fail "$name: the round did not start"
            read_count() {
                import -window root -depth 8 "rgb:$shot" 2>/dev/null &&
                    [ "$(as_game "$look" count "$library" "$shot" play 2>/dev/null)" = 0 ]
            }
            within 5 read_count || fail "$name: \"Treffer: 0\" is not on the screen"
            ! grep -q "No font" "$work/game.log" || fail "$name: the frames complain of the font"
            ;;
        esac
        close_cleanly
    fi
    [ -z "$line" ] || grep -qxF -- "$line" "$work/game.log" ||
        fail "$name: the line \"$line\" is not on stderr"
    echo "$name: $outcome${line:+, \"$line\"}"
    ran=$((ran + 1))
done
[ "$ran" -gt 0 ] || exit 77
