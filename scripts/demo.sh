#!/usr/bin/env bash
# The main job: the whole road under Wine. The Windows installer.exe (win64 build, the same sources
# as the shipped i686 one) starts bare beside the sample Data\ tree from examples/, is told to build
# a release installer, and builds Installer.exe on its own packager page; that Installer.exe
# relaunches from a temporary copy to its welcome page (tests/wine/installer_under_wine.sh). Then a
# user installs the sample product with it through every page, the files, registry values, links and
# UnInstall.exe are checked, the uninstaller removes it through its own pages, and a large install
# is cancelled and rolled back, and the pace of the pages is measured against xcopy and rmdir
# (tests/wine/wizard_under_wine.sh). The wizard's first pages are then shown at 144 and 96 DPI
# (tests/wine/scale_under_wine.sh). The sample is also built as a single file, copied alone into an
# empty folder and installed from there (tests/wine/single_file_under_wine.sh). The built Installer.exe lands in build/demo/, screenshots of
# every page in build/demo/screenshots/; packtool then shows, lists and verifies the pack inside it.
set -euo pipefail
cd "$(dirname "$0")/.."
# Every stage prints a line when it starts and its time when it ends; the builds' output goes to
# build/logs/ and is shown when a build fails.
source scripts/stages.sh

stage_logged "packages" packages.log bash scripts/deps.sh || exit 1
stage_build host packtool || exit 1
stage_build win64 installer uidriver || exit 1
out=build/demo
rm -rf "$out"
mkdir -p "$out"

stage_run "installer.exe under Wine: packager page, then the release installer's welcome page" \
  bash tests/wine/installer_under_wine.sh build/win64 "$out/screenshots" "$out" || exit 1
echo "screenshots: $(ls "$out"/screenshots/installer/*.png | grep -v pixel-probe | tr '\n' ' ')"

stage_run "the whole road: install the sample through every page, check it, remove it, cancel a large install" \
  bash tests/wine/wizard_under_wine.sh build/win64 build/host/tools/packtool/packtool "$out/screenshots" "$out/Installer.exe" || exit 1
echo "screenshots: $(ls "$out"/screenshots/wizard/*.png | tr '\n' ' ')"

stage_run "a single-file release of the sample: built by packtool, copied alone, installed through the pages and with /S, removed" \
  bash tests/wine/single_file_under_wine.sh build/win64 build/host/tools/packtool/packtool "$out/screenshots" || exit 1

stage_run "the pace on trees of 2,000 and 20,000 small files: pages and /S against xcopy and rmdir, time per file" \
  env PACE_PARTS=small bash bench/install_pace.sh build/win64 build/host/tools/packtool/packtool || exit 1

for dpi in 144 96; do
  stage_run "the wizard at $dpi DPI: window size, text size, every control inside its page" \
    bash tests/wine/scale_under_wine.sh build/win64 build/host/tools/packtool/packtool "$out/screenshots" "$dpi" || exit 1
done
echo "screenshots: $(ls "$out"/screenshots/scale/*.png | tr '\n' ' ')"

tool=build/host/tools/packtool/packtool
stage_run "packtool info" "$tool" info "$out/Installer.exe" || exit 1
stage_run "packtool list" "$tool" list "$out/Installer.exe" || exit 1
stage_run "packtool verify" "$tool" verify "$out/Installer.exe" || exit 1
