#!/bin/bash
# No X display at all (and no driver asked for): the error box's line on stderr, a non-zero
# exit status, no crash and no hang.
# Arguments: BUILD_DIR
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 30 ./Vorlan) \
    >"$work/out" 2>"$work/err"
status=$?
echo "exit status $status; stderr:"
cat "$work/err"
[ "$status" -eq 1 ] || { echo "FAILED: the exit status is $status, not 1"; exit 1; }
grep -qxF "Vorlan: Failed to create IDirectDraw object." "$work/err" ||
    { echo "FAILED: the error line is missing"; exit 1; }
# Sound and music come after the display: nothing of them may start.
if grep -q "no sound device\|soundfont" "$work/err"; then
    echo "FAILED: the game went on past the failed display"; exit 1
fi
echo "no display: the error line and status 1"
