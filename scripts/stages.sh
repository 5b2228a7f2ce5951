# Stages of the main job and the test command, sourced by scripts/demo.sh and scripts/test.sh.
# Each stage prints one line when it starts and one with its time when it ends, so that a run
# that is busy can be told from one that is stuck. A stage whose output is long (a build) writes
# it to a log file; when the stage fails, its errors and the end of the log are shown, and the
# log stays for the rest.

STAGE_LOGS=${STAGE_LOGS:-build/logs}

# 75 -> "1m15s"
stage_duration() {
  local s=$1
  if [ "$s" -ge 60 ]; then printf '%dm%02ds' $((s / 60)) $((s % 60)); else printf '%ds' "$s"; fi
}

# stage_begin NAME: the start line; stage_end STATUS: the end line with the time since, and STATUS
# handed back. STAGE_SECONDS holds the time taken.
stage_begin() {
  STAGE_NAME=$1
  STAGE_START=$(date +%s)
  echo "== $STAGE_NAME ..."
}
stage_end() {
  local status=$1
  STAGE_SECONDS=$(($(date +%s) - STAGE_START))
  if [ "$status" -eq 0 ]; then
    echo "== $STAGE_NAME: done in $(stage_duration "$STAGE_SECONDS")"
  else
    echo "== $STAGE_NAME: FAILED (exit $status) after $(stage_duration "$STAGE_SECONDS")"
  fi
  return "$status"
}

# stage_logged NAME LOGNAME COMMAND...: runs COMMAND as a stage with its output in
# $STAGE_LOGS/LOGNAME. On failure: the log's error lines (a compiler's "error:", ninja's
# "FAILED:", CMake's "CMake Error"), then its last lines, then where the whole log is.
stage_logged() {
  local name=$1 log=$STAGE_LOGS/$2
  shift 2
  mkdir -p "$STAGE_LOGS"
  stage_begin "$name"
  local status=0
  "$@" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "---- errors in $log:"
    grep -n -E 'error:|error [A-Z]+[0-9]+|FAILED:|CMake Error|undefined reference|fatal' "$log" | head -n 60 || true
    echo "---- the last lines of $log:"
    tail -n 60 "$log"
    echo "---- (the whole output is in $log)"
  fi
  stage_end "$status"
}

# stage_build PRESET [TARGET...]: configures and builds a preset (only the targets named, if any) as
# one logged stage.
stage_build() {
  local preset=$1
  shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  stage_logged "build $preset${1:+ ($*)}" "build-$preset.log" \
    bash -c 'cmake --preset "$1" && shift && cmake --build --preset "$@"' _ "$preset" "$preset" "${targets[@]}"
}

# stage_run NAME COMMAND...: runs COMMAND as a stage, its output shown as it comes.
stage_run() {
  local name=$1
  shift
  stage_begin "$name"
  local status=0
  "$@" || status=$?
  stage_end "$status"
}
