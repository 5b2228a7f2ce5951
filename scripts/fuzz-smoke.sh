#!/usr/bin/env bash
# Runs every libFuzzer target for a short while on a fresh corpus of generated seeds.
#
# usage: scripts/fuzz-smoke.sh [BUILD_DIR]     (default: build/fuzz of this checkout)
#   FUZZ_SECONDS   time per target (default 20)
#
# Builds nothing: configure and build first with
#   cmake --preset fuzz && cmake --build build/fuzz
# The corpora live in a temporary folder that is removed afterwards, unless a target failed: then
# it is kept, with each target's log and the input that made it fail.
set -uo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build/fuzz}
seconds=${FUZZ_SECONDS:-20}
targets=(fuzz_counted_string fuzz_expand fuzz_compress_diff fuzz_hash_load fuzz_pack_reader fuzz_bmp
         fuzz_uninstall_record fuzz_finish_entries fuzz_config_list fuzz_message_table fuzz_settings_lint)

if [ ! -x "$build/fuzz/make_seeds" ]; then
  echo "fuzz-smoke: $build/fuzz/make_seeds not found; build the fuzz preset first" >&2
  echo "fuzz: 0 passed, ${#targets[@]} failed"
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/fuzz-smoke.XXXXXX")
if ! "$build/fuzz/make_seeds" "$work"; then
  echo "fuzz-smoke: make_seeds failed; see $work" >&2
  echo "fuzz: 0 passed, ${#targets[@]} failed"
  exit 1
fi

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
passed=0
failed=0
for target in "${targets[@]}"; do
  binary=$build/fuzz/$target
  corpus=$work/$target
  log=$work/$target.log
  if [ ! -x "$binary" ]; then
    echo "$target: FAILED (not built)"
    failed=$((failed + 1))
    continue
  fi
  mkdir -p "$corpus" "$work/artifacts"
  # The outer limit only matters if the fuzzer itself stops responding. TMPDIR keeps the pack
  # reader's scratch file in the work folder.
  TMPDIR=$work timeout --kill-after=10 $((seconds + 60)) "$binary" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/artifacts/$target-" \
    "$corpus" >"$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  files=$(find "$corpus" -type f | wc -l)
  if [ "$status" -eq 0 ]; then
    echo "$target: passed (${runs:-?} runs, corpus $files inputs)"
    passed=$((passed + 1))
  else
    artifact=$(find "$work/artifacts" -name "$target-*" -type f | head -n 1)
    echo "$target: FAILED (exit $status; log $log${artifact:+; input $artifact})"
    failed=$((failed + 1))
  fi
done

if [ "$failed" -eq 0 ]; then
  rm -rf "$work"
else
  echo "fuzz-smoke: logs and failing inputs kept in $work" >&2
fi
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
