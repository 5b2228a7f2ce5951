// Speed figures of the install engine through the host platform, in a sandbox below the temporary
// folder: the CPU time of one step that copies a full 2 MiB chunk (goal: at most 5 ms, so that a
// batch of steps overruns its 40 ms by little), of all the steps that install, and roll back, a
// folder of 1,000 small files, and of the batches that install one file of 200 MiB. Then the
// cost per file as the product grows: trees of 2,000 and 20,000 files of 1-4 KiB, eight to a
// folder, four levels deep, installed fresh, installed again over the first installation, and
// removed from their record (counter "per_file", in seconds; goal: the figure at 20,000 within
// 1.2 times the one at 2,000).
// And the merge of an earlier installation's record into a reinstall's, at 2,000 and 20,000
// lines (goal: the cost per line the same at both sizes).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/RecordCarry.h"
#include "engine/UninstallRecord.h"
#include "engine/Install.h"
#include "platform/host/HostPlatform.h"
#include "settings/MessageTable.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBigChunks = 16;
constexpr int kSmallFiles = 1000;
constexpr std::size_t kSmallSize = 1024;
constexpr int kHugeChunks = 100;  // 200 MiB

void WriteBytes(const fs::path& path, std::size_t size, std::uint32_t seed) {
  fs::create_directories(path.parent_path());
  std::vector<char> bytes(size);
  std::uint32_t x = seed;
  for (char& b : bytes) {
    x = x * 1103515245u + 12345u;
    b = static_cast<char>(x >> 16);
  }
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The machine: D:\Setup\big.bin (16 chunks) and D:\Setup\Many\ (1,000 files of 1 KiB), installed
// into C:\Apps\Tool\. Made once, removed at exit.
struct Sandbox {
  fs::path root;
  HostPlatform platform;

  Sandbox() {
    root = fs::temp_directory_path() / ("engine_bench_" + std::to_string(::getpid()));
    platform.SetSandbox(root.string());
    SetPlatform(&platform);
    WriteBytes(root / "D" / "Setup" / "big.bin", kBigChunks * static_cast<std::size_t>(TInstall::ChunkSize), 1);
    for (int i = 0; i < kSmallFiles; ++i) {
      WriteBytes(root / "D" / "Setup" / "Many" / ("file" + std::to_string(i) + ".dat"), kSmallSize,
                 static_cast<std::uint32_t>(i));
    }
    fs::create_directories(root / "C");
  }
  ~Sandbox() {
    SetPlatform(nullptr);
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  void ClearTarget() { fs::remove_all(root / "C" / "Apps"); }
  // D:\Setup\huge.bin, made at its first use only.
  void MakeHuge() {
    const fs::path huge = root / "D" / "Setup" / "huge.bin";
    if (!fs::exists(huge)) WriteBytes(huge, kHugeChunks * static_cast<std::size_t>(TInstall::ChunkSize), 2);
  }
};

Sandbox& TheSandbox() {
  static Sandbox sandbox;
  return sandbox;
}

void Start(TInstall& engine, const std::string& line) {
  engine.StartInstall("D:\\Setup\\", "C:\\Apps\\", {line}, "Tool\\");
}

// One iteration is one step that reads and writes a full chunk of a large file.
void BM_ChunkStep(benchmark::State& state) {
  Sandbox& sandbox = TheSandbox();
  TInstall engine;
  bool started = false;
  for (auto _ : state) {
    if (!started || engine.State() != TInstall::Installing || engine.CurrentSource().empty()) {
      state.PauseTiming();
      sandbox.ClearTarget();
      Start(engine, "0,big.bin,0");
      engine.Step();  // takes the name
      started = true;
      state.ResumeTiming();
    }
    engine.Step();
  }
  if (engine.State() == TInstall::Failed) state.SkipWithError("the copy failed");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * TInstall::ChunkSize);
}

// One iteration installs 1,000 small files from one folder line: about two steps per file.
void BM_InstallSmallFiles(benchmark::State& state) {
  Sandbox& sandbox = TheSandbox();
  TInstall engine;
  std::int64_t steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sandbox.ClearTarget();
    state.ResumeTiming();
    Start(engine, "0,Many\\,0");
    while (engine.State() == TInstall::Installing) {
      engine.Step();
      ++steps;
    }
  }
  if (engine.State() != TInstall::InstallDone) state.SkipWithError("the install did not complete");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kSmallFiles);
  state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
}

// One iteration rolls back the installation of 1,000 small files: one step per record line.
void BM_RollbackSmallFiles(benchmark::State& state) {
  Sandbox& sandbox = TheSandbox();
  TInstall engine;
  std::int64_t steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sandbox.ClearTarget();
    Start(engine, "0,Many\\,0");
    while (engine.State() == TInstall::Installing) engine.Step();
    engine.Rollback();
    state.ResumeTiming();
    while (engine.State() == TInstall::Undoing) {
      engine.Step();
      ++steps;
    }
  }
  if (engine.State() != TInstall::UndoDone) state.SkipWithError("the rollback did not complete");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kSmallFiles);
  state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
}

// One iteration installs one file of 200 MiB in batches of 40 ms, as the wizard runs them.
void BM_InstallLargeFile(benchmark::State& state) {
  Sandbox& sandbox = TheSandbox();
  sandbox.MakeHuge();
  TInstall engine;
  for (auto _ : state) {
    state.PauseTiming();
    sandbox.ClearTarget();
    state.ResumeTiming();
    Start(engine, "0,huge.bin,0");
    while (engine.State() == TInstall::Installing) engine.RunFor(40);
  }
  if (engine.State() != TInstall::InstallDone) state.SkipWithError("the install did not complete");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kHugeChunks * TInstall::ChunkSize);
}

// The tree of n files below D:\Setup\Tree<n>\, made at its first use: file i of 1 KiB to 4 KiB
// in folder i / 8, whose number in base 8 gives its four levels (t0, t3, t1, t7 for folder 207).
std::string TreeName(int files) { return "Tree" + std::to_string(files) + "\\"; }

void MakeTree(Sandbox& sandbox, int files) {
  const fs::path tree = sandbox.root / "D" / "Setup" / ("Tree" + std::to_string(files));
  if (fs::exists(tree)) return;
  for (int i = 0; i < files; ++i) {
    const int folder = i / 8;
    fs::path path = tree;
    for (int level = 3; level >= 0; --level) path /= "t" + std::to_string((folder >> (3 * level)) & 7);
    WriteBytes(path / ("f" + std::to_string(i) + ".dat"), 1024 + static_cast<std::size_t>(i * 7919) % 3073,
               static_cast<std::uint32_t>(i));
  }
}

// Runs one installation of the tree to its end in 40 ms batches, as the wizard does.
void InstallTree(TInstall& engine, int files) {
  Start(engine, "0," + TreeName(files) + ",0");
  while (engine.State() == TInstall::Installing) engine.RunFor(40);
}

void PerFile(benchmark::State& state, int files) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * files);
  state.counters["per_file"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * files, benchmark::Counter::kIsRate |
                                                                              benchmark::Counter::kInvert);
}

// One iteration installs the tree into an empty product folder.
void BM_InstallTree(benchmark::State& state) {
  Sandbox& sandbox = TheSandbox();
  const int files = static_cast<int>(state.range(0));
  MakeTree(sandbox, files);
  TInstall engine;
  for (auto _ : state) {
    state.PauseTiming();
    sandbox.ClearTarget();
    state.ResumeTiming();
    InstallTree(engine, files);
  }
  if (engine.State() != TInstall::InstallDone) state.SkipWithError("the install did not complete");
  PerFile(state, files);
}

// One iteration installs the tree over an installation of it: every file is moved aside first
// and the files aside are deleted at the end.
void BM_ReinstallTree(benchmark::State& state) {
  Sandbox& sandbox = TheSandbox();
  const int files = static_cast<int>(state.range(0));
  MakeTree(sandbox, files);
  TInstall engine;
  sandbox.ClearTarget();
  InstallTree(engine, files);  // before the timed loop
  for (auto _ : state) InstallTree(engine, files);
  if (engine.State() != TInstall::InstallDone) state.SkipWithError("the install did not complete");
  PerFile(state, files);
}

// One iteration removes the installed tree by its record, as the uninstaller does.
void BM_RemoveTree(benchmark::State& state) {
  Sandbox& sandbox = TheSandbox();
  const int files = static_cast<int>(state.range(0));
  MakeTree(sandbox, files);
  TInstall engine;
  for (auto _ : state) {
    state.PauseTiming();
    sandbox.ClearTarget();
    InstallTree(engine, files);
    const std::vector<std::string> record = engine.RecordLines();
    state.ResumeTiming();
    engine.StartUninstall("C:\\Apps\\Tool\\", record);
    while (engine.State() == TInstall::Undoing) engine.RunFor(40);
  }
  if (engine.State() != TInstall::UndoDone) state.SkipWithError("the removal did not complete");
  PerFile(state, files);
}

// A product's record of about lines lines: folders two levels below Lib\, eight files to a folder,
// then the uninstall key and the shortcuts. With earlier, the record of the version before: the
// same tree, but in every fourth folder the folder has another name (a folder carried with its
// files, holding no new line) and in every other one the files have (files carried).
std::vector<std::string> ProductRecord(int lines, bool earlier) {
  const std::string key = "reg,HKEY_LOCAL_MACHINE,\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tool";
  const std::string menu = "link,C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Kit\\";
  std::vector<std::string> record = {"sub,Tool\\", "file,UnInstall.exe", "file,Lib\\"};
  for (int g = 0; static_cast<int>(record.size()) + 6 < lines; ++g) {
    const std::string middle = "Lib\\m" + std::to_string(g / 16) + "\\";
    if (g % 16 == 0) record.push_back("file," + middle);
    const std::string folder = middle + "d" + std::to_string(g) + (earlier && g % 4 == 3 ? "old" : "") + "\\";
    record.push_back("file," + folder);
    for (int i = 0; i < 8; ++i) {
      record.push_back("file," + folder + (earlier && g % 2 == 1 ? "old" : "f") + std::to_string(i) + ".dat,0");
    }
  }
  record.insert(record.end(), {key, key + ",DisplayName", key + ",UninstallString", menu, menu + "App.lnk"});
  return record;
}

// One iteration merges the earlier record into the new one of the same size, as the placement of
// UnInstall.exe does, under the filter of the product's settings.
void BM_MergeEarlierRecord(benchmark::State& state) {
  TheSandbox();  // the platform, for the shell folders the filter reads
  const int lines = static_cast<int>(state.range(0));
  const std::vector<std::string> newLines = ProductRecord(lines, false);
  const std::vector<std::string> earlier = ProductRecord(lines, true);
  const record::CarryFilter mayCarry =
      CarryFromSettings(TMessageTable("KeyName=Tool\r\nShortcutMenuName=Kit\\\r\nShortcut0=App,%%%dir\\App.exe\r\n"));
  std::size_t merged = 0;
  for (auto _ : state) {
    merged = record::MergeEarlierRecord(newLines, earlier, mayCarry).size();
    benchmark::DoNotOptimize(merged);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(earlier.size()));
  state.counters["carried"] = static_cast<double>(merged - newLines.size());
}

BENCHMARK(BM_ChunkStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstallLargeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstallSmallFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RollbackSmallFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstallTree)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReinstallTree)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RemoveTree)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK(BM_MergeEarlierRecord)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
