#!/usr/bin/env bash
# Installs those of the named Debian packages that are missing (nothing when all are there).
#   install_packages.sh PACKAGE...
# BRIZOLAN_NO_RECOMMENDS=1 leaves out the packages they recommend (Wine's alone are some
# hundreds of MB).
set -euo pipefail

missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  recommends=()
  [ "${BRIZOLAN_NO_RECOMMENDS:-0}" = 1 ] && recommends=(--no-install-recommends)
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${recommends[@]}" "${missing[@]}"
fi
