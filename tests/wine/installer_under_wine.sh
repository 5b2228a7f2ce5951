#!/usr/bin/env bash
# The road of installer.exe under Wine, as a settings author and an end user take it:
#  1. a bare copy of installer.exe (named MakeInstaller.exe) beside the sample Data\ tree asks whether to build a release
#     installer; Yes shows the packager page; beside a tree whose settings lack KeyName, Start shows
#     a notice naming that error, every line of it whole, and builds nothing; beside the sample, Start builds Installer.exe
#     (the log ends with "*Complete."); the window closes without a question;
#  2. Installer.exe relaunches itself from a temporary "ist*.exe" copy in a private "ist*" folder of
#     the temporary folder, which shows the welcome page with the caption from FormCaption, its
#     picture and its etched separator line; closing asks ExitDialogText (No keeps the window, Yes
#     ends); the copy has recorded its deletion at the next start;
#  3. a copy started with -noselfkill records nothing; a second run of the product started meanwhile
#     ends at once with a notice and exit code 1618; the first, quit on its welcome page, with 1602;
#  4. an executable with the in-place magic 0xFE482E57 runs in its own process, without a copy
#     (quit on its welcome page: 1602);
#  5. a missing MessageData.dat and an empty KeyName end with their notices (and 1603).
# Screenshots of every page and dialog visited go to SHOTS_DIR. With KEEP_DIR set, the built
# Installer.exe is kept there (the main job shows it).
# usage: installer_under_wine.sh WIN64_BUILD_DIR [SHOTS_DIR] [KEEP_DIR]
set -euo pipefail
keep=${3:-}
export WINE_TEST_TIMEOUT=${WINE_TEST_TIMEOUT:-400}
source "$(dirname "$0")/harness.sh"
use_build "$1" installer "${2:-}"
skip_unless_built "$UIDRIVER" "$program" "$examples/Data/Share/MessageData.dat"
wine_setup

TITLE_BARE="インストーラー"
EXIT_TEXT="インストールを中止しますか？"  # ExitDialogText of the sample
SESSION_KEY='HKLM\System\CurrentControlSet\Control\Session Manager'

# pixel X Y: the screen's colour at X,Y as #RRGGBB.
pixel() {
  import -display "$DISPLAY" -window root "$WINE_WORK/probe.png" || fail "screenshot for a pixel"
  convert "$WINE_WORK/probe.png" -crop "1x1+$1+$2" -depth 8 txt: | awk 'NR == 2 { print $3 }'
}
# row_colours PNG X Y WIDTH: the distinct colours of one row of pixels as #RRGGBB, one a line.
row_colours() {
  convert "$1" -crop "${4}x1+$2+$3" +repage -unique-colors -depth 8 txt: | awk 'NR > 1 { print $3 }'
}
pending() { wine reg query "$SESSION_KEY" /v PendingFileRenameOperations 2>/dev/null | tr -d '\r' || true; }

# --- 1. The packager page -------------------------------------------------------------------
# First a tree whose settings lack KeyName: Start checks the tree as `packtool lint` does, and the
# error stops the build with a notice that names the finding; nothing is written.
lintsetup="$WINE_WORK/lintsetup"
mkdir -p "$lintsetup"
cp "$program" "$lintsetup/MakeInstaller.exe"
cp -r "$examples/Data" "$lintsetup/Data"
LC_ALL=C sed -i '/^KeyName=/d' "$lintsetup/Data/Share/MessageData.dat"
wine_start "$WINE_WORK/packager-lint.out" "$lintsetup/MakeInstaller.exe"
lint_pid=$WINE_PID
box=$(ui wait-window --title "$TITLE_BARE" --class "#32770" --timeout "$UI_TIMEOUT_MS") || fail "no packager question"
ui click --window "$box" --text "&Yes" 2>/dev/null || ui click --window "$box" --text "Yes" || fail "no Yes button"
main=$(ui wait-window --title "$TITLE_BARE" --class KitForm --timeout "$UI_TIMEOUT_MS") || fail "no packager window"
click "$main" Start
notice=""
for _ in $(seq 1 150); do
  for w in $(ui wait-window --title "$TITLE_BARE" --class KitForm --timeout 1000 2>/dev/null); do
    [ -n "$(text_with "$w" Static "KeyName: missing")" ] && notice=$w
  done
  [ -n "$notice" ] && break
  sleep 0.2
done
[ -n "$notice" ] || fail "no notice of the settings' error: $(ui list "$main")"
finding='Data\\Share\\MessageData.dat: error: KeyName: missing; the installer stops at start-up with "Not Found Registry KeyName."'
text=$(text_with "$notice" Static "KeyName: missing")
[[ "$text" == "設定に誤りがあるため、インストーラを生成しません。\r\n$finding"* ]] || fail "notice: $text"
wine_shot 1-packager-lint-error
# Every line of the notice shows whole: the finding, longer than the message is wide, wraps into
# a second line, so the message shows three lines of text, none cut at its top or bottom.
read -r nx ny <<<"$(client_origin "$notice")"
IFS=, read -r ml mt mr mb <<<"$(ui list "$notice" | awk -F'\t' '$2 == "Static" && $4 ~ /^visible/ && index($6, "KeyName: missing") { print $5; exit }')"
rows=$(ink_rows "$SHOTS_DIR/1-packager-lint-error.png" $((nx + ml)) $((ny + mt)) $((mr - ml)) $((mb - mt)))
[ "$(grep -o '1\+' <<<"$rows" | wc -l)" = 3 ] && [[ "$rows" == 0*0 ]] ||
  fail "the notice does not show its three lines whole (rows with text: $rows)"
# Its one button carries the settings' ErrorOK caption.
ui click "$(ui list "$notice" | awk -F'\t' '$2 == "Button" { print $1; exit }')"
ui wait-gone "$notice" --timeout "$UI_TIMEOUT_MS" || fail "the notice stays"
log=$(ui list "$main" | awk -F'\t' '$2 == "Edit" { print $6 }')
[[ "$log" == *"$finding"* && "$log" != *'*Make InstallerProgram.'* ]] || fail "log after the refused build: $log"
[ ! -e "$lintsetup/Installer.exe" ] || fail "Installer.exe written despite the error"
ui close "$main"
status=0
wine_wait_exit "$lint_pid" 30 || status=$?
[ "$status" = 0 ] || fail "the packager ended with $status after the refused build"

setup="$WINE_WORK/setup"
mkdir -p "$setup"
# The author's copy has a name of its own: Windows would take installer.exe and the Installer.exe it
# builds for one file.
cp "$program" "$setup/MakeInstaller.exe"
cp -r "$examples/Data" "$setup/Data"
wine_start "$WINE_WORK/packager.out" "$setup/MakeInstaller.exe"
packager_pid=$WINE_PID
box=$(ui wait-window --title "$TITLE_BARE" --class "#32770" --timeout "$UI_TIMEOUT_MS") || fail "no packager question"
wine_shot 1-packager-question
ui click --window "$box" --text "&Yes" 2>/dev/null || ui click --window "$box" --text "Yes" || fail "no Yes button"
main=$(ui wait-window --title "$TITLE_BARE" --class KitForm --timeout "$UI_TIMEOUT_MS") || fail "no packager window"
start=$(control "$main" Button Start)
[ -n "$start" ] || fail "no Start button: $(ui list "$main")"
wine_shot 2-packager-page
ui click "$start"
for _ in $(seq 1 300); do
  log=$(ui list "$main" | awk -F'\t' '$2 == "Edit" { print $6 }')
  [[ "$log" == *"*Complete."* ]] && break
  sleep 0.2
done
[[ "$log" == *'*Make InstallerProgram.\r\n*Make InstallerData FileList.\r\n*Pack InstallerData.'* ]] || fail "build log: $log"
[[ "$log" == *'Add:Data\\Share\\MessageData.dat/'*'/1/1'* ]] || fail "no entry for MessageData.dat: $log"
[[ "$log" == *'*Complete.'* ]] || fail "the build did not complete: $log"
wine_shot 3-packager-built
ui close "$main"
status=0
wine_wait_exit "$packager_pid" 30 || status=$?
[ "$status" = 0 ] || fail "the packager ended with $status (a question kept it?)"
[ -f "$setup/Installer.exe" ] || fail "no Installer.exe"
[ -n "$keep" ] && mkdir -p "$keep" && cp "$setup/Installer.exe" "$keep/Installer.exe"

# --- 2. The release installer relaunches and shows its welcome page -------------------------
medium="$WINE_WORK/medium"
mkdir -p "$medium"
cp "$setup/Installer.exe" "$medium/Installer.exe"
wine_start "$WINE_WORK/first.out" "$medium/Installer.exe"
first_pid=$WINE_PID
status=0
wine_wait_exit "$first_pid" 30 || status=$?
[ "$status" = 0 ] || fail "the started Installer.exe ended with $status"
main=$(ui wait-window --title "$CAPTION" --timeout "$UI_TIMEOUT_MS") || fail "no welcome page titled $CAPTION"
copy=$(find "$WINEPREFIX/drive_c/users" -ipath '*/temp/ist*.exe' | head -n 1)
[ -n "$copy" ] || fail "no ist*.exe copy in the temporary folder"
cmp -s "$copy" "$medium/Installer.exe" || fail "the copy differs from Installer.exe"
next=$(control "$main" Button "次へ(N)")
[ -n "$next" ] || fail "no next button captioned from NextButton: $(ui list "$main")"
# The picture: the sample's first picture at (20,20) of the picture box, inside its black border.
box_rect=$(ui list "$main" | awk -F'\t' '$2 ~ /PaintBox/ && $4 ~ /^visible/ { print $5; exit }')
[ -n "$box_rect" ] || fail "no visible picture box: $(ui list "$main")"
IFS=, read -r bl bt _ _ <<<"$box_rect"
# The list gives the box in the window's client area; the client area sits inside the frame.
read -r wl wt <<<"$(client_origin "$main")"
expected=$(convert "$examples/Data/Install/Top1.bmp" -crop 1x1+20+20 -depth 8 txt: | awk 'NR == 2 { print $3 }')
sleep 0.5
wine_shot 4-welcome-page
[ "$(pixel $((wl + bl + 20)) $((wt + bt + 20)))" = "$expected" ] || fail "the welcome picture is not shown"
[ "$(pixel $((wl + bl)) $((wt + bt + 20)))" = "#000000" ] || fail "no black border around the picture"
# The separator line above the button row is etched (a dark row over a lighter one) on the page's
# face colour, across its whole width; a line that was never painted shows as a black bar.
line_rect=$(ui list "$main" | awk -F'\t' '$2 == "Static" && $4 ~ /^visible/ && $6 == "" { print $5; exit }')
[ -n "$line_rect" ] || fail "no visible separator line: $(ui list "$main")"
IFS=, read -r ll lt lr lb <<<"$line_rect"
[ $((lb - lt)) -ge 3 ] || fail "separator line only $((lb - lt)) pixels tall: $line_rect"
shot="$SHOTS_DIR/4-welcome-page.png"
x=$((wl + ll)) y=$((wt + lt)) w=$((lr - ll))
face=$(convert "$shot" -crop "1x1+$x+$((y - 4))" -depth 8 txt: | awk 'NR == 2 { print $3 }')
middle=$(row_colours "$shot" "$x" $((y + (lb - lt) / 2)) "$w")
shadow=$(row_colours "$shot" "$x" "$y" "$w")
light=$(row_colours "$shot" "$x" $((y + 1)) "$w")
[ "$face" != "#000000" ] || fail "the page's face above the separator line is black"
[ "$middle" = "$face" ] || fail "the separator line's middle row is not the page's face $face: ${middle//$'\n'/ }"
[ "$(wc -l <<<"$shadow")" = 1 ] && [ "$shadow" != "$face" ] && [ "$shadow" != "#000000" ] ||
  fail "no even dark row on top of the separator line: ${shadow//$'\n'/ } (face $face)"
[ "$(wc -l <<<"$light")" = 1 ] && [ "$light" != "$shadow" ] ||
  fail "no even light row under the separator line's dark row: ${light//$'\n'/ } (dark $shadow)"

ui close "$main"
dlg=$(ui wait-window --title "$APP" --timeout "$UI_TIMEOUT_MS") || fail "no exit question"
ui list "$dlg" | grep -qF "$EXIT_TEXT" || fail "the exit question is not ExitDialogText"
wine_shot 5-exit-question
ui click "$(control "$dlg" Button "いいえ(N)")"
ui wait-gone "$dlg" --timeout "$UI_TIMEOUT_MS" || fail "the question stayed after No"
ui exists --title "$CAPTION" >/dev/null || fail "No closed the window"
ui close "$main"
dlg=$(ui wait-window --title "$APP" --timeout "$UI_TIMEOUT_MS") || fail "no exit question the second time"
ui click "$(control "$dlg" Button "はい(Y)")"
ui wait-gone "$main" --timeout "$UI_TIMEOUT_MS" || fail "Yes did not end the installer"
sleep 1
pending | grep -qiF "$(basename "$copy")" || fail "the copy did not record its deletion: $(pending)"

# --- 3. -noselfkill ----------------------------------------------------------------------------
cp "$medium/Installer.exe" "$WINE_WORK/keepme.exe"
wine_start "$WINE_WORK/keep.out" "$WINE_WORK/keepme.exe" -remote "$(winpath "$medium/Installer.exe")" -noselfkill
keep_pid=$WINE_PID
main=$(ui wait-window --title "$CAPTION" --timeout "$UI_TIMEOUT_MS") || fail "-noselfkill: no welcome page"
# While it runs, a second run of the same product ends at once with a notice and 1618.
cp "$medium/Installer.exe" "$WINE_WORK/second.exe"
wine_start "$WINE_WORK/second.out" "$WINE_WORK/second.exe" -remote "$(winpath "$medium/Installer.exe")" -noselfkill
second_pid=$WINE_PID
dlg=$(ui wait-window --title "$APP" --timeout "$UI_TIMEOUT_MS") || fail "second run: no notice"
ui list "$dlg" | grep -qF "既に実行中です" || fail "second run: the notice is not the one of another run: $(ui list "$dlg")"
wine_shot 5b-another-run
ui click "$(control "$dlg" Button OK)"
wine_expect_exit "$second_pid" 30 1618 "second run"
ui close "$main"
dlg=$(ui wait-window --title "$APP" --timeout "$UI_TIMEOUT_MS") || fail "-noselfkill: no exit question"
ui click "$(control "$dlg" Button "はい(Y)")"
wine_expect_exit "$keep_pid" 30 1602 "-noselfkill: the copy left on its welcome page"
! pending | grep -qiF "keepme.exe" || fail "a copy started with -noselfkill recorded its deletion"

# --- 4. The in-place magic runs in its own process ---------------------------------------------
inplace="$WINE_WORK/inplace"
mkdir -p "$inplace"
cp "$medium/Installer.exe" "$inplace/Installer.exe"
cp -r "$examples/Data" "$inplace/Data"
size=$(stat -c %s "$inplace/Installer.exe")
printf '\x57' | dd of="$inplace/Installer.exe" bs=1 seek=$((size - 4)) conv=notrunc status=none
wine_start "$WINE_WORK/inplace.out" "$inplace/Installer.exe"
inplace_pid=$WINE_PID
main=$(ui wait-window --title "$CAPTION" --timeout "$UI_TIMEOUT_MS") || fail "in place: no welcome page"
kill -0 "$inplace_pid" 2>/dev/null || fail "in place: the started process ended (it relaunched?)"
wine_shot 6-in-place
ui close "$main"
dlg=$(ui wait-window --title "$APP" --timeout "$UI_TIMEOUT_MS") || fail "in place: no exit question"
ui click "$(control "$dlg" Button "はい(Y)")"
wine_expect_exit "$inplace_pid" 30 1602 "in place: the wizard left on its welcome page"

# --- 5. Start-up notices --------------------------------------------------------------------
# notice FOLDER TEXT SHOT: a bare installer.exe in FOLDER, answered No, ends with the notice TEXT.
notice() {
  local folder=$1 text=$2 shot=$3 pid dlg
  cp "$program" "$folder/installer.exe"
  wine_start "$WINE_WORK/$shot.out" "$folder/installer.exe"
  pid=$WINE_PID
  box=$(ui wait-window --title "$TITLE_BARE" --class "#32770" --timeout "$UI_TIMEOUT_MS") || fail "$shot: no question"
  ui click --window "$box" --text "&No" 2>/dev/null || ui click --window "$box" --text "No" || fail "$shot: no No button"
  dlg=$(ui wait-window --title "$4" --timeout "$UI_TIMEOUT_MS") || fail "$shot: no notice"
  ui list "$dlg" | grep -qF "$text" || fail "$shot: notice is not \"$text\": $(ui list "$dlg")"
  wine_shot "$shot"
  ui click "$(control "$dlg" Button OK)"
  wine_expect_exit "$pid" 30 1603 "$shot: the program after the notice"
  ! ui exists --title "$CAPTION" >/dev/null 2>&1 || fail "$shot: a window stayed"
}
mkdir -p "$WINE_WORK/nodata"
notice "$WINE_WORK/nodata" 'File Not Found. "Data\\Share\\MessageData.dat"' 7-no-settings "$TITLE_BARE"
mkdir -p "$WINE_WORK/nokey/Data/Share"
printf 'ApplicationName=NoKey\r\nKeyName=\r\n' >"$WINE_WORK/nokey/Data/Share/MessageData.dat"
notice "$WINE_WORK/nokey" "Not Found Registry KeyName." 8-no-keyname NoKey

# --- The copy's deletion is carried out at the next start --------------------------------------
wineserver -k >/dev/null 2>&1 || true
timeout 30 wineserver -w >/dev/null 2>&1 || true
timeout 90 wineboot -r >/dev/null 2>&1 </dev/null || true
[ ! -e "$copy" ] || fail "the copy is still there after a restart"
# It lived in a private folder of its own inside the temporary folder, which goes with it.
[[ "$(basename "$(dirname "$copy")")" == ist* ]] || fail "the copy did not lie in a folder of its own: $copy"
[ ! -e "$(dirname "$copy")" ] || fail "the copy's folder is still there after a restart"
echo "installer under Wine: OK"
