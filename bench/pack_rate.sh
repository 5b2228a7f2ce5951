#!/usr/bin/env bash
# The packing rate of `packtool build` on a corpus of about 60 MB assembled from this machine
# (shared libraries, pictures, compressed files and headers, as a product's data tree holds them),
# beside `gzip -6` and `zstd -3 -T0` on a tar of the same files, measured in one run:
#
#   pack: N MB/s; gzip -6: M MB/s; zstd -3 -T0: Z MB/s; pack / gzip -6 = R (goal >= 2)
#
# and the same corpus packed as the product of a single-file release (rate, size, and the output
# compared with a build on one core).
#
# MB/s are 10^6 input bytes per second of wall time: the packed files' bytes for packtool (its
# whole build: settings check, reading, compressing, scrambling, writing), the tar's bytes for
# gzip and zstd. Each tool runs BENCH_RUNS times (default 3) and its fastest run counts, so that a
# burst of load from other programs on the machine does not decide the ratio. The files are read
# once before timing, so every tool finds them in the page cache.
#
# Environment: BENCH_BUILD_DIR (default build/host; packtool is built there when missing or
# stale), BENCH_CORPUS_MB (default 60), BENCH_RUNS (default 3), PACKTOOL (a packtool to use
# instead, not built), BENCH_CORPUS_DIR (a folder that keeps the corpus for later runs: made when
# it holds none, used as it is when it does; by default a temporary folder, removed at the end).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build="${BENCH_BUILD_DIR:-build/host}"
corpus_mb="${BENCH_CORPUS_MB:-60}"
runs="${BENCH_RUNS:-3}"

for tool in gzip zstd tar; do
  command -v "$tool" >/dev/null || { echo "pack_rate: $tool is not installed" >&2; exit 1; }
done

if [[ -n "${PACKTOOL:-}" ]]; then
  packtool="$PACKTOOL"
else
  [[ -f "$build/build.ninja" ]] || cmake --preset host -B "$build" >/dev/null
  cmake --build "$build" --target packtool >/dev/null
  packtool="$build/tools/packtool/packtool"
fi

if [[ -n "${BENCH_CORPUS_DIR:-}" ]]; then
  work="$BENCH_CORPUS_DIR"
  mkdir -p "$work"
else
  work="$(mktemp -d "${TMPDIR:-/tmp}/pack_rate.XXXXXX")"
  trap 'rm -rf "$work"' EXIT
fi

# --- The corpus -----------------------------------------------------------------------------------
# The sample Data tree (settings and page pictures, so that the settings check passes), plus the
# corpus below Data/Corpus. Files are taken in sorted path order, so the same machine gives the same
# corpus every run; each kind fills its share of the total, the libraries whatever the others leave.
total=$((corpus_mb * 1000000))

# take KIND EXT LIMIT < "size<TAB>path" lines: copies files as Data/Corpus/KIND/NNNNN.EXT (file names
# of the corpus are plain, whatever the sources are called) until LIMIT bytes; prints the bytes taken.
take() {
  local kind="$1" ext="$2" limit="$3" n=0 path
  mkdir -p "$work/Data/Corpus/$kind"
  awk -F '\t' -v limit="$limit" '$1 > 0 && $1 <= 8000000 && taken + $1 <= limit { taken += $1; print }' >"$work/$kind.list"
  while IFS=$'\t' read -r _ path; do
    printf -v name '%05d.%s' "$n" "$ext"
    cp "$path" "$work/Data/Corpus/$kind/$name" 2>/dev/null && n=$((n + 1))
  done <"$work/$kind.list"
  find "$work/Data/Corpus/$kind" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%d\n", s }'
}
# find NAMES...: "size<TAB>path" of the files below /usr that match, in sorted path order.
listed() { find "$@" -type f -printf '%s\t%p\n' 2>/dev/null | LC_ALL=C sort -t $'\t' -k 2; }

if [[ -f "$work/corpus.kinds" ]]; then
  read -r pictures compressed headers libraries <"$work/corpus.kinds"
else
  rm -rf "$work/Data"
  cp -r examples/Data "$work/Data"
  pictures=$(listed /usr/share \( -iname '*.png' -o -iname '*.jpg' -o -iname '*.jpeg' -o -iname '*.bmp' \) |
    take pic img $((total / 6)))
  compressed=$(listed /usr/share/doc -name '*.gz' | take gz gz $((total / 5)))
  headers=$(listed /usr/include -name '*.h' | take inc h $((total / 4)))
  libraries=$(listed /usr/lib -name '*.so*' | take lib so $((total - pictures - compressed - headers)))
  echo "$pictures $compressed $headers $libraries" >"$work/corpus.kinds"
fi

bytes=$(find "$work/Data" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%d\n", s }')
files=$(find "$work/Data" -type f | wc -l)
printf 'MZ' >"$work/bare.exe"
(cd "$work" && tar -cf corpus.tar Data)
tar_bytes=$(stat -c %s "$work/corpus.tar")
cat "$work/corpus.tar" >/dev/null
awk -v f="$files" -v b="$bytes" -v l="$libraries" -v p="$pictures" -v c="$compressed" -v h="$headers" -v t="$tar_bytes" \
  'BEGIN { printf "corpus: %d files, %.1f MB (libraries %.1f, pictures %.1f, compressed %.1f, headers %.1f); tar %.1f MB\n",
           f, b / 1e6, l / 1e6, p / 1e6, c / 1e6, h / 1e6, t / 1e6 }'

# --- Timing ---------------------------------------------------------------------------------------
now() { date +%s%N; }
# fastest COMMAND...: the fastest wall time of BENCH_RUNS runs, in nanoseconds.
fastest() {
  local best=0 i start t
  for ((i = 0; i < runs; i++)); do
    start=$(now)
    "$@" >/dev/null
    t=$(($(now) - start))
    ((best == 0 || t < best)) && best=$t
  done
  echo "$best"
}

pack_build() { "$packtool" build --program "$work/bare.exe" --data "$work" -o "$work/Installer.exe"; }
gzip_tar() { gzip -6 -c "$work/corpus.tar" >"$work/corpus.tar.gz"; }
zstd_tar() { zstd -q -3 -T0 -c "$work/corpus.tar" >"$work/corpus.tar.zst"; }

pack_build >/dev/null  # once untimed: the check that it builds at all, and a warm start
"$packtool" verify "$work/Installer.exe" >/dev/null || { echo "pack_rate: the built installer does not verify" >&2; exit 1; }

pack_ns=$(fastest pack_build)
gzip_ns=$(fastest gzip_tar)
zstd_ns=$(fastest zstd_tar)

awk -v b="$bytes" -v t="$tar_bytes" -v pack="$(stat -c %s "$work/Installer.exe")" \
  -v gz="$(stat -c %s "$work/corpus.tar.gz")" -v zs="$(stat -c %s "$work/corpus.tar.zst")" -v cores="$(nproc)" \
  'BEGIN { printf "sizes: pack %.1f%%, gzip -6 %.1f%%, zstd -3 %.1f%% of their input; %d cores\n",
           100 * pack / b, 100 * gz / t, 100 * zs / t, cores }'
awk -v b="$bytes" -v t="$tar_bytes" -v p="$pack_ns" -v g="$gzip_ns" -v z="$zstd_ns" \
  'BEGIN { pr = b / p * 1e3; gr = t / g * 1e3; zr = t / z * 1e3
           printf "pack: %.1f MB/s; gzip -6: %.1f MB/s; zstd -3 -T0: %.1f MB/s; pack / gzip -6 = %.2f (goal >= 2)\n",
           pr, gr, zr, pr / gr }'

# --- The product of a single-file release -----------------------------------------------------------
# The same corpus as the product of a single-file release: the sample's settings, one more line in
# the first install type for the corpus folder, the corpus on the medium (hard links, no copy).
# Its rate beside gzip -6 (goal >= 2), its output against a build on one core (byte-identical, both
# reproducible), its size beside gzip -6 and zstd -3 of the corpus's tar (printed, no goal).
single="$work/single"
rm -rf "$single"
mkdir -p "$single/media/SampleApp"
cp -r examples/Data "$single/Data"
LC_ALL=C awk '{ print } /^package0=/ { p = 1 } p && /^\{/ { printf "  0,Corpus\\,0\r\n"; p = 0 }' \
  examples/Data/Share/MessageData.dat >"$single/Data/Share/MessageData.dat"
cp -r examples/Product/SampleApp/. "$single/media/SampleApp/"
cp -rl "$work/Data/Corpus" "$single/media/SampleApp/Corpus"
(cd "$single/media/SampleApp" && tar -cf "$single/product.tar" Corpus)
single_build() {
  "$packtool" build --program "$work/bare.exe" --data "$single" --single-file --media "$single/media" -o "$single/${1:-Single}.exe"
}
single_build >/dev/null
"$packtool" verify "$single/Single.exe" >/dev/null || { echo "pack_rate: the single-file release does not verify" >&2; exit 1; }
# A build without SOURCE_DATE_EPOCH draws its salts at random, so the comparison with one core is
# made between reproducible builds: all cores against one.
SOURCE_DATE_EPOCH=1700000000 single_build AllCores >/dev/null
SOURCE_DATE_EPOCH=1700000000 taskset -c 0 "$packtool" build --program "$work/bare.exe" --data "$single" --single-file \
  --media "$single/media" -o "$single/OneCore.exe" >/dev/null
if cmp -s "$single/AllCores.exe" "$single/OneCore.exe"; then same="byte-identical"; else same="DIFFERENT"; fi
single_ns=$(fastest single_build)
gzip -6 -c "$single/product.tar" >"$single/product.tar.gz"
zstd -q -3 -T0 -c "$single/product.tar" >"$single/product.tar.zst"
corpus_bytes=$(find "$single/media/SampleApp/Corpus" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%d\n", s }')
awk -v b="$corpus_bytes" -v p="$single_ns" -v g="$gzip_ns" -v t="$tar_bytes" -v same="$same" \
  -v size="$(stat -c %s "$single/Single.exe")" -v pt="$(stat -c %s "$single/product.tar")" \
  -v gz="$(stat -c %s "$single/product.tar.gz")" -v zs="$(stat -c %s "$single/product.tar.zst")" \
  'BEGIN { pr = b / p * 1e3; gr = t / g * 1e3
           printf "single file: product packed at %.1f MB/s; gzip -6: %.1f MB/s; ratio %.2f (goal >= 2): %s; on one core: %s\n",
                  pr, gr, pr / gr, (pr / gr >= 2 ? "ok" : "under"), same
           printf "single file: Installer.exe %.1f MB (%.1f%% of the product), gzip -6 %.1f%%, zstd -3 %.1f%% of its tar\n",
                  size / 1e6, 100 * size / b, 100 * gz / pt, 100 * zs / pt }'
[ "$same" = "byte-identical" ] || { echo "pack_rate: the single-file release differs from a one-core build" >&2; exit 1; }
