#!/usr/bin/env bash
# An installed copy runs on its own. It is installed to a temporary prefix and moved elsewhere as
# a whole; then, with the source and build trees out of sight where the system allows it (a
# private mount namespace), the installed binary validates the installed data, runs a scenario
# that draws, and names the installed folder when a file of it is broken. A copy unpacked into
# one folder (binary and data side by side) runs too. Uninstalled, it leaves what was there before
# and nothing else.
set -euo pipefail
build=$1 source=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
# The sanitizer runs' suppressions, where the installed copy can read them with the trees hidden.
if [[ "${LSAN_OPTIONS:-}" =~ suppressions=([^:]*) ]]; then
  cp "${BASH_REMATCH[1]}" "$tmp/lsan.supp"
  export LSAN_OPTIONS=${LSAN_OPTIONS/"${BASH_REMATCH[1]}"/$tmp/lsan.supp}
fi

# The component by name, so that the build tree's own install_manifest.txt (the uninstall
# target's) stays the user's.
install_to() { cmake --install "$build" --component Unspecified --prefix "$1" >/dev/null; }
install_to "$tmp/first"
mv "$tmp/first" "$tmp/moved"
prefix=$tmp/moved data=$tmp/moved/share/careertests
source "$(dirname "$0")/installed_files.sh"
for f in $(installed_files "$source"); do
  [ -s "$prefix/$f" ] || fail "not installed: $f"
done
desktop-file-validate "$prefix/share/applications/careertests.desktop" || fail "invalid desktop entry"

printf 'start SplashScreen\nframes 2\nexpect screen SplashScreen\ncapture %s\n' "$tmp/shot.png" >"$tmp/run.scn"

# The installed binary, with no data folder named and none under the XDG folders.
if unshare -rm true 2>/dev/null; then
  isolate=(unshare -rm sh -c 'mount -t tmpfs none "$1" && mount -t tmpfs none "$2" && shift 2 && exec "$@"'
           sh "$build" "$source")
  "${isolate[@]}" test ! -e "$source/CMakeLists.txt" || fail "the source tree is still in sight"
else
  echo "note: no private mount namespace here, so the source tree stays in sight" >&2
  isolate=()
fi
alone() {
  env -u CT_DATA_DIR HOME="$tmp" XDG_DATA_HOME="$tmp/none" XDG_DATA_DIRS="$tmp/none" "${isolate[@]}" "$@"
}
installed() { alone "$prefix/bin/careertests" "$@"; }

out=$(installed --check) || fail "--check of the installed copy: $out"
[ "$out" = "configuration OK ($data)" ] || fail "read another folder: $out"
installed --headless --script "$tmp/run.scn" || fail "scenario on the installed copy"
[ -s "$tmp/shot.png" ] || fail "the installed copy drew nothing"

# An unpacked folder: the binary with screens/, content/ and assets/ beside it.
mkdir "$tmp/unpacked"
cp -r "$prefix/bin/careertests" "$data/screens" "$data/content" "$data/assets" "$tmp/unpacked/"
out=$(alone "$tmp/unpacked/careertests" --check) || fail "--check of the unpacked copy: $out"
[ "$out" = "configuration OK ($tmp/unpacked)" ] || fail "the unpacked copy read another folder: $out"

echo '{"firstScreen": 1}' >"$data/screens/app.json"
if err=$(installed --check 2>&1); then fail "a broken installed file passed: $err"; fi
grep -qF "$data/screens/app.json: firstScreen: expected a string" <<<"$err" || fail "error does not name the folder: $err"
# Installed twice over a prefix that already holds a folder and a file, then uninstalled.
again=$tmp/again
mkdir -p "$again/share/applications"
echo keep >"$again/share/keep.txt"
install_to "$again"
install_to "$again"
cmake -DMANIFEST="$build/install_manifest_Unspecified.txt" -DCREATED="$build/install_created_folders_Unspecified.txt" \
      -P "$source/cmake/Uninstall.cmake" >/dev/null
left=$(cd "$again" && find . | sort | tr '\n' ' ')
[ "$left" = ". ./share ./share/applications ./share/keep.txt " ] || fail "the uninstall left: $left"
echo "installed copy OK"
