#!/usr/bin/env bash
# installer.exe started bare in an empty folder asks, in the system's message box, whether to build
# a release installer: Yes and No, the question in Japanese, the application title as caption.
# No ends the program with run mode 0, Yes with run mode 10.
# usage: installer_under_wine.sh WIN64_BUILD_DIR [SHOTS_DIR]
set -euo pipefail
build=$(readlink -f "$1")
export SHOTS_DIR=${2:-$build/screenshots}/installer
export UIDRIVER="$build/tools/uidriver/uidriver.exe"
program="$build/app/installer.exe"
for f in "$UIDRIVER" "$program"; do
  [ -f "$f" ] || { echo "missing $f: build the win64 preset first" >&2; exit 1; }
done
source "$(dirname "$0")/harness.sh"
wine_setup

folder="$WINE_WORK/empty"
mkdir -p "$folder"
cp "$program" "$folder/installer.exe"

# ask ANSWER EXPECTED_EXIT: start the program, check the question, answer it.
ask() {
  local answer=$1 expected=$2 box controls status
  wine_start "$WINE_WORK/installer.out" "$folder/installer.exe"
  local pid=$WINE_PID
  box=$(ui wait-window --title "インストーラー" --timeout "$UI_TIMEOUT_MS") || fail "no question box titled インストーラー"
  controls=$(ui list "$box") || fail "list"
  grep -qF "リリースインストーラを生成しますか？" <<<"$controls" || fail "the question is not shown: $controls"
  local yes no
  yes=$(awk -F'\t' '$2 == "Button" && $6 ~ /Yes/ { print $1; exit }' <<<"$controls")
  no=$(awk -F'\t' '$2 == "Button" && $6 ~ /No/ { print $1; exit }' <<<"$controls")
  [ -n "$yes" ] && [ -n "$no" ] || fail "Yes and No buttons expected: $controls"
  [ "$(awk -F'\t' '$2 == "Button"' <<<"$controls" | wc -l)" = 2 ] || fail "more buttons than Yes and No"
  wine_shot "question-$answer"
  if [ "$answer" = yes ]; then ui click "$yes"; else ui click "$no"; fi
  ui wait-gone "$box" --timeout "$UI_TIMEOUT_MS" || fail "the box stayed after $answer"
  status=0
  wine_wait_exit "$pid" 30 || status=$?
  [ "$status" = "$expected" ] || fail "exit code $status after $answer, expected $expected"
}

ask no 0
ask yes 10
echo "installer under Wine: OK"
