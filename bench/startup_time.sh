#!/usr/bin/env bash
# Start time of a release Installer.exe under Wine, beside the start of a minimal window program.
#
# A started Installer.exe copies itself to the temporary folder and starts that copy, which shows
# the welcome page: two processes. The figure it is held against is two starts of the smallest
# window program there is (tests/wine/hello_window.exe), each to its window, in the same prefix.
#
# One prefix for the whole run, warmed by one start of each program first. Then ROUNDS rounds of:
# one start of Installer.exe (built from examples/ with packtool) to its welcome page, closed
# again; two starts of hello_window, each to its window. Each start is timed from the moment it is
# started until uidriver, already waiting for that title, sees the window shown (the window shows
# after its first paint has been requested; uidriver polls every 50 ms). The medians are printed:
#
#   start to welcome page: N ms; two starts of a minimal program: M ms; ratio R (goal <= 1.3)
#
# Builds nothing: it needs the win64 build (installer.exe, uidriver.exe, hello_window.exe) and a
# packtool (the host one by default; PACKTOOL=...).
# usage: bench/startup_time.sh [WIN64_BUILD_DIR]    environment: ROUNDS (default 5), PACKTOOL,
#        STARTUP_SINGLE_MIB (a single-file release with that much product against a small one)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(readlink -m "${1:-$root/build/win64}")
rounds=${ROUNDS:-5}
packtool=${PACKTOOL:-$root/build/host/tools/packtool/packtool}
export UIDRIVER="$build/tools/uidriver/uidriver.exe"
program="$build/app/installer.exe"
hello="$build/tests/wine/hello_window.exe"
examples="$root/examples"
for f in "$UIDRIVER" "$program" "$hello"; do
  [ -f "$f" ] || { echo "missing $f: build the win64 preset first (cmake --build --preset win64)" >&2; exit 1; }
done
[ -x "$packtool" ] || { echo "missing $packtool: build packtool with the host preset, or set PACKTOOL" >&2; exit 1; }

export SHOTS_DIR="${TMPDIR:-/tmp}/startup-time-shots.$$"
export WINE_TEST_TIMEOUT=$((120 + rounds * 90))
source "$root/tests/wine/harness.sh"
wine_setup
trap 'status=$?; rm -rf "$SHOTS_DIR"; (exit $status); wine_teardown' EXIT

HELLO="テスト窓"

medium="$WINE_WORK/medium"
mkdir -p "$medium"
build_installer "$examples" "$medium/Installer.exe"
cp "$hello" "$medium/hello_window.exe"

now_ns() { date +%s%N; }

# timed_start TITLE PROGRAM: starts PROGRAM with uidriver already waiting for a window titled
# TITLE; sets MS to the milliseconds until that window showed and HWND to the window.
timed_start() {
  local title=$1 exe=$2 seen="$WINE_WORK/seen" started ended waiter
  rm -f "$seen"
  # uidriver's own start is not counted: it is up and polling before the program starts.
  (ui wait-window --title "$title" --timeout 60000 | {
    IFS= read -r hwnd
    echo "$(now_ns) $hwnd" >"$seen"
    cat >/dev/null
  }) &
  waiter=$!
  sleep 2
  started=$(now_ns)
  wine_start "$WINE_WORK/start.out" "$exe"
  wait "$waiter" || true
  HWND=""
  [ -s "$seen" ] && read -r ended HWND <"$seen"
  [ -n "$HWND" ] || fail "no window titled $title"
  MS=$(((ended - started) / 1000000))
}

close_hello() {
  ui close "$1"
  ui wait-gone "$1" --timeout 15000 || fail "hello_window stayed"
}

close_installer() {
  local dlg
  ui close "$1"
  dlg=$(ui wait-window --title "$APP" --timeout 15000) || fail "no exit question"
  ui click --window "$dlg" --text "はい(Y)" || fail "no Yes button on the exit question"
  ui wait-gone "$1" --timeout 15000 || fail "the installer stayed"
}

# copy_peak_kib: the peak resident memory (VmHWM, KiB) so far of the relaunched copy that shows the
# wizard: the one Wine process whose command line carries "-remote".
# (The pattern is written so that the grep's own command line does not match it.)
copy_peak_kib() {
  local f pid=""
  for f in /proc/[0-9]*/cmdline; do
    if tr '\0' ' ' 2>/dev/null <"$f" | grep -q -e ' -remot[e] '; then
      pid=${f#/proc/}
      pid=${pid%/cmdline}
      break
    fi
  done
  [ -n "$pid" ] || fail "no relaunched copy is running"
  awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# Warm: the files in the page cache, Wine's libraries loaded once.
timed_start "$HELLO" "$medium/hello_window.exe"
close_hello "$HWND"
timed_start "$CAPTION" "$medium/Installer.exe"
close_installer "$HWND"

installer_ms=() hello_ms=()
for round in $(seq 1 "$rounds"); do
  timed_start "$CAPTION" "$medium/Installer.exe"
  close_installer "$HWND"
  installer_ms+=("$MS")
  timed_start "$HELLO" "$medium/hello_window.exe"
  close_hello "$HWND"
  a=$MS
  timed_start "$HELLO" "$medium/hello_window.exe"
  close_hello "$HWND"
  hello_ms+=($((a + MS)))
  echo "round $round: start to welcome page ${installer_ms[-1]} ms; two starts of a minimal program $a + $MS ms" >&2
done

n=$(printf '%s\n' "${installer_ms[@]}" | median)
m=$(printf '%s\n' "${hello_ms[@]}" | median)
ratio=$(awk -v n="$n" -v m="$m" 'BEGIN { printf "%.2f", n / m }')
verdict=$(awk -v r="$ratio" 'BEGIN { print (r <= 1.3) ? "ok" : "not met" }')
echo "start to welcome page: $n ms; two starts of a minimal program: $m ms; ratio $ratio (goal <= 1.3): $verdict"

# Single-file releases (STARTUP_SINGLE_MIB, default 0: none): the sample packed as one file, and
# the same with a file of that many MiB of random bytes added to its first install type; each
# started ROUNDS times to its welcome page. The copy that runs the wizard carries the program and
# its settings only, so the large one should start as fast as the small one, and in as little
# memory: the copy's peak resident memory there (Linux's VmHWM of its Wine process) is printed
# beside the time.
single_mib=${STARTUP_SINGLE_MIB:-0}
if [ "$single_mib" -gt 0 ]; then
  for kind in small large; do
    data="$WINE_WORK/single-$kind"
    rm -rf "$data"
    mkdir -p "$data/media" "$data/out"
    cp -r "$examples/Data" "$data/Data"
    cp -r "$examples/Product/SampleApp" "$data/media/SampleApp"
    if [ "$kind" = large ]; then
      head -c $((single_mib * 1048576)) /dev/urandom >"$data/media/SampleApp/large.bin"
      LC_ALL=C awk '{ print } /^package0=/ { p = 1 } p && /^\{/ { printf "  0,large.bin,0\r\n"; p = 0 }' \
        "$examples/Data/Share/MessageData.dat" >"$data/Data/Share/MessageData.dat"
    fi
    "$packtool" build --program "$program" --data "$data" --single-file --media "$data/media" -o "$data/out/Installer.exe" \
      >"$WINE_WORK/single-$kind.log" 2>&1 || fail "single-file build ($kind): $(tail -n 3 "$WINE_WORK/single-$kind.log")"
    rm -rf "$data/media"
    timed_start "$CAPTION" "$data/out/Installer.exe"  # warm
    close_installer "$HWND"
    times=() peaks=()
    for round in $(seq 1 "$rounds"); do
      timed_start "$CAPTION" "$data/out/Installer.exe"
      peaks+=("$(copy_peak_kib)")
      close_installer "$HWND"
      times+=("$MS")
    done
    eval "single_$kind=$(printf '%s\n' "${times[@]}" | median)"
    eval "peak_$kind=$(printf '%s\n' "${peaks[@]}" | median)"
    echo "single file, $kind ($(($(stat -c %s "$data/out/Installer.exe") / 1048576)) MiB): start to welcome page ${times[*]} ms;" \
      "peak memory of the copy ${peaks[*]} KiB" >&2
  done
  awk -v s="$single_small" -v l="$single_large" -v mib="$single_mib" 'BEGIN {
    r = l / s; printf "single file: start to welcome page %d ms with %d MiB of product, %d ms without: ratio %.2f (goal <= 1.3): %s\n",
      l, mib, s, r, (r <= 1.3 ? "ok" : "not met") }'
  awk -v s="$peak_small" -v l="$peak_large" -v mib="$single_mib" 'BEGIN {
    r = l / s; printf "single file: peak memory of the copy at the welcome page %d KiB with %d MiB of product, %d KiB without: ratio %.2f (goal <= 1.3): %s\n",
      l, mib, s, r, (r <= 1.3 ? "ok" : "not met") }'
fi
