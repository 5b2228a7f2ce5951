#!/usr/bin/env bash
# The whole road of an installation under Wine, on the sample product of examples/:
#  1. packtool builds Installer.exe from installer.exe and the sample's Data\ tree; the medium holds
#     it and the product's files (examples/Product);
#  2. install: welcome -> type (the second type, its hint) -> destination (a name with a dot is
#     refused with ErrorDirector; the folder dialog opens and is cancelled; the folder is to be
#     made) -> shortcuts (the offered boxes) -> progress -> completion;
#  3. checks: every listed file in place and byte-identical, "._pack" files and other types' files
#     not copied, the uninstall key's values (wine reg query), the links, UnInstall.exe verified by
#     packtool;
#  4. uninstall: UnInstall.exe relaunches; its pages lead to the removal and the completion page;
#     only the file marked to keep remains, the key and the links are gone;
#  5. a reinstall of a large type over what is left, cancelled while its large file is copied: the
#     rollback returns to the shortcut page and puts the user's kept file back byte for byte;
#  6. the same installation to its end, timed (the copy rate);
#  7. the product registered: the welcome page leads to the duplicate page;
#  8. the pace of the pages: a tree of about 1,000 files installed and removed, a large file
#     installed, each timed against xcopy and rmdir (tests/wine/pace.sh).
# A screenshot of every page goes to SHOTS_DIR.
# With INSTALLER, that Installer.exe (built on the packager page by the main job) is the one
# installed; otherwise packtool builds it.
# usage: wizard_under_wine.sh WIN64_BUILD_DIR PACKTOOL [SHOTS_DIR] [INSTALLER]
set -euo pipefail
prebuilt=${4:-}
export WINE_TEST_TIMEOUT=${WINE_TEST_TIMEOUT:-560}
source "$(dirname "$0")/harness.sh"
use_build "$1" wizard "${3:-}"
skip_unless_built "$UIDRIVER" "$program"
use_packtool "$2"
wine_setup

KEY='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\SampleApp'

visible_of_class() { ui list "$1" | C=$2 awk -F'\t' '$2 == ENVIRON["C"] && $4 ~ /^visible/ { print $1 }'; }
DESKTOP_BOX="デスクトップにショートカットを作る"

# --- 1. The medium --------------------------------------------------------------------------
medium="$WINE_WORK/medium"
make_medium "$medium" "$examples" "$prebuilt"

# --- 2. Install -----------------------------------------------------------------------------
# on_page PAGE: what the user does and the test checks on each page of the walk.
on_page() {
  case $1 in
    welcome)
      echo "start to welcome page: $((($(date +%s%N) - started) / 1000000)) ms (the started file, its copy, the window)"
      sleep 0.5
      wine_shot 01-welcome
      ;;
    type)
      wait_text "$main" Static "プログラムだけをインストールします。"
      [ -n "$(text_with "$main" Static "106 バイト")" ] || fail "the hint does not show the type's size: $(ui list "$main")"
      wine_shot 02-type-second
      ;;
    destination)
      edit=$(visible_of_class "$main" Edit | head -n 1)
      [ "$(ui text "$edit")" = 'C:\\SampleApp' ] || fail "default destination: $(ui text "$edit")"
      wine_shot 03-destination
      ui key "$edit" END
      ui type "$edit" ".b"
      click "$main" "$NEXT"
      answer "$APP" "OK(O)" 04-destination-refused
      ui key "$edit" END
      ui key "$edit" BACK
      ui key "$edit" BACK
      [ "$(ui text "$edit")" = 'C:\\SampleApp' ] || fail "edit after the refusal: $(ui text "$edit")"
      click "$main" "変更(C)"
      dlg=$(ui wait-window --title "フォルダの選択" --timeout "$UI_TIMEOUT_MS") || fail "no folder dialog"
      sleep 0.5
      wine_shot 05-folder-dialog
      click "$dlg" "キャンセル"
      ui wait-gone "$dlg" --timeout "$UI_TIMEOUT_MS" || fail "the folder dialog stayed"
      ;;
    question) wine_shot 06-make-folder ;;
    shortcuts)
      for box in "プログラム メニューに登録する" "$DESKTOP_BOX" "すべてのユーザーに作る"; do
        [ -n "$(control "$main" Button "$box")" ] || fail "the shortcut box $box is not offered: $(ui list "$main")"
      done
      [ -z "$(control "$main" Button "スタートアップに登録する")" ] || fail "the start-up box is offered"
      wine_shot 07-shortcuts
      [ "$(tick "$main" "$DESKTOP_BOX")" = checked ] || fail "the desktop box is not preset: $(ui list "$main")"
      click "$main" "$DESKTOP_BOX"
      [ "$(tick "$main" "$DESKTOP_BOX")" = unchecked ] || fail "the desktop box did not untick"
      click "$main" "戻る(B)"
      wait_text "$main" Static "$DESTINATION_TEXT"
      click "$main" "$NEXT"
      answer "$APP" "はい(Y)"
      wait_text "$main" Static "$SHORTCUTS_TEXT"
      # Back and forth keeps the user's ticks.
      [ "$(tick "$main" "$DESKTOP_BOX")" = unchecked ] || fail "going back and forth lost the desktop choice"
      ;;
  esac
}
started=$(date +%s%N)
wine_start "$WINE_WORK/install.out" "$medium/Installer.exe"
main=$(ui wait-window --title "$CAPTION" --timeout "$UI_TIMEOUT_MS") || fail "no welcome page"
wizard_walk "$main" "最小" on_page
click "$main" "$DESKTOP_BOX"
click "$main" "インストール(I)"
for _ in $(seq 1 150); do
  [ -n "$(text_with "$main" Static "$COMPLETE_TEXT")" ] && break
  [ -n "$(text_with "$main" Static "コピーしています")" ] && wine_shot 08-progress
  sleep 0.2
done
wait_text "$main" Static "$COMPLETE_TEXT"
wine_shot 09-complete
click "$main" "終了"
ui wait-gone "$main" --timeout "$UI_TIMEOUT_MS" || fail "exit did not end the installer"

# --- 3. What the installation left ------------------------------------------------------------
target="$WINEPREFIX/drive_c/SampleApp"
for f in SampleApp.exe Settings.ini; do
  cmp -s "$target/$f" "$examples/Product/SampleApp/$f" || fail "$f is not installed byte for byte"
done
[ ! -e "$target/readme.txt" ] || fail "the first type's readme was installed with the second type"
[ ! -e "$target/Docs" ] || fail "the complete type's manuals were installed"
[ -f "$target/UnInstall.exe" ] || fail "no UnInstall.exe"
"$packtool" verify "$target/UnInstall.exe" >/dev/null || fail "UnInstall.exe does not verify"
"$packtool" list "$target/UnInstall.exe" | grep -qi 'uninstalldata.dat' || fail "UnInstall.exe holds no record"
reg_value() { wine reg query "$KEY" /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$1 == n { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'; }
[ "$(reg_value UninstallString)" = '"C:\SampleApp\UnInstall.exe"' ] || fail "UninstallString: $(reg_value UninstallString)"
[ "$(reg_value InstallLocation)" = 'C:\SampleApp' ] || fail "InstallLocation: $(reg_value InstallLocation)"
links=$(find -L "$WINEPREFIX/drive_c/users" -name '*.lnk' | sort)
grep -q '/サンプル アプリ/サンプル アプリ.lnk$' <<<"$links" || fail "no program-menu link: $links"
grep -q '/Desktop/サンプル アプリ.lnk$' <<<"$links" || fail "no desktop link: $links"

# --- 4. Uninstall --------------------------------------------------------------------------------
wine_start "$WINE_WORK/uninstall.out" "$target/UnInstall.exe"
main=$(ui wait-window --title "$UN_CAPTION" --timeout "$UI_TIMEOUT_MS") || fail "no uninstaller window"
wait_text "$main" Static "コンピュータから削除します"
wine_shot 10-uninstall-welcome
click "$main" "$NEXT"
wait_text "$main" Static "を終了してから"
wine_shot 11-uninstall-check
click "$main" "削除(D)"
answer "$UN_APP" "はい(Y)" 12-uninstall-question
for _ in $(seq 1 150); do
  [ -n "$(text_with "$main" Static "を削除しました")" ] && break
  sleep 0.2
done
wait_text "$main" Static "を削除しました"
wine_shot 13-uninstall-complete
click "$main" "終了"
ui wait-gone "$main" --timeout "$UI_TIMEOUT_MS" || fail "exit did not end the uninstaller"

left=$(cd "$target" 2>/dev/null && find . -type f | sort)
[ "$left" = "./Settings.ini" ] || fail "left behind: $left"
wine reg query "$KEY" >/dev/null 2>&1 && fail "the uninstall key is still there"
links=$(find -L "$WINEPREFIX/drive_c/users" -name '*.lnk' | sort)
[ -z "$links" ] || fail "links left: $links"

# --- 5. Reinstall over what is left with a large type, cancelled while the large file is copied --
# A second medium: the sample with a fourth type whose list ends in a file of LARGE_MIB MiB made
# now. What the first installation kept (Settings.ini, changed by the user since) must come back
# byte for byte after the rollback, and nothing else may stay.
# Large enough that the copy lasts a good part of a second, so that the cancel lands in it.
LARGE_MIB=${LARGE_MIB:-1024}
large="$WINE_WORK/large"
mkdir -p "$large/Data"
cp -r "$examples/Data/." "$large/Data/"
iconv -f CP932 -t UTF-8 "$examples/Data/Share/MessageData.dat" | sed 's/\r$//' |
  sed -e "s/^InstallTypeList=.*/&,大容量/" \
      -e "s/^InstallTypeSize=.*/&,$((LARGE_MIB * 1048576 + 106))/" \
      -e "s/^InstallTypeHint=.*/&,大きなデータを含めます。/" | sed 's/$/\r/' |
  iconv -f UTF-8 -t CP932 > "$large/Data/Share/MessageData.dat"
printf 'package3=\r\n{\r\n  0,SampleApp.exe,0\r\n  0,Settings.ini,1\r\n  0,large.bin,0\r\n}\r\n' >> "$large/Data/Share/MessageData.dat"
medium2="$WINE_WORK/medium2"
make_medium "$medium2" "$large"
# A pattern that is not all one byte, made quickly: the copy has to move every byte all the same.
head -c $((LARGE_MIB * 1048576)) < <(yes "large.bin of the reinstall") > "$medium2/SampleApp/large.bin"
printf '[Sample]\r\nLanguage=ja\r\nChangedByTheUser=1\r\n' > "$target/Settings.ini"
cp "$target/Settings.ini" "$WINE_WORK/settings.before"

# The large type's hint shows once it is chosen.
large_type_chosen() {
  [ "$1" = type ] && wait_text "$main" Static "大きなデータを含めます。"
  return 0
}
wine_start "$WINE_WORK/large.out" "$medium2/Installer.exe"
main=$(ui wait-window --title "$CAPTION" --timeout "$UI_TIMEOUT_MS") || fail "no welcome page (large)"
# The product folder exists now: the walk's question is whether to install over it.
wizard_walk "$main" "大容量" large_type_chosen
# The copy is fast: the cancel is pressed the moment the page names the large file.
ui wait-text "$main" "large.bin" --click "$(ui find "$main" "インストール(I)" | tr -d '\r')" --then-click "キャンセル" \
  --timeout "$UI_TIMEOUT_MS" >/dev/null || fail "the large file was not named while copying"
dlg=""
for _ in $(seq 1 50); do
  dlg=$(ui wait-window --class KitForm --timeout 2000) || true
  [ -n "$dlg" ] && [ "$dlg" != "$main" ] && ui list "$dlg" | grep -qF "インストールを中止しますか？" && break
  dlg=""
  sleep 0.1
done
[ -n "$dlg" ] || fail "no cancel question"
wine_shot 14-cancel-question
# The rollback of three files is quick: the driver watches for its text from the click on.
ui wait-text "$main" "取り消しています" --click "$(control "$dlg" Button "はい(Y)")" >/dev/null ||
  fail "the rollback was not shown"
wine_shot 15-rollback
wait_text "$main" Static "$SHORTCUTS_TEXT"
wine_shot 16-back-on-shortcuts
left=$(cd "$target" && find . -type f | sort)
[ "$left" = "./Settings.ini" ] || fail "left behind after the rollback: $left"
cmp -s "$target/Settings.ini" "$WINE_WORK/settings.before" || fail "the user's Settings.ini did not come back byte for byte"
wine reg query "$KEY" >/dev/null 2>&1 && fail "the uninstall key exists after the rollback"

# --- 6. The same installation to its end: the copy rate -----------------------------------------
click "$main" "インストール(I)"
started=$(date +%s%N)
for _ in $(seq 1 600); do
  [ -n "$(text_with "$main" Static "$COMPLETE_TEXT")" ] && break
  sleep 0.1
done
ended=$(date +%s%N)
wait_text "$main" Static "$COMPLETE_TEXT"
cmp -s "$target/large.bin" "$medium2/SampleApp/large.bin" || fail "large.bin is not installed byte for byte"
ms=$(((ended - started) / 1000000))
echo "copy rate: ${LARGE_MIB} MiB from the install button to the completion page in ${ms} ms ($((LARGE_MIB * 1000 / (ms > 0 ? ms : 1))) MiB/s)"
click "$main" "終了"
ui wait-gone "$main" --timeout "$UI_TIMEOUT_MS" || fail "exit did not end the installer"

# --- 7. The product is registered now: the welcome page's next leads to the duplicate page -------
wine_start "$WINE_WORK/again.out" "$medium/Installer.exe"
main=$(ui wait-window --title "$CAPTION" --timeout "$UI_TIMEOUT_MS") || fail "no welcome page (again)"
click "$main" "$NEXT"
wait_text "$main" Static "$INSTALLED_TEXT"
wine_shot 17-duplicate
click "$main" "終了"
ui wait-gone "$main" --timeout "$UI_TIMEOUT_MS" || fail "exit on the duplicate page did not end the installer"

# --- 8. Pace: a tree of about 1,000 files and one large file through the pages, against xcopy and
#        rmdir on the same bytes in this prefix (tests/wine/pace.sh) ---------------------------------
source "$(dirname "$0")/pace.sh"
pace_run
echo "wizard under Wine: passed"
