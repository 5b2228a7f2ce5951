#!/usr/bin/env bash
# The main job: the settings author's road under Wine. The Windows installer.exe (win64 build,
# the same sources as the shipped i686 one) starts bare beside the sample Data\ tree from
# examples/, is told to build a release installer, and builds Installer.exe on its own packager
# page; that Installer.exe then relaunches from a temporary copy and shows its welcome page with
# the sample's caption and picture (tests/wine/installer_under_wine.sh drives it all). The built
# Installer.exe lands in build/demo/, screenshots of every page in build/demo/screenshots/; packtool
# then shows, lists and verifies the pack inside it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
for preset in host win64; do
  cmake --preset "$preset" > /dev/null
done
cmake --build --preset host --target packtool > /dev/null
cmake --build --preset win64 --target installer uidriver > /dev/null
out=build/demo
rm -rf "$out"
mkdir -p "$out"

echo "== installer.exe under Wine: packager page, then the release installer's welcome page"
bash tests/wine/installer_under_wine.sh build/win64 "$out/screenshots" "$out"
echo "screenshots: $(ls "$out"/screenshots/installer/*.png | grep -v pixel-probe | tr '\n' ' ')"

tool=build/host/tools/packtool/packtool
echo "== packtool info"
"$tool" info "$out/Installer.exe"
echo "== packtool list"
"$tool" list "$out/Installer.exe"
echo "== packtool verify"
"$tool" verify "$out/Installer.exe"
