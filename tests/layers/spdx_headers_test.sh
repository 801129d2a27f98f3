#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# scripts/spdx-headers on a small tree of its own: --check names the files without the licence
# line and fails; the script then adds the line in each file's comment style, after a "#!"
# line, keeping the rest and the file's mode; build folders and other files are left alone; a
# second run changes nothing.
# Arguments: SOURCE_DIR
set -u
script=$1/scripts/spdx-headers
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}
line="SPDX-License-Identifier: GPL-2.0-or-later"
tree=$work/tree
mkdir -p "$tree/game" "$tree/scripts" "$tree/build/game" "$tree/data"
touch "$tree/build/CMakeCache.txt"
printf '#pragma once\nint f();\n' >"$tree/game/F.h"
printf '// %s\nint f() { return 1; }\n' "$line" >"$tree/game/F.cpp"
printf '#!/bin/bash\necho hi\n' >"$tree/scripts/tool"
chmod 755 "$tree/scripts/tool"
printf '"""A tool."""\n' >"$tree/game/make.py"
printf 'add_library(f F.cpp)\n' >"$tree/game/CMakeLists.txt"
printf 'int built;\n' >"$tree/build/game/Generated.cpp"
printf 'not code\n' >"$tree/data/library.txt"

"$script" --check "$tree" >"$work/check" && fail "--check passed on files without the line"
for file in game/F.h scripts/tool game/make.py game/CMakeLists.txt; do
    grep -qx "  $file" "$work/check" || fail "--check does not name $file: $(cat "$work/check")"
done
for file in game/F.cpp build/game/Generated.cpp data/library.txt; do
    grep -q "$file" "$work/check" && fail "--check names $file"
done
echo "--check names the 4 files without the line"

"$script" "$tree" >/dev/null || fail "adding the lines failed"
expect() { # FILE CONTENT
    [ "$(cat "$tree/$1")" = "$(printf "$2")" ] || fail "$1 is now: $(cat "$tree/$1")"
}
expect game/F.h "// $line\n#pragma once\nint f();"
expect game/F.cpp "// $line\nint f() { return 1; }"
expect scripts/tool "#!/bin/bash\n# $line\necho hi"
expect game/make.py "# $line\n\"\"\"A tool.\"\"\""
expect game/CMakeLists.txt "# $line\nadd_library(f F.cpp)"
expect build/game/Generated.cpp "int built;"
[ "$(stat -c %a "$tree/scripts/tool")" = 755 ] || fail "scripts/tool lost its mode"
"$script" --check "$tree" || fail "--check fails after the lines were added"
before=$(cd "$tree" && find . -type f -exec md5sum {} + | sort)
"$script" "$tree" >/dev/null
[ "$(cd "$tree" && find . -type f -exec md5sum {} + | sort)" = "$before" ] ||
    fail "a second run changed files"
echo "lines added in each comment style, after #!, mode kept; a second run changes nothing"
