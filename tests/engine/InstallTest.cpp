// The installing engine: what a sample install copies and records line by line, the chunking of
// files around the chunk size, the disk requests, and how steps keep from nesting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "common/uAnsiLowerCase.h"

#include "tests/engine/EngineFixture.h"

namespace {

class InstallTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    MakeFolder("D:\\Setup\\");
  }
  // Installs list from D:\Setup\ into C:\Apps\Tool\.
  void Start(const std::vector<std::string>& list) {
    engine.StartInstall("D:\\Setup\\", "C:\\Apps\\", list, "Tool\\");
  }

  TInstall engine;
};

TEST_F(InstallTest, SampleInstallCopiesAndRecordsLineByLine) {
  Put("D:\\Setup\\Program\\a.exe", Content(100, 1));
  Put("D:\\Setup\\Program\\b.dll", Content(50, 2));
  Put("D:\\Setup\\Program\\sub\\c.dat", Content(10, 3));
  Put("D:\\Setup\\Readme.txt", Content(7, 4));
  Put("D:\\Setup\\Data\\x.dat", Content(30, 5));
  Put("D:\\Setup\\Data\\skip._PACK", Content(5, 6));
  Put("D:\\Setup\\Data\\z.txt", Content(20, 7));
  Put("D:\\Setup\\Other\\y.txt", Content(40, 8));
  int progress = 0, done = 0;
  engine.OnProgress = [&](TInstall& sender) {
    EXPECT_EQ(&sender, &engine);
    ++progress;
  };
  engine.OnInstallDone = [&](TInstall&) { ++done; };

  Start({"0,Program\\,0", "-1,Readme.txt,1", "0,Data\\*.dat,2", "0,Data\\*.none,01", "0,Data\\skip._PACK,0",
         "0,,0", "0,Other\\y.txt,1", "0,Data\\z.txt,0", "0,Missing\\gone._pack,0"});
  int steps = 0;
  ASSERT_TRUE(RunToEnd(engine, 100, &steps));

  EXPECT_EQ(engine.State(), TInstall::InstallDone);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(progress, steps);  // every step was taken while installing
  const std::vector<std::string> expected = {
      "sub,Tool\\",
      "file,UnInstall.exe",
      "file,Program\\",
      "file,Program\\a.exe,0",
      "file,Program\\b.dll,0",
      // The folder changed: every level below the target root again, then the new one.
      "file,Program\\",
      "file,Program\\sub\\",
      "file,Program\\sub\\c.dat,0",
      "file,Readme.txt,1",  // directly in the target root: no folder line
      "file,Data\\",
      "file,Data\\x.dat,2",
      // Data\*.none matches nothing: nothing. Data\skip._PACK: passed over. The empty line: passed over.
      "file,Other\\",
      "file,Other\\y.txt,1",
      "file,Data\\",
      "file,Data\\z.txt,0",
      // Missing\gone._pack: a pack part, passed over whether or not it is there.
  };
  EXPECT_EQ(engine.RecordLines(), expected);

  for (const char* name : {"Program\\a.exe", "Program\\b.dll", "Program\\sub\\c.dat", "Readme.txt", "Data\\x.dat",
                           "Data\\z.txt", "Other\\y.txt"}) {
    EXPECT_EQ(Read(std::string("C:\\Apps\\Tool\\") + name), Read(std::string("D:\\Setup\\") + name)) << name;
  }
  EXPECT_FALSE(Exists("C:\\Apps\\Tool\\Data\\skip._PACK"));
  EXPECT_FALSE(Exists("C:\\Apps\\Tool\\Missing\\"));
  EXPECT_EQ(engine.BytesWritten(), 100 + 50 + 10 + 7 + 30 + 20 + 40);
  EXPECT_FALSE(engine.Busy());

  // Final: more steps change nothing and notify nothing.
  engine.Tick();
  EXPECT_EQ(engine.State(), TInstall::InstallDone);
  EXPECT_EQ(progress, steps);
  EXPECT_EQ(done, 1);
}

TEST_F(InstallTest, FilesAroundTheChunkSizeAreCopiedExactly) {
  struct Case {
    std::size_t size;
    int copyingSteps;
  };
  const std::vector<Case> cases = {{0, 1}, {1, 1}, {2097152, 1}, {2097153, 2}, {2 * 2097152 + 5, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const Bytes content = Content(c.size, static_cast<std::uint32_t>(c.size));
    Put("D:\\Setup\\f.bin", content);
    Start({"0,f.bin,0"});
    engine.Tick();  // takes the name
    EXPECT_EQ(engine.CurrentSource(), "f.bin");
    EXPECT_EQ(engine.DisplayName(), "f.bin");
    for (int i = 1; i < c.copyingSteps; ++i) {
      engine.Tick();
      // In the middle of the file: one chunk per step, the same file still being copied.
      EXPECT_EQ(engine.BytesWritten(), i * TInstall::ChunkSize);
      EXPECT_EQ(Read("C:\\Apps\\Tool\\f.bin").size(), static_cast<std::size_t>(i * TInstall::ChunkSize));
      EXPECT_EQ(engine.CurrentSource(), "f.bin");
      EXPECT_EQ(engine.State(), TInstall::Installing);
    }
    engine.Tick();
    EXPECT_EQ(engine.State(), TInstall::InstallDone);
    EXPECT_EQ(engine.BytesWritten(), static_cast<std::int64_t>(c.size));
    EXPECT_EQ(Read("C:\\Apps\\Tool\\f.bin"), content);
  }
}

TEST_F(InstallTest, AnExistingTargetIsReplaced) {
  Put("D:\\Setup\\f.txt", "new");
  Put("C:\\Apps\\Tool\\f.txt", "a longer old content");
  Start({"0,f.txt,0"});
  ASSERT_TRUE(RunToEnd(engine, 10));
  EXPECT_EQ(engine.State(), TInstall::InstallDone);
  EXPECT_EQ(Read("C:\\Apps\\Tool\\f.txt"), Bytes({'n', 'e', 'w'}));
}

TEST_F(InstallTest, AFileListedTwiceIsRecordedOnceAndKeptWhenAnyListingKeepsIt) {
  struct Case {
    std::vector<std::string> list;
  };
  const Case cases[] = {
      {{"0,Program\\,0", "0,Program\\user.ini,1"}},
      {{"0,Program\\user.ini,1", "0,Program\\,0"}},
      {{"0,Program\\*.ini,0", "0,PROGRAM\\USER.INI,1", "0,Program\\user.ini,0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list.front() + " / " + c.list[1]);
    Put("D:\\Setup\\Program\\app.exe", "program");
    Put("D:\\Setup\\Program\\user.ini", "defaults");
    Start(c.list);
    ASSERT_TRUE(RunToEnd(engine, 50));
    ASSERT_EQ(engine.State(), TInstall::InstallDone);
    int lines = 0;
    for (const std::string& line : engine.RecordLines()) {
      if (FoldCase(line).find("user.ini") != std::string::npos) {
        ++lines;
        EXPECT_EQ(line.back(), '1') << line;
      }
    }
    EXPECT_EQ(lines, 1) << ::testing::PrintToString(engine.RecordLines());
    // The user edits it; the removal keeps it and removes the rest.
    const std::string edited = "edited by the user";
    Put("C:\\Apps\\Tool\\Program\\user.ini", edited);
    TInstall remover;
    remover.StartUninstall("C:\\Apps\\Tool\\", engine.RecordLines());
    ASSERT_TRUE(RunToEnd(remover, 50));
    EXPECT_EQ(Read("C:\\Apps\\Tool\\Program\\user.ini"), Bytes(edited.begin(), edited.end()));
    EXPECT_FALSE(Exists("C:\\Apps\\Tool\\Program\\app.exe"));
    std::filesystem::remove_all(HostPath("C:\\Apps"));
  }
}

TEST_F(InstallTest, APackPartAsTheLastNameEndsTheInstallNormally) {
  Put("D:\\Setup\\a.txt", "a");
  Put("D:\\Setup\\b._pack", "b");
  Start({"0,a.txt,0", "0,B._Pack,0"});
  ASSERT_TRUE(RunToEnd(engine, 10));
  EXPECT_EQ(engine.State(), TInstall::InstallDone);
  EXPECT_EQ(engine.RecordLines(), (std::vector<std::string>{"sub,Tool\\", "file,UnInstall.exe", "file,a.txt,0"}));
  EXPECT_FALSE(Exists("C:\\Apps\\Tool\\b._pack"));
}

TEST_F(InstallTest, AnEmptyListStartsNothing) {
  Start({});
  EXPECT_EQ(engine.State(), TInstall::Idle);
  EXPECT_TRUE(engine.RecordLines().empty());
  engine.Tick();
  EXPECT_EQ(engine.State(), TInstall::Idle);
}

TEST_F(InstallTest, OnlyEmptyPathLinesCompleteWithoutCopying) {
  Start({"0,,1", "3"});
  int steps = 0;
  ASSERT_TRUE(RunToEnd(engine, 10, &steps));
  EXPECT_EQ(engine.State(), TInstall::InstallDone);
  EXPECT_EQ(steps, 2);  // one per line: neither is returned to
  EXPECT_EQ(engine.RecordLines().size(), 2u);
}

TEST_F(InstallTest, TheNameBeingCopiedIsNeverUndoneAsARecordLine) {
  // The name being copied reads like a record line ("file,x.txt"); the undo must never carry it
  // out as one and delete the user's x.txt.
  Put("D:\\Setup\\file,x.txt", Content(TInstall::ChunkSize + 1, 9));
  Put("C:\\Apps\\Tool\\x.txt", "the user's");
  // Such a name cannot be held by the record either ("file,file,x.txt,0" splits at its comma), so
  // the installation stops in Failed at the name, before anything of it is written.
  Start({"0,*.txt,0"});
  engine.Tick();
  ASSERT_EQ(engine.State(), TInstall::Failed);
  EXPECT_FALSE(Exists("C:\\Apps\\Tool\\file,x.txt"));
  engine.Rollback();
  ASSERT_TRUE(RunToEnd(engine, 20));
  EXPECT_EQ(engine.State(), TInstall::UndoDone);
  EXPECT_EQ(Read("C:\\Apps\\Tool\\x.txt"), Bytes({'t', 'h', 'e', ' ', 'u', 's', 'e', 'r', '\'', 's'}));
}

TEST_F(InstallTest, ABracketLeftOpenInTheDestinationHidesNoFolderLevel) {
  Put("D:\\Setup\\Program\\sub\\c.dat", "c");
  MakeFolder("C:\\Games (old\\");
  engine.StartInstall("D:\\Setup\\", "C:\\Games (old\\", {"0,Program\\,0"}, "Tool\\");
  ASSERT_TRUE(RunToEnd(engine, 10));
  ASSERT_EQ(engine.State(), TInstall::InstallDone);
  EXPECT_EQ(engine.RecordLines(), (std::vector<std::string>{"sub,Tool\\", "file,UnInstall.exe", "file,Program\\",
                                                          "file,Program\\sub\\", "file,Program\\sub\\c.dat,0"}));
  engine.Rollback();
  ASSERT_TRUE(RunToEnd(engine, 10));
  EXPECT_FALSE(Exists("C:\\Games (old\\Tool\\"));
  EXPECT_TRUE(Exists("C:\\Games (old\\"));
}

// --- Disk requests ---------------------------------------------------------------------------

struct DiskCase {
  const char* name;
  std::vector<std::string> list;
  std::vector<std::int32_t> answers;  // of the requests, in order; past the end: 0
  int insertAtRequest;                // the request at which the user inserts the disk (0: never)
  std::vector<std::string> requests;  // expected request texts
  bool completes;                     // installs (else rolls back)
  bool missing = false;               // unasked, the file is missing: the installation fails
};

TEST_F(InstallTest, DiskRequestsAskUntilThePathIsPresentOrTheUserGivesUp) {
  const std::string disk2 = "1,D:,D:\\Setup\\Disk2\\b.txt,C:\\Apps\\Tool\\Disk2\\b.txt";
  const std::vector<DiskCase> cases = {
      {"refused", {"0,a.txt,0", "1,Disk2\\b.txt,0"}, {0}, 0, {disk2}, false},
      {"inserted after two asks", {"0,a.txt,0", "1,Disk2\\b.txt,0"}, {1, 1}, 2, {disk2, disk2}, true},
      {"asked again until given up", {"0,a.txt,0", "1,Disk2\\b.txt,0"}, {1, 1, 0}, 0, {disk2, disk2, disk2}, false},
      {"no check for disk -1", {"0,a.txt,0", "-1,Disk2\\b.txt,0"}, {}, 0, {}, false, true},
      // -1 forgets the disk: the next line is checked even for the disk checked before.
      {"checked again after -1",
       {"0,a.txt,0", "-1,r.txt,0", "0,Disk2\\b.txt,0"},
       {0},
       0,
       {"0,D:,D:\\Setup\\Disk2\\b.txt,C:\\Apps\\Tool\\Disk2\\b.txt"},
       false},
      {"same disk is not checked", {"0,a.txt,0", "0,Disk2\\b.txt,0"}, {}, 0, {}, false, true},
      {"folder line", {"0,a.txt,0", "1,Disk2\\,0"}, {0}, 0, {"1,D:,D:\\Setup\\Disk2\\,C:\\Apps\\Tool\\Disk2\\"}, false},
      // A pattern is there when a file matches it.
      {"pattern present", {"0,a.txt,0", "1,*.txt,0"}, {}, 0, {}, true},
      {"pattern absent", {"0,a.txt,0", "1,Disk2\\*.txt,0"}, {0}, 0,
       {"1,D:,D:\\Setup\\Disk2\\*.txt,C:\\Apps\\Tool\\Disk2\\*.txt"}, false},
  };
  for (const DiskCase& c : cases) {
    SCOPED_TRACE(c.name);
    Put("D:\\Setup\\a.txt", "a");
    Put("D:\\Setup\\r.txt", "r");
    std::filesystem::remove_all(HostPath("D:\\Setup\\Disk2"));
    std::filesystem::remove_all(HostPath("C:\\Apps"));
    std::vector<std::string> requests;
    engine.OnDiskRequest = [&](const std::string& request) {
      requests.push_back(request);
      if (static_cast<int>(requests.size()) == c.insertAtRequest) Put("D:\\Setup\\Disk2\\b.txt", "b");
      return requests.size() <= c.answers.size() ? c.answers[requests.size() - 1] : 0;
    };
    Start(c.list);
    ASSERT_TRUE(RunToEnd(engine, 50));
    EXPECT_EQ(requests, c.requests);
    if (c.completes) {
      EXPECT_EQ(engine.State(), TInstall::InstallDone);
    } else if (c.missing) {
      EXPECT_EQ(engine.State(), TInstall::Failed);
      EXPECT_EQ(engine.Failure().kind, TFailureKind::SourceMissing);
      EXPECT_EQ(engine.Failure().path, "D:\\Setup\\Disk2\\b.txt");
    } else {
      // Given up: everything recorded so far is undone, the product folder included.
      EXPECT_EQ(engine.State(), TInstall::UndoDone);
      EXPECT_TRUE(engine.RemovesAll());
      EXPECT_FALSE(Exists("C:\\Apps\\Tool\\"));
    }
  }
}

TEST_F(InstallTest, WithoutADiskRequestAMissingDiskRollsBack) {
  Put("D:\\Setup\\a.txt", "a");
  Start({"0,a.txt,1", "1,Disk2\\b.txt,0"});
  int undone = 0;
  engine.OnUndoDone = [&](TInstall&) { ++undone; };
  ASSERT_TRUE(RunToEnd(engine, 20));
  EXPECT_EQ(engine.State(), TInstall::UndoDone);
  EXPECT_EQ(undone, 1);
  EXPECT_FALSE(Exists("C:\\Apps\\Tool\\a.txt"));  // kept files go too in a rollback
}

TEST_F(InstallTest, ATickDuringAStepDoesNothing) {
  Put("D:\\Setup\\a.txt", "a");
  Start({"0,a.txt,0", "1,b.txt,0"});
  int asked = 0;
  engine.OnDiskRequest = [&](const std::string&) {
    ++asked;
    EXPECT_TRUE(engine.Busy());
    const std::size_t lines = engine.RecordLines().size();
    const std::string shown = engine.DisplayName();
    engine.Tick();  // the timer fires while the dialog is open
    engine.Step();
    EXPECT_EQ(engine.RecordLines().size(), lines);
    EXPECT_EQ(engine.DisplayName(), shown);
    if (asked == 1) Put("D:\\Setup\\b.txt", "b");
    return 1;
  };
  ASSERT_TRUE(RunToEnd(engine, 20));
  EXPECT_EQ(engine.State(), TInstall::InstallDone);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(engine.Busy());
}

TEST_F(InstallTest, AnErrorThrownInsideAStepEndsTheInstallWithBusyCleared) {
  Put("D:\\Setup\\a.txt", "a");
  Start({"0,a.txt,0", "1,b.txt,0"});
  engine.OnDiskRequest = [](const std::string&) -> std::int32_t { throw std::runtime_error("dialog failed"); };
  int progress = 0;
  engine.OnProgress = [&](TInstall&) { ++progress; };
  engine.Tick();
  engine.Tick();
  // The error becomes the failure, kept once; nothing is thrown on.
  EXPECT_NO_THROW(engine.Tick());
  EXPECT_FALSE(engine.Busy());
  EXPECT_EQ(engine.State(), TInstall::Failed);
  EXPECT_EQ(engine.Failure().kind, TFailureKind::Other);
  EXPECT_EQ(engine.Failure().path, "1,b.txt,0");
  EXPECT_EQ(engine.Failure().systemMessage, "dialog failed");
  const int before = progress;
  EXPECT_NO_THROW(engine.Tick());  // final: the error is not met again
  EXPECT_EQ(progress, before);
}

// Batches: steps until the budget has passed on the clock, the progress told once per batch, and
// the last step's state told before the end.
TEST_F(InstallTest, ABatchStepsUntilItsTimeIsUpAndTellsItsProgressOnce) {
  for (int i = 0; i < 6; ++i) Put("D:\\Setup\\f" + std::to_string(i) + ".txt", Content(10, i));
  std::vector<std::int64_t> told;
  int done = 0;
  engine.OnProgress = [&](TInstall& e) { told.push_back(e.BytesWritten()); };
  engine.OnInstallDone = [&](TInstall&) { ++done; };
  Start({"0,f*.txt,0"});

  platform_.SetTickAdvance(10);  // every reading of the clock: 10 ms later
  engine.RunFor(40);             // the start, then four steps: the first name and chunk, the second
  EXPECT_EQ(told, (std::vector<std::int64_t>{20}));
  engine.RunFor(0);  // at least one step, even without time
  EXPECT_EQ(told, (std::vector<std::int64_t>{20, 20}));

  platform_.SetTickAdvance(0);  // a clock that stands still: the batch goes to the end
  engine.RunFor(40);
  EXPECT_EQ(engine.State(), TInstall::InstallDone);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(told, (std::vector<std::int64_t>{20, 20, 60}));  // the end's state, before the end
  engine.RunFor(40);
  EXPECT_EQ(told.size(), 3u);  // a final state takes no steps and tells nothing

  int undone = 0;
  engine.OnUndoDone = [&](TInstall&) { ++undone; };
  engine.Rollback();
  engine.RunFor(40);
  EXPECT_EQ(engine.State(), TInstall::UndoDone);
  EXPECT_EQ(undone, 1);
  EXPECT_EQ(told.size(), 4u);
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(Exists("C:\\Apps\\Tool\\f" + std::to_string(i) + ".txt"));
}

}  // namespace

namespace {

// A file whose name Shift-JIS cannot hold can be neither copied nor recorded: rather than install
// the others and end without a word, the installation fails naming it, before it copies the line.
TEST_F(InstallTest, ANameShiftJisCannotHoldFailsTheInstallByName) {
  const std::string korean = "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4.txt";  // 한국어.txt in UTF-8
  for (const std::string line : {"0,files\\,0", "0,files\\*.txt,0"}) {
    SCOPED_TRACE(line);
    std::filesystem::remove_all(HostPath("C:\\Apps"));
    Put("D:\\Setup\\files\\ok.txt", "ok");
    std::ofstream(std::filesystem::path(HostPath("D:\\Setup\\files\\ok.txt")).parent_path() / korean) << "annyeong";
    Start({line});
    ASSERT_TRUE(RunToEnd(engine, 20));
    EXPECT_EQ(engine.State(), TInstall::Failed);
    EXPECT_EQ(engine.Failure().kind, TFailureKind::SourceNameNotHeld);
    EXPECT_EQ(engine.Failure().path, "D:\\Setup\\files\\" + korean);
    EXPECT_FALSE(Exists("C:\\Apps\\Tool\\files\\ok.txt"));
  }
}

}  // namespace
