#!/usr/bin/env bash
# uidriver and the Wine harness against hello_window: find a window by its Japanese title, read
# its controls' Japanese texts, type, choose combo and tree items, click through a modal message
# box, and close the window with its button. The program's event log proves that each action
# reached it, and a screenshot shows the Japanese glyphs.
# usage: uidriver_under_wine.sh WIN64_BUILD_DIR [SHOTS_DIR]
set -euo pipefail
source "$(dirname "$0")/harness.sh"
use_build "$1" uidriver "${2:-}"
app="$build/tests/wine/hello_window.exe"
skip_unless_built "$UIDRIVER" "$app"
wine_setup

log="$WINE_WORK/events.log"
wine_start "$WINE_WORK/hello.out" "$app" --log "$(winpath "$log")"
app_pid=$WINE_PID

# refused MESSAGE UIDRIVER_ARGS...: the command must fail, and for the reason given.
refused() {
  local expected=$1 err
  shift
  if err=$(ui "$@" 2>&1 >/dev/null); then fail "uidriver $1 succeeded where it must refuse"; fi
  [[ "$err" == *"$expected"* ]] || fail "uidriver $1 failed otherwise than with \"$expected\": $err"
}

win=$(ui wait-window --title "テスト窓" --timeout "$UI_TIMEOUT_MS") || fail "the window did not appear"
[ "$(ui exists --title-contains "テスト")" = "$win" ] || fail "exists does not find the window by part of its title"
status=0
ui exists --title "テスト" >/dev/null || status=$?
[ "$status" = 1 ] || fail "exists --title matched part of a title, or failed ($status)"
[ "$(ui text "$win")" = "テスト窓" ] || fail "window text"

# Fields: hwnd class id state rect text; the rectangles are where hello_window puts the controls
# in its client area.
controls=$(ui list "$win") || fail "list"
has_control class=Static id=100 state=visible,enabled rect=12,12,312,32 text="これはテスト用の窓です。" <<<"$controls" ||
  fail "static text"
has_control class=Button id=6 state=visible,enabled rect=112,250,208,278 text="はい(&Y)" <<<"$controls" || fail "はい button"
has_control class=Button id=7 state=visible,enabled rect=216,250,312,278 text="いいえ(&N)" <<<"$controls" || fail "いいえ button"
# first_of CLASS: the first listed control of this class.
first_of() { awk -F'\t' -v c="$1" '$2 == c { print $1; exit }' <<<"$controls"; }
edit=$(first_of Edit); combo=$(first_of ComboBox); tree=$(first_of SysTreeView32)
[ -n "$edit" ] && [ -n "$combo" ] && [ -n "$tree" ] || fail "edit, combo box or tree view missing"
[ "$(ui items "$combo")" = $'りんご\nみかん\nぶどう' ] || fail "combo items"
[ "$(ui items "$tree")" = $'果物\n果物/りんご\n果物/みかん\n野菜\n野菜/にんじん\n野菜/だいこん' ] ||
  fail "tree items"

# Typing to the top-level window reaches its focused control, the edit.
ui type "$win" "こんにちは" || fail "type"
wait_line "$log" "edit: こんにちは" || fail "typed text not in the edit"
[ "$(ui text "$edit")" = "こんにちは" ] || fail "edit text"
ui key "$edit" BACK || fail "key"
# "edit: こんにち" was logged once already, while typing: only the last line tells.
wait_last_line "$log" "edit: こんにち" || fail "Backspace did not reach the edit"

ui select-combo "$combo" "ぶどう" || fail "select-combo by text"
wait_line "$log" "combo: 2 ぶどう" || fail "combo choice by text not notified"
ui select-combo "$combo" 1 || fail "select-combo by index"
wait_line "$log" "combo: 1 みかん" || fail "combo choice by index not notified"
[ "$(ui text "$combo")" = "みかん" ] || fail "combo shows another item"
refused 'no item "なし"' select-combo "$combo" "なし"

ui select-tree "$tree" "野菜/だいこん" || fail "select-tree"
wait_line "$log" "tree: 野菜/だいこん" || fail "tree selection not notified"
refused 'no item "なし" under "果物/"' select-tree "$tree" "果物/なし"

# はい opens a modal box; the posted click must leave the driver free to answer it.
ui click --window "$win" --text "はい(Y)" || fail "click はい"
wait_line "$log" "click: はい" || fail "the はい click did not reach the program"
box=$(ui wait-window --title "確認" --timeout "$UI_TIMEOUT_MS") || fail "no message box"
grep -qF "はいが押されました。" <<<"$(ui list "$box")" || fail "message box text"
refused "is disabled (is a modal window open?)" click --window "$win" --text "いいえ(N)"
wine_shot hello_window_with_box
ui click --window "$box" --id 1 || fail "click OK"
ui wait-gone "$box" --timeout "$UI_TIMEOUT_MS" || fail "message box stays"
wait_line "$log" "msgbox: closed" || fail "the message box did not return"
wine_shot hello_window

ui click --window "$win" --text "いいえ(N)" || fail "click いいえ"
ui wait-gone "$win" --timeout "$UI_TIMEOUT_MS" || fail "window stays after いいえ"
status=0
wine_wait_exit "$app_pid" 30 || status=$?
[ "$status" = 0 ] || fail "hello_window ended with status $status"
wait_line "$log" "click: いいえ" 1 || fail "no いいえ event"
status=0
ui exists --title "テスト窓" >/dev/null || status=$?
[ "$status" = 1 ] || fail "the window is still listed, or exists failed ($status)"
echo "uidriver under Wine: OK"
