#!/usr/bin/env bash
# The confirmation and notice dialogs on real windows (forms/win32) under Wine, through
# dialog_demo: the window caption from the application title, the message with its line break,
# the layout of the frame and its buttons, the answers by hotkey, by button, by Alt+F4 and by
# closing, and no dialog at all for an empty message. Screenshots show the Japanese glyphs.
# usage: dialogs_under_wine.sh WIN64_BUILD_DIR [SHOTS_DIR]
set -euo pipefail
source "$(dirname "$0")/harness.sh"
use_build "$1" dialogs "${2:-}"
demo="$build/tests/wine/dialog_demo.exe"
skip_unless_built "$UIDRIVER" "$demo"
wine_setup

APP="インストール試験"   # the application title, which "%%%app" stands for
MAIN="メインフォーム"    # the demo's main form
TEXT="設定を保存しますか？%%%n後から変えられます。"
SHOWN_TEXT='設定を保存しますか？\r\n後から変えられます。'  # as uidriver escapes CR LF

# demo ARGS...: dialog_demo with the application title; sets DEMO_PID and OUT, its output.
runs=0
demo() {
  runs=$((runs + 1))
  OUT="$WINE_WORK/demo$runs.out"
  wine_start "$OUT" "$demo" --app "$APP" "$@"
  DEMO_PID=$WINE_PID
}


# ends LINE...: the dialog goes away and the demo ends by itself, having printed the lines.
ends() {
  local status=0 line
  ui wait-gone "$dlg" --timeout "$UI_TIMEOUT_MS" || fail "the dialog stays"
  wine_wait_exit "$DEMO_PID" 30 || status=$?
  [ "$status" = 0 ] || fail "dialog_demo ended with status $status"
  for line in "$@"; do wait_line "$OUT" "$line" 1 || fail "dialog_demo did not print $line"; done
}

# stays REASON: the dialog is still up a second later and has not answered.
stays() {
  local status=0
  ui wait-gone "$dlg" --timeout 1000 2>/dev/null || status=$?
  [ "$status" = 1 ] || fail "$1 (wait-gone: $status)"
  ! grep -qE '^(answer=|closed)' "$OUT" || fail "$1: the demo printed $(cat "$OUT")"
}

# The number the main form's label shows.
ticks_shown() { ui list "$main" | awk -F'\t' '$6 ~ /^ticks=[0-9]+$/ { print substr($6, 7) }'; }

# 1. The confirmation over the main form: caption, message, frame and buttons; the main form's
#    timer runs on while the dialog is up; "y" answers yes.
demo confirm "%%%app" "$TEXT" "はい(Y)" "いいえ(N)"
dlg=$(question "$APP")
main=$(ui wait-window --title "$MAIN" --timeout "$UI_TIMEOUT_MS") || fail "no main form"
[ "$(ui text "$dlg")" = "$APP" ] || fail "dialog caption"
controls=$(ui list "$dlg") || fail "list"
has_control class=Static state=visible,enabled rect=8,0,537,65 text="$SHOWN_TEXT" <<<"$controls" || fail "message label: $controls"
has_control class=Static state=visible,enabled rect=0,67,537,73 text="" <<<"$controls" || fail "separator line: $controls"
has_control class=Button state=visible,enabled rect=272,73,385,98 text="はい(Y)" <<<"$controls" || fail "yes button: $controls"
has_control class=Button state=visible,enabled rect=408,73,521,98 text="いいえ(N)" <<<"$controls" || fail "no button: $controls"
[ "$(grep -c $'\tButton\t' <<<"$controls")" = 2 ] || fail "not two buttons: $controls"
geometry=$(ui rect "$dlg") || fail "rect of the dialog"
[ "${geometry#*$'\t'}" = "540,104" ] || fail "dialog client size: $geometry"
# Centred over the main form: the middles of both windows' rects agree within rounding.
owner=$(ui rect "$main") || fail "rect of the main form"
IFS=, read -r l t r b <<<"${geometry%%$'\t'*}"
IFS=, read -r ol ot or ob <<<"${owner%%$'\t'*}"
dx=$((l + r - ol - or)) dy=$((t + b - ot - ob))
((dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)) || fail "dialog $geometry not centred over $owner"
before=$(ticks_shown) && [ -n "$before" ] || fail "no tick count on the main form"
for _ in $(seq 1 30); do
  now=$(ticks_shown) || fail "list of the main form"
  ((now > before)) && break
done
((now > before)) || fail "the main form's timer stands still while the dialog is up ($before)"
wine_shot confirm
ui type "$dlg" y || fail "type y"
ends "answer=1"
ticks=$(tr -d '\r' <"$OUT" | sed -n 's/^ticks=//p')
((ticks > 0)) || fail "no timer ticks while the dialog was up: $(cat "$OUT")"

# 2. A capital letter answers too: "N" on the focused yes button says no.
demo confirm "%%%app" "$TEXT" "はい(Y)" "いいえ(N)"
dlg=$(question "$APP")
ui type "$dlg" N || fail "type N"
ends "answer=0"

# 3. Captions without "(" have no hotkey: "y" does nothing, the no button answers.
demo confirm "%%%app" "$TEXT" "はい" "いいえ"
dlg=$(question "$APP")
ui type "$dlg" y || fail "type y"
stays "y answered a dialog without hotkeys"
ui click --window "$dlg" --text "いいえ" || fail "click いいえ"
ends "answer=0"

# 4. The same letter on both buttons: yes wins. A key press, as the keyboard makes it, goes
#    through the dialog's message loop and becomes the character there.
demo confirm "%%%app" "$TEXT" "はい(A)" "いいえ(A)"
dlg=$(question "$APP")
ui key "$dlg" A || fail "key A"
ends "answer=1"

# Half-width katakana are one byte in Shift-JIS and make hotkeys; a double-byte character never
# is one, not even the full-width form of the hotkey.
demo confirm "%%%app" "$TEXT" "はい(ｱ)" "いいえ(ｲ)"
dlg=$(question "$APP")
ui type "$dlg" "イ" || fail "type イ"
stays "a double-byte character answered"
ui type "$dlg" "ｲ" || fail "type ｲ"
ends "answer=0"

# 5. Alt+F4 and closing the window answer no, though yes has the focus.
demo confirm "%%%app" "$TEXT" "はい(Y)" "いいえ(N)"
dlg=$(question "$APP")
ui key "$dlg" ALT+F4 || fail "Alt+F4"
ends "answer=0"
demo confirm "%%%app" "$TEXT" "はい(Y)" "いいえ(N)"
dlg=$(question "$APP")
ui close "$dlg" || fail "close"
ends "answer=0"

# 6. The notice with an empty caption shows "OK", which has no hotkey; "(O)" makes one.
demo notice "%%%app" "$TEXT" ""
dlg=$(question "$APP")
controls=$(ui list "$dlg") || fail "list"
has_control class=Static state=visible,enabled rect=8,0,537,65 text="$SHOWN_TEXT" <<<"$controls" || fail "notice message label: $controls"
has_control class=Button state=visible,enabled rect=408,73,521,98 text="OK" <<<"$controls" || fail "OK button: $controls"
[ "$(grep -c $'\tButton\t' <<<"$controls")" = 1 ] || fail "not one button: $controls"
geometry=$(ui rect "$dlg") || fail "rect of the notice"
[ "${geometry#*$'\t'}" = "540,104" ] || fail "notice client size: $geometry"
wine_shot notice
ui type "$dlg" o || fail "type o"
stays "o closed the notice without a hotkey"
ui click --window "$dlg" --text "OK" || fail "click OK"
ends "closed"
demo notice "%%%app" "$TEXT" "閉じる(O)"
dlg=$(question "$APP")
ui type "$dlg" o || fail "type o"
ends "closed"

# 7. An empty message asks nothing: yes at once, without a dialog and so without a modal loop
#    (no timer tick either); the main form stays until it is closed.
demo --stay confirm "%%%app" "" "はい(Y)" "いいえ(N)"
main=$(ui wait-window --title "$MAIN" --timeout "$UI_TIMEOUT_MS") || fail "no main form"
wait_line "$OUT" "answer=1" || fail "no answer for an empty message"
wait_line "$OUT" "ticks=0" 1 || fail "a modal loop ran for an empty message"
status=0
ui exists --title "$APP" >/dev/null || status=$?
[ "$status" = 1 ] || fail "a dialog is shown for an empty message, or exists failed ($status)"
dlg=$main
ui close "$main" || fail "close the main form"
ends

# 8. The destination page's folder dialog: the fixed drives of the prefix (C: and Z:), opened at
#    C:\windows; choosing the computer node itself is refused with the notice and the selection
#    goes back, so the open button gives C:\windows.
demo folder 'C:\windows'
dlg=$(ui wait-window --title "フォルダの選択" --timeout "$UI_TIMEOUT_MS") || fail "no folder dialog"
for line in 'listed=C:\' 'listed=Z:\' 'preselected=C:\windows'; do
  wait_line "$OUT" "$line" 1 || fail "dialog_demo did not print $line"
done
controls=$(ui list "$dlg") || fail "list"
has_control class=Edit state=visible,enabled rect="8,350,392,371" text='C:\\windows' <<<"$controls" || fail "path line: $controls"
has_control class=Button state=visible,enabled rect="143,387,256,412" text="キャンセル" <<<"$controls" || fail "cancel button: $controls"
has_control class=Button state=visible,enabled rect="279,387,392,412" text="開く" <<<"$controls" || fail "open button: $controls"
wine_shot folder_dialog
tree=$(awk -F'\t' '$2 == "SysTreeView32" { print $1 }' <<<"$controls")
root=$(ui items "$tree" | head -n 1) || fail "tree items"
# The selection handler shows the notice modally, so the tree answers the selection only later.
ui select-tree "$tree" "$root" 2>/dev/null || true
note=$(ui wait-window --title "$APP" --timeout "$UI_TIMEOUT_MS") || fail "no notice for the computer node"
[ "$(ui list "$note" | awk -F'\t' '$2 == "Static" && $6 != "" { print $6 }')" = "ドライブ内のフォルダを選んでください。" ] ||
  fail "notice text"
wine_shot folder_refused
ui click --window "$note" --text "OK" || fail "click OK"
ui wait-gone "$note" --timeout "$UI_TIMEOUT_MS" || fail "the notice stays"
ui click --window "$dlg" --text "開く" || fail "click 開く"
ends 'chosen=C:\windows'
echo "dialogs under Wine: OK"
