#!/usr/bin/env bash
# Every speed and size figure of the kit, each beside its goal, measured on this machine in one run:
#   1. the shipped programs' sizes (bench/program_sizes.sh)
#   2. packing against gzip -6 and zstd -3 -T0 on a corpus of this machine's files (bench/pack_rate.sh)
#   3. the start of Installer.exe to its welcome page under Wine, against two starts of a minimal
#      window program, and of a single-file release with 1 GiB of product against a small one
#      (bench/startup_time.sh)
#   4. installing and removing through the pages under Wine, against xcopy and rmdir
#      (bench/install_pace.sh)
#   5. the Google Benchmark tables: pack_bench (the compressor's routines against the literal
#      reference) and engine_bench (the engine's steps and batches on the host platform)
# Builds what it needs first (host, win64 and win32 presets). A few minutes in all.
#
#   scripts/bench.sh                                  everything
#   scripts/bench.sh --benchmark_filter=ExpandBlock   extra arguments go to pack_bench (section 5)
#
# Environment: BENCH_MIN_TIME (seconds per repetition, default 0.5), BENCH_REPETITIONS (default 3;
# repetitions are interleaved at random so that a burst of load on the machine does not hit one side
# of the compressor comparison only), and those of the scripts in bench/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
min_time="${BENCH_MIN_TIME:-0.5}"
repetitions="${BENCH_REPETITIONS:-3}"

bash scripts/deps.sh
for preset in host win64 win32; do
  cmake --preset "$preset" >/dev/null
done
cmake --build build/host --target packtool pack_bench engine_bench
cmake --build build/win64 --target installer uidriver hello_window
cmake --build build/win32 --target installer Sorlith

echo "== 1. program sizes"
bash bench/program_sizes.sh build/win32 --win64 build/win64
echo "== 2. packing on every core"
bash bench/pack_rate.sh
echo "== 3. start time under Wine"
STARTUP_SINGLE_MIB=${STARTUP_SINGLE_MIB:-1024} bash bench/startup_time.sh build/win64
echo "== 4. install and removal through the pages under Wine"
bash bench/install_pace.sh build/win64 build/host/tools/packtool/packtool
echo "== 5. benchmarks"
# The timeouts only guard against a hang; a normal run takes well under them.
timeout --foreground 300 build/host/bench/engine_bench --benchmark_min_time=0.2
exec timeout --foreground 300 build/host/bench/pack_bench \
  --benchmark_min_time="$min_time" \
  --benchmark_repetitions="$repetitions" \
  --benchmark_enable_random_interleaving=true \
  "$@"
