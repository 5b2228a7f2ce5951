#!/usr/bin/env bash
# Installs what is missing, builds every preset (native, both Windows targets, the fuzz targets and
# the native tests under AddressSanitizer and UndefinedBehaviorSanitizer, the parallel packing tests
# under ThreadSanitizer), runs the native and Wine tests, the sanitized tests and each fuzz target
# for a short, bounded time, checks that two builds of the programs and of an installer give the
# same bytes, and ends with a table of every group: how many passed, and its time.
#
# Exit status: 0 when every build and every group passed, 1 otherwise. The last line is
# "N passed, N failed" over all groups. Build output: build/logs/.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/stages.sh

groups=()   # one row of the table per group: "name|passed|total|seconds|note"
failed_groups=0

# record NAME PASSED TOTAL NOTE STATUS: a row of the table, from the stage that just ended.
record() {
  groups+=("$1|$2|$3|$STAGE_SECONDS|$4")
  if [ "$5" -ne 0 ] || [ "$2" -ne "$3" ]; then failed_groups=$((failed_groups + 1)); fi
}

# The table and the closing line; the exit status of the run.
finish() {
  local passed=0 failed=0 row name ok total seconds note
  echo
  echo "== summary"
  printf '%-36s %9s %8s\n' "group" "passed" "time"
  for row in "${groups[@]}"; do
    IFS='|' read -r name ok total seconds note <<<"$row"
    printf '%-36s %9s %8s  %s\n' "$name" "$ok/$total" "$(stage_duration "$seconds")" "$note"
    passed=$((passed + ok))
    failed=$((failed + total - ok))
  done
  [ "$failed_groups" -gt 0 ] && [ "$failed" -eq 0 ] && failed=$failed_groups  # a group that failed without a count
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}

# A build that fails ends the run: its errors are shown by the stage, the table says what ran.
build() {
  if ! stage_build "$@"; then
    groups+=("build $1|0|1|$STAGE_SECONDS|see $STAGE_LOGS/build-$1.log")
    failed_groups=$((failed_groups + 1))
    finish
  fi
}

# ctest_group NAME LOGNAME CTEST-ARGS...: runs ctest as a stage with its per-test lines in the log;
# shows what failed and ctest's own summary, and records the counts. Tests that ran twice (the Wine
# tests' one retry) are named in the row.
ctest_group() {
  local name=$1 log=$STAGE_LOGS/$2
  shift 2
  mkdir -p "$STAGE_LOGS"
  stage_begin "$name"
  local status=0
  ctest "$@" >"$log" 2>&1 || status=$?
  # Everything but the lines of passed tests: the output of failed ones, ctest's summary.
  grep -v -E '^ *([0-9]+/[0-9]+ )?Test +#[0-9]+: .* Passed +[0-9.]+ sec$|^ +Start +[0-9]+: ' "$log" | sed '/^$/N;/^\n$/D'
  stage_end "$status"
  local total failed skipped repeated note=""
  total=$(sed -n -E 's/.*tests passed, ([0-9]+) tests failed out of ([0-9]+).*/\2/p' "$log" | tail -n 1)
  failed=$(sed -n -E 's/.*tests passed, ([0-9]+) tests failed out of ([0-9]+).*/\1/p' "$log" | tail -n 1)
  skipped=$(grep -c -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*(Skipped|Not Run)' "$log")
  repeated=$(grep -E '^ +Test +#[0-9]+: ' "$log" | sed -E 's/^ +Test +#[0-9]+: ([^ ]+) .*/\1/' | sort -u | tr '\n' ' ')
  [ -n "$repeated" ] && note="repeated: ${repeated% }"
  [ "$skipped" -gt 0 ] && note="${note:+$note; }$skipped skipped"
  if [ -z "$total" ]; then
    note="no summary from ctest (exit $status); see $log"
    total=1 failed=1 skipped=0
  fi
  record "$name" $((total - failed - skipped)) $((total - skipped)) "$note" "$status"
}

stage_logged "packages" packages.log bash scripts/deps.sh || { groups+=("packages|0|1|$STAGE_SECONDS|"); failed_groups=1; finish; }
build host
build win64
build win32
build fuzz      # the fuzz targets and the native tests, with ASan and UBSan
build tsan core_tests

# Native tests run once: a test that fails only now and then is a fault to be seen.
ctest_group "native tests" native-tests.log --preset host

# A Wine test that fails is run once more before it counts as failed: these tests drive real
# windows on a virtual display, where a rare start-up hiccup of Wine or Xvfb is not a fault of
# the program. A second failure fails the run.
ctest_group "Wine tests" wine-tests.log --preset wine --repeat until-pass:2

# The sanitizers stop a test at the first finding: a leak, an overflow, undefined behaviour, a race.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
ctest_group "native tests, ASan and UBSan" asan-tests.log --preset asan -j2
ctest_group "parallel packing, TSan" tsan-tests.log --preset tsan

stage_begin "fuzz smoke runs"
fuzz_status=0
bash scripts/fuzz-smoke.sh build/fuzz | tee "$STAGE_LOGS/fuzz.log" || fuzz_status=$?
stage_end "$fuzz_status"
fuzz_line=$(sed -n -E 's/^fuzz: ([0-9]+) passed, ([0-9]+) failed$/\1 \2/p' "$STAGE_LOGS/fuzz.log" | tail -n 1)
read -r fuzz_passed fuzz_failed <<<"${fuzz_line:-0 1}"
record "fuzz targets (${FUZZ_SECONDS:-20} s each)" "$fuzz_passed" $((fuzz_passed + fuzz_failed)) "" "$fuzz_status"

stage_begin "reproducible builds"
repro_status=0
bash scripts/repro-check.sh | tee "$STAGE_LOGS/repro.log" || repro_status=$?
stage_end "$repro_status"
repro_line=$(sed -n -E 's/^reproducible: ([0-9]+) passed, ([0-9]+) failed$/\1 \2/p' "$STAGE_LOGS/repro.log" | tail -n 1)
read -r repro_passed repro_failed <<<"${repro_line:-0 1}"
record "same bytes from two builds" "$repro_passed" $((repro_passed + repro_failed)) "" "$repro_status"

finish
