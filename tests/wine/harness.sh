#!/usr/bin/env bash
# Sourceable library for the end-to-end tests under Wine: every helper that more than one test
# uses lives here, once; what the tests know of the sample product is in sample.sh beside it, which
# this file sources. A test of the win64 build begins
#     set -euo pipefail
#     source "$(dirname "$0")/harness.sh"
#     use_build "$1" NAME "${3:-}"; skip_unless_built "$UIDRIVER" "$program"; use_packtool "$2"
#     wine_setup
# and then has:
#   use_build BUILD NAME [SHOTS_BASE] build (absolute), program (its installer.exe), examples (the
#                                     sample's folder); exported: UIDRIVER (the win64 uidriver.exe)
#                                     and SHOTS_DIR, where screenshots go (SHOTS_BASE/NAME, or
#                                     BUILD/screenshots/NAME without a base)
#   use_packtool PATH                 packtool, the native one at PATH; the test fails without it
#   wine_setup                        fresh prefix with the Japanese font linked, Xvfb display,
#                                     cleanup on any exit (wine_teardown), an overall watchdog;
#                                     with WINE_LOGPIXELS set, the screen at that DPI (96: 100 %)
#   wine_bare_setup                   the same without display, font or desktop, for programs
#                                     that show no window: a prefix in WINE_WORK, cleanup, watchdog
#   wine_start LOG PROGRAM ARGS...    starts a Windows program in the background; sets WINE_PID
#   wine_wait_exit PID SECONDS        waits for it; returns its exit status, 124 on timeout
#   wine_expect_exit PID SECONDS CODE WHAT  fails unless it ends with CODE in time
#   ui COMMAND ARGS...                one uidriver command, bounded in time
#   control WINDOW CLASS TEXT         the hwnd of WINDOW's visible control of CLASS showing TEXT
#   text_with WINDOW CLASS PART       the text of its visible control of CLASS whose text holds PART
#   click WINDOW CAPTION              clicks WINDOW's visible button CAPTION; fails without one
#   tick WINDOW CAPTION               the tick of WINDOW's visible check box CAPTION: "checked" or
#                                     "unchecked" (nothing without such a box)
#   wait_text WINDOW CLASS PART       waits until a visible control of CLASS shows PART; fails after 30 s
#   has_control FIELD=VALUE...        whether a control of a `ui list` on stdin matches the fields
#   wait_line FILE LINE [SECONDS]     waits until FILE holds exactly LINE as a whole line
#   wait_last_line FILE LINE [SECONDS]  waits until LINE is FILE's last line
#                                     (both ignore the CR that a program's text-mode output
#                                     puts before each line feed)
#   left_after_removal FOLDER         once FOLDER's UnInstall.exe is gone (the uninstaller's copy
#                                     deletes it after the started process has ended; 10 s at
#                                     most), what is left in FOLDER: "./a ./b " sorted, or nothing
#   wine_shot NAME                    $SHOTS_DIR/NAME.png of the whole screen
#   client_origin WINDOW              "X Y", where WINDOW's client area lies on the screen
#   ink_rows PNG X Y WIDTH HEIGHT     for each row of that part of a screenshot, 1 when it holds
#                                     dark pixels (text), 0 when not: one line of 0 and 1
#   winpath PATH                      the Z: path Wine programs see for a host path
#   hostpath C:\PATH                  the host path of a path on the prefix's drive C:
#   skip REASON                       ends the test as skipped (exit 77, CTest's SKIP_RETURN_CODE)
#   skip_unless_built FILE...         skips unless every FILE of the win64 build is there
#   fail MESSAGE                      stops the test
# Every wait is bounded, and whatever was started is stopped on exit, failed or not. Sourcing this
# file only defines; nothing runs before a setup is called.

WINE_TEST_TIMEOUT=${WINE_TEST_TIMEOUT:-240}  # seconds for the whole test; below CTest's TIMEOUT
UI_TIMEOUT_MS=${UI_TIMEOUT_MS:-15000}        # default for uidriver's own waits

WINE_WORK="" XVFB_PID="" WATCHDOG_PID="" WINE_PIDS=()
_harness_dir=$(dirname "${BASH_SOURCE[0]}")

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

skip() {
  echo "skipped: $*" >&2
  exit 77
}

skip_unless_built() {
  local f
  for f in "$@"; do
    [ -f "$f" ] || skip "$f is missing (build the win64 preset first)"
  done
}

use_build() {
  build=$(readlink -m "$1")
  program="$build/app/installer.exe"
  examples=$(readlink -f "$_harness_dir/../../examples")
  export UIDRIVER="$build/tools/uidriver/uidriver.exe"
  export SHOTS_DIR="${3:-$build/screenshots}/$2"
}

use_packtool() {
  packtool=$(readlink -m "$1")
  [ -x "$packtool" ] || { echo "missing $packtool: build the host preset first" >&2; exit 1; }
}

winpath() { echo "Z:${1//\//\\}"; }
hostpath() { local p=${1#[Cc]:\\}; echo "$WINEPREFIX/drive_c/${p//\\//}"; }

# The work folder goes with the test, so a failure shows the end of its log here.
_wine_fail_log() {
  echo "--- end of $(basename "$1"):" >&2
  tail -n 20 "$1" >&2 2>/dev/null
  fail "$2"
}

# Xvfb on the first free display from :90 on. Another test may take the same number between
# our look at the lock file and Xvfb's start: our Xvfb then exits, and we try the next number.
# The display is ours only when its lock file names our Xvfb: answering xdpyinfo alone could be
# the other test's server.
_wine_start_xvfb() {
  local n
  for n in $(seq 90 199); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$WINE_WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 1 100); do
      kill -0 "$XVFB_PID" 2>/dev/null || break
      if [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock")" = "$XVFB_PID" ] &&
        xdpyinfo -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  done
  _wine_fail_log "$WINE_WORK/xvfb.log" "no free X display in :90..:199"
}

# The prefix's settings, in one registry import: the IPA Gothic font linked behind the dialog
# fonts, so that Japanese texts show as glyphs rather than boxes; and a virtual desktop, so that
# Wine draws the title bars itself (Xvfb has no window manager) and screenshots show the captions.
_wine_configure() {
  local font reg="$WINE_WORK/settings.reg" value
  font=$(find /usr/share/fonts -name ipag.ttf -print -quit)
  [ -n "$font" ] || fail "ipag.ttf not found under /usr/share/fonts (fonts-ipafont-gothic, scripts/deps.sh)"
  ln -sf "$font" "$WINEPREFIX/drive_c/windows/Fonts/ipag.ttf" ||
    cp "$font" "$WINEPREFIX/drive_c/windows/Fonts/" || fail "cannot put ipag.ttf into the prefix"
  {
    printf 'REGEDIT4\r\n\r\n'
    printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]\r\n'
    for value in "Tahoma" "MS Shell Dlg" "MS Shell Dlg 2"; do
      printf '"%s"="ipag.ttf,IPAGothic"\r\n' "$value"
    done
    printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\r\n"Desktop"="Default"\r\n'
    printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n"Default"="1024x768"\r\n'
    if [ -n "${WINE_LOGPIXELS:-}" ]; then
      # The display scale: Wine reads it from the desktop settings, older versions from the
      # current configuration's fonts key.
      printf '\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"LogPixels"=dword:%08x\r\n' "$WINE_LOGPIXELS"
      printf '\r\n[HKEY_CURRENT_CONFIG\\Software\\Fonts]\r\n"LogPixels"=dword:%08x\r\n' "$WINE_LOGPIXELS"
    fi
  } >"$reg"
  timeout 60 wine reg import "$(winpath "$reg")" >>"$WINE_WORK/wineboot.log" 2>&1 ||
    _wine_fail_log "$WINE_WORK/wineboot.log" "cannot import the prefix settings"
}

# The work folder, the traps that clean up, the watchdog and the prefix's environment: what both
# setups share.
_wine_begin() {
  WINE_WORK=$(mktemp -d "${TMPDIR:-/tmp}/winetest.XXXXXX")
  trap wine_teardown EXIT
  # A signal must end the script through its EXIT trap, or Xvfb and wineserver outlive it.
  trap 'exit 143' TERM
  trap 'exit 130' INT
  # The script ends itself before CTest's TIMEOUT would kill it without running the trap. The
  # watchdog sleeps in short steps and gives up when the script is gone, so it never lingers.
  (
    for _ in $(seq 1 "$WINE_TEST_TIMEOUT"); do
      sleep 1
      kill -0 $$ 2>/dev/null || exit 0
    done
    echo "FAIL: overall timeout of ${WINE_TEST_TIMEOUT}s" >&2
    kill -TERM $$
  ) </dev/null >/dev/null &
  WATCHDOG_PID=$!

  # Wine reads the command line in the locale's character set: UTF-8 keeps Japanese arguments.
  export LC_ALL=C.UTF-8
  # A new prefix links Desktop, Documents and the like to $HOME: keep them inside the work folder.
  export HOME="$WINE_WORK/home"
  mkdir -p "$HOME"
  export WINEPREFIX="$WINE_WORK/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"
  unset WINESERVER WINEARCH
}

wine_bare_setup() {
  command -v wine >/dev/null || skip "wine is not installed (scripts/deps.sh)"
  _wine_begin
  wineboot -i >"$WINE_WORK/wineboot.log" 2>&1 || _wine_fail_log "$WINE_WORK/wineboot.log" "wineboot -i failed"
  _wine_keep_server
}

wine_setup() {
  local tool
  for tool in wine wineserver Xvfb xdpyinfo import; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh)"
  done
  [ -n "${SHOTS_DIR:-}" ] || fail "set SHOTS_DIR before wine_setup"
  _wine_begin
  mkdir -p "$SHOTS_DIR"
  _wine_start_xvfb
  # No Mono or Gecko: their installers would ask on the screen and wait.
  WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mscoree,mshtml=" timeout 90 wineboot -i >"$WINE_WORK/wineboot.log" 2>&1 ||
    _wine_fail_log "$WINE_WORK/wineboot.log" "wineboot -i failed"
  _wine_configure
  # Restart so that the desktop comes up virtual.
  _wine_keep_server
}

# A restarted server that stays up for the whole test. Otherwise it stops a few seconds after the
# last program, and the next command starts the prefix again: the desktop and services that come
# back would hold that command's output open (a $(...) would wait for them), and the start carries
# out the deletions recorded for the next start before the test has looked at the record.
_wine_keep_server() {
  wineserver -k >/dev/null 2>&1 || true  # it may have stopped by itself already
  timeout 30 wineserver -w >/dev/null 2>&1 || true
  wineserver -p >>"$WINE_WORK/wineboot.log" 2>&1 </dev/null ||
    _wine_fail_log "$WINE_WORK/wineboot.log" "cannot start wineserver"
  timeout 90 wineboot >>"$WINE_WORK/wineboot.log" 2>&1 </dev/null ||
    _wine_fail_log "$WINE_WORK/wineboot.log" "wineboot failed"
}

wine_teardown() {
  local status=$?
  trap - EXIT TERM INT
  set +e  # a process that is already gone must not stop the cleanup of the rest
  if [ -n "$WINE_WORK" ]; then
    [ -n "${WINEPREFIX:-}" ] && { wineserver -k >/dev/null 2>&1; timeout 20 wineserver -w >/dev/null 2>&1; }
    local pid
    for pid in "${WINE_PIDS[@]}"; do
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    done
    if [ -n "$XVFB_PID" ]; then
      kill "$XVFB_PID" 2>/dev/null
      wait "$XVFB_PID" 2>/dev/null
    fi
    rm -rf "$WINE_WORK"
  fi
  if [ -n "$WATCHDOG_PID" ]; then
    kill "$WATCHDOG_PID" 2>/dev/null
    wait "$WATCHDOG_PID" 2>/dev/null
  fi
  exit "$status"
}

wine_start() {
  local log=$1
  shift
  wine "$@" </dev/null >"$log" 2>&1 &
  WINE_PID=$!
  WINE_PIDS+=("$WINE_PID")
}

wine_wait_exit() {
  local pid=$1 seconds=$2 i
  for i in $(seq 1 $((seconds * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      return
    fi
    sleep 0.1
  done
  return 124
}

# wine_expect_exit PID SECONDS CODE WHAT: fails unless the process ends within SECONDS with the
# Windows exit code CODE (which Wine hands to Linux modulo 256).
wine_expect_exit() {
  local rc=0
  wine_wait_exit "$1" "$2" || rc=$?
  [ "$rc" -ne 124 ] || fail "$4: did not end"
  [ "$rc" -eq $(($3 % 256)) ] || fail "$4: ended with $rc, not $3 (modulo 256: $(($3 % 256)))"
}

# uidriver's waits end by themselves; the outer limit covers a stuck Wine start.
ui() {
  [ -n "${UIDRIVER:-}" ] || fail "set UIDRIVER before calling ui"
  timeout $((UI_TIMEOUT_MS / 1000 + 30)) wine "$UIDRIVER" "$@"
}

# control WINDOW CLASS TEXT: the hwnd of a visible child control with exactly this text.
control() {
  ui list "$1" | C=$2 T=$3 awk -F'\t' '$2 == ENVIRON["C"] && $4 ~ /^visible/ && $6 == ENVIRON["T"] { print $1; exit }'
}

# text_with WINDOW CLASS PART: the text of the visible control of this class whose text contains PART.
text_with() {
  ui list "$1" | C=$2 T=$3 awk -F'\t' '$2 == ENVIRON["C"] && $4 ~ /^visible/ && index($6, ENVIRON["T"]) { print $6; exit }'
}

click() {
  local h
  h=$(control "$1" Button "$2")
  [ -n "$h" ] || fail "no button $2: $(ui list "$1")"
  ui click "$h"
}

tick() {
  ui list "$1" | T=$2 awk -F'\t' '$2 == "Button" && $4 ~ /^visible/ && $6 == ENVIRON["T"] { n = split($4, s, ","); print s[n]; exit }'
}

wait_text() {
  for _ in $(seq 1 150); do
    [ -n "$(text_with "$1" "$2" "$3")" ] && return 0
    sleep 0.2
  done
  fail "no $2 showing $3: $(ui list "$1")"
}

# has_control FIELD=VALUE... <LISTING: whether one control of a `ui list` listing matches every
# field given exactly; the fields are class=, id=, state=, rect= and text=, and a field left out
# matches anything. The values reach awk through the environment: awk -v would turn an escaped
# \r\n of the listing's texts back into CR LF.
has_control() {
  local field want="" class="" id="" state="" rect="" text=""
  for field in "$@"; do
    case $field in
      class=*) class=${field#*=} want+=c ;;
      id=*) id=${field#*=} want+=i ;;
      state=*) state=${field#*=} want+=s ;;
      rect=*) rect=${field#*=} want+=r ;;
      text=*) text=${field#*=} want+=t ;;
      *) fail "has_control: no field $field" ;;
    esac
  done
  W=$want C=$class I=$id S=$state R=$rect T=$text awk -F'\t' '
    function is(flag, value, name) { return index(ENVIRON["W"], flag) == 0 || value == ENVIRON[name] }
    is("c", $2, "C") && is("i", $3, "I") && is("s", $4, "S") && is("r", $5, "R") && is("t", $6, "T") { found = 1 }
    END { exit !found }'
}

wait_line() {
  local file=$1 line=$2 seconds=${3:-15} i
  for i in $(seq 1 $((seconds * 10))); do
    tr -d '\r' 2>/dev/null <"$file" | grep -qxF -- "$line" && return 0
    sleep 0.1
  done
  echo "no line \"$line\" in $file after ${seconds}s; it holds:" >&2
  cat "$file" >&2 2>/dev/null
  return 1
}

wait_last_line() {
  local file=$1 line=$2 seconds=${3:-15} i
  for i in $(seq 1 $((seconds * 10))); do
    [ "$(tail -n 1 "$file" 2>/dev/null | tr -d '\r')" = "$line" ] && return 0
    sleep 0.1
  done
  echo "last line of $file is not \"$line\" after ${seconds}s; it holds:" >&2
  cat "$file" >&2 2>/dev/null
  return 1
}

left_after_removal() {
  for _ in $(seq 1 50); do
    [ ! -e "$1/UnInstall.exe" ] && break
    sleep 0.2
  done
  (cd "$1" 2>/dev/null && find . -mindepth 1 | sort | tr '\n' ' ') || true
}

wine_shot() {
  import -display "$DISPLAY" -window root "$SHOTS_DIR/$1.png" || fail "screenshot $1"
}

# uidriver gives the window's outer rect and its client size; the frame is as wide on the left,
# the right and the bottom, and the caption adds to the top.
client_origin() {
  local outer client ol or ob cw ch border
  IFS=$'\t' read -r outer client <<<"$(ui rect "$1")"
  IFS=, read -r ol _ or ob <<<"$outer"
  IFS=, read -r cw ch <<<"$client"
  border=$(((or - ol - cw) / 2))
  echo "$((ol + border)) $((ob - border - ch))"
}

ink_rows() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace gray -threshold 50% -negate -scale "1x$5!" -depth 8 txt: |
    awk 'NR > 1 { printf "%d", $3 !~ /#000000/ } END { print "" }'
}

source "$_harness_dir/sample.sh"
