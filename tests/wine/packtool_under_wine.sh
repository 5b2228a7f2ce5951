#!/usr/bin/env bash
# The Windows packtool under Wine: its files, folder listings and code page 932 names must make
# the same packs as the native packtool, and each must read what the other wrote.
# usage: packtool_under_wine.sh WIN64_PACKTOOL_EXE HOST_PACKTOOL EXAMPLES_DIR
set -euo pipefail
winexe=$(readlink -m "$1"); hosttool=$(readlink -f "$2"); examples=$(readlink -f "$3")
source "$(dirname "$0")/harness.sh"
skip_unless_built "$winexe"
# UTF-8 file names on the host side need the harness's UTF-8 locale, whatever the caller has set.
wine_bare_setup
work=$WINE_WORK

# A tree with a Japanese file name: Wine keeps it as UTF-8 on disk, packtool must see code page 932.
cp -r "$examples" "$work/tree"
printf 'readme' > "$work/tree/Data/Share/説明.txt"
head -c 70000 "$hosttool" > "$work/bare.exe"

wine "$winexe" build --program "$(winpath "$work/bare.exe")" --data "$(winpath "$work/tree")" \
  -o "$(winpath "$work/win.exe")" > "$work/build.log" || fail "wine packtool build"
grep -q '^\*Complete\.' "$work/build.log" || fail "no *Complete. in the build log"
sjis_name=$(printf 'Data\\Share\\説明.txt' | iconv -f UTF-8 -t CP932)
grep -aqF "Add:$sjis_name/6/1/1" "$work/build.log" || fail "the Japanese name is not logged in code page 932"

"$hosttool" verify "$work/win.exe" > /dev/null || fail "native verify of the Wine-built installer"
"$hosttool" build --program "$work/bare.exe" --data "$work/tree" -o "$work/host.exe" > /dev/null
wine "$winexe" verify "$(winpath "$work/host.exe")" > /dev/null || fail "Wine verify of the natively built installer"
[ "$(stat -c %s "$work/win.exe")" = "$(stat -c %s "$work/host.exe")" ] || fail "the two builds differ in size"

wine "$winexe" extract "$(winpath "$work/win.exe")" -o "$(winpath "$work/out")" > /dev/null || fail "wine extract"
cmp "$work/out/data/install/top1.bmp" "$examples/Data/Install/Top1.bmp" || fail "extracted picture differs"
cmp "$work/out/data/share/説明.txt" "$work/tree/Data/Share/説明.txt" || fail "extracted Japanese-named file differs"

if wine "$winexe" info "$(winpath "$work/missing.exe")" 2> "$work/err.txt"; then fail "info on a missing file succeeded"; fi
grep -q 'Cannot open file' "$work/err.txt" || fail "no open error for a missing file"
echo "packtool under Wine: OK"
