# Shared by the fault scripts: a work folder, our own Xvfb, polling, and running a command with
# some folders of the machine hidden (an empty tmpfs over each, in a mount namespace of its own).
work=$(mktemp -d)
game=""
xvfb=""
helpers=()
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null; done
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*"
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log"):"; cat "$log"; }
    done
    exit 1
}

start_xvfb() {
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 640x480x24 -noreset -nolisten tcp >"$work/xvfb.out" 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n1 "$work/display")"
    [ "$DISPLAY" != ":" ] || fail "Xvfb did not start: $(cat "$work/xvfb.out")"
}

now_us() { echo "${EPOCHREALTIME//[.,]/}"; }
# Polls a check until it passes or the seconds run out.
within() {
    local end=$(($(now_us) + $1 * 1000000))
    shift
    while :; do
        "$@" && return 0
        [ "$(now_us)" -ge "$end" ] && return 1
        sleep 0.2
    done
}
running() { [ -n "$game" ] && kill -0 "$game" 2>/dev/null; }
gone() { ! running; }
window_there() { xdotool search --name '^Vorlan$' >/dev/null 2>&1; }

# How this machine lets us hide folders: root may make a mount namespace; elsewhere a user
# namespace may do. Empty when neither works (CI containers may forbid both).
unshare_how=""
if unshare -m true 2>/dev/null; then
    unshare_how="unshare -m"
elif unshare -rm true 2>/dev/null; then
    unshare_how="unshare -rm"
fi
hide=$(dirname "${BASH_SOURCE[0]}")/hide.sh
