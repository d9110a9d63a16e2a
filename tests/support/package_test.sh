#!/usr/bin/env bash
# The Debian package of the build tree, as `cpack -G DEB` makes it: it depends on the libraries
# the binary links, the fonts it draws with and the opener of web addresses; it holds the binary,
# the data, the desktop entry, the icons, the metainfo (and the manual page); unpacked anywhere it
# runs on its own data; installed into an empty system folder and removed, it leaves nothing.
set -euo pipefail
build=$1 source=$2
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: no $tool here (Debian's cmake, dpkg and dpkg-dev packages have them)"
    exit 77
  fi
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1 || fail "cpack: $(cat "$tmp/cpack.log")"
debs=("$tmp"/out/careertests_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no .deb: $(ls "$tmp/out")"
deb=${debs[0]}

# Depends, one package name a line (versions and alternatives dropped).
depends=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/(.*//; s/^ *//; s/ *$//')
for need in fonts-noto-core fonts-noto-cjk fonts-dejavu-core xdg-utils libsdl2-2.0-0 libsdl2-ttf-2.0-0; do
  grep -qx "$need" <<<"$depends" || fail "Depends does not name $need: $(dpkg-deb -f "$deb" Depends)"
done

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
source "$(dirname "$0")/installed_files.sh"
for f in $(installed_files "$source"); do
  grep -qx "./usr/$f" <<<"$contents" || fail "not in the package: /usr/$f"
done
outside=$(grep -v '^\./usr/' <<<"$contents" | grep -vx '\./' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

dpkg-deb -x "$deb" "$tmp/root"
out=$(env -u CT_DATA_DIR HOME="$tmp" XDG_DATA_HOME="$tmp/none" XDG_DATA_DIRS="$tmp/none" \
      "$tmp/root/usr/bin/careertests" --check) || fail "--check of the unpacked package: $out"
[ "$out" = "configuration OK ($tmp/root/usr/share/careertests)" ] || fail "the unpacked package read another folder: $out"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$tmp/root/usr/share/applications/careertests.desktop" || fail "invalid desktop entry"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$tmp/root/usr/share/metainfo/com.example.careertests.metainfo.xml" >"$tmp/as.log" 2>&1 ||
    fail "metainfo: $(cat "$tmp/as.log")"
else
  echo "note: no appstreamcli here (Debian's appstream), so the metainfo is not validated" >&2
fi

# Installed into an empty system folder and removed again: not a file, not a folder is left.
sys=$tmp/sys
mkdir -p "$sys/var/lib/dpkg/info" "$sys/var/lib/dpkg/updates"
touch "$sys/var/lib/dpkg/status"
dpkg=(dpkg --root="$sys" --force-depends --force-not-root)
"${dpkg[@]}" -i "$deb" >"$tmp/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$tmp/dpkg.log")"
[ -x "$sys/usr/bin/careertests" ] || fail "dpkg -i installed no binary"
"${dpkg[@]}" -r careertests >"$tmp/dpkg.log" 2>&1 || fail "dpkg -r: $(cat "$tmp/dpkg.log")"
left=$(cd "$sys" && find . -path ./var -prune -o -print | grep -vx '\.' || true)
[ -z "$left" ] || fail "dpkg -r left: $left"
echo "package OK: $(basename "$deb")"
