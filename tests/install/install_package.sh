#!/bin/bash
# The Debian package as `make package` makes it (CPack's DEB generator), made here into a folder
# of its own: its name and version, its section, the libraries, fonts and soundfont it depends
# on, and the files it installs.
# Arguments: BUILD_DIR
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || fail "cpack: $(cat "$work/cpack.log")"
debs=("$work"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made ${#debs[@]} packages"
deb=${debs[0]}
version=$("$build/Vorlan" --version | cut -d' ' -f2)
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "vorlan_${version}_${arch}.deb" ] || fail "the package is $(basename "$deb")"
echo "package: $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vorlan ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
depends=$(field Depends)
echo "Depends: $depends"
# One entry of the list, alone or with a version.
depends_on() { tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ *([^)]*)//' | grep -qxF "$1"; }
for need in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libfluidsynth3 libstdc++6 \
    fontconfig fonts-liberation2 "timgm6mb-soundfont | fluid-soundfont-gm"; do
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
    ./usr/share/icons/hicolor/256x256/apps/vorlan.png; do
    grep -qxF "$file" "$work/files" || fail "the package lacks $file"
done
# Nothing of the build (tests, benchmarks, headers) comes along.
[ "$(wc -l <"$work/files")" -eq 18 ] || fail "the package holds $(wc -l <"$work/files") files, not 18"
# The programs are stripped: no debugging sections in a package of this kind.
dpkg-deb -x "$deb" "$work/x"
for program in usr/games/vorlan usr/bin/vorlan-score; do
    if readelf -S "$work/x/$program" | grep -q '\.debug_info'; then
        fail "$program is not stripped"
    fi
done
echo "18 files, the programs stripped"
