#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The tools given what an attacker gives them. Each case runs in a folder of its own, under a
# time limit that catches a hang, and checks the exit status, the number of lines on stderr
# (each naming the program), a part of the message, and what the folder holds afterwards.
# Arguments: VORLAN_LIB VORLAN_SCORE LIBRARY BUILD (normal or sanitizer)
set -u
source "$(dirname "$0")/protected_links.sh"
lib=$(realpath "$1") scorer=$(realpath "$2") library=$(realpath "$3") build=${4:-normal}
work=$(mktemp -d)
trap 'protected_links_end; rm -rf "$work"' EXIT
failures=0

# A valid score file (hits 42) and a library to copy, in every case's folder.
prepare() {
    dir=$work/$1
    mkdir -p "$dir"
    printf '145\r\n147\r\n' >"$dir/score.dat"
    cp "$library" "$dir/in.iml"
}

# run NAME EXIT LINES TEXT FILES COMMAND: COMMAND (a shell line, run in the case's folder with
# $lib and $scorer set) must end within the limit with EXIT, LINES lines on stderr, each
# starting with the program's name, one holding TEXT; FILES is `ls -A` of the folder after it.
run() {
    local name=$1 want_exit=$2 want_lines=$3 want_text=$4 want_files=$5 command=$6
    local got_exit got_lines got_files problem=""
    (cd "$dir" && lib=$lib scorer=$scorer timeout -k 5 30 bash -c "$command") \
        2>"$work/$name.err" >"$work/$name.out" </dev/null
    got_exit=$?
    got_lines=$(wc -l <"$work/$name.err")
    got_files=$(cd "$dir" && ls -A | tr '\n' ' ' | sed 's/ $//')
    [ "$got_exit" = 124 ] || [ "$got_exit" = 137 ] && problem="hung (stopped after 30 s)"
    [ -z "$problem" ] && [ "$got_exit" != "$want_exit" ] &&
        problem="exit $got_exit, not $want_exit"
    [ -z "$problem" ] && [ "$got_lines" != "$want_lines" ] &&
        problem="$got_lines lines on stderr, not $want_lines"
    [ -z "$problem" ] && grep -qv '^vorlan-\(lib\|score\): ' "$work/$name.err" &&
        problem="a line on stderr does not name the program"
    [ -z "$problem" ] && [ -n "$want_text" ] && ! grep -qF -- "$want_text" "$work/$name.err" &&
        problem="stderr does not say: $want_text"
    [ -z "$problem" ] && [ "$got_files" != "$want_files" ] &&
        problem="left [$got_files], not [$want_files]"
    if [ -n "$problem" ]; then
        echo "FAILED $name: $problem"
        echo "  command: $command"
        sed 's/^/  stderr: /' "$work/$name.err" | head -5
        failures=$((failures + 1))
    else
        echo "ok     $name"
    fi
}

# The devices written to: as root, nodes of our own in the case's folder, so that a fault that
# replaces a device never touches the machine's /dev/null; else the machine's (which a user
# cannot replace). sets $full, $null and $nodes (the names they add to the folder).
devices() {
    if [ "$(id -u)" = 0 ] && mknod -m 666 "$dir/full" c 1 7 && mknod -m 666 "$dir/null" c 1 3; then
        full=full null=null nodes="full "
    else
        full=/dev/full null=/dev/null nodes=""
    fi
}
devices_kept() {
    (cd "$dir" && [ -c "$full" ] && [ -c "$null" ]) || {
        echo "FAILED $1: a device was replaced by a file"
        failures=$((failures + 1))
    }
}

# ---- vorlan-score
prepare score-fifo && mkfifo "$dir/f"
run score-fifo 1 1 "f: not a valid score file: empty file" "f in.iml score.dat" '"$scorer" f'
prepare score-zero
run score-zero 1 1 "/dev/zero: not a valid score file: longer than 55 bytes" "in.iml score.dat" \
    '"$scorer" /dev/zero'
prepare score-huge && truncate -s 100M "$dir/huge"
run score-huge 1 1 "huge: not a valid score file: longer than 55 bytes" "huge in.iml score.dat" \
    '"$scorer" huge'
# Little memory: only the bounded prefix is read. (The sanitizer maps terabytes of shadow memory
# at its start and cannot run under such a limit.)
if [ "$build" = normal ]; then
    prepare score-little-memory && truncate -s 100M "$dir/huge"
    run score-little-memory 1 1 "longer than 55 bytes" "huge in.iml score.dat" \
        'ulimit -v 200000; "$scorer" huge'
fi
prepare score-full-stdout
run score-full-stdout 1 1 "standard output: No space left on device" "in.iml score.dat" \
    '"$scorer" score.dat >/dev/full'
run score-help-full-stdout 1 1 "standard output: No space left on device" "in.iml score.dat" \
    '"$scorer" --help >/dev/full'
run score-stderr-closed 0 0 "" "in.iml score.dat" '"$scorer" score.dat >/dev/null 2>&-'

# ---- vorlan-lib: outputs
prepare lib-full-stdout
for command in "info in.iml" "check in.iml" "--help" "--version"; do
    run "lib-full-stdout-${command// /-}" 1 1 "standard output: No space left on device" \
        "in.iml score.dat" "\"\$lib\" $command >/dev/full"
done
prepare lib-copy-devices && devices
run lib-copy-full 1 1 "Cannot write file \"$full\". No space left on device" \
    "${nodes}in.iml ${nodes:+null }score.dat" "\"\$lib\" copy in.iml $full"
run lib-copy-null 0 0 "" "${nodes}in.iml ${nodes:+null }score.dat" "\"\$lib\" copy in.iml $null"
devices_kept lib-copy-devices
prepare lib-copy-fifo && mkfifo "$dir/out.iml"
run lib-copy-fifo 1 1 "No such device or address" "in.iml out.iml score.dat" \
    '"$lib" copy in.iml out.iml; s=$?; [ -p out.iml ] || echo "vorlan-lib: the pipe is gone" >&2; exit $s'
prepare lib-copy-folder && mkdir "$dir/out.iml"
run lib-copy-folder 1 1 "Is a directory" "in.iml out.iml score.dat" '"$lib" copy in.iml out.iml'
# An output that is a link into another folder (a synced one, a dotfiles repository) stays a
# link: the file it leads to is replaced whole and keeps its private rights.
prepare lib-copy-link && mkdir "$dir/synced" && printf 'old\n' >"$dir/synced/out.iml"
chmod 600 "$dir/synced/out.iml" && ln -s synced/out.iml "$dir/out.iml"
run lib-copy-link 0 0 "" "in.iml out.iml score.dat synced" \
    '"$lib" copy in.iml out.iml; s=$?
    [ -L out.iml ] || echo "vorlan-lib: the link was replaced" >&2
    cmp -s in.iml synced/out.iml || echo "vorlan-lib: the linked file was not written" >&2
    [ "$(stat -c %a synced/out.iml)" = 600 ] || echo "vorlan-lib: rights $(stat -c %a synced/out.iml)" >&2
    [ "$(ls synced)" = out.iml ] || echo "vorlan-lib: left in synced: $(ls synced | tr "\n" " ")" >&2
    exit $s'

# ---- vorlan-lib: inputs that never end or never come
prepare lib-check-fifo && mkfifo "$dir/f.iml"
run lib-check-fifo 1 1 "f.iml: Stream read error" "f.iml in.iml score.dat" '"$lib" check f.iml'
prepare lib-pack-fifo && "$lib" unpack "$dir/in.iml" "$dir/d" && cp "$dir/in.iml" "$dir/keep.iml"
first=$(awk '$1 == "image" { print $2; exit }' "$dir/d/library.txt")
rm "$dir/d/$first" && mkfifo "$dir/d/$first"
run lib-pack-fifo 1 1 "d/$first\" is not a file that can be read whole" \
    "d in.iml keep.iml score.dat" '"$lib" pack d keep.iml; s=$?; cmp -s in.iml keep.iml ||
        echo "vorlan-lib: keep.iml was changed" >&2; exit $s'

# ---- vorlan-lib: a failure keeps what was there and leaves nothing of its own
prepare lib-pack-missing && cp "$dir/in.iml" "$dir/keep.iml"
run lib-pack-missing 1 1 'no-such-dir/library.txt' "in.iml keep.iml score.dat" \
    '"$lib" pack no-such-dir keep.iml; s=$?
    cmp -s in.iml keep.iml || echo "vorlan-lib: keep.iml was changed" >&2; exit $s'
# A file size limit kills a copy half-way (SIGXFSZ): its temporary file stays; the next copy of
# that name removes it.
prepare lib-killed-copy
run lib-killed-copy 0 0 "" "in.iml out.iml score.dat" \
    '{ (ulimit -f 100; exec "$lib" copy in.iml out.iml); } 2>/dev/null
    ls | grep -q "^out\.iml\.tmp-" || echo "vorlan-lib: the killed copy left no temporary" >&2
    "$lib" copy in.iml out.iml'
# The limit as a write error (SIGXFSZ ignored): the unpack fails and removes what it made, the
# new folders with it; in a folder that was there it removes only the files it added.
prepare lib-unpack-limit
run lib-unpack-limit 1 1 "File too large" "in.iml score.dat" \
    'trap "" XFSZ; ulimit -f 200; "$lib" unpack in.iml new/out'
prepare lib-unpack-limit-old-folder && mkdir "$dir/old" && echo keep >"$dir/old/mine.txt"
run lib-unpack-limit-old-folder 1 1 "File too large" "in.iml old score.dat" \
    'trap "" XFSZ; ulimit -f 200; "$lib" unpack in.iml old; s=$?; [ "$(ls old)" = mine.txt ] ||
        echo "vorlan-lib: left in old: $(ls old | tr "\n" " ")" >&2; exit $s'

# ---- vorlan-lib: outputs that are not the command's to write
# An output that is one of the pack's inputs (the same file, after links) is refused before a
# byte is written: the manifest, or a file it names. (A copy over its own library is fine: it
# writes the same library back.)
prepare lib-pack-onto-inputs && "$lib" unpack "$dir/in.iml" "$dir/d" && cp "$dir/d/library.txt" "$dir/keep.txt"
first=$(awk '$1 == "image" { print $2; exit }' "$dir/d/library.txt")
cp "$dir/d/$first" "$dir/keep.bmp" && ln -s "d/$first" "$dir/entry.iml"
run lib-pack-onto-manifest 1 1 '"d/library.txt" would write over the input "d/library.txt"' \
    "d entry.iml in.iml keep.bmp keep.txt score.dat" \
    '"$lib" pack d d/library.txt; s=$?; cmp -s keep.txt d/library.txt ||
        echo "vorlan-lib: the manifest was written over" >&2; exit $s'
run lib-pack-onto-entry 1 1 "\"entry.iml\" would write over the input \"d/$first\"" \
    "d entry.iml in.iml keep.bmp keep.txt score.dat" \
    '"$lib" pack d entry.iml; s=$?; cmp -s keep.bmp "$(readlink entry.iml)" ||
        echo "vorlan-lib: the image was written over" >&2; exit $s'
# An unpack whose library is named as the manifest it would write: refused at that file, the
# library kept and the files it had written removed again.
prepare lib-unpack-onto-input && mkdir "$dir/u" && mv "$dir/in.iml" "$dir/u/library.txt"
cp "$dir/u/library.txt" "$dir/keep.iml"
run lib-unpack-onto-input 1 1 '"u/library.txt" would write over the input "u/library.txt"' \
    "keep.iml score.dat u" \
    '"$lib" unpack u/library.txt u; s=$?; cmp -s keep.iml u/library.txt ||
        echo "vorlan-lib: the library was written over" >&2
    [ "$(ls u)" = library.txt ] || echo "vorlan-lib: left in u: $(ls u | tr "\n" " ")" >&2; exit $s'
# A file the player locked (chmod a-w) is theirs, as root too: refused, left as it is.
prepare lib-copy-read-only && printf 'old\n' >"$dir/out.iml" && chmod 444 "$dir/out.iml"
run lib-copy-read-only 1 1 "Cannot write file \"out.iml\". Permission denied" \
    "in.iml out.iml score.dat" \
    '"$lib" copy in.iml out.iml; s=$?
    [ "$(cat out.iml)" = old ] && [ "$(stat -c %a out.iml)" = 444 ] ||
        echo "vorlan-lib: the locked file was changed" >&2; exit $s'
# Another user's link in a sticky folder anyone may write (as /tmp), to the player's .bashrc:
# where the kernel refuses to follow it (fs.protected_symlinks=1) the tools refuse too, and the
# file it leads to is untouched; where the kernel follows it, so do they. Only root can make
# such a link for the case.
if [ "$(id -u)" = 0 ]; then
    protected_links_begin
    for command in copy pack; do
        prepare "lib-$command-planted-link" && mkdir -m 1777 "$dir/tmp" && printf 'mine\n' >"$dir/bashrc"
        ln -s ../bashrc "$dir/tmp/out.iml" && chown -h "$planted_owner" "$dir/tmp/out.iml"
        input=in.iml
        [ "$command" = pack ] && "$lib" unpack "$dir/in.iml" "$dir/d" && input=d
        files="bashrc ${input/in.iml/} in.iml score.dat tmp"
        files=${files//  / }
        if [ "$protected_links" = 1 ]; then
            run "lib-$command-planted-link" 1 1 "Cannot write file \"tmp/out.iml\". Permission denied" \
                "$files" "\"\$lib\" $command $input tmp/out.iml; s=\$?
                [ \"\$(cat bashrc)\" = mine ] || echo 'vorlan-lib: bashrc was written' >&2
                [ \"\$(ls -A tmp)\" = out.iml ] || echo 'vorlan-lib: left in tmp:' \$(ls -A tmp) >&2
                exit \$s"
        else
            run "lib-$command-planted-link-followed" 0 0 "" "$files" \
                "\"\$lib\" $command $input tmp/out.iml; s=\$?
                \"\$lib\" check bashrc >/dev/null || echo 'vorlan-lib: bashrc holds no library' >&2
                exit \$s"
            echo "note   fs.protected_symlinks is ${protected_links:-unknown} and cannot be set:" \
                "the refusal of lib-$command-planted-link was not tried"
        fi
    done
    protected_links_end
fi

echo "$failures failed"
[ "$failures" = 0 ]
