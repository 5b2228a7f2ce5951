#!/usr/bin/env bash
# The pace of the wizard under Wine: a tree of about 1,000 files (50 MB) installed and removed
# through the pages, and one file of 200 MiB installed, each against `xcopy` / `rmdir /s /q` of
# the same bytes in the same prefix, printed as ratios beside their goal (tests/wine/pace.sh).
# Needs build/win64 (installer, uidriver) and build/host (packtool); builds nothing itself.
#
#   bench/install_pace.sh [WIN64_BUILD_DIR] [PACKTOOL]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build=$(readlink -m "${1:-$root/build/win64}")
export PACE_PACKTOOL=${2:-$root/build/host/tools/packtool/packtool}
export PACE_PROGRAM="$build/app/installer.exe" PACE_EXAMPLES="$root/examples"
export UIDRIVER="$build/tools/uidriver/uidriver.exe"
for f in "$UIDRIVER" "$PACE_PROGRAM" "$PACE_PACKTOOL"; do
  [ -f "$f" ] || { echo "install_pace: $f is missing (build the win64 and host presets first)" >&2; exit 1; }
done
export WINE_TEST_TIMEOUT=${WINE_TEST_TIMEOUT:-400}
SHOTS_DIR=$(mktemp -d)
export SHOTS_DIR
source "$root/tests/wine/harness.sh"
wine_setup
source "$root/tests/wine/pace.sh"
pace_run
rm -rf "$SHOTS_DIR"
