#!/usr/bin/env bash
# The install engine under Wine. engine_probe is packed with a Data\ tree
# into Installer.exe, as the packager does, and started twice into the same folder (a repeated
# installation); its engine copies a small product step by step, then it writes the registry
# values, the shell links and UnInstall.exe. This script
# checks them with `wine reg query`/`reg export`, the links as the system reads them back, and the
# uninstaller with the native packtool. A copy of UnInstall.exe (the probe again, now with the
# uninstaller's trailer) then undoes its record, and the script checks that nothing it listed is
# left.
# usage: engine_under_wine.sh WIN64_BUILD_DIR HOST_PACKTOOL EXAMPLES_DIR [SHOTS_DIR]
set -euo pipefail
source "$(dirname "$0")/harness.sh"
use_build "$1" engine "${4:-}"  # the harness wants a SHOTS_DIR; this test takes no pictures
examples=$(readlink -f "$3")
probe="$build/tests/wine/engine_probe.exe"
skip_unless_built "$probe"
use_packtool "$2"
wine_setup

work="$WINE_WORK/engine"
mkdir -p "$work"
target='C:\Program Files\KitEngineProbe'

# --- The installer: the probe, a Data\ tree with the settings, the packager's layout --------------
tree="$work/tree/Data"
mkdir -p "$tree/Share" "$tree/Shared" "$tree/Install" "$tree/UnInstall" "$tree/Other"
sed 's/$/\r/' <<'EOF' | iconv -f UTF-8 -t CP932 > "$tree/Share/MessageData.dat"
ErrorOK=OK
ErrorAdmini=管理者の権限がありません
ErrorRegistry=レジストリに書けません
ErrorShortcut=ショートカットを作れません
ErrorCopyUnInstaller=アンインストーラを置けません
KeyName=KitEngineProbe
DestDirectory=KitEngineProbe\
Registry0=string,DisplayName,エンジン試験
Registry1=string,UninstallString,"%%%dir\UnInstall.exe"
Registry2=integer,EstimatedSize,-2
Registry3=bool,NoModify,True
Registry4=float,Ratio,1.5
Registry6=string,,%%%DIR
ShortcutMenuName=KitProbe\日本語\
Shortcut0=表示,%%%dir\App.exe,/open "%%%dir\a b.txt", %%%dir ,%%%dir\App.exe,一行目%%%n二行目
ShortcutDesktop0=KitProbe App,%%%dir\App.exe
ShortcutStartup0=KitProbe Agent,%%%dir\App.exe,/agent
EOF
printf 'shared' > "$tree/Shared/extra.txt"
printf 'other' > "$tree/Other/other.txt"
cp "$examples/Data/Install/Top1.bmp" "$tree/Install/Top1.bmp"
cp "$examples/Data/UnInstall/Top1.bmp" "$tree/UnInstall/Top1.bmp"
# The probe's settings hold no install lists; --force builds over the settings check's errors.
"$packtool" build --program "$probe" --data "$work/tree" -o "$work/Installer.exe" --force > "$work/build.log" ||
  fail "packtool build: $(cat "$work/build.log")"

# install MARK: one installation; its output, in UTF-8, in $work/MARK.txt.
install() {
  timeout 120 wine "$work/Installer.exe" install 'C:\Program Files' "$1" > "$work/$1.raw" ||
    fail "install $1 ended with status $?: $(cat "$work/$1.raw")"
  iconv -f CP932 -t UTF-8 "$work/$1.raw" > "$work/$1.txt"
  ! grep -E '^(error|notice|leftout)=' "$work/$1.txt" || fail "install $1 reported the lines above"
  grep -qx 'placed=1' "$work/$1.txt" || fail "install $1 placed no uninstaller"
  grep -qx 'registry=1' "$work/$1.txt" || fail "install $1 had no registry access"
  # Four files of one chunk each, and the names: the engine's steps ran to InstallDone.
  grep -qE '^copied=11\|[0-9]+$' "$work/$1.txt" || fail "install $1: the copying did not finish: $(grep copied "$work/$1.txt")"
}
install first
install second
out="$work/second.txt"

# --- The record, in the order the work was done -----------------------------------------------------
programs=$(grep -m1 '^record=link,' "$out" | cut -d, -f2-)
programs=${programs%KitProbe\\}
[[ "$programs" =~ ^C:\\users\\[^\\]+\\AppData\\Roaming\\Microsoft\\Windows\\Start\ Menu\\Programs\\$ ]] ||
  fail "the first link line does not lie in the programs folder: $programs"
user=$(cut -d'\' -f3 <<< "$programs")
key='\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\KitEngineProbe'
cat > "$work/expected.txt" <<EOF
sub,KitEngineProbe\\
file,UnInstall.exe
file,App.exe,0
file,Docs\\
file,Docs\\readme.txt,0
file,second.txt,0
reg,HKEY_LOCAL_MACHINE,$key
reg,HKEY_LOCAL_MACHINE,$key,DisplayName
reg,HKEY_LOCAL_MACHINE,$key,UninstallString
reg,HKEY_LOCAL_MACHINE,$key,EstimatedSize
reg,HKEY_LOCAL_MACHINE,$key,NoModify
reg,HKEY_LOCAL_MACHINE,$key,Ratio
reg,HKEY_LOCAL_MACHINE,$key,
reg,HKEY_LOCAL_MACHINE,$key,QuietUninstallString
link,${programs}KitProbe\\
link,${programs}KitProbe\\日本語\\
link,${programs}KitProbe\\日本語\\表示.lnk
link,C:\\users\\$user\\Desktop\\KitProbe App.lnk
link,${programs}StartUp\\KitProbe Agent.lnk
EOF
grep '^record=' "$out" | cut -d= -f2- | diff "$work/expected.txt" - >&2 || fail "the record differs (above)"

# --- Registry ------------------------------------------------------------------------------------
reg_key="HKLM$key"
# query NAME: "TYPE DATA" of one value, blanks squeezed.
query() {
  wine reg query "$reg_key" /v "$1" 2>/dev/null | tr -d '\r' | grep -E "^ +$1 +" | sed -E 's/^ +[^ ]+ +//; s/ +/ /g'
}
[ "$(query EstimatedSize)" = "REG_DWORD 0xfffffffe" ] || fail "EstimatedSize: $(query EstimatedSize)"
[ "$(query NoModify)" = "REG_DWORD 0x1" ] || fail "NoModify: $(query NoModify)"
[ "$(query Ratio)" = "REG_BINARY 000000000000F83F" ] || fail "Ratio: $(query Ratio)"
# The installer's own removal command, beside the settings' EstimatedSize which it leaves alone.
[ "$(query QuietUninstallString)" = 'REG_SZ "C:\Program Files\KitEngineProbe\UnInstall.exe" /S' ] ||
  fail "QuietUninstallString: $(query QuietUninstallString)"
# The texts through an export (UTF-16), so that no console code page is involved.
wine reg export "$reg_key" "$(winpath "$work/key.reg")" /y >/dev/null 2>&1 || fail "reg export of $reg_key"
iconv -f UTF-16LE -t UTF-8 "$work/key.reg" | tr -d '\r' > "$work/key.txt"
while IFS= read -r line; do
  grep -qxF -- "$line" "$work/key.txt" || fail "the key lacks $line; it holds: $(cat "$work/key.txt")"
done <<'EOF'
"DisplayName"="エンジン試験"
"UninstallString"="\"C:\\Program Files\\KitEngineProbe\\UnInstall.exe\""
@="C:\\Program Files\\KitEngineProbe"
"QuietUninstallString"="\"C:\\Program Files\\KitEngineProbe\\UnInstall.exe\" /S"
EOF
[ "$(grep -c '^"' "$work/key.txt")" = 6 ] || fail "the key holds other named values: $(cat "$work/key.txt")"

# --- Shell links, as the system reads them back -----------------------------------------------------
while IFS='|' read -r path readable tgt args dir desc icon; do
  lnk=$(hostpath "$path")
  [ -f "$lnk" ] || fail "no link file at $lnk"
  [ "$(od -An -tx4 -N4 "$lnk" | tr -d ' ')" = 0000004c ] || fail "$lnk is not a shell link"
  [ "$readable" = 1 ] || fail "the system cannot read $path back"
  case "$path" in
    *表示.lnk)
      [ "$tgt|$args|$dir|$desc|$icon" = 'C:\Program Files\KitEngineProbe\App.exe|/open "C:\Program Files\KitEngineProbe\a b.txt"|C:\Program Files\KitEngineProbe|一行目\r\n二行目|C:\Program Files\KitEngineProbe\App.exe,0' ] ||
        fail "表示.lnk holds $tgt|$args|$dir|$desc|$icon" ;;
    *Agent.lnk) [ "$tgt|$args" = 'C:\Program Files\KitEngineProbe\App.exe|/agent' ] || fail "Agent.lnk holds $tgt|$args" ;;
    *App.lnk) [ "$tgt|$args|$dir" = 'C:\Program Files\KitEngineProbe\App.exe||' ] || fail "App.lnk holds $tgt|$args|$dir" ;;
    *) fail "unexpected link $path" ;;
  esac
done < <(grep '^lnk=' "$out" | cut -d= -f2-)
[ "$(grep -c '^lnk=' "$out")" = 3 ] || fail "not three links"

# --- UnInstall.exe, read with the native packtool ----------------------------------------------------
uninstaller=$(hostpath "$target\\UnInstall.exe")
[ -f "$uninstaller" ] || fail "no UnInstall.exe at $uninstaller"
size=$(stat -c %s "$probe")
[ "$(grep -m1 '^packstart=' "$out" | cut -d= -f2)" = "$size" ] || fail "the installer's pack does not start after the probe"
cmp -s -n "$size" "$probe" "$uninstaller" || fail "UnInstall.exe does not begin with the program image"
"$packtool" info "$uninstaller" > "$work/info.txt" || fail "packtool info: $(cat "$work/info.txt")"
grep -q '^trailer: magic 0xFE482E58,' "$work/info.txt" || fail "not the uninstaller's trailer: $(cat "$work/info.txt")"
grep -qx "pack start: $size" "$work/info.txt" || fail "the uninstaller's pack start is not $size"
"$packtool" verify "$uninstaller" > /dev/null || fail "packtool verify of UnInstall.exe"
"$packtool" list "$uninstaller" | awk 'NR > 1 && NF == 5 { print $NF }' > "$work/names.txt"
printf '%s\n' data/share/messagedata.dat data/shared/extra.txt data/uninstall/top1.bmp uninstalldata.dat |
  diff - "$work/names.txt" >&2 || fail "the uninstaller's pack holds other entries (above)"
"$packtool" extract "$uninstaller" -o "$work/extracted" > /dev/null || fail "packtool extract"
cmp -s "$work/extracted/data/uninstall/top1.bmp" "$tree/UnInstall/Top1.bmp" || fail "the uninstall picture differs"
cmp -s "$work/extracted/data/share/messagedata.dat" "$tree/Share/MessageData.dat" || fail "the settings differ"
# The stored record: the second installation's lines, then the first one's line it did not repeat
# (its own file, so that one removal takes both), each ended by CR LF, in Shift-JIS.
cp "$work/expected.txt" "$work/expected-stored.txt"
echo 'file,first.txt,0' >> "$work/expected-stored.txt"
{ grep -a '^record=' "$work/second.raw" | cut -d= -f2-; echo 'file,first.txt,0'; } | sed 's/$/\r/' |
  cmp -s - "$work/extracted/uninstalldata.dat" || fail "UnInstallData.dat is not the merged record with CR LF"

# --- A reinstallation cancelled before its last file: every earlier file is back, byte for byte ------
tdir=$(hostpath "$target")
printf 'the user edited this program' > "$tdir/App.exe"  # not what the medium holds now
sums() { (cd "$tdir" && find . -type f -print0 | sort -z | xargs -0 md5sum); }
sums > "$work/before-cancel.txt"
timeout 120 wine "$work/Installer.exe" cancel 'C:\Program Files' third > "$work/cancel.raw" ||
  fail "cancel ended with status $?: $(cat "$work/cancel.raw")"
grep -qx 'rolledback=12' "$work/cancel.raw" || fail "the rollback did not end in UndoDone: $(cat "$work/cancel.raw")"
grep -qE '^cancelled=1\|' "$work/cancel.raw" || fail "the install was not cancelled while installing: $(cat "$work/cancel.raw")"
sums | diff "$work/before-cancel.txt" - >&2 || fail "the cancelled reinstallation changed the earlier files (above)"

# --- A record line that names a file outside the product folder leaves it alone ------------------------
printf 'not the product'"'"'s' > "$WINEPREFIX/drive_c/outside.txt"
cp "$uninstaller" "$work/crafted.exe"
printf '%s\r\n' 'file,..\..\outside.txt,0' 'file,C:\outside.txt,0' 'file,\outside.txt,0' 'file,Docs\readme.txt,0' \
  > "$work/crafted.txt"
timeout 120 wine "$work/crafted.exe" undo-record "$target" "$(winpath "$work/crafted.txt")" > "$work/crafted.raw" ||
  fail "undo-record ended with status $?: $(cat "$work/crafted.raw")"
[ "$(cat "$WINEPREFIX/drive_c/outside.txt")" = "not the product's" ] || fail "the file outside the product was touched"
[ ! -e "$tdir/Docs/readme.txt" ] || fail "the product's own line was not carried out beside the refused ones"

# --- The undo, from a copy of the uninstaller as the real one runs -------------------------------------
cp "$uninstaller" "$work/uncopy.exe"
timeout 120 wine "$work/uncopy.exe" undo "$target" > "$work/undo.raw" || fail "undo ended with status $?"
iconv -f CP932 -t UTF-8 "$work/undo.raw" > "$work/undo.txt"
# n lines take n + 1 steps, the last one carries out the first line, and the engine ends in UndoDone.
grep '^undo=' "$work/undo.txt" | cut -d= -f2- | tac | diff "$work/expected-stored.txt" - >&2 ||
  fail "the undo did not carry out the record backwards (above)"
grep -qx "undone=12|$(($(wc -l < "$work/expected-stored.txt") + 1))" "$work/undo.txt" ||
  fail "the undo did not end in UndoDone after n + 1 steps: $(grep undone "$work/undo.txt")"
# The first installation's file came over into the second one's record: the folder is gone.
[ ! -e "$(hostpath "$target")" ] || fail "the product folder is still there: $(ls -A "$(hostpath "$target")")"
wine reg query "$reg_key" >/dev/null 2>&1 && fail "the key $reg_key is still there"
while IFS= read -r line; do
  path=${line#link,}
  [ ! -e "$(hostpath "$path")" ] || fail "$path is still there"
done < <(grep '^link,' "$work/expected.txt")
echo "engine under Wine: OK"
