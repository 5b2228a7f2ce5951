#!/usr/bin/env bash
# Signed installers under Wine. Installer.exe is built from the sample Data\ tree and signed with
# osslsigncode and a throwaway certificate made here:
#  1. the signed Installer.exe relaunches from its temporary copy to its welcome page;
#  2. engine_probe, packed and signed the same way, installs a small product and writes
#     UnInstall.exe from its signed file: that file names no certificate table, begins with the
#     probe's own bytes (the header checksum aside), and a copy of it starts as the uninstaller and
#     undoes the installation;
#  3. the sample as a single-file release (product inside Installer.exe), signed and copied alone
#     into an empty folder, installs with /S: the trailer is found before the certificate table,
#     the temporary copy reads the product from the signed file, every file lands byte for byte
#     with its last-write time, the signed file is left as it was; `UnInstall.exe /S` removes it.
# usage: signed_under_wine.sh WIN64_BUILD_DIR HOST_PACKTOOL [SHOTS_DIR]
set -euo pipefail
source "$(dirname "$0")/harness.sh"
use_build "$1" signed "${3:-}"
probe="$build/tests/wine/engine_probe.exe"
skip_unless_built "$UIDRIVER" "$program" "$probe"
use_packtool "$2"
for tool in osslsigncode openssl; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/deps.sh" >&2; exit 1; }
done
wine_setup

work="$WINE_WORK/signed"
mkdir -p "$work"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
  -subj "/CN=Installer Kit Test Signer" >/dev/null 2>&1 || fail "openssl could not make a certificate"
# sign IN OUT: signs as a vendor does, and checks that the signature is accepted.
sign() {
  osslsigncode sign -certs "$work/cert.pem" -key "$work/key.pem" -n "Installer Kit test" -in "$1" -out "$2" \
    >"$work/sign.log" 2>&1 || fail "osslsigncode sign $1: $(cat "$work/sign.log")"
  osslsigncode verify -CAfile "$work/cert.pem" -in "$2" >"$work/verify.log" 2>&1 ||
    fail "osslsigncode does not accept $2: $(cat "$work/verify.log")"
}

# --- 1. The signed installer relaunches to its welcome page ----------------------------------------
medium="$work/medium"
mkdir -p "$medium"
build_installer "$examples" "$work/Installer.exe"
sign "$work/Installer.exe" "$medium/Installer.exe"
cp "$medium/Installer.exe" "$work/signed.orig"
wine_start "$WINE_WORK/first.out" "$medium/Installer.exe"
status=0
wine_wait_exit "$WINE_PID" 30 || status=$?
[ "$status" = 0 ] || fail "the signed Installer.exe ended with $status"
main=$(ui wait-window --title "$CAPTION" --timeout "$UI_TIMEOUT_MS") || fail "no welcome page titled $CAPTION"
copy=$(find "$WINEPREFIX/drive_c/users" -ipath '*/temp/ist*.exe' | head -n 1)
[ -n "$copy" ] || fail "no ist*.exe copy in the temporary folder"
cmp -s "$copy" "$medium/Installer.exe" || fail "the copy differs from the signed Installer.exe"
ui list "$main" | N=$NEXT awk -F'\t' '$2 == "Button" && $6 == ENVIRON["N"]' | grep -q . || fail "no next button: $(ui list "$main")"
wine_shot 1-signed-welcome-page
ui close "$main"
dlg=$(ui wait-window --title "$APP" --timeout "$UI_TIMEOUT_MS") || fail "no exit question"
yes=$(ui list "$dlg" | awk -F'\t' '$2 == "Button" && $6 == "はい(Y)" { print $1; exit }')
ui click "$yes"
ui wait-gone "$main" --timeout "$UI_TIMEOUT_MS" || fail "Yes did not end the installer"
cmp -s "$medium/Installer.exe" "$work/signed.orig" || fail "running the signed installer changed it"

# --- 2. UnInstall.exe written from a signed file ----------------------------------------------------
tree="$work/tree/Data"
mkdir -p "$tree/Share" "$tree/UnInstall"
sed 's/$/\r/' <<'EOF2' | iconv -f UTF-8 -t CP932 > "$tree/Share/MessageData.dat"
ErrorOK=OK
ErrorCopyUnInstaller=アンインストーラを置けません
KeyName=KitSignedProbe
DestDirectory=KitSignedProbe\
EOF2
cp "$examples/Data/UnInstall/Top1.bmp" "$tree/UnInstall/Top1.bmp"
"$packtool" build --program "$probe" --data "$work/tree" -o "$work/ProbeInstaller.exe" --force >"$work/build.log" ||
  fail "packtool build of the probe: $(cat "$work/build.log")"
sign "$work/ProbeInstaller.exe" "$work/Installer-probe.exe"
timeout 120 wine "$work/Installer-probe.exe" install 'C:\Program Files' signed >"$work/install.raw" ||
  fail "install ended with status $?: $(cat "$work/install.raw")"
iconv -f CP932 -t UTF-8 "$work/install.raw" >"$work/install.txt"
! grep -E '^(error|notice|leftout)=' "$work/install.txt" || fail "the install reported the lines above"
grep -qx 'placed=1' "$work/install.txt" || fail "no uninstaller placed: $(cat "$work/install.txt")"
size=$(stat -c %s "$probe")
grep -qx "packstart=$size" "$work/install.txt" || fail "the signed installer's pack does not start after the probe"
uninstaller=$(hostpath 'C:\Program Files\KitSignedProbe\UnInstall.exe')
[ -f "$uninstaller" ] || fail "no UnInstall.exe at $uninstaller"
"$packtool" info "$uninstaller" >"$work/info.txt" || fail "packtool info: $(cat "$work/info.txt")"
grep -qx 'signed: no' "$work/info.txt" || fail "UnInstall.exe names a certificate table: $(cat "$work/info.txt")"
grep -q '^trailer: magic 0xFE482E58,' "$work/info.txt" || fail "not the uninstaller's trailer: $(cat "$work/info.txt")"
grep -qx "pack start: $size" "$work/info.txt" || fail "the uninstaller's pack does not start after the image"
"$packtool" verify "$uninstaller" >/dev/null || fail "packtool verify of UnInstall.exe"
# The security entry of the signed file is cleared again; only the header checksum may differ.
lfanew=$(od -An -tu4 -j 60 -N4 "$probe" | tr -d ' ')
checksum=$((lfanew + 24 + 64 + 1))
cmp -l -n "$size" "$uninstaller" "$probe" | awk -v c="$checksum" '$1 < c || $1 > c + 3' >"$work/image.diff" || true
[ ! -s "$work/image.diff" ] || fail "UnInstall.exe's image differs from the probe: $(head "$work/image.diff")"
cp "$uninstaller" "$work/uncopy.exe"
timeout 120 wine "$work/uncopy.exe" undo 'C:\Program Files\KitSignedProbe' >"$work/undo.raw" ||
  fail "the uninstaller ended with status $?: $(cat "$work/undo.raw")"
grep -qE '^undone=12\|' "$work/undo.raw" || fail "the uninstaller did not undo the record: $(cat "$work/undo.raw")"
[ ! -e "$(hostpath 'C:\Program Files\KitSignedProbe')" ] || fail "the installed folder is still there"

# --- 3. A signed single-file release, alone in its folder, installs unattended --------------------
"$packtool" build --program "$program" --data "$examples" --single-file --media "$examples/Product" \
  -o "$work/Single.exe" >"$work/single-build.log" 2>&1 || fail "single-file build: $(tail -n 5 "$work/single-build.log")"
"$packtool" info "$work/Single.exe" >"$work/single-info.txt" || fail "packtool info of the single-file release"
alone="$work/alone"
mkdir -p "$alone"
sign "$work/Single.exe" "$alone/Installer.exe"
cp "$alone/Installer.exe" "$work/single.orig"
[ "$(ls -A "$alone")" = "Installer.exe" ] || fail "the release folder holds more than Installer.exe: $(ls -A "$alone")"
"$packtool" info "$alone/Installer.exe" >"$work/signed-info.txt" || fail "packtool info of the signed release: $(cat "$work/signed-info.txt")"
grep -q '^signed: yes, certificate table at ' "$work/signed-info.txt" || fail "not signed: $(cat "$work/signed-info.txt")"
grep -q '^trailer at: .*, before the certificate table$' "$work/signed-info.txt" ||
  fail "the trailer is not found before the certificate table: $(cat "$work/signed-info.txt")"
want=$(grep '^product: ' "$work/single-info.txt") || fail "the unsigned release names no product: $(cat "$work/single-info.txt")"
grep -qxF "$want" "$work/signed-info.txt" || fail "the signed release does not list the product ($want): $(cat "$work/signed-info.txt")"
"$packtool" verify "$alone/Installer.exe" >"$work/single-verify.log" 2>&1 ||
  fail "the signed release does not verify: $(cat "$work/single-verify.log")"
started=$(date +%s%N)
wine_start "$work/single.out" cmd /c start /wait "" "$(winpath "$alone/Installer.exe")" /S '/D=C:\SignedSingle' \
  '/LOG=C:\logs\signed-single.log' /TYPE=2
wine_expect_exit "$WINE_PID" 300 0 "the signed single-file release"
echo "signed single-file release of the sample: /S install in $((($(date +%s%N) - started) / 1000000)) ms" \
  "from the start to the exit code"
target=$(hostpath 'C:\SignedSingle')
same_as_medium "$target" SampleApp.exe Settings.ini readme.txt Docs/manual.txt
[ ! -e "$target/Docs/manual._pack" ] || fail "a pack part of the medium was installed"
cmp -s "$alone/Installer.exe" "$work/single.orig" || fail "the run changed the signed release"
[ "$(ls -A "$alone")" = "Installer.exe" ] || fail "the run left files beside the release: $(ls -A "$alone")"
wine_start "$work/single-remove.out" cmd /c start /wait "" 'C:\SignedSingle\UnInstall.exe' /S '/LOG=C:\logs\signed-remove.log'
wine_expect_exit "$WINE_PID" 120 0 "the silent removal of C:\\SignedSingle"
left=$(left_after_removal "$target")
[ "$left" = "./Settings.ini " ] || fail "the removal left more than the file marked to keep: $left"
! wine reg query 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\SampleApp' >/dev/null 2>&1 ||
  fail "the uninstall key is still there"
echo "signed under Wine: OK"
