#!/usr/bin/env bash
# Installs what is missing, builds every preset (native, both Windows targets, the fuzz targets),
# runs the native and Wine tests, then each fuzz target for a short, bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
for preset in host win64 win32 fuzz; do
  echo "== build $preset"
  cmake --preset "$preset" > /dev/null
  cmake --build --preset "$preset"
done

echo "== tests"
# A test that fails is run once more before it counts as failed: the Wine tests drive real
# windows on a virtual display, where a rare start-up hiccup of Wine or Xvfb is not a fault of
# the program. A second failure fails the run.
ctest --preset host --repeat until-pass:2

echo "== fuzz smoke runs"
bash scripts/fuzz-smoke.sh build/fuzz
