#!/usr/bin/env bash
# Unattended runs under Wine, as a deployment tool starts them:
#  1. `cmd /c start /wait Installer.exe /S /D=C:\Quiet /LOG=C:\logs\quiet.log /TYPE=2` installs the
#     sample's complete type with no window ever shown, ends with 0, and its log (UTF-8 with a
#     byte-order mark) names every file of the product; the time from the start to the exit code is printed beside the interactive road's;
#  2. a medium whose settings need more room than the drive has ends with 112 and leaves nothing;
#  3. an unknown switch ends with 87 and a log line, no window;
#  4. an upgrade: the minimal type (/TYPE=1) over the complete one ends with 0 and leaves the files
#     only the complete type lists where they are;
#  5. `start /wait C:\Quiet\UnInstall.exe /S` ends with 0 only once the files of both installations
#     (but the one marked to keep), UnInstall.exe itself, the uninstall key and the links are gone;
#  6. a product folder whose names end in a character with the last lead byte of code page 932
#     (黑, 0xFC 0x4B) installs and is removed again, the file marked to keep aside;
#  7. a quoted folder ending in a backslash, as typed in a script that cmd runs
#     (/D="C:\Program Files\Quoted Tool\" /S /LOG=...), with and without a blank: no window, and
#     exit code 0 only with the product installed there and the log where /LOG= named it.
#  8. versions: 1.0.0 into C:\Versions, then 2.0.0 without /D= lands there (DisplayVersion 2.0.0);
#     1.0.0 again ends with 1638 and changes nothing; with /ALLOWDOWNGRADE it installs;
#  9. an upgrade over a file that a running program holds open ends with 3010, the old file left
#     as it is; after the prefix restarts (`wineboot -r`) the new one is in place, and the removal
#     takes everything.
# usage: unattended_under_wine.sh WIN64_BUILD_DIR PACKTOOL [SHOTS_DIR]
set -euo pipefail
export WINE_TEST_TIMEOUT=${WINE_TEST_TIMEOUT:-420}
source "$(dirname "$0")/harness.sh"
use_build "$1" unattended "${3:-}"
skip_unless_built "$UIDRIVER" "$program"
use_packtool "$2"
wine_setup

drive_c="$WINEPREFIX/drive_c"

# run_silent NAME MEDIUM SWITCHES...: starts the medium's Installer.exe through `start /wait` and,
# while it runs, looks for any window of the installer; sets RUN_CODE (modulo 256) and RUN_MS.
run_silent() {
  local name=$1 folder=$2
  shift 2
  watch_silent "$name" cmd /c start /wait "" "$(winpath "$folder/Installer.exe")" "$@"
}

# run_script NAME LINE: runs LINE, exactly as written, from a batch file through cmd (a command
# line given to wine itself would be quoted anew on the way), watched as run_silent does.
run_script() {
  local name=$1
  printf '@%s\r\n@exit /b %%ERRORLEVEL%%\r\n' "$2" >"$drive_c/$name.cmd"
  watch_silent "$name" cmd /c "C:\\$name.cmd"
}

# watch_silent NAME WINE_ARGS...: starts wine with the arguments and fails when any window of the
# installer shows while it runs; sets RUN_CODE (modulo 256) and RUN_MS.
watch_silent() {
  local name=$1 started pid
  shift
  started=$(date +%s%N)
  wine_start "$WINE_WORK/$name.out" "$@"
  pid=$WINE_PID
  while kill -0 "$pid" 2>/dev/null; do
    for title in "$CAPTION" "$APP"; do
      if ui exists --title "$title" >/dev/null 2>&1; then
        wine_shot "$name-window"
        fail "$name: a window titled $title was shown"
      fi
    done
  done
  RUN_CODE=0
  wait "$pid" || RUN_CODE=$?
  RUN_MS=$((($(date +%s%N) - started) / 1000000))
}

# --- 1. A silent installation ---------------------------------------------------------------
medium "$WINE_WORK/medium"
# The complete type: every file of the product but the medium's pack parts.
run_silent quiet "$WINE_WORK/medium" /S '/D=C:\Quiet' '/LOG=C:\logs\quiet.log' /TYPE=2
[ "$RUN_CODE" -eq 0 ] || fail "silent install ended with $RUN_CODE: $(cat "$drive_c/logs/quiet.log" 2>/dev/null)"
echo "unattended install of the sample: $RUN_MS ms from the start to the exit code"
log="$drive_c/logs/quiet.log"
[ -f "$log" ] || fail "no log at C:\\logs\\quiet.log"
[ "$(head -c 3 "$log" | od -An -tx1 | tr -d ' ')" = "efbbbf" ] || fail "the log has no UTF-8 byte-order mark"
while IFS= read -r -d '' file; do
  relative=${file#"$examples/Product/SampleApp/"}
  [ -f "$drive_c/Quiet/$relative" ] || fail "not installed: $relative"
  grep -qF "${relative//\//\\}" "$log" || fail "the log does not name $relative: $(cat "$log")"
done < <(find "$examples/Product/SampleApp" -type f ! -name '*._pack' -print0)
[ -f "$drive_c/Quiet/UnInstall.exe" ] || fail "no UnInstall.exe"
grep -q "exit code 0" "$log" || fail "the log does not end with the exit code: $(tail -n 3 "$log")"
wine reg query 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\SampleApp' >/dev/null 2>&1 ||
  fail "the uninstall key is missing"

# --- 2. Too little room -----------------------------------------------------------------------
medium "$WINE_WORK/huge" 's/^InstallTypeSize=.*/InstallTypeSize=9000000000000000,9000000000000000,9000000000000000\r/'
run_silent huge "$WINE_WORK/huge" /S '/D=C:\Huge' '/LOG=C:\logs\huge.log'
[ "$RUN_CODE" -eq 112 ] || fail "too little room ended with $RUN_CODE, not 112: $(cat "$drive_c/logs/huge.log" 2>/dev/null)"
[ ! -e "$drive_c/Huge" ] || fail "too little room left C:\\Huge behind"

# --- 3. An unknown switch ---------------------------------------------------------------------
run_silent bad "$WINE_WORK/medium" /S '/LOG=C:\logs\bad.log' /QUIET
[ "$RUN_CODE" -eq 87 ] || fail "an unknown switch ended with $RUN_CODE, not 87"
grep -q "/QUIET" "$drive_c/logs/bad.log" || fail "the log does not name the unknown switch: $(cat "$drive_c/logs/bad.log")"

# --- 4. An upgrade: a smaller type over the larger one -----------------------------------------
run_silent upgrade "$WINE_WORK/medium" /S '/D=C:\Quiet' '/LOG=C:\logs\upgrade.log' /TYPE=1
[ "$RUN_CODE" -eq 0 ] || fail "the upgrade ended with $RUN_CODE: $(cat "$drive_c/logs/upgrade.log" 2>/dev/null)"
[ -f "$drive_c/Quiet/Docs/manual.txt" ] && [ -f "$drive_c/Quiet/readme.txt" ] ||
  fail "the upgrade removed files of the complete type"
grep -q "lines carried over" "$drive_c/logs/upgrade.log" ||
  fail "the upgrade did not carry the earlier record over: $(cat "$drive_c/logs/upgrade.log")"

# --- 5. A silent removal ----------------------------------------------------------------------
links() { find "$WINEPREFIX/drive_c" -iname '*.lnk' -path '*サンプル*' 2>/dev/null; }
[ -n "$(links)" ] || fail "the silent install made no links"
started=$(date +%s%N)
wine_start "$WINE_WORK/remove.out" cmd /c start /wait "" 'C:\Quiet\UnInstall.exe' /S '/LOG=C:\logs\remove.log'
remove_pid=$WINE_PID
code=0
wine_wait_exit "$remove_pid" 120 || code=$?
[ "$code" -ne 124 ] || fail "the silent removal did not end"
[ "$code" -eq 0 ] || fail "the silent removal ended with $code: $(cat "$drive_c/logs/remove.log" 2>/dev/null)"
echo "unattended removal of the sample: $((($(date +%s%N) - started) / 1000000)) ms from the start to the exit code"
# The copy removes the started file once that process has ended: give it a moment.
for _ in $(seq 1 50); do
  [ ! -e "$drive_c/Quiet/UnInstall.exe" ] && break
  sleep 0.2
done
[ ! -e "$drive_c/Quiet/UnInstall.exe" ] || fail "UnInstall.exe is still there: $(cat "$drive_c/logs/remove.log")"
left=$(cd "$drive_c/Quiet" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./Settings.ini " ] || fail "the removal left more than the file marked to keep: $left"
! wine reg query 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\SampleApp' >/dev/null 2>&1 ||
  fail "the uninstall key is still there"
[ -z "$(links)" ] || fail "links are left: $(links)"
grep -q "exit code 0" "$drive_c/logs/remove.log" || fail "the removal log does not end with its exit code"

# --- 6. A folder named with the last lead byte of the code page ------------------------------------
run_silent lastlead "$WINE_WORK/medium" /S '/D=C:\黑\Tool黑' '/LOG=C:\logs\lastlead.log' /TYPE=1
[ "$RUN_CODE" -eq 0 ] || fail "installing into C:\\黑\\Tool黑 ended with $RUN_CODE: $(cat "$drive_c/logs/lastlead.log" 2>/dev/null)"
product="$drive_c/黑/Tool黑"
[ -f "$product/UnInstall.exe" ] && [ -f "$product/Settings.ini" ] ||
  fail "nothing installed into C:\\黑\\Tool黑: $(ls -R "$drive_c/黑" 2>&1 | head -n 20)"
wine_start "$WINE_WORK/lastlead-remove.out" cmd /c start /wait "" 'C:\黑\Tool黑\UnInstall.exe' /S '/LOG=C:\logs\lastlead-remove.log'
code=0
wine_wait_exit "$WINE_PID" 120 || code=$?
[ "$code" -eq 0 ] || fail "removing C:\\黑\\Tool黑 ended with $code: $(cat "$drive_c/logs/lastlead-remove.log" 2>/dev/null)"
for _ in $(seq 1 50); do
  [ ! -e "$product/UnInstall.exe" ] && break
  sleep 0.2
done
left=$(cd "$product" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./Settings.ini " ] || fail "the removal from C:\\黑\\Tool黑 left more than the file marked to keep: $left"

# --- 7. A quoted folder ending in a backslash -------------------------------------------------
# The system's rules read \" as a literal quote, which would run /S and /LOG= into the folder and
# turn the run interactive; the installer reads its command line by its own rules.
installer=$(winpath "$WINE_WORK/medium/Installer.exe")
for quoted in 'Program Files\Quoted Tool' 'QuotedBare'; do
  name=quoted-${quoted##*\\}
  name=${name// /-}
  run_script "$name" "\"$installer\" /D=\"C:\\$quoted\\\" /S /LOG=C:\\logs\\$name.log /TYPE=1"
  target="$drive_c/${quoted//\\//}"
  [ "$RUN_CODE" -eq 0 ] || fail "/D=\"C:\\$quoted\\\" ended with $RUN_CODE: $(cat "$drive_c/logs/$name.log" 2>/dev/null)"
  [ -f "$target/UnInstall.exe" ] && [ -f "$target/Settings.ini" ] ||
    fail "/D=\"C:\\$quoted\\\" ended with 0 but installed nothing there: $(cat "$drive_c/logs/$name.log" 2>/dev/null)"
  grep -q "exit code 0" "$drive_c/logs/$name.log" || fail "no log at C:\\logs\\$name.log"
done

# --- 8. Versions: an upgrade goes where the product is; a newer release is never replaced unasked --
medium "$WINE_WORK/v2" 's/^ProductVersion=.*/ProductVersion=2.0.0\r/'
printf 'release 2\r\n' >>"$WINE_WORK/v2/SampleApp/SampleApp.exe"
display_version() {
  wine reg query 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\SampleApp' /v DisplayVersion 2>/dev/null |
    tr -d '\r' | awk '$1 == "DisplayVersion" { print $3 }'
}
run_silent v1 "$WINE_WORK/medium" /S '/D=C:\Versions' '/LOG=C:\logs\v1.log' /TYPE=1
[ "$RUN_CODE" -eq 0 ] || fail "release 1.0.0 into C:\\Versions ended with $RUN_CODE: $(cat "$drive_c/logs/v1.log" 2>/dev/null)"
run_silent v2 "$WINE_WORK/v2" /S '/LOG=C:\logs\v2.log' /TYPE=1
[ "$RUN_CODE" -eq 0 ] || fail "release 2.0.0 ended with $RUN_CODE: $(cat "$drive_c/logs/v2.log" 2>/dev/null)"
[ "$(display_version)" = "2.0.0" ] || fail "DisplayVersion after 2.0.0: $(display_version)"
cmp -s "$drive_c/Versions/SampleApp.exe" "$WINE_WORK/v2/SampleApp/SampleApp.exe" && [ ! -e "$drive_c/SampleApp" ] ||
  fail "2.0.0 without /D= did not go into the folder 1.0.0 lives in: $(cat "$drive_c/logs/v2.log")"
run_silent v1again "$WINE_WORK/medium" /S '/LOG=C:\logs\v1again.log' /TYPE=1
[ "$RUN_CODE" -eq $((1638 % 256)) ] || fail "1.0.0 over 2.0.0 ended with $RUN_CODE, not 1638: $(cat "$drive_c/logs/v1again.log" 2>/dev/null)"
[ "$(display_version)" = "2.0.0" ] || fail "the refused downgrade changed DisplayVersion to $(display_version)"
cmp -s "$drive_c/Versions/SampleApp.exe" "$WINE_WORK/v2/SampleApp/SampleApp.exe" || fail "the refused downgrade changed a file"
[ ! -e "$drive_c/SampleApp" ] || fail "the refused downgrade installed into the default folder"
run_silent v1allowed "$WINE_WORK/medium" /S '/LOG=C:\logs\v1allowed.log' /TYPE=1 /ALLOWDOWNGRADE
[ "$RUN_CODE" -eq 0 ] || fail "/ALLOWDOWNGRADE ended with $RUN_CODE: $(cat "$drive_c/logs/v1allowed.log" 2>/dev/null)"
[ "$(display_version)" = "1.0.0" ] || fail "DisplayVersion after the allowed downgrade: $(display_version)"
cmp -s "$drive_c/Versions/SampleApp.exe" "$examples/Product/SampleApp/SampleApp.exe" || fail "the allowed downgrade did not replace the file"
wine_start "$WINE_WORK/versions-remove.out" cmd /c start /wait "" 'C:\Versions\UnInstall.exe' /S
wine_expect_exit "$WINE_PID" 120 0 "the removal from C:\\Versions"

# --- 9. A file in use: replaced at the next start ------------------------------------------------
holder="$build/tests/wine/hold_file.exe"
[ -f "$holder" ] || fail "$holder is missing (build the win64 preset's hold_file)"
medium "$WINE_WORK/v3" 's/^ProductVersion=.*/ProductVersion=3.0.0\r/'
run_silent inuse1 "$WINE_WORK/medium" /S '/D=C:\InUse' '/LOG=C:\logs\inuse1.log' /TYPE=1
[ "$RUN_CODE" -eq 0 ] || fail "installing into C:\\InUse ended with $RUN_CODE"
printf 'release 3\r\n' >>"$WINE_WORK/v3/SampleApp/SampleApp.exe"
wine_start "$WINE_WORK/hold.out" "$holder" 'C:\InUse\SampleApp.exe' 'C:\InUse-stop'
holder_pid=$WINE_PID
sleep 2
run_silent inuse3 "$WINE_WORK/v3" /S '/LOG=C:\logs\inuse3.log' /TYPE=1
[ "$RUN_CODE" -eq $((3010 % 256)) ] || fail "the upgrade over a file in use ended with $RUN_CODE, not 3010: $(cat "$drive_c/logs/inuse3.log" 2>/dev/null)"
grep -q "replaced at the next start" "$drive_c/logs/inuse3.log" || fail "the log does not say the file waits: $(cat "$drive_c/logs/inuse3.log")"
cmp -s "$drive_c/InUse/SampleApp.exe" "$examples/Product/SampleApp/SampleApp.exe" || fail "the file in use changed before the restart"
touch "$drive_c/InUse-stop"
wine_wait_exit "$holder_pid" 30 || fail "hold_file did not end"
timeout 90 wineboot -r >/dev/null 2>&1 </dev/null || true
cmp -s "$drive_c/InUse/SampleApp.exe" "$WINE_WORK/v3/SampleApp/SampleApp.exe" || fail "after the restart SampleApp.exe is not the new release's"
[ -z "$(find "$drive_c/InUse" -name '~ist*')" ] || fail "files wait in C:\\InUse after the restart: $(find "$drive_c/InUse" -name '~ist*')"
wine_start "$WINE_WORK/inuse-remove.out" cmd /c start /wait "" 'C:\InUse\UnInstall.exe' /S
wine_expect_exit "$WINE_PID" 120 0 "the removal from C:\\InUse"
for _ in $(seq 1 50); do
  [ ! -e "$drive_c/InUse/UnInstall.exe" ] && break
  sleep 0.2
done
left=$(cd "$drive_c/InUse" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./Settings.ini " ] || fail "the removal from C:\\InUse left more than the file marked to keep: $left"

echo "unattended_under_wine: ok"
