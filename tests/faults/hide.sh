#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# hide.sh "DIR..." COMMAND...: runs the command with every existing DIR empty (an empty tmpfs
# over it, in a mount namespace of the command's own, so nothing changes for anyone else).
# With no DIR the command runs as it is. Exit 97 when the folders cannot be hidden.
dirs=$1
shift
[ -n "$dirs" ] || exec "$@"
how="unshare -m"
unshare -m true 2>/dev/null || how="unshare -rm"
# shellcheck disable=SC2016
exec $how sh -c 'for d in $0; do
    [ -d "$d" ] || continue
    mount -t tmpfs -o size=64k tmpfs "$d" || exit 97
done
exec "$@"' "$dirs" "$@"
