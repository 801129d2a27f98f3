#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# hardening-check on the three programs of the Debian package named by VORLAN_PACKAGE: PIE, stack
# protector, fortified functions, read-only relocations, immediate binding and, on x86,
# control-flow integrity all yes. Skipped without VORLAN_PACKAGE. Lines not asked for, each for
# a reason outside the programs:
# - control-flow integrity (the IBT and SHSTK marks of x86's CET), where the C library's start
#   files the programs are linked with (Scrt1.o, crti.o, crtn.o) carry no such mark: the linker
#   marks a program only when every object linked in is marked. Debian 12's and 13's glibc is
#   built without CET: its Scrt1.o carries only "x86 ISA needed", crti.o and crtn.o no property
#   at all, and their _start, _init and _fini begin with no endbr64, so a mark forced on with
#   -z ibt would be false. The start files are looked at here, so a C library built with CET
#   makes the line asked for. Our own objects are held to the mark at the package's build
#   instead (cmake/CheckCfProtection.cmake names any without it), where the start files hide
#   nothing. Other architectures have no CET: the line is not asked for there;
# - fortified functions in vorlan-lib: it calls no function with a checking variant whose size
#   the compiler cannot prove safe (its memcpy, memmove, memset and read go to buffers sized at
#   run time, its readlink to an array it is bounded by, and its one checked call, __open_2, is
#   not one hardening-check counts), so there is none to find; not asked for in vorlan-lib alone
#   (--nofortify).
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
arch=$(dpkg-deb -f "$deb" Architecture)
options=()
case $arch in
amd64 | i386)
    multiarch=$(dpkg-architecture -a"$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
    unmarked=()
    for start in Scrt1.o crti.o crtn.o; do
        if ! readelf -n -W "/usr/lib/$multiarch/$start" 2>/dev/null |
            grep -q 'x86 feature: IBT, SHSTK'; then
            unmarked+=("$start")
        fi
    done
    if [ ${#unmarked[@]} -gt 0 ]; then
        echo "control-flow integrity not asked for: the C library's start files" \
            "${unmarked[*]} in /usr/lib/$multiarch carry no IBT/SHSTK mark, so no program" \
            "linked with them can; the package's build checked its own objects for it"
        options+=(--nocfprotection)
    fi
    ;;
*)
    echo "control-flow integrity not asked for: $arch has no CET"
    options+=(--nocfprotection)
    ;;
esac
if [ "$arch" != arm64 ] && hardening-check --help 2>&1 | grep -q -- --nobranchprotection; then
    options+=(--nobranchprotection)
fi
check() { # PROGRAM [OPTIONS...]
    local program=$1
    shift
    if ! hardening-check "${options[@]}" "$@" "$work/x/$program" >"$work/report" 2>&1; then
        status=1
    fi
    sed "s|$work/x/||" "$work/report"
    # Every line asked for is a yes (or the stack-clash "unknown" above); the lines not asked
    # for above are the "(ignored)" ones.
    if grep '^ ' "$work/report" | grep -v ': yes' | grep -v 'Stack clash protection: unknown' |
        grep -v '(ignored)$' | grep .; then
        echo "FAILED: $program: a line above is not yes"
        status=1
    fi
}
check usr/games/vorlan
check usr/bin/vorlan-score
check usr/bin/vorlan-lib --nofortify
exit $status
