// Speed of `packtool lint` on a product of 2,000 files: a Data tree with its settings and ten page
// pictures, and a medium of 2,000 files in 20 folders that three install types list (one line per
// file; one line per folder; one pattern per folder). Goal: well under a second for the whole
// run with --media, so that a build pipeline can lint before every build.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host/HostPlatform.h"
#include "tests/TestData.h"
#include "lint/Lint.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 20;
constexpr int kFilesPerFolder = 100;

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Product {
  fs::path root;
  HostPlatform platform;

  Product() {
    root = fs::temp_directory_path() / ("lint_bench_" + std::to_string(::getpid()));
    SetPlatform(&platform);
    std::string pictures;
    for (int i = 0; i < 10; ++i) {
      const std::vector<std::uint8_t> bmp = testdata::Picture(490, 100, static_cast<std::uint32_t>(i));
      Write(root / "tree" / "Data" / "Install" / ("P" + std::to_string(i) + ".bmp"), std::string(bmp.begin(), bmp.end()));
      pictures += (i ? "," : "") + ("P" + std::to_string(i));
    }
    std::string perFile = "package0=\r\n{\r\n", perFolder = "package1=\r\n{\r\n", patterns = "package2=\r\n{\r\n";
    for (int f = 0; f < kFolders; ++f) {
      const std::string folder = "Folder" + std::to_string(f);
      perFolder += "0," + folder + "\\,0\r\n";
      patterns += "0," + folder + "\\*.dat,0\r\n";
      for (int i = 0; i < kFilesPerFolder; ++i) {
        const std::string name = "file" + std::to_string(i) + ".dat";
        Write(root / "media" / folder / name, std::string(512, static_cast<char>('a' + i % 26)));
        perFile += "0," + folder + "\\" + name + ",0\r\n";
      }
    }
    const std::string settings = "KeyName=Bench\r\nInstallTypeList=A,B,C\r\nInstallTypeSize=1048576,1048576,1048576\r\n"
                                 "InstallTypeHint=a,b,c\r\nInstallTypeImage=" + pictures + "\r\nCompleteImage=" +
                                 pictures + "\r\nCompleteLunch=%%%dir\\Folder0\\file0.dat\r\n" + perFile + "}\r\n" +
                                 perFolder + "}\r\n" + patterns + "}\r\n";
    Write(root / "tree" / "Data" / "Share" / "MessageData.dat", settings);
  }
  ~Product() {
    SetPlatform(nullptr);
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

Product& TheProduct() {
  static Product product;
  return product;
}

void BM_LintSettingsAndPictures(benchmark::State& state) {
  Product& p = TheProduct();
  const TLintInput input{(p.root / "tree").string() + "\\", "Data\\", ""};
  for (auto _ : state) benchmark::DoNotOptimize(LintTree(input));
}
BENCHMARK(BM_LintSettingsAndPictures)->Unit(benchmark::kMillisecond);

void BM_LintWithMedia2000Files(benchmark::State& state) {
  Product& p = TheProduct();
  const TLintInput input{(p.root / "tree").string() + "\\", "Data\\", (p.root / "media").string()};
  for (auto _ : state) {
    const std::vector<TLintFinding> findings = LintTree(input, LintMedia);
    if (findings.size() != 3) state.SkipWithError("the generated product should give one note per type");
  }
}
BENCHMARK(BM_LintWithMedia2000Files)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
