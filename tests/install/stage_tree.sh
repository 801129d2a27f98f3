# SPDX-License-Identifier: GPL-2.0-or-later
# Sourced by the install tests. stage_tree BUILD_DIR ROOT LOG puts an installed tree under ROOT:
# the Debian package named by VORLAN_PACKAGE unpacked (make test-package), or without it
# `cmake --install` of BUILD_DIR with the prefix /usr, as a package build would do. Says which.
stage_tree() {
    local build=$1 root=$2 log=$3
    if [ -n "${VORLAN_PACKAGE:-}" ]; then
        dpkg-deb -x "$VORLAN_PACKAGE" "$root" >"$log" 2>&1 || return 1
        echo "the tree of $(basename "$VORLAN_PACKAGE")"
    else
        DESTDIR=$root cmake --install "$build" --prefix /usr >"$log" 2>&1 || return 1
        echo "the tree of cmake --install"
    fi
}
