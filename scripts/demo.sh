#!/usr/bin/env bash
# The main job, as it stands: build packtool, turn the sample Data tree under examples/ into a
# release installer (program image + pack + trailer), then show, list and verify it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake --preset host > /dev/null
cmake --build --preset host --target packtool > /dev/null
tool=build/host/tools/packtool/packtool
out=build/demo
mkdir -p "$out"

# The installer program itself is not built yet; packtool's own executable stands in as the
# program image that the pack is appended to.
cp "$tool" "$out/program.bin"

echo "== packtool build"
"$tool" build --program "$out/program.bin" --data examples -o "$out/Installer.exe"
echo "== packtool info"
"$tool" info "$out/Installer.exe"
echo "== packtool list"
"$tool" list "$out/Installer.exe"
echo "== packtool verify"
"$tool" verify "$out/Installer.exe"
