// The installation and removal sessions as both front ends drive them: start, batches, the events
// they tell, cancel, failures and their end, with no window and no page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "tests/wizard/WizardFixture.h"
#include "wizard/InstallSession.h"
#include "wizard/RemovalSession.h"

namespace {

// Shared by both fixtures. package0 names the whole Bin folder. package1 names a file from it and
// one whose leading 1 puts it on the disk DiskName calls Second. That is why the disk question
// reads "Insert Second" once %%%cdname is filled in.
const char kSettings[] =
    "KeyName=Sample\r\n"
    "SrcDirectory=Product\\\r\n"
    "DestDirectory=Tool\\\r\n"
    "InstallTypeSize=10\r\n"
    "ErrorFileList=No list\r\n"
    "ErrorNoUnInstallList=No record\r\n"
    "CDChangeDialogText=Insert %%%cdname\r\n"
    "DiskName=First,Second\r\n"
    "package0=\r\n{\r\n0,Bin\\,0\r\n}\r\n"
    "package1=\r\n{\r\n0,Bin\\a.txt,0\r\n1,Disk2\\c.txt,0\r\n}\r\n";

class InstallSessionTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    LoadSettings(kSettings);
    // Only Bin is written under Product, a.txt with 4 bytes and b.txt with 6. Disk2 is never
    // created, so type 1 always reaches a missing disk.
    WriteFile("C/Setup/Product/Bin/a.txt", std::string("aaaa"));
    WriteFile("C/Setup/Product/Bin/b.txt", std::string("bbbbbb"));
    ctx.ChooseDestination("C:\\Apps\\");
    // The session is built from the fixture's state, choices and services. Tests that change these
    // build a new session.
    session = std::make_unique<TInstallSession>(ctx.State, ctx.Choices(), ctx.Services, prompts, ctx.Services.Log);
  }
  // Batches of one step while the session runs, until stop says so; the percentages after each.
  std::vector<int> RunWhile(const std::function<bool()>& more) {
    std::vector<int> shown;
    // The loop is capped at 100 batches, so a session that never ends fails the test instead of
    // hanging it.
    for (int i = 0; i < 100 && session->Running() && more(); ++i) {
      session->RunBatch(0);
      // A percentage is kept only while the session still runs, so the value after its end is not
      // among them.
      if (session->Running()) shown.push_back(session->Percent());
    }
    return shown;
  }
  bool Seen(const char* what) const {
    return std::find(events.seen.begin(), events.seen.end(), what) != events.seen.end();
  }
  std::string ReadText(const std::string& path) const {
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
  }
  std::unique_ptr<TInstallSession> session;
};

// This is the whole path. Start runs, batches go on until "installed", then Finish runs the
// registry, shortcut and uninstall phases in that order and reports each key through the callback.
TEST_F(InstallSessionTest, RunsToItsEndTellsItAndFinishesRemovable) {
  ASSERT_TRUE(session->Start(events));
  EXPECT_EQ(session->Progress(), ProgressState::Running);
  // Stops as soon as the copy reports it is done, leaving the session waiting for Finish.
  const std::vector<int> shown = RunWhile([&] { return !Seen("installed"); });
  EXPECT_EQ(events.seen, (std::vector<std::string>{"steps", "installed"}));
  // Progress never falls and its first value is at least 1.
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << ::testing::PrintToString(shown);
  EXPECT_GE(shown.front(), 1);

  TShortcutChoices shortcuts;
  shortcuts.programs = true;
  // The shortcut choice is made between the copy and Finish.
  ctx.ChooseShortcuts(shortcuts);  // the choice as one type, from the page or the switches
  std::vector<std::string> phases;
  EXPECT_TRUE(session->Finish([&](const char* key) { phases.push_back(key); }));
  EXPECT_EQ(phases, (std::vector<std::string>{"InstallSetRegistry", "InstallSetShortcut", "InstallSetUnInstall"}));
  EXPECT_EQ(ctx.State.ExitCode, 0);
  EXPECT_EQ(session->Progress(), ProgressState::Finished);
  EXPECT_TRUE(Exists("C:\\Apps\\Tool\\Bin\\b.txt"));
  EXPECT_TRUE(Exists("C:\\Apps\\Tool\\UnInstall.exe"));
  EXPECT_TRUE(prompts.notices.empty());
}

TEST_F(InstallSessionTest, ACancelRollsBackFromThePercentReachedAndEndsCancelled) {
  ASSERT_TRUE(session->Start(events));
  // The counter is captured by value in a mutable lambda. It allows three batches and then stops
  // the loop.
  RunWhile([&, n = 0]() mutable { return n++ < 3; });
  // The rollback base is expected one below the percent shown: if 12 is shown, the base is 11.
  const int reached = session->Percent() - 1;
  session->Cancel();
  EXPECT_EQ(session->Progress(), ProgressState::Cancelled);
  EXPECT_EQ(session->RollbackBase(), reached);
  session->Cancel();  // a second cancel while undoing changes nothing
  // The undo percentages are checked in reverse, so they must never rise.
  const std::vector<int> shown = RunWhile([] { return true; });
  // There are two runs of steps, one on each side of the rollback, and the second ends in
  // "undone".
  EXPECT_EQ(events.seen, (std::vector<std::string>{"steps", "rollback", "steps", "undone"}));
  EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend())) << ::testing::PrintToString(shown);
  EXPECT_EQ(session->Progress(), ProgressState::Nothing);
  EXPECT_EQ(ctx.State.ExitCode, 1602);
  EXPECT_FALSE(Exists("C:\\Apps\\Tool"));
}

// What ends an installation on its own is reported once and rolled back. The run has failed,
// unless the user gave it up at the disk prompt: then it was cancelled.
TEST_F(InstallSessionTest, AFailedCopyOrAGivenUpDiskRollsBackAndEndsTheRun) {
  // Each row has a type, a fault arranged before Start, the expected count of notices and list of
  // questions, whether the run is silent, and the final exit code.
  const struct Case {
    const char* name;
    int type;
    std::function<void()> arrange;
    std::size_t notices;
    std::vector<std::string> questions;
    bool silent;
    int exitCode;
  } cases[] = {
      {"the disk fills up", 0,
       [this] { platform_.Switches().writeLimits["C:\\Apps\\Tool\\Bin\\b.txt"] = 2; }, 1, {}, false, 1603},
      {"the second disk is given up on the page", 1, [this] { prompts.answers = {false, true}; }, 0,
       {"Insert Second", "CDChangeCancelDialogText"}, false, 1602},
      {"the second disk is not there unattended", 1, [this] { prompts.answers = {false, true}; }, 0,
       {"Insert Second", "CDChangeCancelDialogText"}, true, 1603},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh session per row, with events and prompt records emptied.
    session = std::make_unique<TInstallSession>(ctx.State, ctx.Choices(), ctx.Services, prompts, ctx.Services.Log);
    events.seen.clear();
    prompts.notices.clear();
    prompts.questions.clear();
    // Replacing the whole state also clears the installer folder, so the next line sets it again.
    ctx.State = WizardState{};
    ctx.State.InstallerFolder = "C:\\Setup\\";
    ctx.ChooseDestination("C:\\Apps\\");
    ctx.ChooseType(c.type);
    ctx.State.Switches.silent = c.silent;
    // The write limit caps b.txt at 2 of its 6 bytes, so the copy fails partway. The disk rows
    // answer no to "Insert Second" and yes to giving up.
    c.arrange();
    ASSERT_TRUE(session->Start(events));
    RunWhile([] { return true; });
    EXPECT_EQ(prompts.notices.size(), c.notices);
    EXPECT_EQ(prompts.questions, c.questions);
    // A rollback must appear somewhere in the events, and the run must always end with "undone".
    EXPECT_NE(std::find(events.seen.begin(), events.seen.end(), "rollback"), events.seen.end());
    EXPECT_EQ(events.seen.back(), "undone");
    // The same answers end in 1602 on the page but 1603 when silent.
    EXPECT_EQ(ctx.State.ExitCode, c.exitCode);
    EXPECT_EQ(session->Progress(), ProgressState::Nothing);
    EXPECT_FALSE(Exists("C:\\Apps\\Tool\\Bin\\a.txt"));
  }
}

// Before the copy: the applications that hold files this installation replaces are named and, as
// answered, closed (and started again at the end when they registered for it), checked again, or
// the installation is cancelled before anything is done. Unattended, only /CLOSEAPPLICATIONS
// closes them.
TEST_F(InstallSessionTest, ApplicationsHoldingFilesToReplaceAreClosedOnlyAsAnswered) {
  // Each row has the silent flag, the /CLOSEAPPLICATIONS switch, scripted answers, whether Start
  // goes on, how many questions are asked, and whether the holder was closed.
  const struct Case {
    const char* name;
    bool silent;
    bool closeSwitch;
    std::vector<bool> answers;
    bool started;
    std::size_t questions;
    bool closed;
  } cases[] = {
      {"closed and started again", false, false, {true}, true, 1, true},
      {"checked again, then closed", false, false, {false, true, true}, true, 3, true},
      {"cancelled", false, false, {false, false}, false, 2, false},
      {"unattended: left open", true, false, {}, true, 0, false},
      {"unattended with /CLOSEAPPLICATIONS", true, true, {}, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written again for each row, because a row that installs overwrites it with "aaaa".
    WriteFile("C/Apps/Tool/Bin/a.txt", std::string("old"));  // the earlier release's file
    // The holder's last field is true here. Rows that close it expect one restart after Finish.
    platform_.Switches().fileHolders = {{"C:\\Apps\\Tool\\Bin\\a.txt", {"Tool Viewer", 77, true}}};
    prompts.questions.clear();
    events.seen.clear();
    prompts.answers.assign(c.answers.begin(), c.answers.end());
    ctx.State.Switches.silent = c.silent;
    ctx.State.Switches.closeApplications = c.closeSwitch;
    session = std::make_unique<TInstallSession>(ctx.State, ctx.Choices(), ctx.Services, prompts, ctx.Services.Log);
    // Counts are taken before Start because the platform's lists keep growing from row to row.
    const std::size_t closedBefore = platform_.ClosedApplications().size();
    const std::size_t restartedBefore = platform_.RestartedApplications().size();
    EXPECT_EQ(session->Start(events), c.started);
    EXPECT_EQ(prompts.questions.size(), c.questions);
    // The first question must name the holding application.
    if (!prompts.questions.empty()) EXPECT_NE(prompts.questions[0].find("Tool Viewer"), std::string::npos);
    EXPECT_EQ(platform_.ClosedApplications().size() - closedBefore, c.closed ? 1u : 0u);
    // A cancelled start leaves the old file untouched and sets the cancelled exit code. The rest
    // of the row does not apply.
    if (!c.started) {
      EXPECT_EQ(ctx.State.ExitCode, exitcode::kCancelled);
      EXPECT_EQ(ReadText("C:\\Apps\\Tool\\Bin\\a.txt"), "old");
      continue;
    }
    RunWhile([&] { return !Seen("installed"); });
    EXPECT_TRUE(session->Finish(nullptr));
    EXPECT_EQ(platform_.RestartedApplications().size() - restartedBefore, c.closed ? 1u : 0u);
    EXPECT_EQ(ReadText("C:\\Apps\\Tool\\Bin\\a.txt"), "aaaa");
  }
  // A first installation replaces nothing: nobody is asked.
  std::filesystem::remove_all(HostPath("C:\\Apps"));
  prompts.questions.clear();
  ctx.State.Switches = TSwitches{};
  session = std::make_unique<TInstallSession>(ctx.State, ctx.Choices(), ctx.Services, prompts, ctx.Services.Log);
  EXPECT_TRUE(session->Start(events));
  EXPECT_TRUE(prompts.questions.empty());
}

TEST_F(InstallSessionTest, ATypeWithoutAListDoesNotStart) {
  // The settings hold no package5, so Start shows the ErrorFileList text, sets 1603 and does not
  // run.
  ctx.ChooseType(5);
  EXPECT_FALSE(session->Start(events));
  EXPECT_EQ(prompts.notices, std::vector<std::string>{"No list"});
  EXPECT_EQ(ctx.State.ExitCode, 1603);
  EXPECT_FALSE(session->Running());
}

class RemovalSessionTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    LoadSettings(kSettings);
    // Removal reads its record from the installer folder, where the tests write UnInstallData.dat.
    ctx.State.Mode = RunMode::Uninstaller;
    ctx.ChooseDestination("C:\\App\\");
    session = std::make_unique<TRemovalSession>(ctx.State, ctx.Choices(), ctx.Services, prompts, ctx.Services.Log);
  }
  std::unique_ptr<TRemovalSession> session;
};

// Four files, each with a "file,name,0" record line. The session loads four entries and removes
// every file.
TEST_F(RemovalSessionTest, RemovesWhatTheRecordNamesAndEndsDone) {
  std::string record;
  for (int i = 0; i < 4; ++i) {
    WriteFile("C/App/f" + std::to_string(i) + ".txt", std::string("x"));
    record += "file,f" + std::to_string(i) + ".txt,0\r\n";
  }
  WriteFile("C/Setup/UnInstallData.dat", record);
  ASSERT_TRUE(session->Start(events));
  EXPECT_EQ(session->Record().size(), 4u);
  EXPECT_EQ(session->Progress(), ProgressState::Running);
  std::vector<int> shown;
  // Capped like RunWhile, so a removal that never ends cannot hang the test.
  for (int i = 0; i < 20 && session->Running(); ++i) {
    session->RunBatch(0);
    if (session->Running()) shown.push_back(session->Percent());
  }
  // The bar fills as the record is undone from its end.
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << ::testing::PrintToString(shown);
  EXPECT_FALSE(shown.empty());
  EXPECT_EQ(events.seen, (std::vector<std::string>{"steps", "undone"}));
  EXPECT_EQ(session->Progress(), ProgressState::Finished);
  EXPECT_EQ(ctx.State.ExitCode, 0);
  EXPECT_FALSE(Exists("C:\\App\\f0.txt"));
  EXPECT_FALSE(Exists("C:\\App\\f3.txt"));
}

// The removal asks the same question for the files it takes away (not for a file kept).
TEST_F(RemovalSessionTest, ApplicationsHoldingFilesToRemoveAreNamedFirst) {
  // keep.ini has a 1 in its record line and is kept. Its holder, Editor, is neither named nor
  // closed.
  WriteFile("C/App/tool.exe", std::string("x"));
  WriteFile("C/App/keep.ini", std::string("k"));
  WriteFile("C/Setup/UnInstallData.dat", std::string("file,tool.exe,0\r\nfile,keep.ini,1\r\n"));
  platform_.Switches().fileHolders = {{"C:\\App\\keep.ini", {"Editor", 5, false}},
                                      {"C:\\App\\tool.exe", {"Tool", 6, false}}};
  // No to closing, then no to checking again, which cancels the start.
  prompts.answers = {false, false};  // not closed, not checked again: cancelled
  EXPECT_FALSE(session->Start(events));
  ASSERT_EQ(prompts.questions.size(), 2u);
  EXPECT_NE(prompts.questions[0].find("Tool"), std::string::npos);
  EXPECT_EQ(prompts.questions[0].find("Editor"), std::string::npos);
  EXPECT_EQ(ctx.State.ExitCode, exitcode::kCancelled);
  EXPECT_TRUE(Exists("C:\\App\\tool.exe"));

  prompts.questions.clear();
  prompts.answers = {true};
  session = std::make_unique<TRemovalSession>(ctx.State, ctx.Choices(), ctx.Services, prompts, ctx.Services.Log);
  ASSERT_TRUE(session->Start(events));
  // Only Tool is closed, because Editor holds a file that is kept.
  EXPECT_EQ(platform_.ClosedApplications(), std::vector<std::string>{"Tool"});
  for (int i = 0; i < 20 && session->Running(); ++i) session->RunBatch(0);
  EXPECT_FALSE(Exists("C:\\App\\tool.exe"));
  EXPECT_TRUE(Exists("C:\\App\\keep.ini"));
}

TEST_F(RemovalSessionTest, WithoutARecordNothingStartsAndTheRunFails) {
  // With no UnInstallData.dat written, Start shows the ErrorNoUnInstallList text and reports no
  // event.
  EXPECT_FALSE(session->Start(events));
  EXPECT_EQ(prompts.notices, std::vector<std::string>{"No record"});
  EXPECT_EQ(ctx.State.ExitCode, 1603);
  EXPECT_FALSE(session->Running());
  EXPECT_TRUE(events.seen.empty());
}

TEST(RemovalPercentTest, FallsFromTheTopOfTheRecordAndStaysAtAHundredAtItsEnd) {
  // These cases pin both clamps and show that an empty record counts as finished.
  EXPECT_EQ(RemovalPercent(8, 10), 21);
  EXPECT_EQ(RemovalPercent(1, 10), 91);
  EXPECT_EQ(RemovalPercent(0, 10), 100);
  EXPECT_EQ(RemovalPercent(0, 0), 100);
  EXPECT_EQ(RemovalPercent(-1, 1), 100);  // never above 100
  EXPECT_EQ(RemovalPercent(7, 1), 0);     // never below 0
}

}  // namespace
