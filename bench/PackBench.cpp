// Speed figures of the pack layer: the byte-pair compressor against its literal transcription,
// expansion, the scrambler and checksum, and a pack of 2,000 small entries (open, lookup, read).
// After the usual table a summary gives MB/s (10^6 bytes per second) of each routine, the
// production / literal compressor ratio per input, and how each figure stands against its goal.
//
// Rates count uncompressed bytes: input bytes for compression, produced bytes for expansion.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "common/Stream.h"
#include "pack/uCompress.h"
#include "pack/uFilePack.h"
#include "pack/uScramble.h"
#include "platform/host/HostPlatform.h"
#include "tests/TestData.h"
#include "tests/pack/CraftedStreams.h"
#include "tests/reference/ReferenceCompressor.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each compression input is grown to at least this size (1 MiB); Pictures can overshoot it, since
// it only appends whole pictures.
constexpr std::size_t kInputSize = 1 << 20;
// The one 4 MiB buffer that the scrambler and the checksum benchmarks share.
constexpr std::size_t kScrambleSize = 4 << 20;
constexpr std::uint32_t kScrambleKey = 0x1B873593u;
// The count that OpenReader and BM_PackOpen demand of the pack, and the range of the random lookup
// indices.
constexpr int kPackEntries = 2000;

// --- Compression inputs -------------------------------------------------------------------------

struct Input {
  // Becomes the suffix of the benchmark names ("CompressBlock/text") and is the key the summary
  // looks them up by, so RegisterAll and Finalize must build the same names from it.
  const char* name;
  Bytes plain;
  Bytes packed;  // the production compressor's output, the input of the expansion benchmark
};

// Cycles through the five sizes with a fresh seed per picture (100 + i), so no two appended
// pictures repeat; the loop tests the length before each append, so the result ends up to one
// picture past kInputSize.
Bytes Pictures() {
  // Whole BMP files of a few sizes back to back, as an image folder of a setup holds them.
  static const int kSizes[][2] = {{320, 240}, {256, 256}, {200, 150}, {400, 300}, {128, 128}};
  Bytes all;
  for (std::uint32_t i = 0; all.size() < kInputSize; ++i) {
    // The sizeof quotient is the row count (5), so i % 5 picks the next size in turn.
    const auto& size = kSizes[i % (sizeof kSizes / sizeof kSizes[0])];
    const Bytes bmp = testdata::Picture(size[0], size[1], 100 + i);
    all.insert(all.end(), bmp.begin(), bmp.end());
  }
  return all;
}

// Built once on first use and never changed afterwards: RegisterAll hands each benchmark a pointer
// into this vector and Finalize reads the names back, so both rely on the elements staying where
// they are.
const std::vector<Input>& Inputs() {
  static const std::vector<Input> inputs = [] {
    std::vector<Input> v;
    v.push_back({"text", testdata::Text(kInputSize, 1), {}});
    v.push_back({"picture", Pictures(), {}});
    v.push_back({"binary", testdata::Binary(kInputSize, 3), {}});
    // The production compressor runs once per input here, outside any timing, giving the expansion
    // benchmark its input and the literal compressor's check its expected output.
    for (Input& in : v) in.packed = CompressBytes(in.plain.data(), in.plain.size());
    return v;
  }();
  return inputs;
}

// Bytes per second counts the uncompressed size for both directions; out_% is the packed size as a
// share of the plain one, e.g. 1,048,576 bytes in and 314,573 out give about 30.0.
void SetSizeCounters(benchmark::State& state, const Input& in) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(in.plain.size()));
  state.counters["in_KiB"] = static_cast<double>(in.plain.size()) / 1024.0;
  state.counters["out_%"] = 100.0 * static_cast<double>(in.packed.size()) / static_cast<double>(in.plain.size());
}

void BM_CompressBlock(benchmark::State& state, const Input* in) {
  for (auto _ : state) {
    // The routine takes the stream; building it is not part of compression.
    state.PauseTiming();
    // CompressBlock takes ownership of its stream, so each iteration needs a new one; building it
    // is excluded from the time.
    auto stream = std::make_unique<TMemoryStream>(in->plain);
    state.ResumeTiming();
    auto out = CompressBlock(std::move(stream));
    // Keeps the compressed result observable so the call cannot be dropped.
    benchmark::DoNotOptimize(out->Memory());
  }
  SetSizeCounters(state, *in);
}

// Takes the plain bytes directly, with no stream; the last output is kept after the loop for the
// comparison below.
void BM_ReferenceCompress(benchmark::State& state, const Input* in) {
  Bytes out;
  for (auto _ : state) {
    out = ReferenceCompress(in->plain);
    benchmark::DoNotOptimize(out.data());
  }
  // A speed-up that changes the output is no speed-up; checked once, outside the timing.
  if (out != in->packed) state.SkipWithError("production and literal compressor outputs differ");
  SetSizeCounters(state, *in);
}

void BM_ExpandBlock(benchmark::State& state, const Input* in) {
  for (auto _ : state) {
    state.PauseTiming();
    auto stream = std::make_unique<TMemoryStream>(in->packed);
    state.ResumeTiming();
    auto out = ExpandBlock(std::move(stream));
    // A null result means the packed bytes were refused; the run is marked as an error and the
    // summary lists it as FAILED.
    if (!out) {
      state.SkipWithError("expansion refused the compressor's output");
      break;
    }
    benchmark::DoNotOptimize(out->Memory());
  }
  {
    // Checked once after the timed loop, this also catches an expansion that returned a block but
    // with wrong bytes.
    auto check = ExpandBlock(std::make_unique<TMemoryStream>(in->packed));
    if (!check || check->Bytes() != in->plain) state.SkipWithError("expansion does not restore the input");
  }
  SetSizeCounters(state, *in);
}

// --- Scrambler and checksum ---------------------------------------------------------------------

Bytes& ScrambleBuffer() {
  // Scrambling works in place, so the bytes change with every scramble iteration and the checksum
  // benchmark reads whatever the earlier runs left; only speed is measured, not values.
  static Bytes buffer = testdata::Noise(kScrambleSize, 256, 7);
  return buffer;
}

// Registered with false as "scramble" and true as "unscramble"; each iteration transforms the
// shared buffer again with the same key.
void BM_ScrambleBlock(benchmark::State& state, bool direction) {
  Bytes& buffer = ScrambleBuffer();
  for (auto _ : state) {
    ScrambleBlock(buffer.data(), static_cast<std::uint32_t>(buffer.size()), direction, kScrambleKey);
    // Makes the in-place writes count as observable so the loop body is not optimised away.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(buffer.size()));
}

void BM_BlockChecksum(benchmark::State& state) {
  const Bytes& buffer = ScrambleBuffer();
  for (auto _ : state) {
    benchmark::DoNotOptimize(BlockChecksum(buffer.data(), static_cast<std::uint32_t>(buffer.size())));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(buffer.size()));
}

// --- A pack of many small entries ---------------------------------------------------------------

// Written once, on first use, to a temporary file that goes away at exit.
struct PackFile {
  // A temporary path made unique by the process id, so concurrent bench runs do not share a file.
  std::string path;
  std::vector<std::string> names;   // as added (mixed case, so lookups pay for the case fold)
  std::vector<std::size_t> sizes;
  std::vector<int> order;           // the lookup sequence: random existing entries

  PackFile() {
    // Static so the platform stays valid after construction; ThePack is also called only for this
    // side effect (BM_PackRefusedBombs).
    static HostPlatform hostPlatform;
    SetPlatform(&hostPlatform);
    path = (std::filesystem::temp_directory_path() / ("pack_bench_" + std::to_string(::getpid()) + ".pak")).string();
    // A fixed seed gives the same entry sizes and lookup order on every run, so figures stay
    // comparable between runs.
    std::mt19937 random(2024);
    {
      // The writer's scope ends after Save, before any reader opens the same path.
      TFilePack writer(path, PackOpen::Write, 0, 0);
      for (int i = 0; i < kPackEntries; ++i) {
        char name[64];
        // Entry 123, for example, is named "Data\Set03\Setting0123.Ini": 40 folders chosen by i %
        // 40, four-digit numbers.
        std::snprintf(name, sizeof name, "Data\\Set%02d\\Setting%04d.Ini", i % 40, i);
        // random() % 3901 is 0 to 3900, so entries are 100 to 4,000 bytes of text.
        const std::size_t size = 100 + random() % 3901;
        TMemoryStream source(testdata::Text(size, 1000 + static_cast<std::uint32_t>(i)));
        writer.Add(name, source, true, true);
        names.push_back(name);
        sizes.push_back(size);
      }
      writer.Save();
    }
    // Must stay a power of two: the lookup loops wrap k with & (size - 1), which is only a modulo
    // for powers of two.
    order.resize(4096);
    // Indices may repeat; each names an entry that exists.
    for (int& k : order) k = static_cast<int>(random() % kPackEntries);
  }
  ~PackFile() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
};

const PackFile& ThePack() {
  static PackFile pack;
  return pack;
}

// Opens the pack and confirms before timing that every added name maps to its own index; on any
// mismatch it marks the run as an error and returns null, and the caller then returns without
// looping.
std::unique_ptr<TFilePack> OpenReader(benchmark::State& state, const PackFile& pack, bool keepOpen) {
  auto reader = std::make_unique<TFilePack>(pack.path, keepOpen ? PackOpen::ReadKeptOpen : PackOpen::Read, 0, 0);
  if (reader->OpenFailed || reader->EntryCount() != kPackEntries) {
    state.SkipWithError("the pack does not open");
    return nullptr;
  }
  for (int i = 0; i < kPackEntries; ++i) {
    if (reader->IndexOf(pack.names[static_cast<std::size_t>(i)]) != i) {
      state.SkipWithError("a name does not find its entry");
      return nullptr;
    }
  }
  return reader;
}

// Each iteration constructs and destroys a reader, so the time covers the whole open and teardown
// of a 2,000-entry pack.
void BM_PackOpen(benchmark::State& state) {
  const PackFile& pack = ThePack();
  for (auto _ : state) {
    TFilePack reader(pack.path, PackOpen::Read, 0, 0);
    if (reader.OpenFailed || reader.EntryCount() != kPackEntries) {
      state.SkipWithError("the pack does not open");
      break;
    }
    benchmark::DoNotOptimize(reader.EntryCount());
  }
  // Items per second here means opens per second, which the summary prints as "Pack/Open".
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_PackIndexOf(benchmark::State& state) {
  const PackFile& pack = ThePack();
  auto reader = OpenReader(state, pack, false);
  if (!reader) return;
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(reader->IndexOf(pack.names[static_cast<std::size_t>(pack.order[k])]));
    // Wraps through the 4,096 lookups: at k = 4095, 4096 & 4095 gives 0.
    k = (k + 1) & (pack.order.size() - 1);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// keepOpen false, as the setup reads its pack: every entry opens the file again.
void BM_PackGetEntryByName(benchmark::State& state, bool keepOpen) {
  const PackFile& pack = ThePack();
  auto reader = OpenReader(state, pack, keepOpen);
  if (!reader) return;
  std::size_t k = 0;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    const std::size_t entry = static_cast<std::size_t>(pack.order[k]);
    // A null result or a size other than the one written marks the run as failed and stops the
    // loop.
    auto data = reader->GetEntryByName(pack.names[entry]);
    if (!data || data->Bytes().size() != pack.sizes[entry]) {
      state.SkipWithError("an entry does not read back");
      break;
    }
    // Sums the real entry sizes (100 to 4,000 bytes each), so bytes per second reflects the random
    // mix.
    bytes += static_cast<std::int64_t>(data->Bytes().size());
    k = (k + 1) & (pack.order.size() - 1);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.SetBytesProcessed(bytes);
}

// A pack of 40 entries of 77 bytes, each claiming (and once able to produce) 512 MiB: the time to
// read every entry, all refused, and how many were refused.
void BM_PackRefusedBombs(benchmark::State& state) {
  ThePack();  // the host platform
  const std::string path = (std::filesystem::temp_directory_path() / ("pack_bench_bombs_" + std::to_string(::getpid()) + ".pak")).string();
  // Forty copies of the same crafted stream, each declaring 1 << 29 = 536,870,912 bytes, that is
  // 512 MiB.
  crafted::WriteBombPack(path, std::vector<Bytes>(40, crafted::NestedStream(29)), std::uint32_t{1} << 29);
  // One reader kept open for all iterations; its construction is not timed, only the 40 reads per
  // iteration.
  TFilePack reader(path, PackOpen::ReadKeptOpen, 0, 0);
  for (auto _ : state) {
    int refused = 0;
    // Each null result, a refused entry, adds one through the bool-to-int conversion; anything but
    // 40 counts as failure.
    for (int i = 0; i < reader.EntryCount(); ++i) refused += reader.GetEntry(i) == nullptr;
    if (refused != 40) {
      state.SkipWithError("an entry claiming 512 MiB was expanded");
      break;
    }
  }
  // Runs after the loop, on success or after an early break, so the crafted file does not remain.
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// --- Registration -------------------------------------------------------------------------------

void RegisterAll() {
  // Compression and literal transcription are registered in pairs per input, so the table shows
  // them side by side; &in stays valid because Inputs() is static.
  for (const Input& in : Inputs()) {
    const std::string suffix = std::string("/") + in.name;
    benchmark::RegisterBenchmark(("CompressBlock" + suffix).c_str(), BM_CompressBlock, &in)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ReferenceCompress" + suffix).c_str(), BM_ReferenceCompress, &in)
        ->Unit(benchmark::kMillisecond);
  }
  // The expansion benchmarks use microseconds, against milliseconds for compression.
  for (const Input& in : Inputs()) {
    benchmark::RegisterBenchmark((std::string("ExpandBlock/") + in.name).c_str(), BM_ExpandBlock, &in)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("ScrambleBlock/scramble", BM_ScrambleBlock, false)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ScrambleBlock/unscramble", BM_ScrambleBlock, true)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BlockChecksum", BM_BlockChecksum)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Pack/Open", BM_PackOpen)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Pack/IndexOf", BM_PackIndexOf);
  benchmark::RegisterBenchmark("Pack/GetEntryByName", BM_PackGetEntryByName, false)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Pack/GetEntryByName/keepOpen", BM_PackGetEntryByName, true)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Pack/RefuseBombs40x512MiB", BM_PackRefusedBombs)->Unit(benchmark::kMicrosecond);
}

// --- Summary ------------------------------------------------------------------------------------

// The console table, in registration order, then the summary from the same runs. With
// repetitions the table shows the median row of each benchmark only, and the summary uses the
// medians.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  using benchmark::ConsoleReporter::ConsoleReporter;

  // Keeps a row if it is a plain run without repetitions or the median aggregate of repeated ones,
  // and always keeps errored rows; these rows feed both the table and figures_.
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred) {
        // Once set, the failure flag is never cleared by a later successful row of the same name.
        figures_[run.run_name.function_name].failed = true;
        shown.push_back(run);
      } else if (single || median) {
        Figure& f = figures_[run.run_name.function_name];
        // A counter the benchmark did not set reads as 0; for example Pack/Open sets no bytes
        // counter, which is why the summary reads it through PerSecond instead.
        f.bytesPerSecond = Counter(run, "bytes_per_second");
        f.itemsPerSecond = Counter(run, "items_per_second");
        f.measured = true;
        shown.push_back(run);
      }
    }
    // Held back to the end: with random interleaving the runs arrive in any order.
    shown_.insert(shown_.end(), shown.begin(), shown.end());
  }

  // Sorting by family, then instance index, restores registration order; the sort is stable, so
  // rows with equal keys keep their arrival order.
  void Finalize() override {
    std::stable_sort(shown_.begin(), shown_.end(), [](const Run& a, const Run& b) {
      return a.family_index != b.family_index ? a.family_index < b.family_index
                                              : a.per_family_instance_index < b.per_family_instance_index;
    });
    // The table is printed once, here, instead of as each batch of runs arrives.
    if (!shown_.empty()) benchmark::ConsoleReporter::ReportRuns(shown_);
    std::ostream& out = GetOutputStream();
    Print(out, "\nSummary (MB/s = 10^6 bytes per second; with repetitions, the medians)\n");
    for (const Input& in : Inputs()) {
      const double production = MBps("CompressBlock/" + std::string(in.name));
      const double literal = MBps("ReferenceCompress/" + std::string(in.name));
      // Both figures are needed for the ratio: production 60 MB/s against literal 15 MB/s gives
      // 4.0x, which meets the 3x goal.
      if (production > 0 && literal > 0) {
        const double ratio = production / literal;
        Print(out, "  compress %-8s  production %7.1f MB/s  literal %7.1f MB/s  ratio %5.1fx  (goal >= 3x: %s)\n",
              in.name, production, literal, ratio, Verdict(ratio >= 3.0));
      } else if (production > 0) {
        Print(out, "  compress %-8s  production %7.1f MB/s\n", in.name, production);
      }
    }
    for (const Input& in : Inputs()) {
      const double rate = MBps("ExpandBlock/" + std::string(in.name));
      if (rate > 0) Print(out, "  expand   %-8s  %8.1f MB/s  (goal >= 500 MB/s: %s)\n", in.name, rate, Verdict(rate >= 500.0));
    }
    for (const char* name : {"ScrambleBlock/scramble", "ScrambleBlock/unscramble", "BlockChecksum"}) {
      const double rate = MBps(name);
      if (rate > 0) Print(out, "  %-26s %8.1f MB/s  (goal >= 1000 MB/s: %s)\n", name, rate, Verdict(rate >= 1000.0));
    }
    for (const char* name : {"Pack/Open", "Pack/IndexOf", "Pack/GetEntryByName", "Pack/GetEntryByName/keepOpen",
                             "Pack/RefuseBombs40x512MiB"}) {
      const double rate = PerSecond(name);
      if (rate > 0) Print(out, "  %-30s %12.0f /s\n", name, rate);
    }
    // figures_ is a map, so the FAILED lines come out in name order.
    for (const auto& [name, figure] : figures_) {
      if (figure.failed) Print(out, "  %s: FAILED (see the table)\n", name.c_str());
    }
    out.flush();
    // The base Finalize runs last, after the summary has been written and flushed.
    benchmark::ConsoleReporter::Finalize();
  }

 private:
  struct Figure {
    double bytesPerSecond = 0;
    double itemsPerSecond = 0;
    bool measured = false;
    bool failed = false;
  };

  // Formats into a 256-byte buffer; snprintf cuts off anything longer.
  template <typename... Args>
  static void Print(std::ostream& out, const char* format, Args... args) {
    char line[256];
    std::snprintf(line, sizeof line, format, args...);
    out << line;
  }
  static double Counter(const Run& run, const char* name) {
    const auto it = run.counters.find(name);
    return it == run.counters.end() ? 0.0 : it->second.value;
  }
  // Unknown, failed or never-measured names give null, so MBps and PerSecond return 0 and the
  // summary leaves those lines out.
  const Figure* Find(const std::string& name) const {
    const auto it = figures_.find(name);
    return it == figures_.end() || it->second.failed || !it->second.measured ? nullptr : &it->second;
  }
  double MBps(const std::string& name) const {
    const Figure* f = Find(name);
    return f ? f->bytesPerSecond / 1e6 : 0.0;
  }
  double PerSecond(const std::string& name) const {
    const Figure* f = Find(name);
    return f ? f->itemsPerSecond : 0.0;
  }
  static const char* Verdict(bool met) { return met ? "met" : "NOT MET"; }

  std::map<std::string, Figure> figures_;
  std::vector<Run> shown_;
};

}  // namespace

int main(int argc, char** argv) {
  // Another output format asked for on the command line gets the library's own reporter and no
  // summary, so that its output stays machine-readable.
  bool otherFormat = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A prefix test on the raw argv, taken before Initialize, which removes the flags it
    // recognises from argv.
    if (arg.rfind("--benchmark_format=", 0) == 0 && arg != "--benchmark_format=console") otherFormat = true;
  }
  benchmark::Initialize(&argc, argv);
  // An argument the library does not know ends the program with status 1 before anything runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // This first call to Inputs() builds and compresses every input, before any benchmark starts.
  RegisterAll();
  if (otherFormat) {
    benchmark::RunSpecifiedBenchmarks();
  } else {
    // Colour only when standard output is a terminal, so piped output carries no escape codes.
    SummaryReporter reporter(::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                                     : benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks(&reporter);
  }
  benchmark::Shutdown();
  return 0;
}
