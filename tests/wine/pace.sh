#!/usr/bin/env bash
# The pace of installing and removing through the pages, against the system's own copy and removal
# of the same bytes in the same prefix. Sourced after harness.sh, use_build, use_packtool and
# wine_setup: it installs with that installer.exe, built by that packtool, the sample's settings.
#
#   pace_run   makes a medium with two install types of the sample: a tree of PACE_FILES files in
#              PACE_FOLDERS folders (about 50 MB, sizes from 0 bytes to 3 MiB), and one file of
#              PACE_BIG_MIB MiB; installs the tree and removes it through the pages, installs the
#              large file, and prints each time beside `xcopy` / `rmdir /s /q` of the same bytes
#              and their ratio beside its goal.
#
#   pace_single_run  the same tree and large file from a single-file release copied alone into an
#              empty folder, through the pages and with /S, beside `xcopy` of the unpacked files;
#              the large file with /S and its `xcopy` PACE_REPEAT times each (default 3), taking
#              turns, compared by their medians.
#
#   pace_small_run  for each count in PACE_SMALL_SIZES (default 2000 20000): a tree of that many
#              files of 1-4 KiB, eight to a folder, four levels deep; installs it through the pages,
#              again over that installation's record (the same files, which stay as they are), and
#              once more with a new time on every file (each one replaced); removes it through the uninstaller's
#              pages, installs it with /S and removes it with `UnInstall.exe /S`; prints each time
#              beside `xcopy /E` / `rmdir /s /q` of the same tree (the reinstall beside `xcopy /E
#              /Y` over the copy it made) and their ratio, then the time per
#              file of each way at every count and, for the first and last counts, their ratio
#              beside its goal (PACE_GROWTH_GOAL).
#
# The installer's prescribed waits (250 ms before the copying and 1000 ms before the completion
# page; 1000 ms before the uninstaller's completion page) are not the copying's and are taken
# off its time. Each time is taken inside uidriver, from the click that starts the work to the
# text that ends it, so a Wine start of the driver is not counted.

PACE_FILES=${PACE_FILES:-1000}
PACE_FOLDERS=${PACE_FOLDERS:-50}
PACE_BIG_MIB=${PACE_BIG_MIB:-200}
PACE_GOAL=1.5
PACE_SMALL_SIZES=${PACE_SMALL_SIZES:-2000 20000}
PACE_GROWTH_GOAL=1.2
PACE_REPEAT=${PACE_REPEAT:-3}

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
# links are not this product's to replace), and the pace types in place of the sample's types:
# _pace_settings FROM TO TYPES SIZES HINTS PACKAGES (the lists comma-separated as the settings
# have them; PACKAGES the package blocks, CRLF included).
_pace_settings() {
  local from=$1 to=$2 types=$3 sizes=$4 hints=$5 packages=$6
  iconv -f CP932 -t UTF-8 "$from" | sed 's/\r$//' |
    awk '/^package[0-9]+=/ { skip = 1 } skip && /^}/ { skip = 0; next } !skip' |
    sed -e "s/^KeyName=.*/KeyName=SamplePace/" \
        -e "s/^AutoAddDirectory=.*/AutoAddDirectory=SamplePace/" \
        -e "s/^InstallTypeList=.*/InstallTypeList=$types/" \
        -e "s/^InstallTypeSize=.*/InstallTypeSize=$sizes/" \
        -e "s/^InstallTypeHint=.*/InstallTypeHint=$hints/" \
        -e "s/^InstallTypeDefListIndex=.*/InstallTypeDefListIndex=0/" \
        -e "s/^Shortcut\(Programs\|DeskTop\|Startup\|AllUsers\)Checked=.*/Shortcut\1Checked=false/" |
    sed 's/$/\r/' | iconv -f UTF-8 -t CP932 >"$to"
  printf '%s' "$packages" >>"$to"
}

_pace_ms() { tr -d '\r' | tail -n 1; }

# _pace_ratio LABEL OURS_MS WAITS_MS THEIRS_MS WHAT: a time through the pages, less their waits;
# with WAITS_MS "-", the wall time of an unattended run.
_pace_ratio() {
  awk -v label="$1" -v ours="$2" -v waits="$3" -v theirs="$4" -v what="$5" -v goal="$PACE_GOAL" 'BEGIN {
    if (waits == "-") { net = ours; how = sprintf("%d ms from the start to the end", ours) }
    else { net = ours - waits; how = sprintf("%d ms through the pages (%d ms less the waits of %d ms)", net, ours, waits) }
    if (net < 1) net = 1; if (theirs < 1) theirs = 1
    r = net / theirs
    printf "pace: %s: %s, %s %d ms: ratio %.2f (goal <= %.1f): %s\n",
      label, how, what, theirs, r, goal, (r <= goal ? "ok" : "over")
  }'
}

_pace_now_ms() { echo $(($(date +%s%N) / 1000000)); }

# _pace_median N...: the middle of the numbers (the lower of the two middles for an even count).
_pace_median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

# _pace_system_ms COMMAND...: the wall time of a wine command, in ms.
_pace_system_ms() {
  local started
  sync
  started=$(_pace_now_ms)
  wine "$@" </dev/null >/dev/null 2>&1 || fail "wine $*"
  echo $(($(_pace_now_ms) - started))
}

# _pace_install MEDIUM TYPE_INDEX [again]: from the welcome page to the completion page (with
# "again", through the page that says the product is installed already); _pace_taken is the ms
# from the install button to the completion page, waited for up to 600 s (ui's outer limit too).
# (Not run in a $(...): the programs it starts must stay known to the harness, which stops them at
# the end.)
_pace_install() {
  local medium=$1 type=$2 again=${3:-} main
  wine_start "$WINE_WORK/pace-install-$type.out" "$medium/Installer.exe"
  main=$(ui wait-window --title "$CAPTION" --timeout "$UI_TIMEOUT_MS") || fail "pace: no welcome page"
  # The walk's question: make the folder, or install over the one that is there.
  wizard_walk "$main" "$type" : "$again"
  sync  # every timed copy starts with nothing of the ones before left to write to the disk
  _pace_taken=$(UI_TIMEOUT_MS=600000 ui wait-text "$main" "$COMPLETE_TEXT" --click "$(ui find "$main" "インストール(I)" | _pace_ms)" \
    --timeout 600000 | _pace_ms) || fail "pace: the install did not complete"
  ui click --window "$main" --text "終了"
  ui wait-gone "$main" --timeout "$UI_TIMEOUT_MS" || fail "pace: exit did not end the installer"
}

# _pace_remove TARGET: the uninstaller's pages; _pace_taken is the ms from the answered question to
# the completion page.
_pace_remove() {
  local target=$1 main dlg
  wine_start "$WINE_WORK/pace-remove.out" "$target/UnInstall.exe"
  main=$(ui wait-window --title "$UN_CAPTION" --timeout "$UI_TIMEOUT_MS") || fail "pace: no uninstaller"
  ui wait-text "$main" "コンピュータから削除します" >/dev/null || fail "pace: no uninstaller welcome page"
  ui click --window "$main" --text "$NEXT"
  ui wait-text "$main" "を終了してから" >/dev/null || fail "pace: no check page"
  ui click --window "$main" --text "削除(D)"
  dlg=$(question "$UN_APP")
  sync
  _pace_taken=$(UI_TIMEOUT_MS=600000 ui wait-text "$main" "を削除しました" --click "$(ui find "$dlg" "はい(Y)" | _pace_ms)" \
    --timeout 600000 | _pace_ms) || fail "pace: the removal did not complete"
  ui click --window "$main" --text "終了"
  ui wait-gone "$main" --timeout "$UI_TIMEOUT_MS" || fail "pace: exit did not end the uninstaller"
}

pace_run() {
  local pace="$WINE_WORK/pace" medium tree treeBytes target theirs
  medium="$pace/medium"
  tree="$medium/SampleApp/Tree"
  mkdir -p "$pace/Data" "$medium/SampleApp"
  cp -r "$examples/Data/." "$pace/Data/"
  treeBytes=$(_pace_make_tree "$tree")
  head -c $((PACE_BIG_MIB * 1048576)) /dev/urandom >"$medium/SampleApp/big.bin"
  _pace_settings "$examples/Data/Share/MessageData.dat" "$pace/Data/Share/MessageData.dat" \
    多数,大容量 "$treeBytes,$((PACE_BIG_MIB * 1048576))" 多数のファイル,大きなファイル \
    $'package0=\r\n{\r\n  0,Tree\\,0\r\n}\r\npackage1=\r\n{\r\n  0,big.bin,0\r\n}\r\n'
  build_installer "$pace" "$medium/Installer.exe"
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

# --- A single-file release ----------------------------------------------------------------------

# pace_single_run: the tree and the large file of pace_run, packed into one Installer.exe
# (`packtool build --single-file --media`) that is copied alone into an empty folder; each
# installed through the pages and with /S, and timed beside `xcopy` of the same files unpacked on
# the medium.
pace_single_run() {
  local pace="$WINE_WORK/pace-single" medium tree treeBytes target theirs alone="$WINE_WORK/pace-single-alone"
  medium="$pace/medium"
  tree="$medium/SampleApp/Tree"
  target="$WINEPREFIX/drive_c/SamplePace"
  mkdir -p "$pace/Data" "$medium/SampleApp" "$alone"
  cp -r "$examples/Data/." "$pace/Data/"
  treeBytes=$(_pace_make_tree "$tree")
  head -c $((PACE_BIG_MIB * 1048576)) /dev/urandom >"$medium/SampleApp/big.bin"
  _pace_settings "$examples/Data/Share/MessageData.dat" "$pace/Data/Share/MessageData.dat" \
    多数,大容量 "$treeBytes,$((PACE_BIG_MIB * 1048576))" 多数のファイル,大きなファイル \
    $'package0=\r\n{\r\n  0,Tree\\,0\r\n}\r\npackage1=\r\n{\r\n  0,big.bin,0\r\n}\r\n'
  local started=$(_pace_now_ms)
  "$packtool" build --program "$program" --data "$pace" --single-file --media "$medium" -o "$alone/Installer.exe" \
    >"$WINE_WORK/pace-single-build.log" 2>&1 || fail "pace: single-file build: $(tail -n 5 "$WINE_WORK/pace-single-build.log")"
  echo "pace: single-file release of $PACE_FILES files and one of $PACE_BIG_MIB MiB built in $(($(_pace_now_ms) - started)) ms," \
    "$(($(stat -c %s "$alone/Installer.exe") / 1048576)) MiB"

  _pace_install "$alone" 0
  diff -r "$tree" "$target/Tree" >/dev/null || fail "pace: the single file did not install the tree byte for byte"
  local pagesTree=$_pace_taken
  theirs=$(_pace_system_ms xcopy /E /I /Q /Y "$(winpath "$tree")" 'C:\PaceXcopy\Tree')
  _pace_ratio "single file: install of the tree" "$pagesTree" 1250 "$theirs" "xcopy /E"
  local xcopyTree=$theirs
  _pace_silent "$WINE_WORK/pace-single-remove.out" 'C:\SamplePace\UnInstall.exe' /S
  _pace_silent "$WINE_WORK/pace-single-tree.out" "$(winpath "$alone/Installer.exe")" /S '/D=C:\SamplePace' /TYPE=0
  diff -r "$tree" "$target/Tree" >/dev/null || fail "pace: /S from the single file did not install the tree byte for byte"
  _pace_ratio "single file: install of the tree with /S" "$_pace_taken" - "$xcopyTree" "xcopy /E"
  _pace_silent "$WINE_WORK/pace-single-remove2.out" 'C:\SamplePace\UnInstall.exe' /S

  _pace_install "$alone" 1
  cmp -s "$medium/SampleApp/big.bin" "$target/big.bin" || fail "pace: the single file did not install big.bin byte for byte"
  local pagesBig=$_pace_taken
  _pace_silent "$WINE_WORK/pace-single-remove3.out" 'C:\SamplePace\UnInstall.exe' /S
  # A copy of 200 MiB varies by half from one run to the next with the disk's write-back: the /S
  # install and xcopy are each run PACE_REPEAT times, taking turns, and their medians compared.
  local xcopyRuns=() silentRuns=() i
  mkdir -p "$WINEPREFIX/drive_c/PaceXcopy"
  for i in $(seq 1 "$PACE_REPEAT"); do
    rm -f "$WINEPREFIX/drive_c/PaceXcopy/big.bin"
    xcopyRuns+=("$(_pace_system_ms xcopy /Q /Y "$(winpath "$medium/SampleApp/big.bin")" 'C:\PaceXcopy\')")
    _pace_silent "$WINE_WORK/pace-single-big.out" "$(winpath "$alone/Installer.exe")" /S '/D=C:\SamplePace' /TYPE=1
    cmp -s "$medium/SampleApp/big.bin" "$target/big.bin" || fail "pace: /S from the single file did not install big.bin"
    silentRuns+=("$_pace_taken")
    _pace_silent "$WINE_WORK/pace-single-remove4.out" 'C:\SamplePace\UnInstall.exe' /S
  done
  local xcopyBig
  xcopyBig=$(_pace_median "${xcopyRuns[@]}")
  echo "pace: single file, one file of $PACE_BIG_MIB MiB, each run: /S ${silentRuns[*]} ms, xcopy ${xcopyRuns[*]} ms"
  _pace_ratio "single file: install of one file of $PACE_BIG_MIB MiB" "$pagesBig" 1250 "$xcopyBig" "xcopy (median)"
  _pace_ratio "single file: install of one file of $PACE_BIG_MIB MiB with /S (median)" \
    "$(_pace_median "${silentRuns[@]}")" - "$xcopyBig" "xcopy (median)"
  rm -rf "$WINEPREFIX/drive_c/PaceXcopy" "$pace" "$alone"
}

# --- Trees of small files -----------------------------------------------------------------------

# _pace_make_small_tree TREE N: N files of 1 KiB to 4 KiB, file i in folder i / 8, whose number in
# base 8 gives its four levels (t0/t3/t1/t7 for folder 207). Prints the tree's bytes.
_pace_make_small_tree() {
  python3 - "$1" "$2" <<'PY'
import os, sys
tree, n = sys.argv[1], int(sys.argv[2])
total = 0
for i in range(n):
    folder = i // 8
    path = os.path.join(tree, *("t%d" % ((folder >> (3 * level)) & 7) for level in (3, 2, 1, 0)))
    os.makedirs(path, exist_ok=True)
    size = 1024 + (i * 7919) % 3073
    with open(os.path.join(path, "f%d.dat" % i), "wb") as f:
        f.write(os.urandom(size))
    total += size
print(total)
PY
}

# _pace_silent LOG PROGRAM ARGS...: runs a Windows program as `wine` starts it (which waits for it
# and ends with its exit code), fails unless it ends with 0; _pace_taken is its wall time in ms, the
# start of the program included, as in the times of xcopy and rmdir, which start the same way.
# (`start /wait`, as a script on Windows waits, would add a cmd.exe and a start.exe to ours alone.)
_pace_silent() {
  local log=$1 started rc=0
  shift
  sync
  started=$(_pace_now_ms)
  timeout 900 wine "$@" </dev/null >"$log" 2>&1 || rc=$?
  [ "$rc" -eq 0 ] || fail "pace: $* ended with $rc"
  _pace_taken=$(($(_pace_now_ms) - started))
}

# _pace_per_file LABEL MS FILES: remembers MS / FILES under LABEL and the current count.
declare -A _pace_per_file_us=()
_pace_per_file() { _pace_per_file_us["$1,$3"]=$(($2 * 1000 / $3)); }

# _pace_small_one N: one tree of N files through every way, each beside the system's own.
_pace_small_one() {
  local n=$1 pace="$WINE_WORK/pace-small" medium tree bytes target copy theirs folders
  medium="$pace/medium"
  tree="$medium/SampleApp/Small"
  target="$WINEPREFIX/drive_c/SamplePace"
  copy='C:\PaceXcopy'
  rm -rf "$pace"
  mkdir -p "$pace/Data" "$medium/SampleApp"
  cp -r "$examples/Data/." "$pace/Data/"
  bytes=$(_pace_make_small_tree "$tree" "$n")
  _pace_settings "$examples/Data/Share/MessageData.dat" "$pace/Data/Share/MessageData.dat" \
    小さなファイル "$bytes" 小さなファイルの木 $'package0=\r\n{\r\n  0,Small\\,0\r\n}\r\n'
  build_installer "$pace" "$medium/Installer.exe"
  folders=$(find "$tree" -mindepth 1 -type d | wc -l)
  echo "pace: a tree of $n small files in $folders folders (four levels), $((bytes / 1024)) KiB"

  # Through the pages: install, install again over that installation's record, remove.
  _pace_install "$medium" 0
  diff -r "$tree" "$target/Small" >/dev/null || fail "pace: the small tree is not installed byte for byte"
  _pace_per_file "install, pages" $((_pace_taken - 1250)) "$n"
  local pagesInstall=$_pace_taken
  theirs=$(_pace_system_ms xcopy /E /I /Q /Y "$(winpath "$tree")" "$copy\\Small")
  diff -r "$tree" "$WINEPREFIX/drive_c/PaceXcopy/Small" >/dev/null || fail "pace: xcopy did not copy the small tree"
  _pace_ratio "install of $n small files" "$pagesInstall" 1250 "$theirs" "xcopy /E"
  local xcopyMs=$theirs
  # The system's copy over a copy that is there: each file overwritten in place.
  local xcopyOverMs
  xcopyOverMs=$(_pace_system_ms xcopy /E /I /Q /Y "$(winpath "$tree")" "$copy\\Small")

  _pace_install "$medium" 0 again
  diff -r "$tree" "$target/Small" >/dev/null || fail "pace: the small tree is not reinstalled byte for byte"
  _pace_per_file "reinstall, pages" $((_pace_taken - 1250)) "$n"
  _pace_ratio "install of $n small files over their earlier record" "$_pace_taken" 1250 "$xcopyOverMs" \
    "xcopy /E /Y over the earlier copy"

  # Once more with a new time on every file of the release, as an upgrade brings them: none is the
  # same as the one installed, so every one is moved aside, written anew and the old one deleted.
  local newTime=$(($(date +%s) - 3600))
  find "$tree" -type f -exec touch -d "@$newTime" {} +
  _pace_install "$medium" 0 again
  diff -r "$tree" "$target/Small" >/dev/null || fail "pace: the changed small tree is not installed byte for byte"
  [ -z "$(find "$target/Small" -type f -printf '%T@\n' | cut -d. -f1 | grep -vx "$newTime" | head -n 1)" ] ||
    fail "pace: a file of the changed small tree does not carry the release's new time"
  _pace_per_file "upgrade, pages" $((_pace_taken - 1250)) "$n"
  _pace_ratio "install of $n small files over their earlier record, every file changed" "$_pace_taken" 1250 \
    "$xcopyOverMs" "xcopy /E /Y over the earlier copy"

  _pace_remove "$target"
  [ ! -e "$target/Small" ] || fail "pace: the small tree is still there after the removal"
  _pace_per_file "removal, pages" $((_pace_taken - 1000)) "$n"
  local pagesRemove=$_pace_taken
  theirs=$(_pace_system_ms cmd /c rmdir /s /q "$copy")
  [ ! -e "$WINEPREFIX/drive_c/PaceXcopy" ] || fail "pace: rmdir left the copy"
  _pace_ratio "removal of $n small files" "$pagesRemove" 1000 "$theirs" "rmdir /s /q"
  local rmdirMs=$theirs

  # Unattended: the times are wall times from the start, as those of xcopy and rmdir are.
  _pace_silent "$WINE_WORK/pace-small-install.out" "$(winpath "$medium/Installer.exe")" /S '/D=C:\SamplePace'
  diff -r "$tree" "$target/Small" >/dev/null || fail "pace: /S did not install the small tree byte for byte"
  _pace_per_file "install, /S" "$_pace_taken" "$n"
  _pace_ratio "install of $n small files with /S" "$_pace_taken" - "$xcopyMs" "xcopy /E"
  _pace_silent "$WINE_WORK/pace-small-remove.out" 'C:\SamplePace\UnInstall.exe' /S
  [ ! -e "$target/Small" ] || fail "pace: UnInstall.exe /S left the small tree"
  _pace_per_file "removal, /S" "$_pace_taken" "$n"
  _pace_ratio "removal of $n small files with UnInstall.exe /S" "$_pace_taken" - "$rmdirMs" "rmdir /s /q"
  rm -rf "$pace" "$target"
}

# The time per file of each way at every count, and the growth from the first count to the last.
pace_small_run() {
  local n way first last
  for n in $PACE_SMALL_SIZES; do
    _pace_small_one "$n"
  done
  first=${PACE_SMALL_SIZES%% *}
  last=${PACE_SMALL_SIZES##* }
  for way in "install, pages" "reinstall, pages" "upgrade, pages" "removal, pages" "install, /S" "removal, /S"; do
    local line="pace: per file, $way:"
    for n in $PACE_SMALL_SIZES; do
      line+=$(awk -v us="${_pace_per_file_us["$way,$n"]}" -v n="$n" 'BEGIN { printf " %.2f ms at %d,", us / 1000, n }')
    done
    echo "${line%,}" | tr -d '\n'
    awk -v a="${_pace_per_file_us["$way,$first"]}" -v b="${_pace_per_file_us["$way,$last"]}" -v goal="$PACE_GROWTH_GOAL" 'BEGIN {
      if (a < 1) a = 1
      r = b / a
      printf "; %s: growth %.2f (goal <= %.1f): %s\n", "'"$last/$first"'", r, goal, (r <= goal ? "ok" : "over")
    }'
  done
}
