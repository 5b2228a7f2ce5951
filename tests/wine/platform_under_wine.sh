#!/usr/bin/env bash
# The Windows platform layer under Wine: platform_probe works the real registry, shell links,
# special folders, temporary files, delayed deletion, profiles, drives, rights and Shift-JIS file
# names, and this script checks what it printed against what the system then holds.
# usage: platform_under_wine.sh WIN64_PLATFORM_PROBE_EXE
set -euo pipefail
probe=$(readlink -m "$1")
source "$(dirname "$0")/harness.sh"
skip_unless_built "$probe"
wine_bare_setup
work=$WINE_WORK
mkdir -p "$work/files"

# Each check that fails is reported and the others still run: one run shows every difference.
failures=0
note_failure() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

wine "$probe" run "$(winpath "$work/files")" > "$work/raw.txt" || note_failure "probe run exited with $?"
iconv -f CP932 -t UTF-8 "$work/raw.txt" > "$work/out.txt"
value() { grep -m1 "^$1=" "$work/out.txt" | cut -d= -f2- || true; }
expect() { [ "$(value "$1")" = "$2" ] || note_failure "$1 is '$(value "$1")', expected '$2'"; }
expect_match() { [[ "$(value "$1")" =~ $2 ]] || note_failure "$1 is '$(value "$1")', expected to match $2"; }
grep -q '^error=' "$work/out.txt" && note_failure "probe: $(value error)"

# --- What the probe saw --------------------------------------------------------------------------
while read -r name expected; do
  expect "$name" "$expected"
done <<'EOF'
reg.open 1
reg.deletevalue 1
reg.deletevalue.missing 0
reg.probe.create 1
reg.probe.delete 1
reg.probe.exists 0
reg.child.create 1
reg.parent.delete.withchild 0
reg.child.delete 1
reg.parent.delete 1
reg.missing.open 0
reg.hkcu.open 1
reg.read.open 1
reg.read.keyexists 1
link.create 1
link.exists 1
link.missingfolder.create 0
link.missingfolder.exists 0
temp.exists 1
delay.result 1
replace.result 1
replace.second 1
replace.cancel 1
replace.cancel.again 0
drive.c 3
drive.q 1
diskfree.q -1
errormode.set 1
token.544 1
token.32767 0
same.ascii 1
same.ascii.differ 0
same.japanese 1
same.japanese.differ 0
same.fullwidth 1
tick.advanced 1
version 6.1 2
files.create 1
files.exists 1
files.folderexists 1
files.removefolder.notempty 0
files.share.write refused
files.share.read 1
files.remove.open 0
files.remove 1
files.time.set 1
files.time.kept 1
files.open.missing refused
path.setcurrent 1
profile.1 1
profile.2 1
profile.3 1
profile.missingfolder 0
shell.open 1
shell.open.missing 0
EOF
expect reg.nokey.write "Failed to set data for 'Lost'"
expect reg.read.write "Failed to set data for 'Denied'"
expect special.3 ""
expect temp.missingfolder ""
expect path.full 'C:\a\c\'
expect path.current "$(winpath "$work/files")\\日本語"
expect path.relative "$(winpath "$work/files")\\日本語\\Sub\\x.txt"
expect path.windows 'C:\windows'
user='^C:\\users\\[^\\]+'
while read -r csidl pattern; do
  expect_match "special.$csidl" "$pattern"
done <<EOF
0 $user\\\\Desktop\$
16 $user\\\\Desktop\$
2 $user\\\\AppData\\\\Roaming\\\\Microsoft\\\\Windows\\\\Start Menu\\\\Programs\$
7 $user\\\\AppData\\\\Roaming\\\\Microsoft\\\\Windows\\\\Start Menu\\\\Programs\\\\StartUp\$
5 $user\\\\Documents\$
26 $user\\\\AppData\\\\Roaming\$
35 ^C:\\\\ProgramData\$
38 ^C:\\\\Program Files\$
EOF
guid='^\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}$'
expect_match guid.1 "$guid"
expect_match guid.2 "$guid"
[ "$(value guid.1)" != "$(value guid.2)" ] || note_failure "two GUIDs are equal"
expect_match random.1 '^(0x[0-9A-F]{8}){4}$'
[ "$(value random.1)" != "$(value random.2)" ] || note_failure "two draws of 16 random bytes are equal"
(( $(value drives) & 0x4 )) || note_failure "drive C: missing from the logical drives $(value drives)"
(( $(value drives) & 0x2000000 )) || note_failure "drive Z: missing from the logical drives $(value drives)"
(( $(value diskfree.c) > 0 )) || note_failure "no free space on C: ($(value diskfree.c))"
for entry in './' '../' 'Sub/' '表示.txt' '説明書.txt'; do
  [[ ";$(value files.list)" == *";$entry;"* ]] || note_failure "files.list '$(value files.list)' lacks $entry"
done

# --- Files on disk -------------------------------------------------------------------------------
for name in temp.file temp.file2; do
  expect_match "$name" '^C:\\.*\\ist[0-9A-Fa-f]{1,4}\.tmp$'
  [ -f "$(hostpath "$(value "$name")")" ] || note_failure "$name $(value "$name") is not on disk"
done
[ "$(value temp.file)" != "$(value temp.file2)" ] || note_failure "two temporary file names are equal"
# 表示 has the trail byte 0x5C; the file holds its own Shift-JIS name.
[ "$(iconv -f CP932 -t UTF-8 "$work/files/日本語/表示.txt")" = "表示.txt" ] || note_failure "表示.txt missing or wrong on disk"
[ ! -e "$work/files/日本語/説明書.txt" ] || note_failure "説明書.txt was not deleted"
printf '[rename]\r\nNUL=C:\\second.exe\r\n[Other]\r\nk=v\r\n' | cmp -s - "$work/files/probe.ini" ||
  note_failure "probe.ini: $(od -c "$work/files/probe.ini")"
# The shell starts cmd.exe on its own; give it a while to write its file.
for _ in $(seq 60); do [ -s "$work/files/shellopen.txt" ] && break; sleep 0.5; done
[ "$(tr -d '\r' < "$work/files/shellopen.txt" 2>/dev/null)" = "opened" ] || note_failure "ShellOpen did not run cmd.exe"

# --- Registry ------------------------------------------------------------------------------------
expect_reg() {  # KEY NAME TYPE DATA
  local flag=(/v "$2"); [ -z "$2" ] && flag=(/ve)
  wine reg query "$1" "${flag[@]}" 2>/dev/null | tr -d '\r' | grep -qE "^ +(${2:-\(Default\)}) +$3 +$4\$" ||
    note_failure "$1 value '${2}' is not $3 $4: $(wine reg query "$1" "${flag[@]}" 2>&1 | tr -d '\r' | grep -v '^$' | tail -1)"
}
machine='HKLM\Software\KitProbe'
expect_reg "$machine" "" REG_SZ default
expect_reg "$machine" Str REG_SZ 'C:\\Program Files\\KitProbe\\UnInstall\.exe'
expect_reg "$machine" Int REG_DWORD 0xfffffffe
expect_reg "$machine" BoolT REG_DWORD 0x1
expect_reg "$machine" BoolF REG_DWORD 0x0
expect_reg "$machine" Float REG_BINARY 000000000000F83F
expect_reg 'HKCU\Software\KitProbe' User REG_SZ 'user value'
expect_reg 'HKCU\Software\KitProbe' Count REG_DWORD 0x7
wine reg query "$machine" /v Temp >/dev/null 2>&1 && note_failure "the deleted value Temp is still there"
wine reg query "$machine\\Parent" >/dev/null 2>&1 && note_failure "the deleted key Parent is still there"
wine reg query 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall' 2>/dev/null | grep -qi 'temp{' &&
  note_failure "the probe key was left under Uninstall"
# The Japanese string, through an export (UTF-16), so that no console code page is involved.
wine reg export "$machine" "$(winpath "$work/machine.reg")" /y >/dev/null 2>&1 || note_failure "reg export"
iconv -f UTF-16LE -t UTF-8 "$work/machine.reg" | tr -d '\r' | grep -qx '"JStr"="セットアップ"' ||
  note_failure "JStr is not セットアップ"

# --- Shell link, read back by a second process ---------------------------------------------------
link=$(value link.path)
[[ "$link" == *'\Desktop\KitProbe リンク.lnk' ]] || note_failure "link path $link"
lnkfile=$(hostpath "$link")
[ -f "$lnkfile" ] || note_failure "no .lnk file at $lnkfile"
wine "$probe" readlink "$link" | iconv -f CP932 -t UTF-8 > "$work/link.txt"
while IFS='|' read -r name expected; do
  got=$(grep -m1 "^$name=" "$work/link.txt" | cut -d= -f2-)
  [ "$got" = "$expected" ] || note_failure "link $name is '$got', expected '$expected'"
done <<'EOF'
read|1
target|C:\windows\system32\notepad.exe
arguments|/p "C:\a b.txt"
working|C:\windows
description|説明 テキスト
icon|C:\windows\system32\shell32.dll,2
EOF
# Wine's link object reads the show command back as 1 whatever the file says, so the file itself
# is checked: header size 0x4C, then the show command at offset 0x3C.
[ "$(od -An -tx4 -N4 "$lnkfile" | tr -d ' ')" = 0000004c ] || note_failure "the .lnk header is not a shell link's"
[ "$(od -An -tu4 -j60 -N4 "$lnkfile" | tr -d ' ')" = 3 ] || note_failure "the .lnk show command is not 3"

# --- Delayed deletion: recorded now, carried out at the next start --------------------------------
doomed=$(value delay.file)
[ -f "$(hostpath "$doomed")" ] || note_failure "the file to delete later, $doomed, is missing already"
wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations 2>/dev/null |
  tr -d '\r' | grep -qiF "$doomed" || note_failure "PendingFileRenameOperations does not name $doomed"
# A replacement waits beside its target; the one taken back is no longer in the list.
pending_list=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations 2>/dev/null | tr -d '\r')
grep -qiF "$(value replace.waiting)" <<<"$pending_list" || note_failure "PendingFileRenameOperations does not name $(value replace.waiting)"
grep -qiF "$(value replace.cancelled)" <<<"$pending_list" && note_failure "the replacement taken back is still listed"
echo "platform: the Restart Manager under Wine: session $(value rm.session), list known $(value rm.known), holders $(value rm.holders)"
wineserver -k
wineserver -w
wineboot -r >/dev/null 2>&1
wineserver -w
[ ! -e "$(hostpath "$doomed")" ] || note_failure "$doomed is still there after a restart"
[ "$(cat "$(hostpath "$(value replace.target)")" 2>/dev/null)" = new ] ||
  note_failure "$(value replace.target) was not replaced at the restart"
[ ! -e "$(hostpath "$(value replace.waiting)")" ] || note_failure "the waiting file is still there after the restart"

# --- The version follows the prefix's Windows version ----------------------------------------------
wine reg add 'HKCU\Software\Wine' /v Version /d winxp64 /f >/dev/null 2>&1
[ "$(wine "$probe" version | tr -d '\r')" = "version=5.2 2" ] || note_failure "with winxp64 the version is not 5.2"

[ "$failures" -eq 0 ] || { echo "platform under Wine: $failures failure(s)" >&2; exit 1; }
echo "platform under Wine: OK"
