#!/usr/bin/env bash
# Runs every libFuzzer harness of the fuzz build in turn, each for
# FUZZ_SECONDS (default 60), from its seeds and the corpus that earlier runs
# grew (build/fuzz/corpus/NAME, kept between runs). Prints one line per
# harness with its executions and coverage; a crash, leak or timeout leaves
# its input in build/fuzz/crashes/ and fails the run. Build first:
#   cmake --preset fuzz && cmake --build --preset fuzz   (or: make fuzz)
# Usage: tools/fuzz/run.sh [NAME...]   (default: every harness)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${FUZZ_SECONDS:-60}"
bin=build/fuzz/fuzz
crashes=build/fuzz/crashes
mkdir -p "$crashes"

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for exe in "$bin"/fuzz_*; do
    [ -x "$exe" ] && names+=("${exe##*/fuzz_}")
  done
fi
if [ ${#names[@]} -eq 0 ]; then
  echo "fuzz: no harnesses in $bin (build the fuzz preset first)" >&2
  exit 2
fi

failed=()
for name in "${names[@]}"; do
  corpus=build/fuzz/corpus/$name
  log=build/fuzz/$name.log
  mkdir -p "$corpus"
  # -timeout: an input that takes this long is a fault of its own (a count
  # that runs for minutes); -rss_limit_mb likewise for memory.
  status=0
  "$bin/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$crashes/$name-" "$corpus" "$bin/seeds/$name" >"$log" 2>&1 || status=$?
  done_line=$(grep -E '^#[0-9]+[[:space:]]+(DONE|INITED|pulse|NEW|REDUCE)' "$log" | tail -n 1 || true)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  cov=$(sed -n 's/.* cov: \([0-9]*\) ft: \([0-9]*\) .*/cov \1, ft \2/p' <<<"$done_line")
  if [ "$status" -eq 0 ]; then
    echo "fuzz $name: ${runs:-0} runs in ${seconds} s, ${cov:-no coverage line}"
  else
    echo "fuzz $name: FAILED after ${runs:-?} runs (exit $status); see $log and $crashes/"
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -n 5 || true
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: ${#failed[@]} harness(es) failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: ${#names[@]} harnesses ran clean"
