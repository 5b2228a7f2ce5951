// Whatever an installation made, its undo takes away again, whether it read the product from the
// medium or from a single-file release: a rollback after any step leaves the machine as it was, an
// uninstall leaves only the files marked to keep, and the faults of a full disk, a read-only or
// locked target, a locked source and a damaged packed file end the installation without losing or
// corrupting anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "pack/ProductRegion.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/PackedRelease.h"
#include "tests/pack/TestStreams.h"

namespace {

constexpr std::int64_t kMiB = 1 << 20;
const std::string kTargetRoot = "C:\\Apps\\Vendor\\Tool\\";

class RollbackTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Put("D:\\Setup\\Program\\app.exe", Content(3000, 1));
    Put("D:\\Setup\\Program\\big.bin", Content(2 * TInstall::ChunkSize + 17, 2));
    Put("D:\\Setup\\Program\\lib\\a.dll", Content(500, 3));
    Put("D:\\Setup\\Program\\lib\\deep\\empty.dat", Bytes());
    Put("D:\\Setup\\Readme.txt", Content(100, 4));
    Put("D:\\Setup\\Data\\u1.dat", Content(10, 5));
    Put("D:\\Setup\\Data\\u2.dat", Content(20, 6));
    Put("D:\\Setup\\Data\\skip._pack", Content(30, 7));
    Put("D:\\Setup\\Save\\user.cfg", Content(40, 8));
    Put("C:\\Other\\keep.txt", "not the product's");
  }

  // Where the product is read from: the medium folder D:\Setup\, or a single-file release packed
  // from it, after which the medium is gone, so that nothing can be read from it.
  enum class Body { Medium, Pack };
  static constexpr Body kBodies[] = {Body::Medium, Body::Pack};
  static const char* NameOf(Body body) { return body == Body::Medium ? "medium" : "single file"; }

  void Use(Body body, std::uint64_t pieceSize = kDefaultPieceSize) {
    source_.reset();
    if (body == Body::Medium) return;
    release_ = PackMedium("D:\\Setup\\", "D:\\Installer.exe", pieceSize);
    std::filesystem::remove_all(HostPath("D:\\Setup"));
    source_ = OpenPackSource(release_);
  }

  void Start() {
    if (source_) {
      engine.StartInstall(source_, "C:\\Apps\\", kList, "Vendor\\Tool\\");
    } else {
      engine.StartInstall("D:\\Setup\\", "C:\\Apps\\", kList, "Vendor\\Tool\\");
    }
  }

  // The drives after an undo, less the folder the installation put above its target root without
  // naming it in the record (the destination C:\Apps\ itself).
  Snapshot AfterUndo(const Snapshot& before) const {
    Snapshot after = Take();
    if (!before.count("C/Apps/")) after.erase("C/Apps/");
    return after;
  }

  // Steps while installing; true when an EFileError came out of a step.
  // Steps until the installation stops; nothing a step meets is thrown on to the caller.
  void InstallUntilItStops() {
    for (int i = 0; i < 200 && engine.State() == TInstall::Installing; ++i) engine.Tick();
  }

  const std::vector<std::string> kList = {"0,Program\\,0",        "-1,Readme.txt,1",       "0,Data\\*.dat,0",
                                          "0,Data\\skip._pack,0", "0,Missing\\*.none,0", "1,Save\\,1",
                                          "0,,0"};
  TInstall engine;
  TPackedRelease release_;
  std::shared_ptr<IProductSource> source_;
};

TEST_F(RollbackTest, ARollbackAfterAnyStepLeavesNoResidue) {
  // Both bodies install in the same steps and record the same lines.
  int mediumSteps = 0;
  std::vector<std::string> mediumRecord;
  for (const Body body : kBodies) {
    SCOPED_TRACE(NameOf(body));
    Use(body);
    const Snapshot before = Take();
    Start();
    int lastStep = 0;
    ASSERT_TRUE(RunToEnd(engine, 200, &lastStep));
    ASSERT_EQ(engine.State(), TInstall::InstallDone);
    ASSERT_GT(lastStep, 10);
    if (body == Body::Medium) {
      mediumSteps = lastStep;
      mediumRecord = engine.RecordLines();
    } else {
      EXPECT_EQ(lastStep, mediumSteps);
      EXPECT_EQ(engine.RecordLines(), mediumRecord);
    }

    RollBackAfterEachStep(
        engine, lastStep, lastStep,
        [&] {
          std::filesystem::remove_all(root_ / "C" / "Apps");
          Start();
        },
        [&](int undoSteps) {
          EXPECT_EQ(engine.State(), TInstall::UndoDone);
          EXPECT_EQ(undoSteps, static_cast<int>(engine.RecordLines().size()) + 1);
          EXPECT_EQ(Difference(before, AfterUndo(before)), "");
        });
    std::filesystem::remove_all(root_ / "C" / "Apps");
  }
}

TEST_F(RollbackTest, AnUninstallLeavesOnlyTheFilesToKeep) {
  for (const Body body : kBodies) {
    SCOPED_TRACE(NameOf(body));
    Use(body);
    const Snapshot before = Take();
    Start();
    ASSERT_TRUE(RunToEnd(engine, 200));
    ASSERT_EQ(engine.State(), TInstall::InstallDone);
    Put(kTargetRoot + "UnInstall.exe", "the uninstaller");

    TInstall uninstaller;
    uninstaller.StartUninstall(kTargetRoot, engine.RecordLines());
    ASSERT_TRUE(RunToEnd(uninstaller, 1000));
    EXPECT_EQ(uninstaller.State(), TInstall::UndoDone);

    Snapshot expected = before;
    expected["C/Apps/Vendor/"] = std::nullopt;
    expected["C/Apps/Vendor/Tool/"] = std::nullopt;
    expected["C/Apps/Vendor/Tool/Readme.txt"] = Content(100, 4);
    expected["C/Apps/Vendor/Tool/Save/"] = std::nullopt;
    expected["C/Apps/Vendor/Tool/Save/user.cfg"] = Content(40, 8);
    EXPECT_EQ(Difference(expected, AfterUndo(before)), "");
    engine.Reset();
    std::filesystem::remove_all(root_ / "C" / "Apps");
  }
}

TEST_F(RollbackTest, FaultsEndTheInstallAndTheRollbackLeavesNoResidue) {
  struct Fault {
    const char* name;
    std::function<void()> arrange;  // before the snapshot
    TFailureKind failure;           // as the engine reports it
    std::string path;               // the file it names
    std::string systemMessage;      // the system's words; none where the engine judged
  };
  std::unique_ptr<TStream> lock;
  const std::vector<Fault> faults = {
      {"disk fills during a write",
       [&] { platform_.Switches().writeLimits[kTargetRoot + "Program\\big.bin"] = 3 * kMiB; },
       TFailureKind::TargetUnwritable, kTargetRoot + "Program\\big.bin", "There is not enough space on the disk"},
      {"read-only target",
       [&] {
         Put(kTargetRoot + "Readme.txt", "an older readme");
         platform_.Switches().readOnly = {kTargetRoot + "Readme.txt"};
       },
       TFailureKind::TargetReadOnly, kTargetRoot + "Readme.txt"},
      {"locked source",
       [&] { lock = Platform().OpenFile("D:\\Setup\\Program\\lib\\a.dll", FileMode::OpenRead, FileShare::Exclusive); },
       TFailureKind::SourceUnreadable, "D:\\Setup\\Program\\lib\\a.dll",
       "The process cannot access the file because it is being used by another process"},
      {"a listed file missing from the medium",
       [&] { std::filesystem::remove(HostPath("D:\\Setup\\Readme.txt")); }, TFailureKind::SourceMissing,
       "D:\\Setup\\Readme.txt", ""},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    std::filesystem::remove_all(root_ / "C" / "Apps");
    platform_.Switches() = HostSwitches();
    f.arrange();
    const Snapshot before = Take();
    int progress = 0;
    engine.OnProgress = [&](TInstall&) { ++progress; };

    Start();
    InstallUntilItStops();
    EXPECT_EQ(engine.State(), TInstall::Failed);
    EXPECT_EQ(engine.Failure().kind, f.failure);
    EXPECT_EQ(engine.Failure().path, f.path);
    // The system's words alone: the path is named once, by the failure.
    EXPECT_EQ(engine.Failure().systemMessage, f.systemMessage);
    EXPECT_FALSE(engine.Busy());
    // Failed is final: nothing more is done or told.
    const std::vector<std::string> lines = engine.RecordLines();
    const int told = progress;
    engine.Tick();
    EXPECT_EQ(engine.RecordLines(), lines);
    EXPECT_EQ(progress, told);

    lock.reset();  // the other program lets go before the rollback
    engine.Rollback();
    ASSERT_TRUE(RunToEnd(engine, 1000));
    EXPECT_EQ(engine.State(), TInstall::UndoDone);
    EXPECT_EQ(Difference(before, AfterUndo(before)), "");
  }
}

TEST_F(RollbackTest, ADamagedPackedFileEndsTheInstallByNameAndTheRollbackLeavesNoResidue) {
  // Small pieces, so that big.bin is packed in five.
  constexpr std::uint64_t kPiece = 1 << 20;
  const auto flip = [&](std::int64_t offset) {
    auto file = Platform().OpenFile("D:\\Installer.exe", FileMode::OpenReadWrite, FileShare::Exclusive);
    std::uint8_t byte = 0;
    file->Seek(offset);
    file->ReadExact(&byte, 1);
    byte ^= 0x10;
    file->Seek(offset);
    file->Write(&byte, 1);
  };
  const auto flipInPiece = [&](std::size_t file, std::uint32_t piece) {
    const auto [offset, size] = StoredPiece(release_, file, piece);
    ASSERT_GT(size, 0);
    flip(offset + size / 2);
  };
  struct Damage {
    const char* name;
    std::string file;  // as packed
    std::function<void(TProductFile& entry, std::size_t file)> apply;
  };
  const std::vector<Damage> damages = {
      {"a flipped byte in a middle piece", "Program\\big.bin", [&](TProductFile&, std::size_t f) { flipInPiece(f, 2); }},
      {"a flipped byte in the last piece", "Program\\big.bin", [&](TProductFile&, std::size_t f) { flipInPiece(f, 4); }},
      {"a flipped byte in a file of one piece", "Program\\lib\\a.dll",
       [&](TProductFile&, std::size_t f) { flipInPiece(f, 0); }},
      {"a digest that differs", "Readme.txt", [](TProductFile& e, std::size_t) { e.digest ^= 1ull << 63; }},
      {"an empty file whose digest differs", "Program\\lib\\deep\\empty.dat",
       [](TProductFile& e, std::size_t) { e.digest ^= 1; }},
      {"a file shorter than the catalogue says", "Data\\u2.dat", [](TProductFile& e, std::size_t) { e.size += 1; }},
      {"a file longer than the catalogue says", "Data\\u2.dat", [](TProductFile& e, std::size_t) { e.size -= 1; }},
      {"a piece missing", "Program\\big.bin",
       [&](TProductFile& e, std::size_t) {
         e.size += kPiece;
         ++e.pieceCount;
       }},
  };
  Use(Body::Pack, kPiece);
  ASSERT_EQ(release_.catalog.files[CatalogIndex(release_, "Program\\big.bin")].pieceCount, 5u);
  const Bytes pristine = Read("D:\\Installer.exe");
  const TPackedRelease packed = release_;
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    // The engine and the source let go of the started file before it is made anew.
    engine.Reset();
    source_.reset();
    std::filesystem::remove_all(root_ / "C" / "Apps");
    Put("D:\\Installer.exe", pristine);
    release_ = packed;
    const std::size_t f = CatalogIndex(release_, d.file);
    d.apply(release_.catalog.files[f], f);
    source_ = OpenPackSource(release_);
    const Snapshot before = Take();
    std::vector<std::string> copied;
    engine.OnAction = [&](const char* what, const std::string& path, std::int64_t) {
      if (std::string(what) == "copied") copied.push_back(path);
    };

    Start();
    InstallUntilItStops();
    EXPECT_EQ(engine.State(), TInstall::Failed);
    EXPECT_EQ(engine.Failure().kind, TFailureKind::SourceDamaged);
    EXPECT_EQ(engine.Failure().path, "D:\\Installer.exe\\" + d.file);
    // The damage was found before the file counted as in place.
    EXPECT_EQ(std::count(copied.begin(), copied.end(), kTargetRoot + d.file), 0);
    EXPECT_FALSE(copied.empty());  // files before it were installed, and are rolled back
    engine.Rollback();
    ASSERT_TRUE(RunToEnd(engine, 1000));
    EXPECT_EQ(engine.State(), TInstall::UndoDone);
    EXPECT_EQ(Difference(before, AfterUndo(before)), "");
  }
}

TEST_F(RollbackTest, AReadErrorOfTheStartedFileNeverInstallsAFileCutShort) {
  // One read of the started file fails, at each place in turn: the installation either ends as
  // unreadable, or, where the pack ended a read short and the next one went through, installs
  // every byte. Never a file cut short and counted whole. Pieces smaller than the engine's reads,
  // so that a read of the started file starts inside one of them.
  Use(Body::Pack, 100000);
  const Snapshot product = [&] {
    Start();
    EXPECT_TRUE(RunToEnd(engine, 200));
    EXPECT_EQ(engine.State(), TInstall::InstallDone);
    Snapshot installed;
    for (const auto& [path, bytes] : Take()) {
      if (path.rfind("C/Apps/", 0) == 0) installed[path] = bytes;
    }
    engine.Reset();
    std::filesystem::remove_all(root_ / "C" / "Apps");
    return installed;
  }();
  const auto flaky = std::make_shared<TFlakyStream>(
      Platform().OpenFile("D:\\Installer.exe", FileMode::OpenRead, FileShare::DenyWrite));
  source_ = OpenPackSource(release_, flaky);
  flaky->reads = 0;
  Start();
  ASSERT_TRUE(RunToEnd(engine, 200));
  const int reads = flaky->reads;
  ASSERT_GT(reads, 10);
  int completed = 0;
  for (int failAt = 0; failAt < reads; ++failAt) {
    SCOPED_TRACE("read " + std::to_string(failAt) + " fails");
    engine.Reset();
    std::filesystem::remove_all(root_ / "C" / "Apps");
    flaky->reads = 0;
    flaky->failAt = failAt;
    Start();
    InstallUntilItStops();
    if (engine.State() == TInstall::Failed) {
      EXPECT_EQ(engine.Failure().kind, TFailureKind::SourceUnreadable);
      continue;
    }
    ASSERT_EQ(engine.State(), TInstall::InstallDone);
    ++completed;
    Snapshot installed;
    for (const auto& [path, bytes] : Take()) {
      if (path.rfind("C/Apps/", 0) == 0) installed[path] = bytes;
    }
    EXPECT_EQ(Difference(product, installed), "");
  }
  // Some of the failures fell inside a read that had bytes to give.
  EXPECT_GT(completed, 0);
}

TEST_F(RollbackTest, AFullDiskKeepsWhatWasWrittenUntilTheRollback) {
  platform_.Switches().writeLimits[kTargetRoot + "Program\\big.bin"] = 3 * kMiB;
  Start();
  InstallUntilItStops();
  ASSERT_EQ(engine.State(), TInstall::Failed);
  const Bytes partial = Read(kTargetRoot + "Program\\big.bin");
  const Bytes source = Read("D:\\Setup\\Program\\big.bin");
  ASSERT_EQ(partial.size(), static_cast<std::size_t>(3 * kMiB));
  EXPECT_TRUE(std::equal(partial.begin(), partial.end(), source.begin()));
  // Counted up to the block that failed: what is on the disk.
  EXPECT_EQ(engine.BytesWritten(), 3000 + 3 * kMiB);
  EXPECT_EQ(engine.RecordLines().back(), "file,Program\\big.bin,0");
}

}  // namespace
