#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian package as `make package` makes it (dpkg-buildpackage), named by VORLAN_PACKAGE
# (`make test-package` builds it and sets it): its name and version, its section, its
# maintainer, the libraries, fonts and soundfont it depends on, and the files it installs.
# Without VORLAN_PACKAGE the test is skipped: building the package is a build of its own.
# Arguments: BUILD_DIR
set -u
build=$1
deb=${VORLAN_PACKAGE:-}
if [ -z "$deb" ]; then
    echo "no package to check: VORLAN_PACKAGE is not set (make test-package sets it)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}

[ -f "$deb" ] || fail "no package $deb"
version=$("$build/Vorlan" --version | head -n 1 | cut -d' ' -f2)
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "vorlan_${version}_${arch}.deb" ] || fail "the package is $(basename "$deb")"
echo "package: $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vorlan ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
# Someone answers for it, with an address.
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
echo "Maintainer: $(field Maintainer)"
depends=$(field Depends)
echo "Depends: $depends"
# One entry of the list, alone or with a version.
depends_on() { tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ *([^)]*)//' | grep -qxF "$1"; }
for need in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libfluidsynth3 libwayland-client0 \
    libstdc++6 fontconfig fonts-liberation2 "timgm6mb-soundfont | fluid-soundfont-gm"; do
    depends_on "$need" || fail "the package does not depend on $need"
done
# Each dependency can be had from the machine's package sources.
for name in $(tr ',|' '\n\n' <<<"$depends" | sed 's/([^)]*)//; s/ //g' | sort -u); do
    apt-cache show "$name" >/dev/null 2>&1 || fail "no package $name in the package sources"
done

dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sort >"$work/files"
for file in ./usr/games/vorlan ./usr/bin/vorlan-lib ./usr/bin/vorlan-score \
    ./usr/share/games/vorlan/hintergrund.mid ./usr/share/man/man6/vorlan.6.gz \
    ./usr/share/applications/org.vorlan.Vorlan.desktop \
    ./usr/share/metainfo/org.vorlan.Vorlan.metainfo.xml \
    ./usr/share/icons/hicolor/256x256/apps/vorlan.png \
    ./usr/share/doc/vorlan/copyright ./usr/share/doc/vorlan/changelog.gz \
    ./usr/share/lintian/overrides/vorlan; do
    grep -qxF "$file" "$work/files" || fail "the package lacks $file"
done
# Nothing of the build (tests, benchmarks, headers) comes along.
[ "$(wc -l <"$work/files")" -eq 20 ] || fail "the package holds $(wc -l <"$work/files") files, not 20"
dpkg-deb -x "$deb" "$work/x"
# The copyright file is the source's, the changelog's newest entry the package's version.
cmp -s "$work/x/usr/share/doc/vorlan/copyright" "$(dirname "$0")/../../debian/copyright" ||
    fail "the installed copyright file is not debian/copyright"
zcat "$work/x/usr/share/doc/vorlan/changelog.gz" | head -n 1 | grep -q "^vorlan ($version)" ||
    fail "the changelog does not start with version $version"
# The programs are stripped: no debugging sections and no .comment (dh_strip puts the debugging
# information in the -dbgsym package).
for program in usr/games/vorlan usr/bin/vorlan-lib usr/bin/vorlan-score; do
    sections=$(readelf -S "$work/x/$program")
    if grep -q '\.debug_info\|\.comment' <<<"$sections"; then
        fail "$program is not stripped"
    fi
done
echo "20 files, the copyright and changelog with them, the programs stripped"
