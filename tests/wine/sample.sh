#!/usr/bin/env bash
# The sample product of examples/ as the Wine tests meet it: its captions, its pages' texts, a
# medium to install it from, the walk through the wizard's pages and the answers to the program's
# dialogs. Sourced by harness.sh (which sets up Wine, the display and uidriver); defines only.
#   CAPTION, APP                      the installer's window caption (FormCaption) and the title of
#                                     its dialogs (ApplicationName)
#   UN_CAPTION, UN_APP                the same of the uninstaller
#   NEXT, TYPE_TEXT, DESTINATION_TEXT, SHORTCUTS_TEXT, COMPLETE_TEXT, INSTALLED_TEXT
#                                     the next button's caption and the texts that show each page
#   build_installer DATA_PARENT OUT   the native packtool builds OUT from installer.exe and the
#                                     Data\ tree in DATA_PARENT
#   same_as_medium TARGET FILES...    each of FILES (paths under the sample's SampleApp folder)
#                                     is in TARGET byte for byte with the medium's last-write time
#   make_medium FOLDER [DATA_PARENT] [INSTALLER]
#                                     FOLDER/Installer.exe (INSTALLER copied, or built from
#                                     DATA_PARENT's tree, the sample's by default) and the sample
#                                     product beside it in FOLDER/SampleApp
#   medium FOLDER [SETTINGS_SED]      make_medium from a copy of the sample's Data\ tree whose
#                                     settings (Shift-JIS, CR LF) the sed expression edits in place
#   question TITLE                    the hwnd of the program's dialog titled TITLE, once it shows
#   answer TITLE BUTTON [SHOT]        waits for that dialog, takes the screenshot SHOT, presses
#                                     BUTTON and waits until the dialog is gone
#   wizard_walk WINDOW [TYPE] [HOOK] [installed]
#                                     from the welcome page to the shortcut page by the mouse
# Needs use_build (program, examples) and, to build, use_packtool (packtool).

CAPTION="サンプル アプリ セットアップ"
APP="サンプル アプリ インストーラー"
UN_CAPTION="サンプル アプリ の削除"
UN_APP="サンプル アプリ アンインストーラー"

NEXT="次へ(N)"
TYPE_TEXT="インストールの種類を選んでください。"
DESTINATION_TEXT="インストール先のフォルダを指定してください。"
SHORTCUTS_TEXT="作成するショートカットを選んでください。"
COMPLETE_TEXT="インストールが完了しました"
INSTALLED_TEXT="既にインストールされています。"

build_installer() {
  "$packtool" build --program "$program" --data "$1" -o "$2" >"$WINE_WORK/packtool-build.log" 2>&1 ||
    fail "packtool build of $2: $(tail -n 5 "$WINE_WORK/packtool-build.log")"
}

same_as_medium() {
  local target=$1 product="$examples/Product/SampleApp" f
  shift
  for f in "$@"; do
    cmp -s "$product/$f" "$target/$f" || fail "$f is not installed byte for byte in $target"
    [ "$(stat -c %Y "$product/$f")" = "$(stat -c %Y "$target/$f")" ] ||
      fail "$f: last-write time $(stat -c %y "$target/$f"), the medium's $(stat -c %y "$product/$f")"
  done
}

make_medium() {
  local folder=$1 data=${2:-$examples} installer=${3:-}
  mkdir -p "$folder"
  if [ -n "$installer" ]; then
    cp "$installer" "$folder/Installer.exe"
  else
    build_installer "$data" "$folder/Installer.exe"
  fi
  cp -r "$examples/Product/SampleApp" "$folder/SampleApp"
}

medium() {
  local data="$WINE_WORK/data-$(basename "$1")"
  mkdir -p "$data"
  cp -r "$examples/Data" "$data/Data"
  [ -n "${2:-}" ] && sed -i "$2" "$data/Data/Share/MessageData.dat"
  make_medium "$1" "$data"
}

# The program's own dialogs are forms of the form library: a system message box with the same
# title is not one of them.
question() {
  ui wait-window --title "$1" --class KitForm --timeout "$UI_TIMEOUT_MS" || fail "no dialog titled $1"
}

answer() {
  local dlg
  dlg=$(question "$1")
  [ -n "${3:-}" ] && wine_shot "$3"
  click "$dlg" "$2"
  ui wait-gone "$dlg" --timeout "$UI_TIMEOUT_MS" || fail "dialog $1 stayed"
}

# wizard_walk WINDOW [TYPE] [HOOK] [installed]: on the welcome page of WINDOW, next; with
# "installed", the page that says the product is installed comes next and is passed with next; on
# the type page TYPE (a name or an index) is chosen when given, next; on the destination page next,
# and the question that follows (make the folder, or install over the one that is there) is
# answered yes; it ends when the shortcut page shows. HOOK, a command, is called with the page's
# name as each page is reached: welcome, installed, type (after the choice), destination,
# question (QUESTION holds the dialog's hwnd) and shortcuts; a hook may look, take screenshots
# and go back and forth, as long as it leaves the wizard on its page.
wizard_walk() {
  local main=$1 type=${2:-} hook=${3:-:} installed=${4:-} combo
  "$hook" welcome
  click "$main" "$NEXT"
  if [ -n "$installed" ]; then
    wait_text "$main" Static "$INSTALLED_TEXT"
    "$hook" installed
    click "$main" "$NEXT"
  fi
  wait_text "$main" Static "$TYPE_TEXT"
  if [ -n "$type" ]; then
    combo=$(ui list "$main" | awk -F'\t' '$2 == "ComboBox" && $4 ~ /^visible/ { print $1; exit }')
    [ -n "$combo" ] || fail "no type list: $(ui list "$main")"
    ui select-combo "$combo" "$type" || fail "cannot choose the type $type"
  fi
  "$hook" type
  click "$main" "$NEXT"
  wait_text "$main" Static "$DESTINATION_TEXT"
  "$hook" destination
  click "$main" "$NEXT"
  QUESTION=$(question "$APP")
  "$hook" question
  click "$QUESTION" "はい(Y)"
  ui wait-gone "$QUESTION" --timeout "$UI_TIMEOUT_MS" || fail "dialog $APP stayed"
  wait_text "$main" Static "$SHORTCUTS_TEXT"
  "$hook" shortcuts
}
