#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each one for a bounded time, several at once, on a
# scratch copy of its seeds under build/fuzz/run (the committed seeds never grow by themselves). Prints one line
# per target and fails when any target found a crash, a hang, a leak, undefined behaviour or runaway memory,
# naming the input that did it.
#   scripts/fuzz.sh [seconds-per-target] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
shift || true

scripts/setup.sh
. scripts/compiler-cache.sh
if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
# Only the fuzz programs: the game, its tools and its data are not built a second time here.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}" >/dev/null

bin=$root/build/fuzz/fuzz
work=$root/build/fuzz/run
rm -rf "$work"
mkdir -p "$work"

run_one() {
  local t=$1 dir=$work/$1
  mkdir -p "$dir/corpus" "$dir/artifacts" "$dir/tmp"
  cp -r fuzz/corpus/"$t"/. "$dir/corpus/"
  local extra=() inputs=("$dir/corpus")
  [ -f "fuzz/$t.dict" ] && extra+=("-dict=$root/fuzz/$t.dict")
  # New inputs go to the first folder only: the scratch copy, never the committed regressions.
  [ -d "fuzz/regressions/$t" ] && inputs+=("$root/fuzz/regressions/$t")
  local rc=0
  (cd "$dir" && TMPDIR=$dir/tmp "$bin/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$dir/artifacts/" "${extra[@]}" "${inputs[@]}" >"$dir/log" 2>&1) || rc=$?
  local runs cov found
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$dir/log" | tail -1 || true)
  # A slow input is only noted by libFuzzer; a hang past -timeout is a failure of its own.
  found=$(find "$dir/artifacts" -type f ! -name "slow-unit-*" | head -1)
  if [ "$rc" -ne 0 ] || [ -n "$found" ]; then
    local what
    what=$(grep -m1 -oE 'ERROR: [A-Za-z]+: [^ ]+( [^ ]+)?|ERROR: libFuzzer: [a-z-]+|runtime error: .*' "$dir/log" || echo "exit $rc")
    printf '%-18s %10s runs  %-22s FAILED (%s) input: %s log: %s\n' "$t" "${runs:-?}" "${cov:-}" "$what" \
      "${found:-none}" "$dir/log"
    return 1
  fi
  printf '%-18s %10s runs  %-22s ok\n' "$t" "${runs:-?}" "${cov:-}"
}
export -f run_one
export root bin work seconds
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ALSOFT_DRIVERS=null ALSOFT_LOGLEVEL=0

jobs=$(nproc)
status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} || status=1
if [ $status -ne 0 ]; then
  echo "fuzz: a target failed; its input and log are named above"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets ran clean for ${seconds}s each"
