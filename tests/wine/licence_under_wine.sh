#!/usr/bin/env bash
# The licence page under Wine: the sample built with its licence switched on (the copy's settings
# name Data\Share\License.txt, a Shift-JIS text):
#  1. the welcome page's next leads to the licence page, not the type page: the settings' request
#     above a read-only box holding the licence text (converted from Shift-JIS), and the tick;
#  2. next is disabled while the tick is clear, enabled once it is set, disabled again once it is
#     cleared; the tick, once set, stays set when the user goes back to the welcome page and on;
#  3. with the tick set, next leads to the type page, whose back returns to the licence page with
#     the tick still set and next enabled; closing then asks ExitDialogText, and yes ends it;
#  4. a screenshot of the page, before and after the tick;
#  5. the same Installer.exe with /S, /D= and /LOG= installs, its log says the licence was
#     accepted, and UnInstall.exe /S removes it again.
# usage: licence_under_wine.sh WIN64_BUILD_DIR PACKTOOL [SHOTS_DIR]
set -euo pipefail
export WINE_TEST_TIMEOUT=${WINE_TEST_TIMEOUT:-300}
source "$(dirname "$0")/harness.sh"
use_build "$1" licence "${3:-}"
skip_unless_built "$UIDRIVER" "$program"
use_packtool "$2"
wine_setup

drive_c="$WINEPREFIX/drive_c"
REQUEST="使用許諾契約をお読みください。"   # LicenseText of the sample
AGREE="使用許諾契約に同意します"           # LicenseAgreeText
BACK="戻る(B)"
# Two lines of License.txt: the first and one from the middle, as Wine shows them after the
# conversion from Shift-JIS (the box's text with its line ends escaped).
FIRST_LINE="サンプル アプリ 使用許諾契約"
LICENCE_LINE="作者は、このソフトウェアの使用によって生じたいかなる損害についても責任を負いません。"

# --- The medium ------------------------------------------------------------------------------
# The sample names its licence on a line switched off with //: switched on in a copy only, so the
# other walks through the sample keep their pages. The line is ASCII: sed keeps the Shift-JIS
# bytes and the CR of every line as they are.
medium "$WINE_WORK/medium" 's#^//LicenseFile=License\.txt\r$#LicenseFile=License.txt\r#'
settings="$WINE_WORK/data-medium/Data/Share/MessageData.dat"
grep -q $'^LicenseFile=License.txt\r$' "$settings" || fail "the copy's settings do not name License.txt"
iconv -f SHIFT_JIS -t UTF-8 "$examples/Data/Share/License.txt" | tr -d '\r' | grep -qxF "$LICENCE_LINE" ||
  fail "License.txt of the sample no longer holds the line this test looks for"

# next_is STATE WHAT: the next button of the page shown is STATE (enabled or disabled).
next_is() {
  ui list "$main" | has_control class=Button state="visible,$1" text="$NEXT" ||
    fail "$2: next is not $1: $(ui list "$main")"
}

# --- 1. Welcome -> licence ---------------------------------------------------------------------
wine_start "$WINE_WORK/install.out" "$WINE_WORK/medium/Installer.exe"
main=$(ui wait-window --title "$CAPTION" --timeout "$UI_TIMEOUT_MS") || fail "no welcome page"
click "$main" "$NEXT"
wait_text "$main" Static "$REQUEST"
[ -z "$(text_with "$main" Static "$TYPE_TEXT")" ] || fail "the type page shows with the licence page"
memo=$(ui list "$main" | awk -F'\t' '$2 == "Edit" && $4 ~ /^visible/ { print $1; exit }')
[ -n "$memo" ] || fail "no licence box: $(ui list "$main")"
text=$(ui text "$memo")
[[ "$text" == "$FIRST_LINE"* ]] || fail "the licence box does not open with the licence's first line: $text"
[[ "$text" == *"$LICENCE_LINE"* ]] || fail "the licence box does not hold the licence text: $text"
# Read-only: typed characters leave the text as it is.
ui type "$memo" "x"
[ "$(ui text "$memo")" = "$text" ] || fail "the licence box took typed text: $(ui text "$memo")"
[ "$(tick "$main" "$AGREE")" = unchecked ] || fail "no clear agreement tick: $(ui list "$main")"
sleep 0.5
wine_shot 01-licence

# --- 2. The tick and next -----------------------------------------------------------------------
next_is disabled "the licence page as it opens"
click "$main" "$AGREE"
[ "$(tick "$main" "$AGREE")" = checked ] || fail "the click did not set the tick"
next_is enabled "the tick set"
click "$main" "$AGREE"
[ "$(tick "$main" "$AGREE")" = unchecked ] || fail "the second click did not clear the tick"
next_is disabled "the tick cleared again"
click "$main" "$AGREE"
wine_shot 02-licence-agreed
click "$main" "$BACK"
# The welcome page shows pictures only: back has left once the request and the tick are gone.
for _ in $(seq 1 50); do
  [ -z "$(text_with "$main" Static "$REQUEST")" ] && [ -z "$(tick "$main" "$AGREE")" ] && break
  sleep 0.2
done
[ -z "$(text_with "$main" Static "$REQUEST")" ] || fail "back did not leave the licence page"
click "$main" "$NEXT"
wait_text "$main" Static "$REQUEST"
[ "$(tick "$main" "$AGREE")" = checked ] || fail "the agreement was lost on the way to the welcome page and back"
next_is enabled "the licence page again after the welcome page"

# --- 3. On to the type page and back --------------------------------------------------------------
click "$main" "$NEXT"
wait_text "$main" Static "$TYPE_TEXT"
click "$main" "$BACK"
wait_text "$main" Static "$REQUEST"
[ "$(tick "$main" "$AGREE")" = checked ] || fail "the agreement was lost on the way to the type page and back"
next_is enabled "the licence page again after the type page"
ui close "$main"
answer "$APP" "はい(Y)"
ui wait-gone "$main" --timeout "$UI_TIMEOUT_MS" || fail "yes to the exit question did not end the installer"
[ ! -e "$drive_c/SampleApp" ] || fail "the closed wizard installed something"

# --- 5. Unattended: the run accepts the licence and says so ----------------------------------------
wine_start "$WINE_WORK/silent.out" cmd /c start /wait "" "$(winpath "$WINE_WORK/medium/Installer.exe")" /S \
  '/D=C:\Licensed' '/LOG=C:\logs\licence.log'
wine_expect_exit "$WINE_PID" 300 0 "the silent installation"
log="$drive_c/logs/licence.log"
# Each line of the log starts with the date and the time.
tr -d '\r' <"$log" | cut -d' ' -f3- | grep -qxF 'licence accepted: Data\Share\License.txt' ||
  fail "the log does not say the licence was accepted: $(cat "$log")"
[ -f "$drive_c/Licensed/UnInstall.exe" ] && [ -f "$drive_c/Licensed/SampleApp.exe" ] ||
  fail "nothing installed into C:\\Licensed: $(cat "$log")"
wine_start "$WINE_WORK/remove.out" cmd /c start /wait "" 'C:\Licensed\UnInstall.exe' /S '/LOG=C:\logs\licence-remove.log'
wine_expect_exit "$WINE_PID" 120 0 "the silent removal"
left=$(left_after_removal "$drive_c/Licensed")
[ "$left" = "./Settings.ini " ] || fail "the removal left more than the file marked to keep: $left"

echo "licence_under_wine: ok"
