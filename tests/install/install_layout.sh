#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The installed tree (stage_tree.sh: the package of VORLAN_PACKAGE unpacked, or `cmake --install`
# into a staging folder with the prefix /usr, as a package build does): every file where a Debian game keeps it and nothing else, the desktop entry and the
# AppStream metainfo passed by their own validators, the icons of their sizes, the manual pages
# rendered without a warning and naming every option the program's --help names.
# Arguments: BUILD_DIR SOURCE_DIR
set -u
source "$(dirname "$0")/stage_tree.sh"
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
fail() {
    echo "FAILED: $*"
    exit 1
}

stage_tree "$build" "$root" "$work/install.log" || fail "installing: $(cat "$work/install.log")"

sizes="16 22 24 32 48 64 128 256"
expected=(
    usr/games/vorlan
    usr/bin/vorlan-lib
    usr/bin/vorlan-score
    usr/share/games/vorlan/hintergrund.mid
    usr/share/applications/org.vorlan.Vorlan.desktop
    usr/share/metainfo/org.vorlan.Vorlan.metainfo.xml
    usr/share/man/man6/vorlan.6.gz
    usr/share/man/man1/vorlan-lib.1.gz
    usr/share/man/man1/vorlan-score.1.gz
    usr/share/doc/vorlan/copyright
)
# The package's own papers, which dh adds.
[ -n "${VORLAN_PACKAGE:-}" ] && expected+=(usr/share/doc/vorlan/changelog.gz usr/share/lintian/overrides/vorlan)
for size in $sizes; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/vorlan.png")
done
(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$work/found"
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
if ! diff -u "$work/expected" "$work/found" >"$work/diff"; then
    cat "$work/diff"
    fail "the installed files are not the expected ones (- missing, + not expected)"
fi
echo "the tree holds the ${#expected[@]} expected files"

for program in usr/games/vorlan usr/bin/vorlan-lib usr/bin/vorlan-score; do
    [ -x "$root/$program" ] || fail "$program is not executable"
done
cmp -s "$root/usr/share/games/vorlan/hintergrund.mid" "$source/data/music/hintergrund.mid" ||
    fail "the installed music differs from data/music/hintergrund.mid"
cmp -s "$root/usr/share/doc/vorlan/copyright" "$source/debian/copyright" ||
    fail "the installed copyright file differs from debian/copyright"

for size in $sizes; do
    got=$(identify -format '%wx%h %[channels]' "$root/usr/share/icons/hicolor/${size}x${size}/apps/vorlan.png") ||
        fail "the ${size}x${size} icon is no picture"
    # ImageMagick 7 adds the number of channels after their names ("srgba 4.0"); 6 does not.
    [ "${got% [0-9]*}" = "${size}x${size} srgba" ] || fail "the ${size}x${size} icon is $got"
done
echo "icons: $sizes, each of its size with transparency"

desktop=$root/usr/share/applications/org.vorlan.Vorlan.desktop
desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 ||
    fail "desktop-file-validate: $(cat "$work/desktop.log")"
[ ! -s "$work/desktop.log" ] || fail "desktop-file-validate: $(cat "$work/desktop.log")"
# The entry starts the installed game and shows the installed icon.
grep -qx 'Exec=vorlan' "$desktop" || fail "the desktop entry does not start vorlan"
grep -qx 'Icon=vorlan' "$desktop" || fail "the desktop entry does not show the vorlan icon"
echo "desktop-file-validate: no remarks"

metainfo=$root/usr/share/metainfo/org.vorlan.Vorlan.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/appstream.log")"
# The whole tree: the metainfo's launchable is the desktop entry installed beside it.
appstreamcli validate-tree --no-net "$root" >"$work/tree.log" 2>&1 ||
    fail "appstreamcli validate-tree: $(cat "$work/tree.log")"
grep -q "<project_license>GPL-2.0-or-later</project_license>" "$metainfo" ||
    fail "the metainfo names no GPL-2.0-or-later licence"
grep -q "<release version=\"$("$root/usr/games/vorlan" --version | head -n 1 | cut -d' ' -f2)\"" "$metainfo" ||
    fail "the metainfo's release is not the game's version"
echo "appstreamcli validate, validate-tree: passed"
release_date=$(sed -n 's/.*<release version="[^"]*" date="\([0-9-]*\)".*/\1/p' "$metainfo")
[ -n "$release_date" ] || fail "the metainfo's release has no date"

for page in man6/vorlan.6 man1/vorlan-lib.1 man1/vorlan-score.1; do
    file=$root/usr/share/man/$page.gz
    name=$(basename "$page" | sed 's/\.[0-9]$//')
    program=$root/usr/bin/$name
    [ "$name" = vorlan ] && program=$root/usr/games/vorlan
    zcat "$file" | groff -man -Tutf8 -ww -z 2>"$work/groff.log"
    [ ! -s "$work/groff.log" ] || fail "$page: groff warns: $(cat "$work/groff.log")"
    zcat "$file" | groff -man -Tutf8 -P-cbou 2>/dev/null >"$work/page.txt"
    # Every option and every entry of --help is in the page (hyphens as the page renders them).
    "$program" --help | sed -n 's/^  \(-[-a-z]*\).*/\1/p' >"$work/options"
    [ -s "$work/options" ] || fail "$name --help names no option"
    while read -r option; do
        grep -q -- "$option" <(sed 's/‐/-/g' "$work/page.txt") ||
            fail "$page does not name $option"
    done <"$work/options"
    grep -q "^NAME" "$work/page.txt" && grep -q "^SYNOPSIS" "$work/page.txt" ||
        fail "$page has no NAME or SYNOPSIS"
    # Dated as the release (the metainfo's date), and ending with the licence.
    zcat "$file" | grep -q "^\.TH [^ ]* [0-9] \"$release_date\" " ||
        fail "$page is not dated $release_date: $(zcat "$file" | grep '^\.TH')"
    sed -n '/^COPYRIGHT/,$p' "$work/page.txt" | grep -q "GNU GPL version 2 or later" ||
        fail "$page names no licence"
    echo "$page: renders without a warning, names $(wc -l <"$work/options") options"
done
