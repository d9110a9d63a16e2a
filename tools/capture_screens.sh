#!/usr/bin/env bash
# Captures every shipped screen headless in a few languages, one PNG a screen and language, so
# that two builds can be compared picture by picture:
#   tools/capture_screens.sh BINARY OUTDIR [LANGUAGE...]   (default: English Arabian Thai Japanese)
set -euo pipefail
bin="$(realpath "$1")"; out="$(mkdir -p "$2" && realpath "$2")"; shift 2
langs=("$@"); [ ${#langs[@]} -eq 0 ] && langs=(English Arabian Thai Japanese)
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
for screen in $("$bin" --list-screens); do
  for lang in "${langs[@]}"; do
    scn="$work/$screen-$lang.scn"
    printf 'setting Language "%s"\nstart %s\nseconds 3\ncapture %s\n' \
      "$lang" "$screen" "$out/$screen-$lang.png" > "$scn"
    "$bin" --headless --script "$scn" --settings "$work/settings-$screen-$lang.json" >/dev/null 2>&1 ||
      echo "capture failed: $screen $lang" >&2
  done
done
