#!/usr/bin/env bash
# A built installer signed the way vendors sign it, with osslsigncode and a throwaway certificate
# made here with openssl: the signature stays valid (nothing of ours writes to a signed file),
# packtool finds the trailer before the certificate table and reads the whole pack, and a signed
# program given to `packtool build` yields an unsigned installer that can be signed again.
# Needs the Windows program of the win64 build; without it the test is skipped (exit 77).
# usage: signed_installer.sh WIN64_BUILD_DIR HOST_PACKTOOL EXAMPLES_DIR
set -euo pipefail
# The build folder may not exist at all: -m resolves it all the same, and the test then skips.
program="$(readlink -m "$1")/app/installer.exe"
packtool=$(readlink -f "$2")
examples=$(readlink -f "$3")
# skip and fail as the Wine tests have them; no Wine is started here.
source "$(dirname "$0")/../wine/harness.sh"
skip_unless_built "$program"
command -v osslsigncode >/dev/null || skip "osslsigncode is not installed (scripts/deps.sh installs it)"
command -v openssl >/dev/null || skip "openssl is not installed (scripts/deps.sh installs it)"

work=$(mktemp -d "${TMPDIR:-/tmp}/signed-installer.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 \
  -subj "/CN=Installer Kit Test Signer" >/dev/null 2>&1 || fail "openssl could not make a certificate"
sign() { osslsigncode sign -certs cert.pem -key key.pem -n "Installer Kit test" -in "$1" -out "$2" >sign.log 2>&1 ||
  fail "osslsigncode sign $1: $(cat sign.log)"; }
verify_signature() { osslsigncode verify -CAfile cert.pem -in "$1" >verify.log 2>&1 ||
  fail "osslsigncode does not accept $1: $(cat verify.log)"; }
# info FILE: packtool info's output, which must succeed.
info() { "$packtool" info "$1" >info.txt 2>&1 || fail "packtool info $1: $(cat info.txt)"; cat info.txt; }

# --- An installer built as usual, then signed -------------------------------------------------------
cp "$program" MakeInstaller.exe
"$packtool" build --program MakeInstaller.exe --data "$examples" -o Installer.exe >build.log || fail "packtool build"
size=$(stat -c %s Installer.exe)
sign Installer.exe Signed.exe
cp Signed.exe Signed.orig
verify_signature Signed.exe
out=$(info Signed.exe)
grep -qE '^signed: yes, certificate table at [0-9]+ \.\. '"$(stat -c %s Signed.exe)"' ' <<<"$out" || fail "not seen as signed: $out"
grep -qx "trailer at: $((size - 12)), before the certificate table" <<<"$out" || fail "trailer not found before the table: $out"
grep -q '^trailer: magic 0xFE482E56,' <<<"$out" || fail "not the installer's magic: $out"
grep -qx "pack start: $(stat -c %s MakeInstaller.exe)" <<<"$out" || fail "wrong pack start: $out"
"$packtool" verify Signed.exe >verify.txt || fail "packtool verify of the signed installer: $(cat verify.txt)"
"$packtool" list Installer.exe >plain.list
"$packtool" list Signed.exe >signed.list || fail "packtool list of the signed installer"
cmp -s plain.list signed.list || fail "the signed installer lists other entries: $(diff plain.list signed.list)"
"$packtool" extract Signed.exe -o out >/dev/null || fail "packtool extract of the signed installer"
cmp -s out/data/share/messagedata.dat "$examples/Data/Share/MessageData.dat" || fail "the extracted settings differ"
cmp -s Signed.exe Signed.orig || fail "reading the signed installer changed it"
verify_signature Signed.exe

# --- A signed program packs into an unsigned installer, which signs again --------------------------
sign MakeInstaller.exe SignedProgram.exe
"$packtool" info SignedProgram.exe >program.txt 2>&1 || true  # a program is no pack: exit 1
grep -q '^signed: yes,' program.txt || fail "the signed program is not seen as signed: $(cat program.txt)"
grep -q '^trailer: none' program.txt || fail "a trailer in the signed program: $(cat program.txt)"
"$packtool" build --program SignedProgram.exe --data "$examples" -o Rebuilt.exe >build.log || fail "packtool build from the signed program"
out=$(info Rebuilt.exe)
grep -qx 'signed: no' <<<"$out" || fail "the installer built from a signed program names a certificate table: $out"
table=$(sed -n 's/^signed: yes, certificate table at \([0-9]*\) .*/\1/p' program.txt)
grep -qx "pack start: $table" <<<"$out" || fail "the certificate table was not cut (table at $table): $out"
# The image is the unsigned program's bytes but for the header checksum (cleared); the security
# entry that the signing tool wrote is cleared again.
lfanew=$(od -An -tu4 -j 60 -N4 MakeInstaller.exe | tr -d ' ')
checksum=$((lfanew + 24 + 64 + 1))  # as cmp counts, from 1
cmp -l -n "$(stat -c %s MakeInstaller.exe)" Rebuilt.exe MakeInstaller.exe | awk -v c="$checksum" '$1 < c || $1 > c + 3' >image.diff || true
[ ! -s image.diff ] || fail "the rebuilt installer's image differs from the program outside its checksum: $(head image.diff)"
sign Rebuilt.exe Resigned.exe
verify_signature Resigned.exe
"$packtool" verify Resigned.exe >/dev/null || fail "packtool verify of the re-signed installer"
echo "signed installer: OK"
