// Whatever an installation made, its undo takes away again: a rollback after any step leaves the
// machine as it was, an uninstall leaves only the files marked to keep, and the faults of a full
// disk, a read-only or locked target and a locked source end the installation without losing or
// corrupting anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "tests/engine/EngineFixture.h"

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

  void Start() {
    engine.StartInstall("D:\\Setup\\", "C:\\Apps\\", kList, "Vendor\\Tool\\");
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
};

TEST_F(RollbackTest, ARollbackAfterAnyStepLeavesNoResidue) {
  const Snapshot before = Take();
  Start();
  int lastStep = 0;
  ASSERT_TRUE(RunToEnd(engine, 200, &lastStep));
  ASSERT_EQ(engine.State(), TInstall::InstallDone);
  ASSERT_GT(lastStep, 10);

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
}

TEST_F(RollbackTest, AnUninstallLeavesOnlyTheFilesToKeep) {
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
