// Installing over files that are already there: the old files are moved aside, not deleted, so a
// cancel at any step puts every one of them back byte for byte (the user's own data file and the
// earlier installation's uninstaller included), and a finished installation leaves no copy behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <utility>

#include "tests/engine/EngineFixture.h"

namespace {

const std::string kRoot = "C:\\Apps\\Tool\\";

class ReplaceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Arrange();
  }
  // The drives afresh: the new release on the medium, the earlier installation on C:.
  void Arrange() {
    std::filesystem::remove_all(root_ / "C" / "Apps");
    std::filesystem::remove_all(root_ / "D");
    // The new release on the medium.
    Put("D:\\Setup\\Program\\app.exe", Content(3000, 1));
    Put("D:\\Setup\\Program\\big.bin", Content(TInstall::ChunkSize + 5, 2));
    Put("D:\\Setup\\Program\\new.dll", Content(40, 3));
    Put("D:\\Setup\\user.cfg", "shipped default settings");
    // The earlier installation, with the user's edited settings file.
    Put(kRoot + "UnInstall.exe", "the earlier uninstaller");
    Put(kRoot + "Program\\app.exe", Content(2000, 11));
    Put(kRoot + "Program\\big.bin", Content(100, 12));
    Put(kRoot + "user.cfg", "the user's own settings");
    // A file the earlier installation put there that the new release ships unchanged.
    Put("D:\\Setup\\Program\\same.dat", Content(700, 4));
    Put(kRoot + "Program\\same.dat", Content(700, 4));
    SetTime("D:\\Setup\\Program\\same.dat", kShipped);
    SetTime(kRoot + "Program\\same.dat", kShipped);
  }

  void SetTime(const std::string& windowsPath, std::filesystem::file_time_type time) {
    std::filesystem::last_write_time(HostPath(windowsPath), time);
  }
  // Which file a name leads to: the same number after an installation means it was not replaced.
  ino_t Identity(const std::string& windowsPath) const {
    struct stat st {};
    return ::stat(HostPath(windowsPath).c_str(), &st) == 0 ? st.st_ino : 0;
  }

  void Start() { engine.StartInstall("D:\\Setup\\", "C:\\Apps\\", kList, "Tool\\"); }

  // Files the engine moved aside and did not take away again.
  std::vector<std::string> AsideFiles() const {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root_ / "C")) {
      if (e.path().filename().string().rfind("~ist", 0) == 0) found.push_back(e.path().string());
    }
    return found;
  }

  // Whole seconds, which every file system keeps exactly.
  const std::filesystem::file_time_type kShipped = std::chrono::floor<std::chrono::seconds>(
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400));
  const std::vector<std::string> kList = {"0,Program\\,0", "0,user.cfg,1"};
  TInstall engine;
};

TEST_F(ReplaceTest, ACancelAfterAnyStepPutsTheEarlierFilesBackByteForByte) {
  const Snapshot before = Take();
  Start();
  int lastStep = 0;
  ASSERT_TRUE(RunToEnd(engine, 100, &lastStep));
  ASSERT_EQ(engine.State(), TInstall::InstallDone);

  // A cancel after the last step is no cancel: the installation is done and its old copies gone.
  RollBackAfterEachStep(
      engine, lastStep, lastStep - 1,
      [&] {
        Arrange();
        Start();
      },
      [&](int) { EXPECT_EQ(Difference(before, Take()), ""); });
}

TEST_F(ReplaceTest, AFinishedInstallationLeavesTheNewFilesAndNoOldCopy) {
  Start();
  ASSERT_TRUE(RunToEnd(engine, 100));
  ASSERT_EQ(engine.State(), TInstall::InstallDone);
  EXPECT_EQ(Read(kRoot + "Program\\app.exe"), Content(3000, 1));
  EXPECT_EQ(Read(kRoot + "Program\\big.bin"), Content(TInstall::ChunkSize + 5, 2));
  EXPECT_EQ(Read(kRoot + "user.cfg"), Bytes({'s', 'h', 'i', 'p', 'p', 'e', 'd', ' ', 'd', 'e', 'f', 'a', 'u', 'l',
                                            't', ' ', 's', 'e', 't', 't', 'i', 'n', 'g', 's'}));
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_TRUE(platform_.DelayedDeletes().empty());
  EXPECT_EQ(engine.Failure().kind, TFailureKind::None);
}

// A file there that already holds what would be written (its bytes and last-write time, a plain
// file of one name with no attribute a new file lacks) is left as it is, not replaced by a copy;
// a file that differs in any of these is replaced as before.
TEST_F(ReplaceTest, AFileThatHoldsWhatWouldBeWrittenIsLeftAsItIs) {
  const std::string same = kRoot + "Program\\same.dat";
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool left;
  };
  const std::vector<Case> cases = {
      {"the same bytes and time", [] {}, true},
      {"another time", [&] { SetTime(same, kShipped + std::chrono::seconds(2)); }, false},
      {"one byte other, the same size and time",
       [&] {
         Bytes changed = Content(700, 4);
         changed[350] ^= 1;
         Put(same, changed);
         SetTime(same, kShipped);
       },
       false},
      {"a second name outside the product folder",
       [&] {
         MakeFolder("C:\\Elsewhere\\");
         std::filesystem::create_hard_link(HostPath(same), HostPath("C:\\Elsewhere\\same.dat"));
       },
       false},
      // Only the first block is read before the target is opened: a file there that holds just
      // that block must not pass for the whole.
      {"the first block of a larger file",
       [&] {
         const Bytes large = Content(TInstall::CopyBlockSize + 1, 4);
         Put("D:\\Setup\\Program\\same.dat", large);
         Put(same, Bytes(large.begin(), large.end() - 1));
         SetTime("D:\\Setup\\Program\\same.dat", kShipped);
         SetTime(same, kShipped);
       },
       false},
      // (Last: the platform keeps the attributes it is given for the name.)
      {"hidden", [&] { platform_.SetAttributes(same, attr::Hidden | attr::Archive); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(root_ / "C" / "Elsewhere");
    Arrange();
    c.arrange();
    const Bytes shipped = Read("D:\\Setup\\Program\\same.dat");
    const ino_t before = Identity(same);
    int unchanged = 0;
    TInstall fresh;
    fresh.OnAction = [&](const char* what, const std::string& path, std::int64_t bytes) {
      if (std::string(what) != "unchanged") return;
      ++unchanged;
      EXPECT_EQ(path, same);
      EXPECT_EQ(bytes, static_cast<std::int64_t>(shipped.size()));
    };
    fresh.StartInstall("D:\\Setup\\", "C:\\Apps\\", kList, "Tool\\");
    ASSERT_TRUE(RunToEnd(fresh, 100));
    ASSERT_EQ(fresh.State(), TInstall::InstallDone);
    EXPECT_EQ(Read(same), shipped);
    EXPECT_EQ(std::filesystem::last_write_time(HostPath(same)), kShipped);
    EXPECT_EQ(Identity(same) == before, c.left);
    EXPECT_EQ(unchanged, c.left ? 1 : 0);
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_EQ(Read(kRoot + "Program\\app.exe"), Content(3000, 1));  // the others replaced as ever
    // Left or replaced, it is the installation's: its line is in the record for the removal.
    EXPECT_NE(std::find(fresh.RecordLines().begin(), fresh.RecordLines().end(), "file,Program\\same.dat,0"),
              fresh.RecordLines().end());
  }
}

TEST_F(ReplaceTest, TargetsThatCannotSimplyBeReplaced) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    TInstallState state;          // where the installation ends
    bool oldKeptAside;            // the old app.exe is left aside, scheduled for the next start
    TFailureKind failure = TFailureKind::None;
  };
  std::unique_ptr<TStream> lock;
  const std::vector<Case> cases = {
      {"a running program is renamed aside and removed at the next start",
       [&] { platform_.Switches().runningImages = {kRoot + "Program\\app.exe"}; }, TInstall::InstallDone, true},
      {"a read-only file stays as it is",
       [&] { platform_.Switches().readOnly = {kRoot + "Program\\app.exe"}; }, TInstall::Failed, false,
       TFailureKind::TargetReadOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform_.Switches() = HostSwitches();
    Arrange();
    TInstall fresh;
    c.arrange();
    const Snapshot before = Take();
    const std::size_t scheduledBefore = platform_.DelayedDeletes().size();
    fresh.StartInstall("D:\\Setup\\", "C:\\Apps\\", kList, "Tool\\");
    ASSERT_TRUE(RunToEnd(fresh, 100));
    EXPECT_EQ(fresh.State(), c.state);
    if (c.state == TInstall::Failed) {
      EXPECT_EQ(fresh.Failure().kind, c.failure);
      EXPECT_EQ(fresh.Failure().path, kRoot + "Program\\app.exe");
      EXPECT_EQ(Read(kRoot + "Program\\app.exe"), Content(2000, 11));
      lock.reset();
      fresh.Rollback();
      ASSERT_TRUE(RunToEnd(fresh, 100));
      EXPECT_EQ(Difference(before, Take()), "");
    } else {
      EXPECT_EQ(Read(kRoot + "Program\\app.exe"), Content(3000, 1));
      const std::vector<std::string> aside = AsideFiles();
      ASSERT_EQ(aside.size(), 1u);
      ASSERT_EQ(platform_.DelayedDeletes().size(), scheduledBefore + 1);
      EXPECT_EQ(HostPath(platform_.DelayedDeletes().back()), aside[0]);
      EXPECT_EQ(Read(platform_.DelayedDeletes().back()), Content(2000, 11));
    }
    EXPECT_EQ(c.oldKeptAside, platform_.DelayedDeletes().size() > scheduledBefore);
  }
}

// A program holds app.exe open without delete sharing: it can be neither renamed nor written. The
// new app.exe waits beside it, whole, and the system puts it in place at the next start; until
// then the old file stays as it was. A cancel after any step removes the waiting file and takes
// back the request, leaving everything as it was.
TEST_F(ReplaceTest, AFileInUseIsReplacedAtTheNextStartAndACancelTakesThatBack) {
  std::unique_ptr<TStream> lock =
      Platform().OpenFile(kRoot + "Program\\app.exe", FileMode::OpenRead, FileShare::Exclusive);
  const Snapshot before = Take();
  Start();
  int lastStep = 0;
  ASSERT_TRUE(RunToEnd(engine, 100, &lastStep));
  ASSERT_EQ(engine.State(), TInstall::InstallDone);
  EXPECT_TRUE(engine.InstallAwaitsRestart());
  EXPECT_EQ(Read(kRoot + "Program\\app.exe"), Content(2000, 11));
  ASSERT_EQ(platform_.DelayedReplaces().size(), 1u);
  const auto [waiting, target] = platform_.DelayedReplaces()[0];
  EXPECT_EQ(target, kRoot + "Program\\app.exe");
  EXPECT_EQ(Read(waiting), Content(3000, 1));
  EXPECT_EQ(Read(kRoot + "Program\\big.bin"), Content(TInstall::ChunkSize + 5, 2));
  // The record names the file by its own name: the removal takes the new one.
  EXPECT_NE(std::find(engine.RecordLines().begin(), engine.RecordLines().end(), "file,Program\\app.exe,0"),
            engine.RecordLines().end());
  lock.reset();
  platform_.CarryOutRestart();
  EXPECT_EQ(Read(kRoot + "Program\\app.exe"), Content(3000, 1));
  EXPECT_TRUE(AsideFiles().empty());

  RollBackAfterEachStep(
      engine, lastStep, lastStep - 1,
      [&] {
        Arrange();
        lock = Platform().OpenFile(kRoot + "Program\\app.exe", FileMode::OpenRead, FileShare::Exclusive);
        Start();
      },
      [&](int) {
        lock.reset();
        EXPECT_EQ(Difference(before, Take()), "");
        EXPECT_TRUE(platform_.DelayedReplaces().empty());
        EXPECT_FALSE(engine.InstallAwaitsRestart());
      });
}

TEST_F(ReplaceTest, AProductFileNamedLikeAMovedFileKeepsBothApart) {
  // The first file moved aside gets the name the tick count gives; the product carries a file of
  // that very name, copied after it.
  Put("D:\\Setup\\Program\\~ist1000.tmp", "a product file");
  const std::vector<std::string> list = {"0,Program\\app.exe,0", "0,Program\\~ist1000.tmp,0"};
  const Snapshot before = Take();
  int lastStep = 0;
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancel before the end" : "finish");
    Arrange();
    Put("D:\\Setup\\Program\\~ist1000.tmp", "a product file");
    platform_.SetTickCount(0x1000);
    TInstall fresh;
    fresh.StartInstall("D:\\Setup\\", "C:\\Apps\\", list, "Tool\\");
    if (!cancel) {
      ASSERT_TRUE(RunToEnd(fresh, 100, &lastStep));
      ASSERT_EQ(fresh.State(), TInstall::InstallDone);
      EXPECT_EQ(Read(kRoot + "Program\\~ist1000.tmp"), Bytes({'a', ' ', 'p', 'r', 'o', 'd', 'u', 'c', 't', ' ', 'f',
                                                               'i', 'l', 'e'}));
      EXPECT_EQ(Read(kRoot + "Program\\app.exe"), Content(3000, 1));
      EXPECT_EQ(AsideFiles().size(), 1u);  // the product file itself
      continue;
    }
    for (int i = 0; i + 1 < lastStep; ++i) fresh.Tick();
    ASSERT_EQ(fresh.State(), TInstall::Installing);
    fresh.Rollback();
    ASSERT_TRUE(RunToEnd(fresh, 100));
    EXPECT_EQ(Difference(before, Take()), "");
  }
}

}  // namespace

namespace {

// A run killed after any step (no rollback: the engine is simply gone) strands nothing: the next
// installation on the folder puts the user's files back first, then ends as it will; and after it
// every file the user had is back byte for byte or replaced by the release's own, with no ~ist file.
TEST_F(ReplaceTest, ARunKilledAfterAnyStepStrandsNothingForTheNextRun) {
  Start();
  int lastStep = 0;
  ASSERT_TRUE(RunToEnd(engine, 100, &lastStep));
  const auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  // Each file the user had, with the two contents it may have: the user's and the release's.
  const std::vector<std::pair<std::string, std::pair<Bytes, Bytes>>> files = {
      {kRoot + "Program\\app.exe", {Content(2000, 11), Content(3000, 1)}},
      {kRoot + "Program\\big.bin", {Content(100, 12), Content(TInstall::ChunkSize + 5, 2)}},
      {kRoot + "user.cfg", {text("the user's own settings"), text("shipped default settings")}},
      {kRoot + "UnInstall.exe", {text("the earlier uninstaller"), text("the earlier uninstaller")}},
      {kRoot + "Program\\same.dat", {Content(700, 4), Content(700, 4)}},
  };
  for (const bool secondFinishes : {false, true}) {
    for (int k = 1; k <= lastStep; ++k) {
      SCOPED_TRACE(std::string(secondFinishes ? "finished" : "cancelled") + " after a kill at step " + std::to_string(k));
      Arrange();
      {
        TInstall killed;
        killed.StartInstall("D:\\Setup\\", "C:\\Apps\\", kList, "Tool\\");
        for (int i = 0; i < k; ++i) killed.Tick();
      }  // gone without a rollback, its files as they were at that instant
      TInstall next;
      next.StartInstall("D:\\Setup\\", "C:\\Apps\\", kList, "Tool\\");
      if (!secondFinishes) {
        next.Tick();
        next.Rollback();
      }
      ASSERT_TRUE(RunToEnd(next, 1000));
      ASSERT_EQ(next.State(), secondFinishes ? TInstall::InstallDone : TInstall::UndoDone);
      EXPECT_EQ(AsideFiles(), std::vector<std::string>());
      for (const auto& [file, versions] : files) {
        const Bytes now = Read(file);
        EXPECT_TRUE(now == versions.first || now == versions.second) << file << ": " << now.size() << " bytes";
        // Cancelled after a run that did not finish: everything the user had, exactly.
        if (!secondFinishes && k < lastStep) EXPECT_EQ(now, versions.first) << file;
      }
      if (!secondFinishes) continue;
      // Finished, then removed: the user's kept file stays, nothing of the installer's is left.
      TInstall removal;
      removal.StartUninstall(kRoot, next.RecordLines(), "Tool");
      ASSERT_TRUE(RunToEnd(removal, 1000));
      EXPECT_EQ(AsideFiles(), std::vector<std::string>());
      EXPECT_FALSE(Exists(kRoot + "Program\\big.bin"));
      EXPECT_TRUE(Exists(kRoot + "user.cfg"));  // marked to keep
    }
  }
}

}  // namespace
