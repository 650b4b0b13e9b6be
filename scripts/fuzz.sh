#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz", clang) and runs each one from its
# committed seeds in fuzz/corpus/<target>/ for a bounded time and number of
# runs, then prints one line per target. New inputs go to a working corpus
# in build-fuzz/corpus/<target>/; a crashing, overrunning or hanging input
# is kept as build-fuzz/findings/<target>/crash-* (or timeout-*, oom-*).
#
#   scripts/fuzz.sh [SECONDS] [RUNS]   per target; default 60 s, unlimited runs
#
# ORVALE_FUZZ_SEED fixes the fuzzers' random seed (0, the default, picks a
# new one each run), so that a bounded run is the same run every time.
#
# Exit status 1 when a target failed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
runs=${2:--1}
seed=${ORVALE_FUZZ_SEED:-0}
targets=(description settings_file devmode job json_pages pdf_pages)

bash scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" >/dev/null

bin=build-fuzz/bin
# Leaks of libraries outside the project (fontconfig under Poppler) are not findings.
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan_suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
summary=()
failed=0
for target in "${targets[@]}"; do
  work=build-fuzz/corpus/$target
  findings=build-fuzz/findings/$target
  log=build-fuzz/findings/$target.log
  mkdir -p "$work" "$findings"
  status=0
  "$bin/fuzz_$target" "$work" "fuzz/corpus/$target" \
    -max_total_time="$seconds" -runs="$runs" -seed="$seed" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/" -print_final_stats=1 </dev/null >"$log" 2>&1 || status=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  coverage=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 || true)
  if [ "$status" -eq 0 ]; then
    summary+=("$(printf '%-14s ok      %8s runs  %s' "$target" "${execs:-?}" "${coverage:-}")")
  else
    failed=1
    artifact=$(grep -oE "$findings/[a-z-]+[0-9a-f]*" "$log" | tail -1 || true)
    summary+=("$(printf '%-14s FAILED  %8s runs  %s  (%s; see %s)' "$target" "${execs:-?}" "${coverage:-}" \
      "${artifact:-no input kept}" "$log")")
  fi
done

limit="at most ${seconds} s"
[ "$runs" != -1 ] && limit+=" and ${runs} runs"
echo "Fuzzing, ${limit} per target:"
printf '  %s\n' "${summary[@]}"
exit "$failed"
