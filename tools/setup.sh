#!/usr/bin/env bash
# Shared by ./run and ./test: installs the Debian packages that are missing (apt-get update once,
# only when something is missing), then configures and builds the given preset.
set -euo pipefail

PACKAGES=(build-essential cmake pkg-config python3
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libpng-dev libfribidi-dev libharfbuzz-dev libfontconfig-dev
  libicu-dev libthai-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev desktop-file-utils
  fonts-noto-core fonts-noto-cjk fonts-dejavu-core)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build_preset() {
  local preset="$1"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
}
