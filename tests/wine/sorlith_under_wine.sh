#!/usr/bin/env bash
# Sorlith.exe under Wine. Without data\Config.dat it says so in a plain message box and ends
# without showing its window. With one naming a program and two check files, its window shows the
# texts of the settings; selecting in the shell tree a folder that holds both files shows the
# target path and enables the install button, a folder that lacks one disables it; install starts
# the configured program through the shell, from the launcher's folder, with the target path
# put into its parameters, and the launcher ends. record_args.exe stands in for that program: it
# writes its command line and current folder to record_args.txt beside itself.
# usage: sorlith_under_wine.sh WIN64_BUILD_DIR [SHOTS_DIR]
set -euo pipefail
source "$(dirname "$0")/harness.sh"
use_build "$1" sorlith "${2:-}"
launcher="$build/launcher/Sorlith.exe"
recorder="$build/tests/wine/record_args.exe"
skip_unless_built "$UIDRIVER" "$launcher" "$recorder"
wine_setup

CAPTION="インストール元の選択"
FRAME="メディアのある場所"

# 1. No settings file: the message under the default title, then the end, with no window.
bare="$WINE_WORK/bare"
mkdir -p "$bare"
cp "$launcher" "$bare/Sorlith.exe"
wine_start "$WINE_WORK/bare.out" "$bare/Sorlith.exe"
pid=$WINE_PID
box=$(ui wait-window --title "Sorlith" --timeout "$UI_TIMEOUT_MS") || fail "no message box titled Sorlith"
controls=$(ui list "$box") || fail "list of the message box"
grep -qF "設定ファイルが見つかりません。終了します。" <<<"$controls" || fail "the message is not shown: $controls"
[ "$(awk -F'\t' '$2 == "Button"' <<<"$controls" | wc -l)" = 1 ] || fail "a plain box has one button: $controls"
# A plain box: no icon, so the text starts where the icon would stand (the system keeps the hidden
# icon control at its place).
icon_right=$(awk -F'\t' '$3 == "1088" { split($5, r, ","); print r[3] }' <<<"$controls")
text_left=$(awk -F'\t' '$6 == "設定ファイルが見つかりません。終了します。" { split($5, r, ","); print r[1] }' <<<"$controls")
[ -n "$icon_right" ] && [ -n "$text_left" ] && ((text_left < icon_right)) || fail "the box shows an icon: $controls"
wine_shot missing-config
ui click --window "$box" --text "OK" || fail "click OK"
ui wait-gone "$box" --timeout "$UI_TIMEOUT_MS" || fail "the message box stays"
status=0
wine_wait_exit "$pid" 30 || status=$?
[ "$status" = 0 ] || fail "Sorlith without settings ended with $status (a window left open?)"

# 2. A launcher folder with its settings (Shift-JIS, as a settings author saves them) and the
#    program to start; media folders on C:, one with both check files, one without the second.
app="$WINE_WORK/app"
mkdir -p "$app/data"
cp "$launcher" "$app/Sorlith.exe"
cp "$recorder" "$app/record_args.exe"
iconv -f UTF-8 -t CP932 >"$app/data/Config.dat" <<EOF2
TitleCaption=ソーリス試験
FormCaption=$CAPTION
TreeViewCaption=$FRAME
CheckFile0=setup.ini
CheckFile1= data\\pack.bin 
AddPath=
ExcuteApp=record_args.exe
ExcuteParam=/src="[path]" /again=[PATH]
EOF2
media="$WINEPREFIX/drive_c/media"
mkdir -p "$media/good/data" "$media/bad"
touch "$media/good/setup.ini" "$media/good/data/pack.bin" "$media/bad/setup.ini"
TREE_C="Desktop/My Computer/ (C:)"  # how Wine's shell names the items on the way to drive C:

# Started from another folder: the launcher finds its settings and its program by itself.
wine_start "$WINE_WORK/app.out" "$app/Sorlith.exe"
pid=$WINE_PID
win=$(ui wait-window --title "$CAPTION" --timeout "$UI_TIMEOUT_MS") || fail "no window titled $CAPTION"
controls=$(ui list "$win") || fail "list"
has_control class=Button state=visible,disabled text="インストール" <<<"$controls" || fail "install button, disabled at start: $controls"
has_control class=Button state=visible,enabled text="キャンセル" <<<"$controls" || fail "cancel button: $controls"
has_control class=Static state=visible,enabled text="※該当する場所が選択されるとインストールボタンが有効になります。" <<<"$controls" ||
  fail "hint line: $controls"
[ "$(ui text "$win")" = "$CAPTION" ] || fail "window caption"
grep -q $'\tKitContainer\t.*\t0,8,542,481\t' <<<"$controls" || fail "frame of the tree: $controls"
tree=$(awk -F'\t' '$2 == "SysTreeView32" { print $1; exit }' <<<"$controls")
[ -n "$tree" ] || fail "no tree view: $controls"
geometry=$(ui rect "$win") || fail "rect of the window"
[ "${geometry#*$'\t'}" = "542,536" ] || fail "client size: $geometry"
wine_shot start

# expect_target PATH STATE: the path line shows PATH (as uidriver escapes "\") and the install
# button is in STATE. The tree notifies the window while select-tree runs, so both hold at once.
expect_target() {
  controls=$(ui list "$win") || fail "list"
  has_control class=Static state=visible,enabled text="$1" <<<"$controls" || fail "target ${1} not shown: $controls"
  has_control class=Button state="$2" text="インストール" <<<"$controls" || fail "install button not $2 for $1: $controls"
}
ui select-tree "$tree" "$TREE_C/media/good" || fail "select the good medium"
expect_target 'C:\\media\\good\\' visible,enabled
wine_shot good-medium
ui select-tree "$tree" "$TREE_C/media/bad" || fail "select the bad medium"
expect_target 'C:\\media\\bad\\' visible,disabled
wine_shot bad-medium
ui select-tree "$tree" "$TREE_C/media/good" || fail "select the good medium again"
expect_target 'C:\\media\\good\\' visible,enabled

# 3. Install: the program starts with the target path in its parameters, and the launcher ends.
ui click --window "$win" --text "インストール" || fail "click install"
record="$app/record_args.txt"
for _ in $(seq 1 150); do [ -f "$record" ] && break; sleep 0.1; done
[ -f "$record" ] || fail "the configured program was not started"
ui wait-gone "$win" --timeout "$UI_TIMEOUT_MS" || fail "the launcher's window stays after install"
status=0
wine_wait_exit "$pid" 30 || status=$?
[ "$status" = 0 ] || fail "Sorlith ended with $status after install"
cmdline=$(sed -n 's/^cmdline=//p' "$record" | tr -d '\r')
cwd=$(sed -n 's/^cwd=//p' "$record" | tr -d '\r')
[[ "$cmdline" == *'record_args.exe'*' /src="C:\media\good\" /again=C:\media\good\' ]] ||
  fail "command line of the started program: $cmdline"
[ "${cwd,,}" = "$(winpath "$app" | tr '[:upper:]' '[:lower:]')" ] || fail "started in $cwd, not the launcher's folder"
echo "sorlith under Wine: OK"
