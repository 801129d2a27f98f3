#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The operating system has one home: only platform/ may include SDL or the POSIX headers. The
# tools (command-line programs of their own) and the whole-program tests that drive X may use
# POSIX; nothing but platform/ may include SDL.
set -euo pipefail
cd "${1:?source folder}"
status=0
sdl=$(grep -rln --include='*.cpp' --include='*.h' --include='*.c' '#include <SDL' . |
      grep -v '^\./platform/' | grep -v '^\./build' || true)
if [ -n "$sdl" ]; then
  echo "SDL included outside platform/:"; echo "$sdl"; status=1
fi
posix=$(grep -rlnE --include='*.cpp' --include='*.h' \
        '#include <(unistd|fcntl|dlfcn|pthread|sys/[a-z_]+)\.h>' framework assets pack game || true)
if [ -n "$posix" ]; then
  echo "POSIX headers in framework/, assets/, pack/ or game/:"; echo "$posix"; status=1
fi
# Inside platform/ the folders point one way too: sdl/ puts the window, the events and the sound
# together and may include the others; platform/*.h and posix/, x11/ and wayland/ include their
# own headers and platform/*.h only, so no loop runs between the folders.
loops=$(grep -rnE --include='*.cpp' --include='*.h' '#include "platform/[a-z0-9_]+/' platform |
        awk -F: '{ split($1, from, "/"); match($3, /"platform\/[a-z0-9_]+\//);
                   to = substr($3, RSTART + 10, RLENGTH - 11);
                   own = (length(from) > 2) ? from[2] : "";
                   if (own != "sdl" && to != own) print }' || true)
if [ -n "$loops" ]; then
  echo "platform/ folders included against their order (only platform/sdl may include another):"
  echo "$loops"; status=1
fi
exit $status
