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

echo "== native tests"
# Native tests run once: a test that fails only now and then is a fault to be seen.
native=0
ctest --preset host || native=$?

echo "== Wine tests"
# A Wine test that fails is run once more before it counts as failed: these tests drive real
# windows on a virtual display, where a rare start-up hiccup of Wine or Xvfb is not a fault of
# the program. A second failure fails the run.
wine_status=0
ctest --preset wine --repeat until-pass:2 || wine_status=$?

echo "== fuzz smoke runs"
fuzz=0
bash scripts/fuzz-smoke.sh build/fuzz || fuzz=$?

[ "$native" -eq 0 ] && [ "$wine_status" -eq 0 ] && [ "$fuzz" -eq 0 ]
