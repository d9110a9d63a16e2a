#!/usr/bin/env bash
# Shared by ./run and ./test: finds what the build, the tests and the app need, installs what is
# missing with apt-get (update once, only when something is missing) or, on a system without
# apt-get, names it in one line; then configures and builds the given preset.
set -euo pipefail

# Debian package | what it is | how the build finds it: cmd:COMMAND, pc:PKG-CONFIG-MODULE,
# font:FAMILY (through fontconfig, "_" for a space); an entry is found when all its probes are.
NEEDS=(
  "build-essential|C++ compiler and make|cmd:c++ cmd:make"
  "cmake|CMake 3.25 or later|cmd:cmake"
  "pkg-config|pkg-config|cmd:pkg-config"
  "python3|Python 3, for the data tools|cmd:python3"
  "libsdl2-dev|SDL2|pc:sdl2"
  "libsdl2-ttf-dev|SDL2_ttf|pc:SDL2_ttf"
  "libsdl2-image-dev|SDL2_image|pc:SDL2_image"
  "libpng-dev|libpng, which writes captures|pc:libpng"
  "libfribidi-dev|FriBidi|pc:fribidi"
  "libharfbuzz-dev|HarfBuzz|pc:harfbuzz"
  "libfontconfig-dev|fontconfig|pc:fontconfig"
  "fontconfig|fc-list, which finds the fonts|cmd:fc-list"
  "libicu-dev|ICU|pc:icu-uc pc:icu-i18n"
  "libthai-dev|libthai|pc:libthai"
  "nlohmann-json3-dev|nlohmann/json|pc:nlohmann_json"
  "libgtest-dev|GoogleTest|pc:gtest"
  "libgmock-dev|GoogleMock|pc:gmock"
  "libbenchmark-dev|Google Benchmark|pc:benchmark"
  "fonts-noto-core|Noto fonts|font:Noto_Sans font:Noto_Sans_Arabic font:Noto_Sans_Devanagari font:Noto_Sans_Thai"
  "fonts-noto-cjk|Noto CJK fonts|font:Noto_Sans_CJK_JP font:Noto_Sans_CJK_KR font:Noto_Sans_CJK_SC"
  "fonts-dejavu-core|DejaVu fonts|font:DejaVu_Sans"
)
# What only the tests use (desktop entry, metainfo and package checks) and what only the window
# uses (the opener of web addresses).
TEST_NEEDS=(
  "desktop-file-utils|desktop-file-validate|cmd:desktop-file-validate"
  "appstream|appstreamcli|cmd:appstreamcli"
  "dpkg-dev|dpkg-shlibdeps, for the Debian package test|cmd:dpkg-shlibdeps"
)
RUN_NEEDS=(
  "xdg-utils|xdg-open, the opener of web addresses|cmd:xdg-open"
)

found() {
  local probe
  for probe in $1; do
    case "$probe" in
      cmd:*) command -v "${probe#cmd:}" >/dev/null 2>&1 || return 1 ;;
      pc:*) pkg-config --exists "${probe#pc:}" 2>/dev/null || return 1 ;;
      font:*) probe=${probe#font:} && fc-list -q "${probe//_/ }" 2>/dev/null || return 1 ;;
    esac
  done
}

# install_missing run|test
install_missing() {
  local needs=("${NEEDS[@]}") missing=() described=() entry pkg what probes
  case "${1:-test}" in
    run) needs+=("${RUN_NEEDS[@]}") ;;
    *) needs+=("${TEST_NEEDS[@]}") ;;
  esac
  for entry in "${needs[@]}"; do
    IFS='|' read -r pkg what probes <<<"$entry"
    found "$probes" || { missing+=("$pkg"); described+=("$pkg ($what)"); }
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if ! command -v apt-get >/dev/null 2>&1; then
    local line
    line=$(printf '%s, ' "${described[@]}")
    echo "Missing (Debian package names; install your system's equivalents): ${line%, }" >&2
    exit 1
  fi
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
