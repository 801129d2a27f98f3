#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# scripts/format --check in a copy without git, as a source tarball is: it finds the sources
# itself (leaving build trees and hidden folders out), fails on a file out of line, fails on a
# tree with no sources, and never waits on standard input, whether that is a pipe that stays
# open or a terminal (script gives one).
# Arguments: SOURCE_DIR
set -u
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

good='int twice = 2 * 21;'
bad='int  twice=2*21 ;'
# NAME | FILES (path=good or path=bad) | EXIT | stderr has
cases=(
    "the sources laid out|a.cpp=good sub/b.h=good|0|"
    "one file out of line|a.cpp=good sub/b.h=bad|1|sub/b.h"
    "out of line only in a build tree and a hidden folder|a.cpp=good build-x/gen.cpp=bad .cache/c.h=bad|0|"
    "no sources at all||1|no C++ sources"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name files want_status want_err <<<"$entry"
    tree=$work/tree
    rm -rf "$tree"
    mkdir -p "$tree/scripts" "$tree/build-x"
    cp "$source_dir/scripts/format" "$tree/scripts/"
    cp "$source_dir/.clang-format" "$tree/"
    touch "$tree/build-x/CMakeCache.txt"
    for f in $files; do
        mkdir -p "$(dirname "$tree/${f%=*}")"
        if [ "${f#*=}" = good ]; then echo "$good"; else echo "$bad"; fi >"$tree/${f%=*}"
    done
    for how in pipe terminal; do
        # stdin stays open for longer than the run may take: a read of it would hang.
        rm -f "$work/in"
        mkfifo "$work/in"
        sleep 30 >"$work/in" 2>/dev/null &
        holder=$!
        if [ "$how" = pipe ]; then
            timeout 20 "$tree/scripts/format" --check >"$work/out" 2>"$work/err" <"$work/in"
        else
            timeout 20 script -qec "'$tree/scripts/format' --check 2>'$work/err'" /dev/null \
                >"$work/out" <"$work/in"
        fi
        status=$?
        kill "$holder" 2>/dev/null
        [ "$status" -ne 124 ] || { echo "FAILED: $name ($how): it waited on standard input"; exit 1; }
        [ "$status" -eq "$want_status" ] ||
            { echo "FAILED: $name ($how): exit $status, not $want_status"; cat "$work/out" "$work/err"; exit 1; }
        [ -z "$want_err" ] || grep -qF -- "$want_err" "$work/err" ||
            { echo "FAILED: $name ($how): stderr lacks \"$want_err\""; cat "$work/err"; exit 1; }
    done
    echo "$name: exit $status"
done
