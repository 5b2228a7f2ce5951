// The install pace of a single-file release: reading a product file from the product region of
// the started file (a file on disk, as the installer reads it) through TProductRegion::Open, which
// reads the stored bytes a window at a time, checks them, expands them block by block and hashes
// what it returns. One benchmark per file size; a summary gives MB/s (10^6 bytes of the file per
// second) and, beside it, the whole-entry reader's rate (GetEntry, which holds the piece in memory
// and checks no digest) over the same bytes.
//
// The files are program-like bytes mixed with text, as a product folder holds them; the region's
// pieces have the default size, so that the largest file has two pieces.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/Stream.h"
#include "pack/ProductRegion.h"
#include "pack/uFilePack.h"
#include "platform/Workers.h"
#include "platform/host/HostPlatform.h"
#include "tests/TestData.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t kMiB = 1u << 20;
const std::uint64_t kSizes[] = {1 * kMiB, 16 * kMiB, 64 * kMiB, 96 * kMiB};
constexpr std::size_t kReadSize = 1u << 20;  // what a copy asks for at a time

HostPlatform host;

// Four different MiB, repeated to the size: 2 of program bytes, 1 of text, 1 of pictures' noise.
Bytes Content(std::uint64_t size) {
  static const Bytes pattern = [] {
    Bytes p = testdata::Binary(2 * kMiB, 11);
    const Bytes text = testdata::Text(kMiB, 12), noise = testdata::Noise(kMiB, 64, 13);
    p.insert(p.end(), text.begin(), text.end());
    p.insert(p.end(), noise.begin(), noise.end());
    return p;
  }();
  Bytes out(static_cast<std::size_t>(size));
  for (std::size_t at = 0; at < out.size(); at += pattern.size()) {
    std::memcpy(out.data() + at, pattern.data(), std::min(pattern.size(), out.size() - at));
  }
  return out;
}

// The started file: a program image, the region with one file of every size, a settings pack's
// worth of bytes after it.
struct Release {
  std::string path;
  TProductCatalog catalog;
  std::int64_t regionEnd = 0;
};

const Release& TheRelease() {
  static const Release release = [] {
    SetPlatform(&host);
    Release r;
    r.path = (std::filesystem::temp_directory_path() / ("product_bench_" + std::to_string(::getpid()) + ".exe")).string();
    std::vector<Bytes> contents;
    std::vector<TProductInput> inputs;
    for (const std::uint64_t size : kSizes) contents.push_back(Content(size));
    for (std::size_t i = 0; i < contents.size(); ++i) {
      TProductInput input;
      input.name = "Program\\File" + std::to_string(kSizes[i] / kMiB) + "MiB.bin";
      input.size = contents[i].size();
      const Bytes* content = &contents[i];
      input.open = [content] { return std::make_unique<TMemoryStream>(*content); };
      inputs.push_back(std::move(input));
    }
    auto file = Platform().OpenFile(r.path, FileMode::Create, FileShare::DenyWrite);
    const Bytes image(256 << 10, 0x90);
    file->Write(image.data(), image.size());
    TProductWriteOptions options;
    options.runner = [](int count, const std::function<void(int)>& job) { RunParallel(count, job); };
    r.catalog = WriteProductRegion(*file, inputs, options);
    r.regionEnd = file->Size();
    const Bytes settings(64 << 10, 0x53);
    file->Seek(r.regionEnd);
    file->Write(settings.data(), settings.size());
    return r;
  }();
  return release;
}

std::shared_ptr<TStream> OpenHost(const Release& release) {
  return std::shared_ptr<TStream>(Platform().OpenFile(release.path, FileMode::OpenRead, FileShare::DenyWrite));
}

void BM_ProductRead(benchmark::State& state, std::size_t file) {
  const Release& release = TheRelease();
  TProductRegion region(OpenHost(release), release.regionEnd, release.catalog);
  if (region.OpenFailed()) {
    state.SkipWithError("the region does not open");
    return;
  }
  Bytes buffer(kReadSize);
  std::uint64_t total = 0;
  for (auto _ : state) {
    auto stream = region.Open(file);
    std::uint64_t read = 0;
    for (std::size_t n; (n = stream->Read(buffer.data(), buffer.size())) != 0;) read += n;
    if (read != release.catalog.files[file].size) {
      state.SkipWithError("the file does not read back whole");
      break;
    }
    total += read;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(total));
}

// The same bytes through GetEntry, piece by piece: the whole-entry reader, for comparison.
void BM_WholeEntryRead(benchmark::State& state, std::size_t file) {
  const Release& release = TheRelease();
  const std::int64_t start = release.regionEnd - static_cast<std::int64_t>(release.catalog.regionSize);
  TFilePack pack(OpenHost(release), start, release.regionEnd);
  const TProductFile& product = release.catalog.files[file];
  std::uint64_t total = 0;
  for (auto _ : state) {
    for (std::uint32_t k = 0; k < product.pieceCount; ++k) {
      auto data = pack.GetEntry(static_cast<int>(product.firstEntry + k));
      if (!data) {
        state.SkipWithError("a piece does not read");
        return;
      }
      total += data->Bytes().size();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(total));
}

std::string Label(std::size_t file) { return std::to_string(kSizes[file] / kMiB) + "MiB"; }

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  using benchmark::ConsoleReporter::ConsoleReporter;

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!run.error_occurred && (single || median)) {
        const auto it = run.counters.find("bytes_per_second");
        if (it != run.counters.end()) rates_[run.run_name.function_name] = it->second.value / 1e6;
      }
    }
    benchmark::ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    std::ostream& out = GetOutputStream();
    out << "\nReading a product file from the started file (MB/s = 10^6 bytes of the file per second)\n";
    for (std::size_t i = 0; i < std::size(kSizes); ++i) {
      const double streamed = Rate("ProductRead/" + Label(i)), whole = Rate("WholeEntryRead/" + Label(i));
      char line[200];
      if (streamed > 0) {
        std::snprintf(line, sizeof line, "  %6s  TProductRegion::Open %8.1f MB/s   GetEntry %8.1f MB/s\n",
                      Label(i).c_str(), streamed, whole);
      } else {
        std::snprintf(line, sizeof line, "  %6s  not measured\n", Label(i).c_str());
      }
      out << line;
    }
    out.flush();
    benchmark::ConsoleReporter::Finalize();
  }

 private:
  double Rate(const std::string& name) const {
    const auto it = rates_.find(name);
    return it == rates_.end() ? 0.0 : it->second;
  }
  std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (std::size_t i = 0; i < std::size(kSizes); ++i) {
    benchmark::RegisterBenchmark(("ProductRead/" + Label(i)).c_str(), BM_ProductRead, i)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("WholeEntryRead/" + Label(i)).c_str(), BM_WholeEntryRead, i)
        ->Unit(benchmark::kMillisecond);
  }
  SummaryReporter reporter(::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                                   : benchmark::ConsoleReporter::OO_None);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::error_code ignored;
  std::filesystem::remove(TheRelease().path, ignored);
  benchmark::Shutdown();
  return 0;
}
