#!/usr/bin/env bash
# Builds pack_bench with the host preset and runs it: the table (the median of each benchmark's
# repetitions), then a summary with the MB/s of every routine, the production / literal
# compressor ratio per input, and where each figure stands against its goal.
#
#   scripts/bench.sh                                  all benchmarks, about a minute
#   scripts/bench.sh --benchmark_filter=ExpandBlock   extra arguments go to pack_bench
#
# Environment: BENCH_BUILD_DIR (default build/host), BENCH_MIN_TIME (seconds per repetition,
# default 0.5), BENCH_REPETITIONS (default 3; repetitions are interleaved at random so that a
# burst of load on the machine does not hit one side of the compressor comparison only).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build="${BENCH_BUILD_DIR:-build/host}"
min_time="${BENCH_MIN_TIME:-0.5}"
repetitions="${BENCH_REPETITIONS:-3}"

cmake --preset host -B "$build" >/dev/null
cmake --build "$build" --target pack_bench

echo "Running pack_bench (${repetitions} x ${min_time} s per benchmark, about a minute)..."
# The timeout only guards against a hang; a normal run takes well under it.
exec timeout --foreground 300 "$build/bench/pack_bench" \
  --benchmark_min_time="$min_time" \
  --benchmark_repetitions="$repetitions" \
  --benchmark_enable_random_interleaving=true \
  "$@"
