#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# hardening-check on the three programs of the Debian package named by VORLAN_PACKAGE: PIE, stack
# protector, fortified functions, read-only relocations and immediate binding all yes. Skipped
# without VORLAN_PACKAGE. Two lines it cannot answer yes here, each for a reason outside the
# programs:
# - control-flow integrity: the programs are compiled with -fcf-protection, but Debian 12's C
#   library start files (Scrt1.o, crti.o, crtn.o) carry no IBT/SHSTK mark, so no program linked
#   against them carries it; the line is not asked for (--nocfprotection);
# - fortified functions in vorlan-lib: it calls no function with a checking variant whose size
#   the compiler can bound (its few memcpy, memmove, memset and read go to buffers sized at run
#   time), so there is none to find; not asked for in vorlan-lib alone (--nofortify).
# - branch protection (hardening-check of Debian 13 and later): arm64's BTI and pointer
#   authentication, which x86 has no such instructions for (its counterpart is the control-flow
#   integrity above); not asked for where the program is not built for arm64 (--nobranchprotection,
#   where hardening-check knows the line at all).
# Stack-clash probes are reported "unknown" when no function has a frame large enough to need
# one; hardening-check counts that as a pass.
set -u
deb=${VORLAN_PACKAGE:-}
if [ -z "$deb" ]; then
    echo "no package to check: VORLAN_PACKAGE is not set (make test-package sets it)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/x" || { echo "FAILED: cannot unpack $deb"; exit 1; }
status=0
options=(--nocfprotection)
if [ "$(dpkg-deb -f "$deb" Architecture)" != arm64 ] &&
    hardening-check --help 2>&1 | grep -q -- --nobranchprotection; then
    options+=(--nobranchprotection)
fi
check() { # PROGRAM [OPTIONS...]
    local program=$1
    shift
    if ! hardening-check "${options[@]}" "$@" "$work/x/$program" >"$work/report" 2>&1; then
        status=1
    fi
    sed "s|$work/x/||" "$work/report"
    # Every line asked for is a yes (or the stack-clash "unknown" above).
    if grep '^ ' "$work/report" | grep -v ': yes' | grep -v 'Stack clash protection: unknown' |
        grep -v 'Control flow integrity' | grep -v 'Branch Protection: .*(ignored)' |
        { [ $# -gt 0 ] && grep -v 'Fortify Source' || cat; } | grep .; then
        echo "FAILED: $program: a line above is not yes"
        status=1
    fi
}
check usr/games/vorlan
check usr/bin/vorlan-score
check usr/bin/vorlan-lib --nofortify
exit $status
