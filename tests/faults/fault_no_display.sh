#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# No X display at all (and no driver asked for): the error box's line on stderr, a non-zero
# exit status, no crash and no hang. Our line is all the player reads: without a runtime folder
# no library speaks before it (Wayland's client library would, were it tried).
# Arguments: BUILD_DIR
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# NAME | ENVIRONMENT (XDG_RUNTIME_DIR as a login without a session has it, or as one has it)
cases=(
    "no runtime folder|-u XDG_RUNTIME_DIR"
    "an empty runtime folder name|XDG_RUNTIME_DIR="
    "a runtime folder without a compositor|XDG_RUNTIME_DIR=$work"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name environment <<<"$entry"
    # shellcheck disable=SC2086
    (cd "$build" && env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u SDL_VIDEODRIVER \
        $environment XDG_CONFIG_HOME="$work/config" timeout -k 5 30 ./Vorlan) >"$work/out" 2>"$work/err"
    status=$?
    echo "$name: exit status $status; stderr:"
    cat "$work/err"
    [ "$status" -eq 1 ] || { echo "FAILED: $name: the exit status is $status, not 1"; exit 1; }
    # Sound and music come after the display: nothing of them may start, and nobody else speaks.
    [ "$(cat "$work/err")" = "Vorlan: Failed to create IDirectDraw object." ] ||
        { echo "FAILED: $name: stderr is not the one error line"; exit 1; }
done
echo "no display: the error line alone and status 1"
