# SPDX-License-Identifier: GPL-2.0-or-later
# Sourced by the install scripts: install_missing PACKAGE... asks apt for the packages that are
# not installed yet, running `apt-get update` once first. As root apt runs as it is, otherwise
# through sudo. Where neither can be had (no root, no sudo, or sudo refused) it names what is
# missing and the command to run as root, and returns non-zero.
install_missing() {
  local me missing=() p status
  me=$(basename "$0")
  for p in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0

  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      install_by_root_hint "$me" "not root, and there is no sudo here" "${missing[@]}"
      return 1
    fi
    sudo=(sudo)
  fi
  echo "$me: installing ${missing[*]}"
  # The variable goes through env: sudo would drop it from the environment.
  if ! "${sudo[@]}" apt-get update -qq ||
    ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
    [ ${#sudo[@]} -eq 0 ] || install_by_root_hint "$me" "apt-get through sudo failed" "${missing[@]}"
    return 1
  fi
}

install_by_root_hint() { # NAME WHY PACKAGE...
  local me=$1 why=$2
  shift 2
  {
    echo "$me: $why; these packages are missing: $*"
    echo "$me: as root, run:"
    echo "  apt-get update && apt-get install --no-install-recommends $*"
  } >&2
}
