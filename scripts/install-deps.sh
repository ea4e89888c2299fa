#!/usr/bin/env bash
# Installs the Debian packages Pendrix needs to build, run and test, skipping
# those already present. Run as root or with sudo available.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  clang libclang-rt-14-dev
  libwxgtk3.2-dev libpango1.0-dev libcairo2-dev libgtk-3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgeos-dev libcgal-dev libboost-dev libgmp-dev libmpfr-dev
  xvfb xauth x11-apps x11-utils openbox imagemagick ghostscript poppler-utils fonts-liberation locales
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# A locale with a decimal comma, for the tests that files keep the decimal
# point whatever the user's locale.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "install-deps: could not make the de_DE.UTF-8 locale" >&2
fi
