#!/usr/bin/env bash
# The installation of the sample with the keyboard alone (uidriver sends keys, never clicks):
# welcome (Escape asks the exit question, N answers no; Enter goes on) -> type (Down picks the
# second type in the focused list; Alt+N) -> destination (the edit box has the focus; Enter;
# the make-folder question answered with Enter) -> shortcuts (Tab to a box, Space unticks it;
# I presses install) -> completion. Screenshots go to SHOTS_DIR/keyboard.
# usage: keyboard_under_wine.sh WIN64_BUILD_DIR PACKTOOL [SHOTS_DIR]
set -euo pipefail
source "$(dirname "$0")/harness.sh"
use_build "$1" keyboard "${3:-}"
skip_unless_built "$UIDRIVER" "$program"
use_packtool "$2"
wine_setup

# focused WINDOW: class and text of the control with the focus (texts escaped as uidriver lists them).
focused() { ui focus "$1" | cut -f2,6; }
key() { ui key "$1" "$2" || fail "key $2"; sleep 0.3; }

medium="$WINE_WORK/medium"
make_medium "$medium"
wine_start "$WINE_WORK/install.out" "$medium/Installer.exe"
main=$(ui wait-window --title "$CAPTION" --timeout "$UI_TIMEOUT_MS") || fail "no welcome page"
sleep 0.5
[ "$(focused "$main")" = $'Button\t'"$NEXT" ] || fail "welcome page: the focus is on $(focused "$main")"
key "$main" ESCAPE
dlg=$(question "$APP")
wine_shot 01-escape-question
key "$dlg" N
ui wait-gone "$dlg" --timeout "$UI_TIMEOUT_MS" || fail "N did not answer the exit question"
wine_shot 02-welcome
key "$main" RETURN
wait_text "$main" Static "$TYPE_TEXT"
[ "$(focused "$main" | cut -f1)" = ComboBox ] || fail "type page: the focus is on $(focused "$main")"
key "$main" DOWN
wait_text "$main" Static "プログラムだけをインストールします。"
wine_shot 03-type
key "$main" ALT+N
wait_text "$main" Static "$DESTINATION_TEXT"
[ "$(focused "$main")" = $'Edit\tC:\\\\SampleApp' ] || fail "destination page: the focus is on $(focused "$main")"
wine_shot 04-destination
key "$main" RETURN
dlg=$(question "$APP")
key "$dlg" RETURN
ui wait-gone "$dlg" --timeout "$UI_TIMEOUT_MS" || fail "Enter did not answer the make-folder question"
wait_text "$main" Static "$SHORTCUTS_TEXT"
first=$(focused "$main")
key "$main" TAB
second=$(focused "$main")
[ "$first" != "$second" ] || fail "Tab did not move the focus from $first"
[ "$(cut -f1 <<<"$second")" = Button ] || fail "shortcut page: Tab went to $second"
key "$main" SPACE
ticked=$(ui list "$main" | T=$(cut -f2 <<<"$second") awk -F'\t' '$6 == ENVIRON["T"] && $4 ~ /^visible/ { n = split($4, s, ","); print s[n]; exit }')
[ "$ticked" = unchecked ] || fail "Space did not untick $second: $ticked"
wine_shot 05-shortcuts
key "$main" I
wait_text "$main" Static "$COMPLETE_TEXT"
wine_shot 06-complete
key "$main" RETURN
ui wait-gone "$main" --timeout "$UI_TIMEOUT_MS" || fail "Enter on the completion page did not end the installer"
[ -f "$WINEPREFIX/drive_c/SampleApp/SampleApp.exe" ] || fail "nothing installed"
echo "keyboard under Wine: passed"
