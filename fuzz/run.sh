#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, address and undefined-behaviour sanitizers) and
# runs each for SECONDS (default 60), seeded from the shipped files and fuzz/regressions/.
# Findings (crash-*, leak-*, timeout-*) land in build/fuzz/findings/<target>/; copy each into
# fuzz/regressions/<target>/ once it is fixed, where ./test runs it. Usage:
# fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(settings screen content scenario draw)

if ! command -v clang++ >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends clang
fi

build=build/fuzz
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DCT_FUZZ=ON >/dev/null
cmake --build "$build" -j 8 --target "${targets[@]/%/_fuzzer}"

# Seeds: the shipped files each reader takes, copied so that the fuzzer may add to them.
seed() {
  local name="$1"
  shift
  mkdir -p "$build/corpus/$name"
  [ $# -gt 0 ] && cp -n "$@" "$build/corpus/$name/" 2>/dev/null || true
}
seed settings fuzz/seeds/settings/*
seed screen screens/*.json screens/templates/*.json
seed scenario tests/scenarios/*.scn
for t in settings screen content scenario draw; do seed "$t" fuzz/regressions/"$t"/*; done
mkdir -p "$build/corpus/content"
for f in content/test*.json content/script_test*.json; do
  # The first byte picks the kind of test.
  [ -e "$build/corpus/content/$(basename "$f")" ] || { printf '\0'; cat "$f"; } >"$build/corpus/content/$(basename "$f")"
done

export SDL_VIDEODRIVER=dummy
for t in "${targets[@]}"; do
  dict=fuzz/json.dict
  [ "$t" = scenario ] && dict=fuzz/scenario.dict
  mkdir -p "$build/findings/$t"
  echo "== $t: $seconds s"
  status=0
  "$build/fuzz/${t}_fuzzer" "$build/corpus/$t" -dict="$dict" -max_total_time="$seconds" -timeout=20 \
    -rss_limit_mb=4096 -max_len=200000 -artifact_prefix="$build/findings/$t/" -print_final_stats=1 \
    >"$build/findings/$t.log" 2>&1 || status=$?
  grep -E "DONE|^stat::number_of_executed_units|^stat::peak_rss_mb|ERROR|SUMMARY|Test unit written" \
    "$build/findings/$t.log" || true
  [ "$status" -eq 0 ] || echo "$t: the fuzzer stopped with status $status (log: $build/findings/$t.log)"
done
ls -la "$build"/findings/*/ 2>/dev/null | grep -E "crash-|leak-|timeout-|oom-" || echo "no findings"
