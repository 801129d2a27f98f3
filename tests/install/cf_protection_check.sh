#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# cmake/CheckCfProtection.cmake, the package build's check that every object linked into the
# programs carries x86's IBT and SHSTK marks, on a small fixture: objects compiled with and
# without -fcf-protection, alone and as members of one archive. It passes the marked ones,
# names each unmarked object and archive member with the marks it lacks, and asks only for the
# marks the build's -fcf-protection gives. Skipped (77) where the compiler makes no such mark
# (CET is x86's).
#
#   cf_protection_check.sh SOURCE_DIR CXX READELF
set -u
source_dir=$1 cxx=$2 readelf=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo 'int Twice(int x) { return 2 * x; }' >"$work/f.cpp"
if ! "$cxx" -c -fcf-protection -o "$work/marked.o" "$work/f.cpp" 2>/dev/null ||
    ! "$readelf" -n -W "$work/marked.o" | grep -q 'x86 feature: IBT, SHSTK'; then
    echo "this compiler makes no IBT/SHSTK mark: nothing to check"
    exit 77
fi
"$cxx" -c -fcf-protection=none -o "$work/bare.o" "$work/f.cpp" &&
    "$cxx" -c -fcf-protection=branch -o "$work/branch.o" "$work/f.cpp" &&
    ar rc "$work/good.a" "$work/marked.o" &&
    ar rc "$work/mixed.a" "$work/marked.o" "$work/bare.o" "$work/branch.o" || exit 1
status=0
# check NAME FEATURES WANT(pass|fail) FILES...: the check's verdict on FILES.
check() {
    local name=$1 features=$2 want=$3
    shift 3
    printf '%s\n' "$@" >"$work/inputs"
    if cmake -DREADELF="$readelf" -DINPUTS="$work/inputs" -DBUILD_DIR="$work" \
        -DFEATURES="$features" -P "$source_dir/cmake/CheckCfProtection.cmake" \
        >"$work/out" 2>&1; then
        got=pass
    else
        got=fail
    fi
    if [ "$got" != "$want" ]; then
        echo "FAILED: $name: the check said $got, not $want:"
        cat "$work/out"
        status=1
    fi
}
# expect NAME LINE...: each line is in the check's words, as it stands.
expect() {
    local name=$1 line
    shift
    for line in "$@"; do
        if ! sed 's/^ *//' "$work/out" | grep -qxF -- "$line"; then
            echo "FAILED: $name: no line \"$line\" in:"
            cat "$work/out"
            status=1
        fi
    done
}
check "marked objects and an archive of them" "IBT;SHSTK" pass "$work/marked.o" "$work/good.a"
check "an unmarked object among marked ones" "IBT;SHSTK" fail \
    "$work/marked.o" "$work/bare.o" "$work/good.a"
expect "an unmarked object among marked ones" "bare.o (no IBT nor SHSTK)"
check "an archive with unmarked members" "IBT;SHSTK" fail "$work/mixed.a"
expect "an archive with unmarked members" "mixed.a(bare.o) (no IBT nor SHSTK)" \
    "mixed.a(branch.o) (no SHSTK)"
if grep -q 'mixed.a(marked.o)' "$work/out"; then
    echo "FAILED: the archive's marked member is named among the unmarked"
    status=1
fi
# -fcf-protection=branch asks for IBT alone.
check "IBT alone asked for" "IBT" pass "$work/marked.o" "$work/branch.o"
check "IBT alone asked for, of an unmarked object" "IBT" fail "$work/branch.o" "$work/bare.o"
expect "IBT alone asked for, of an unmarked object" "bare.o (no IBT)"
[ $status -eq 0 ] && echo "the check passes the marked objects and names the unmarked ones"
exit $status
