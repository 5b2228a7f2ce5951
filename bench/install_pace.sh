#!/usr/bin/env bash
# The pace of the wizard under Wine: a tree of about 1,000 files (50 MB) installed and removed
# through the pages, and one file of 200 MiB installed, each against `xcopy` / `rmdir /s /q` of
# the same bytes in the same prefix, printed as ratios beside their goal; the same from a
# single-file release copied alone into an empty folder, through the pages and with /S; then trees
# of 2,000 and 20,000 small files installed, installed again, and removed through the pages and with /S, with
# the time per file at each count and its growth (tests/wine/pace.sh). PACE_PARTS chooses
# ("tree single small" unless set; "small" alone for the small trees). Needs build/win64 (installer,
# uidriver) and build/host (packtool); builds nothing itself.
#
#   bench/install_pace.sh [WIN64_BUILD_DIR] [PACKTOOL]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build=$(readlink -m "${1:-$root/build/win64}")
packtool=${2:-$root/build/host/tools/packtool/packtool}
for f in "$build/tools/uidriver/uidriver.exe" "$build/app/installer.exe" "$packtool"; do
  [ -f "$f" ] || { echo "install_pace: $f is missing (build the win64 and host presets first)" >&2; exit 1; }
done
parts=${PACE_PARTS:-tree single small}
timeout=0
case " $parts " in *" tree "*) timeout=$((timeout + 400)) ;; esac
case " $parts " in *" single "*) timeout=$((timeout + 600)) ;; esac
case " $parts " in *" small "*) timeout=$((timeout + 1500)) ;; esac
export WINE_TEST_TIMEOUT=${WINE_TEST_TIMEOUT:-$timeout}
# A loaded machine starts a program slowly; the waits for windows are not what is timed.
export UI_TIMEOUT_MS=${UI_TIMEOUT_MS:-60000}
shots=$(mktemp -d)
source "$root/tests/wine/harness.sh"
use_build "$build" pace "$shots"
use_packtool "$packtool"
wine_setup
source "$root/tests/wine/pace.sh"
case " $parts " in *" tree "*) pace_run ;; esac
case " $parts " in *" single "*) pace_single_run ;; esac
case " $parts " in *" small "*) pace_small_run ;; esac
rm -rf "$shots"
