#!/usr/bin/env bash
# The pace of installing and removing through the pages, against the system's own copy and removal
# of the same bytes in the same prefix. Sourced after harness.sh and wine_setup, with UIDRIVER set;
# needs PACE_PROGRAM (installer.exe), PACE_PACKTOOL (the host packtool) and PACE_EXAMPLES (examples/).
#
#   pace_run   makes a medium with two install types of the sample: a tree of PACE_FILES files in
#              PACE_FOLDERS folders (about 50 MB, sizes from 0 bytes to 3 MiB), and one file of
#              PACE_BIG_MIB MiB; installs the tree and removes it through the pages, installs the
#              large file, and prints each time beside `xcopy` / `rmdir /s /q` of the same bytes
#              and their ratio beside its goal.
#
# The installer's prescribed waits (250 ms before the copying and 1000 ms before the completion
# page; 1000 ms before the uninstaller's completion page) are not the copying's and are taken
# off its time. Each time is taken inside uidriver, from the click that starts the work to the
# text that ends it, so a Wine start of the driver is not counted.

PACE_FILES=${PACE_FILES:-1000}
PACE_FOLDERS=${PACE_FOLDERS:-50}
PACE_BIG_MIB=${PACE_BIG_MIB:-200}
PACE_GOAL=1.5

_pace_caption="サンプル アプリ セットアップ"
_pace_app="サンプル アプリ インストーラー"
_pace_un_caption="サンプル アプリ の削除"
_pace_un_app="サンプル アプリ アンインストーラー"

# The tree: PACE_FOLDERS folders, a tenth of them at the top (d0 ..) and the rest below those
# (d0/e0 ..); file i in leaf folder i mod their number; every 100th file 3 MiB, every 50th an empty
# one, the others up to 40 KiB. Prints its bytes.
_pace_make_tree() {
  local tree=$1 i folder size total=0 tops=$((PACE_FOLDERS / 10 > 0 ? PACE_FOLDERS / 10 : 1)) leaves
  leaves=$((PACE_FOLDERS - tops > 0 ? PACE_FOLDERS - tops : 1))
  for i in $(seq 0 $((PACE_FILES - 1))); do
    folder="$tree/d$(((i % leaves) % tops))/e$(((i % leaves) / tops))"
    [ -d "$folder" ] || mkdir -p "$folder"
    if [ $((i % 100)) -eq 50 ]; then
      size=3145728
    elif [ $((i % 50)) -eq 7 ]; then
      size=0
    else
      size=$(((i * 7919) % 40960))
    fi
    head -c "$size" /dev/urandom >"$folder/f$i.dat"
    total=$((total + size))
  done
  echo "$total"
}

# The sample's settings with another product key and folder, no shortcuts ticked (the sample's
# links are not this product's to replace), and the two pace types in place of the sample's types.
_pace_settings() {
  local from=$1 to=$2 treeBytes=$3 bigBytes=$4
  iconv -f CP932 -t UTF-8 "$from" | sed 's/\r$//' |
    awk '/^package[0-9]+=/ { skip = 1 } skip && /^}/ { skip = 0; next } !skip' |
    sed -e "s/^KeyName=.*/KeyName=SamplePace/" \
        -e "s/^AutoAddDirectory=.*/AutoAddDirectory=SamplePace/" \
        -e "s/^InstallTypeList=.*/InstallTypeList=多数,大容量/" \
        -e "s/^InstallTypeSize=.*/InstallTypeSize=$treeBytes,$bigBytes/" \
        -e "s/^InstallTypeHint=.*/InstallTypeHint=多数のファイル,大きなファイル/" \
        -e "s/^InstallTypeDefListIndex=.*/InstallTypeDefListIndex=0/" \
        -e "s/^Shortcut\(Programs\|DeskTop\|Startup\|AllUsers\)Checked=.*/Shortcut\1Checked=false/" |
    sed 's/$/\r/' | iconv -f UTF-8 -t CP932 >"$to"
  printf 'package0=\r\n{\r\n  0,Tree\\,0\r\n}\r\npackage1=\r\n{\r\n  0,big.bin,0\r\n}\r\n' >>"$to"
}

_pace_ms() { tr -d '\r' | tail -n 1; }

# _pace_ratio LABEL OURS_MS WAITS_MS THEIRS_MS WHAT
_pace_ratio() {
  awk -v label="$1" -v ours="$2" -v waits="$3" -v theirs="$4" -v what="$5" -v goal="$PACE_GOAL" 'BEGIN {
    net = ours - waits; if (net < 1) net = 1; if (theirs < 1) theirs = 1
    r = net / theirs
    printf "pace: %s: %d ms through the pages (%d ms less the waits of %d ms), %s %d ms: ratio %.2f (goal <= %.1f): %s\n",
      label, net, ours, waits, what, theirs, r, goal, (r <= goal ? "ok" : "over")
  }'
}

_pace_now_ms() { echo $(($(date +%s%N) / 1000000)); }

# _pace_system_ms COMMAND...: the wall time of a wine command, in ms.
_pace_system_ms() {
  local started
  sync
  started=$(_pace_now_ms)
  wine "$@" </dev/null >/dev/null 2>&1 || fail "wine $*"
  echo $(($(_pace_now_ms) - started))
}

# _pace_answer TITLE BUTTON: presses BUTTON on the program's dialog titled TITLE.
_pace_answer() {
  local dlg
  dlg=$(ui wait-window --title "$1" --class KitForm --timeout "$UI_TIMEOUT_MS") || fail "no dialog titled $1"
  ui click --window "$dlg" --text "$2" || fail "no button $2 on $1"
  ui wait-gone "$dlg" --timeout "$UI_TIMEOUT_MS" || fail "dialog $1 stayed"
}

# _pace_install MEDIUM TYPE_INDEX: from the welcome page to the completion page; _pace_taken is the
# ms from the install button to the completion page. (Not run in a $(...): the programs it starts
# must stay known to the harness, which stops them at the end.)
_pace_install() {
  local medium=$1 type=$2 main combo
  wine_start "$WINE_WORK/pace-install-$type.out" "$medium/Installer.exe"
  main=$(ui wait-window --title "$_pace_caption" --timeout "$UI_TIMEOUT_MS") || fail "pace: no welcome page"
  ui click --window "$main" --text "次へ(N)"
  ui wait-text "$main" "インストールの種類を選んでください。" >/dev/null || fail "pace: no type page"
  combo=$(ui list "$main" | awk -F'\t' '$2 == "ComboBox" && $4 ~ /^visible/ { print $1; exit }')
  ui select-combo "$combo" "$type" || fail "pace: type $type"
  ui click --window "$main" --text "次へ(N)"
  ui wait-text "$main" "インストール先のフォルダを指定してください。" >/dev/null || fail "pace: no destination page"
  ui click --window "$main" --text "次へ(N)"
  _pace_answer "$_pace_app" "はい(Y)"  # make the folder, or install over the one that is there
  ui wait-text "$main" "作成するショートカットを選んでください。" >/dev/null || fail "pace: no shortcut page"
  sync  # every timed copy starts with nothing of the ones before left to write to the disk
  _pace_taken=$(ui wait-text "$main" "インストールが完了しました" --click "$(ui find "$main" "インストール(I)" | _pace_ms)" \
    --timeout 600000 | _pace_ms) || fail "pace: the install did not complete"
  ui click --window "$main" --text "終了"
  ui wait-gone "$main" --timeout "$UI_TIMEOUT_MS" || fail "pace: exit did not end the installer"
}

# _pace_remove TARGET: the uninstaller's pages; _pace_taken is the ms from the answered question to
# the completion page.
_pace_remove() {
  local target=$1 main dlg
  wine_start "$WINE_WORK/pace-remove.out" "$target/UnInstall.exe"
  main=$(ui wait-window --title "$_pace_un_caption" --timeout "$UI_TIMEOUT_MS") || fail "pace: no uninstaller"
  ui wait-text "$main" "コンピュータから削除します" >/dev/null || fail "pace: no uninstaller welcome page"
  ui click --window "$main" --text "次へ(N)"
  ui wait-text "$main" "を終了してから" >/dev/null || fail "pace: no check page"
  ui click --window "$main" --text "削除(D)"
  dlg=$(ui wait-window --title "$_pace_un_app" --class KitForm --timeout "$UI_TIMEOUT_MS") || fail "pace: no question"
  sync
  _pace_taken=$(ui wait-text "$main" "を削除しました" --click "$(ui find "$dlg" "はい(Y)" | _pace_ms)" \
    --timeout 600000 | _pace_ms) || fail "pace: the removal did not complete"
  ui click --window "$main" --text "終了"
  ui wait-gone "$main" --timeout "$UI_TIMEOUT_MS" || fail "pace: exit did not end the uninstaller"
}

pace_run() {
  local pace="$WINE_WORK/pace" medium tree treeBytes target theirs
  medium="$pace/medium"
  tree="$medium/SampleApp/Tree"
  mkdir -p "$pace/Data" "$medium/SampleApp"
  cp -r "$PACE_EXAMPLES/Data/." "$pace/Data/"
  treeBytes=$(_pace_make_tree "$tree")
  head -c $((PACE_BIG_MIB * 1048576)) /dev/urandom >"$medium/SampleApp/big.bin"
  _pace_settings "$PACE_EXAMPLES/Data/Share/MessageData.dat" "$pace/Data/Share/MessageData.dat" \
    "$treeBytes" $((PACE_BIG_MIB * 1048576))
  "$PACE_PACKTOOL" build --program "$PACE_PROGRAM" --data "$pace" -o "$medium/Installer.exe" >/dev/null ||
    fail "pace: packtool build"
  target="$WINEPREFIX/drive_c/SamplePace"
  local folders
  folders=$(find "$tree" -mindepth 1 -type d | wc -l)
  echo "pace: a tree of $PACE_FILES files in $folders folders, $((treeBytes / 1048576)) MiB; one file of $PACE_BIG_MIB MiB"

  _pace_install "$medium" 0
  diff -r "$tree" "$target/Tree" >/dev/null || fail "pace: the tree is not installed byte for byte"
  theirs=$(_pace_system_ms xcopy /E /I /Q /Y "$(winpath "$tree")" 'C:\PaceXcopy\Tree')
  diff -r "$tree" "$WINEPREFIX/drive_c/PaceXcopy/Tree" >/dev/null || fail "pace: xcopy did not copy the tree"
  _pace_ratio "install of the tree" "$_pace_taken" 1250 "$theirs" "xcopy /E"

  _pace_remove "$target"
  [ ! -e "$target/Tree" ] || fail "pace: the tree is still there after the removal"
  theirs=$(_pace_system_ms cmd /c rmdir /s /q 'C:\PaceXcopy')
  [ ! -e "$WINEPREFIX/drive_c/PaceXcopy" ] || fail "pace: rmdir left the copy"
  _pace_ratio "removal of the tree" "$_pace_taken" 1000 "$theirs" "rmdir /s /q"

  _pace_install "$medium" 1
  cmp -s "$medium/SampleApp/big.bin" "$target/big.bin" || fail "pace: big.bin is not installed byte for byte"
  mkdir -p "$WINEPREFIX/drive_c/PaceXcopy"
  theirs=$(_pace_system_ms xcopy /Q /Y "$(winpath "$medium/SampleApp/big.bin")" 'C:\PaceXcopy\')
  cmp -s "$medium/SampleApp/big.bin" "$WINEPREFIX/drive_c/PaceXcopy/big.bin" || fail "pace: xcopy did not copy big.bin"
  _pace_ratio "install of one file of $PACE_BIG_MIB MiB" "$_pace_taken" 1250 "$theirs" "xcopy"
  rm -rf "$WINEPREFIX/drive_c/PaceXcopy" "$pace"
}
