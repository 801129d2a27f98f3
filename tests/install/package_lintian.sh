#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# lintian --pedantic on the Debian package named by VORLAN_PACKAGE and its -dbgsym package beside
# it: no tag at all, of any kind. A tag that is right to stay is overridden in
# debian/vorlan.lintian-overrides with its reason. Skipped without VORLAN_PACKAGE.
set -u
deb=${VORLAN_PACKAGE:-}
if [ -z "$deb" ]; then
    echo "no package to check: VORLAN_PACKAGE is not set (make test-package sets it)"
    exit 77
fi
debs=("$deb")
dbgsym=$(dirname "$deb")/$(basename "$deb" | sed 's/^vorlan_/vorlan-dbgsym_/')
[ -f "$dbgsym" ] && debs+=("$dbgsym")
# lintian warns about root on stderr; the tags come on stdout.
if ! lintian --pedantic --display-info --fail-on error,warning,info,pedantic "${debs[@]}" 2>/dev/null; then
    echo "FAILED: lintian --pedantic has tags for ${debs[*]##*/}"
    exit 1
fi
overridden=$(lintian --pedantic --display-info --show-overrides "${debs[@]}" 2>/dev/null | grep -c '^O:')
echo "lintian --pedantic: no tags for ${debs[*]##*/} ($overridden overridden, see debian/vorlan.lintian-overrides)"
