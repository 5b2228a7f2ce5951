#!/usr/bin/env bash
# A single-file release under Wine: the sample built with its product inside Installer.exe
# (`packtool build --single-file --media`), copied alone into an empty folder:
#  1. installed through every page: every file byte for byte with its last-write time from the
#     medium, UnInstall.exe without the product, the temporary copy without it either;
#  2. removed with `UnInstall.exe /S`;
#  3. installed with /S into another folder, compared again, and removed;
#  4. a copy with one flipped byte in a product file's packed bytes ends with 1603 and leaves
#     nothing installed.
# usage: single_file_under_wine.sh WIN64_BUILD_DIR PACKTOOL [SHOTS_DIR]
set -euo pipefail
export WINE_TEST_TIMEOUT=${WINE_TEST_TIMEOUT:-420}
source "$(dirname "$0")/harness.sh"
use_build "$1" single_file "${3:-}"
skip_unless_built "$UIDRIVER" "$program"
use_packtool "$2"
wine_setup

drive_c="$WINEPREFIX/drive_c"
alone="$WINE_WORK/alone"
mkdir -p "$alone"
"$packtool" build --program "$program" --data "$examples" --single-file --media "$examples/Product" \
  -o "$alone/Installer.exe" >"$WINE_WORK/build.log" 2>&1 || fail "single-file build: $(tail -n 5 "$WINE_WORK/build.log")"
[ "$(ls -A "$alone")" = "Installer.exe" ] || fail "the release folder holds more than Installer.exe: $(ls -A "$alone")"
"$packtool" verify "$alone/Installer.exe" >"$WINE_WORK/verify.log" 2>&1 || fail "the release does not verify: $(cat "$WINE_WORK/verify.log")"

# no_product FILE WHAT: FILE carries none of the product's files.
no_product() {
  "$packtool" list "$1" >"$WINE_WORK/list.log" 2>&1 || fail "$2 cannot be listed: $(cat "$WINE_WORK/list.log")"
  ! grep -qi 'catalog\|SampleApp.exe' "$WINE_WORK/list.log" || fail "$2 carries the product: $(cat "$WINE_WORK/list.log")"
}

# --- 1. Through the pages ---------------------------------------------------------------------
wine_start "$WINE_WORK/install.out" "$alone/Installer.exe"
main=$(ui wait-window --title "$CAPTION" --timeout "$UI_TIMEOUT_MS") || fail "no welcome page"
# The temporary copy runs the wizard: it must hold the program and the settings only.
copy=$(find "$drive_c" -path '*/ist*/ist*.exe' -newer "$alone/Installer.exe" 2>/dev/null | head -n 1)
[ -n "$copy" ] || fail "no temporary copy found"
[ "$(stat -c %s "$copy")" -lt "$(stat -c %s "$alone/Installer.exe")" ] || fail "the temporary copy is as large as the release"
wizard_walk "$main" "完全"
click "$main" "インストール(I)"
wait_text "$main" Static "$COMPLETE_TEXT"
wine_shot 01-complete
click "$main" "終了"
ui wait-gone "$main" --timeout "$UI_TIMEOUT_MS" || fail "exit did not end the installer"
target="$drive_c/SampleApp"
same_as_medium "$target" SampleApp.exe Settings.ini readme.txt Docs/manual.txt
[ ! -e "$target/Docs/manual._pack" ] || fail "a pack part of the medium was installed"
[ -f "$target/UnInstall.exe" ] || fail "no UnInstall.exe"
no_product "$target/UnInstall.exe" UnInstall.exe

# --- 2. Removed -------------------------------------------------------------------------------
wine_start "$WINE_WORK/remove.out" cmd /c start /wait "" 'C:\SampleApp\UnInstall.exe' /S '/LOG=C:\logs\remove.log'
wine_expect_exit "$WINE_PID" 120 0 "the silent removal"
left=$(left_after_removal "$target")
[ "$left" = "./Settings.ini " ] || fail "the removal left more than the file marked to keep: $left"
rm -rf "$target"

# --- 3. Unattended ----------------------------------------------------------------------------
started=$(date +%s%N)
wine_start "$WINE_WORK/silent.out" cmd /c start /wait "" "$(winpath "$alone/Installer.exe")" /S '/D=C:\Single' \
  '/LOG=C:\logs\single.log' /TYPE=2
wine_expect_exit "$WINE_PID" 300 0 "the silent installation"
echo "single-file release of the sample: /S install from a folder holding nothing else in" \
  "$((($(date +%s%N) - started) / 1000000)) ms from the start to the exit code"
same_as_medium "$drive_c/Single" SampleApp.exe Settings.ini readme.txt Docs/manual.txt
grep -q "exit code 0" "$drive_c/logs/single.log" || fail "the log does not end with exit code 0"
wine_start "$WINE_WORK/silent-remove.out" cmd /c start /wait "" 'C:\Single\UnInstall.exe' /S
wine_expect_exit "$WINE_PID" 120 0 "the silent removal of C:\\Single"

# --- 4. A broken download -----------------------------------------------------------------------
# The product's packed bytes start right after the program image, which is a byte copy of the
# program: a byte there belongs to the first product file.
broken="$WINE_WORK/broken"
mkdir -p "$broken"
cp "$alone/Installer.exe" "$broken/Installer.exe"
at=$(($(stat -c %s "$program") + 20))
byte=$(od -An -tu1 -j "$at" -N 1 "$broken/Installer.exe" | tr -d ' ')
printf "$(printf '\\%03o' $(((byte + 1) % 256)))" | dd of="$broken/Installer.exe" bs=1 seek="$at" conv=notrunc status=none
wine_start "$WINE_WORK/broken.out" cmd /c start /wait "" "$(winpath "$broken/Installer.exe")" /S '/D=C:\Broken' \
  '/LOG=C:\logs\broken.log' /TYPE=2
wine_expect_exit "$WINE_PID" 300 1603 "the damaged release"
left=$(cd "$drive_c/Broken" 2>/dev/null && find . -mindepth 1 | tr '\n' ' ' || true)
[ -z "$left" ] || fail "the damaged release left files: $left"
grep -qi "SampleApp.exe" "$drive_c/logs/broken.log" || fail "the log does not name the damaged file: $(cat "$drive_c/logs/broken.log")"
! wine reg query 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\SampleApp' >/dev/null 2>&1 ||
  fail "the damaged release registered the product"

echo "single_file_under_wine: ok"
