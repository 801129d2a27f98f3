#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# scripts/install-deps against a machine of our own making: dpkg-query, id, apt-get and sudo are
# stand-ins on a PATH that holds nothing else, so every case runs the same as root or not, with
# or without the packages. apt-get only writes down how it was called.
# Arguments: SOURCE_DIR
set -u
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAILED: $name: $*"
    echo "--- stdout:"; cat "$work/out"
    echo "--- stderr:"; cat "$work/err"
    echo "--- apt-get was called:"; cat "$work/apt.log" 2>/dev/null
    exit 1
}

bin=$work/bin
mkdir "$bin"
for tool in bash basename dirname env cat; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
cat >"$bin/dpkg-query" <<'END'
#!/bin/bash
for p in $MISSING; do [ "${!#}" = "$p" ] && exit 1; done
printf 'install ok installed'
END
cat >"$bin/id" <<'END'
#!/bin/bash
echo "$FAKE_UID"
END
cat >"$bin/apt-get" <<'END'
#!/bin/bash
echo "apt-get $* (DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-}, uid $FAKE_UID)" >>"$LOG"
END
# sudo as Debian sets it up: the environment reset, the command run as root. "refuse" says no.
cat >"$work/sudo" <<'END'
#!/bin/bash
[ "$SUDO_ANSWER" = refuse ] && { echo "sorry, user may not run apt-get" >&2; exit 1; }
exec env -i PATH="$PATH" LOG="$LOG" FAKE_UID=0 "$@"
END
chmod +x "$bin"/* "$work/sudo"

as_root="apt-get install -y -qq --no-install-recommends fonts-dejavu-core xvfb"
hint="  apt-get update && apt-get install --no-install-recommends fonts-dejavu-core xvfb"
# NAME | UID | MISSING | SUDO (none, works, refuse) | EXIT | apt-get's install line | stderr has
cases=(
    "root, nothing missing|0||none|0||"
    "root, two missing|0|fonts-dejavu-core xvfb|none|0|$as_root (DEBIAN_FRONTEND=noninteractive, uid 0)|"
    "a user with sudo|1000|fonts-dejavu-core xvfb|works|0|$as_root (DEBIAN_FRONTEND=noninteractive, uid 0)|"
    "a user without sudo|1000|fonts-dejavu-core xvfb|none|1||$hint"
    "a user whom sudo refuses|1000|fonts-dejavu-core xvfb|refuse|1||$hint"
    "a user, nothing missing, no sudo|1000||none|0||"
    "root, a build dependency of debian/control missing|0|libsdl2-mixer-dev|none|0|apt-get install -y -qq --no-install-recommends libsdl2-mixer-dev (DEBIAN_FRONTEND=noninteractive, uid 0)|"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name uid missing sudo want_status want_install want_err <<<"$entry"
    rm -f "$bin/sudo" "$work/apt.log"
    [ "$sudo" = none ] || ln -s "$work/sudo" "$bin/sudo"
    env -i PATH="$bin" LOG="$work/apt.log" FAKE_UID="$uid" MISSING="$missing" SUDO_ANSWER="$sudo" \
        "$bin/bash" "$source_dir/scripts/install-deps" >"$work/out" 2>"$work/err" </dev/null
    status=$?
    [ "$status" -eq "$want_status" ] || fail "exit status $status, not $want_status"
    install=$(grep "apt-get install" "$work/apt.log" 2>/dev/null)
    [ "$install" = "$want_install" ] || fail "apt-get install called as: $install"
    if [ -n "$want_install" ]; then
        grep -qx "apt-get update -qq (.*)" "$work/apt.log" || fail "no apt-get update first"
    fi
    if [ -n "$want_err" ]; then
        grep -qxF -- "$want_err" "$work/err" || fail "stderr does not give the command for root"
        grep -q "missing: fonts-dejavu-core xvfb" "$work/err" || fail "stderr does not name what is missing"
    elif [ "$want_status" -eq 0 ] && [ -s "$work/err" ]; then
        fail "something on stderr"
    fi
    echo "$name: exit $status${install:+, $install}"
done
