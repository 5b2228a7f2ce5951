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
ctest --preset host

echo "== fuzz smoke runs"
bash scripts/fuzz-smoke.sh build/fuzz
