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
exit $status
