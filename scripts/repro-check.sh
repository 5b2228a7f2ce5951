#!/usr/bin/env bash
# Checks that a build gives the same bytes wherever the source tree stands, and that packtool build
# gives the same installer twice when SOURCE_DATE_EPOCH is set.
#
# usage: scripts/repro-check.sh      (after the host, win64 and win32 builds of this checkout)
#
# 1. The sources are copied to a temporary folder under another path, the win64 and win32 presets
#    configured there and only installer, Sorlith and packtool built, with ccache off (a cached
#    object would hide a difference); each program is compared by SHA-256 with the one of this
#    checkout's build.
# 2. The sample Data tree is copied to two folders and built into an installer in each with the
#    host packtool and the win64 installer.exe, SOURCE_DATE_EPOCH set: both hashes must be equal.
#    Built once more without it, the installer must differ (the salt is random then).
# Prints one line per comparison, then "reproducible: N passed, N failed"; exit 1 on a difference.
set -uo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/repro.XXXXXX")
passed=0
failed=0
programs=(app/installer.exe launcher/Sorlith.exe tools/packtool/packtool.exe)

check() {  # check WHAT FILE-A FILE-B [differ]
  local a b
  a=$(sha256sum "$2" 2>/dev/null | cut -d' ' -f1)
  b=$(sha256sum "$3" 2>/dev/null | cut -d' ' -f1)
  if [ -z "$a" ] || [ -z "$b" ]; then
    echo "$1: FAILED (missing: $([ -z "$a" ] && echo "$2") $([ -z "$b" ] && echo "$3"))"
    failed=$((failed + 1))
  elif { [ "${4:-}" = differ ] && [ "$a" != "$b" ]; } || { [ "${4:-}" != differ ] && [ "$a" = "$b" ]; }; then
    echo "$1: ok (${a:0:16}${4:+ and ${b:0:16}})"
    passed=$((passed + 1))
  else
    echo "$1: FAILED ($2 is ${a:0:16}, $3 is ${b:0:16})"
    failed=$((failed + 1))
  fi
}

# The tracked and the new (not ignored) files, as they are on disk: no build folder.
copy=$work/another/place/for/the/sources
mkdir -p "$copy"
if git -C "$repo" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # (a tracked file deleted in the working tree is passed over)
  (cd "$repo" && git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$copy"
else
  tar -C "$repo" --exclude=./build -cf - . | tar -xf - -C "$copy"
fi

for preset in win64 win32; do
  log=$work/build-$preset.log
  if ! (cd "$copy" && CCACHE_DISABLE=1 cmake --preset "$preset" && CCACHE_DISABLE=1 cmake --build --preset "$preset" \
        --target installer Sorlith packtool) >"$log" 2>&1; then
    echo "build of $preset in $copy: FAILED; its last lines:"
    tail -n 40 "$log"
    failed=$((failed + ${#programs[@]}))
    continue
  fi
  for program in "${programs[@]}"; do
    check "$preset $(basename "$program")" "$repo/build/$preset/$program" "$copy/build/$preset/$program"
  done
done

packtool=$repo/build/host/tools/packtool/packtool
program=$repo/build/win64/app/installer.exe
for side in a b; do
  mkdir -p "$work/pack-$side/tree"
  cp -r "$repo/examples/Data" "$work/pack-$side/tree/"
done
build_installer() {  # build_installer SIDE OUTPUT
  (cd "$work/pack-$1" && "$packtool" build --program "$program" --data tree -o "$2") >"$work/pack-$1.log" 2>&1 ||
    { echo "packtool build in $work/pack-$1: FAILED"; tail -n 20 "$work/pack-$1.log"; }
}
# The time of the last commit, as release builds take it; a given value is kept.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$repo" log -1 --format=%ct 2>/dev/null || echo 1700000000)}
build_installer a "$work/pack-a/Installer.exe"
build_installer b "$work/pack-b/Installer.exe"
check "packtool build twice, SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH" "$work/pack-a/Installer.exe" "$work/pack-b/Installer.exe"
unset SOURCE_DATE_EPOCH
build_installer b "$work/pack-b/Random.exe"
check "packtool build without SOURCE_DATE_EPOCH differs" "$work/pack-a/Installer.exe" "$work/pack-b/Random.exe" differ

if [ "$failed" -eq 0 ]; then
  rm -rf "$work"
else
  echo "repro-check: the copy, its builds and logs are kept in $work" >&2
fi
echo "reproducible: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
