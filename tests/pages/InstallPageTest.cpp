// The install page: its percentages, a small installation through the engine to the completion
// page, the cancel question, and a copy the machine refuses.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>

#include "pages/InstallPage.h"
#include "tests/pages/PageFixture.h"

namespace {

// Reached is written × 100 / need, truncated, kept within 0..100, and 0 when need ≤ 0. For
// example, 999/1000 gives 99. Shown is reached + 1, capped at 100. LLONG_MAX/3 checks that the
// multiplication cannot overflow the result.
TEST(InstallPercentTest, StartsAtOneNeverPassesAHundredAndSurvivesAMissingSize) {
  struct Case {
    std::int64_t written, need;
    std::int32_t reached, shown;
  };
  const Case cases[] = {
      {0, 1000, 0, 1},        {-7, 1000, 0, 1},         {500, 1000, 50, 51},
      {999, 1000, 99, 100},   {1000, 1000, 100, 100},   {5000, 1000, 100, 100},
      {LLONG_MAX, 3, 100, 100}, {123, 0, 0, 1},          {123, -5, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReachedPercent(c.written, c.need), c.reached) << c.written << "/" << c.need;
    EXPECT_EQ(InstallPercent(c.written, c.need), c.shown) << c.written << "/" << c.need;
  }
}

TEST(InstallPercentTest, TheUndoFallsFromTheCancelPercentTowardsOne) {
  // 10 record lines, cancelled at 60 %: the undo index runs down from 8 to 0.
  std::vector<std::int32_t> shown;
  for (int index = 8; index >= 0; --index) shown.push_back(UndoPercent(index, 10, 60));
  // Each value equals index × 60 / 10 + 1. For example, index 8 gives 48 + 1 = 49, and index 0
  // gives 1.
  EXPECT_EQ(shown, (std::vector<std::int32_t>{49, 43, 37, 31, 25, 19, 13, 7, 1}));
  EXPECT_EQ(UndoPercent(0, 0, 60), 1);
  // 3 × 100 / 1 + 1 would be 301, so this checks the cap.
  EXPECT_EQ(UndoPercent(3, 1, 100), 100);  // never above 100
  EXPECT_EQ(UndoPercent(5, 10, 0), 1);
}

// InstallTypeSize 10 equals the 4 + 6 bytes of the two source files. Shortcut0 points at the
// copied a.txt. Each phase text is distinct, so the activity line shows which phase is running.
const char kSettings[] =
    "ApplicationName=Sample Setup\r\n"
    "KeyName=Sample\r\n"
    "SrcDirectory=Product\\\r\n"
    "DestDirectory=Tool\\\r\n"
    "InstallTypeSize=10\r\n"
    "InstallParam=Copying %%%filename\r\n"
    "InstallCancelParam=Undoing %%%filename\r\n"
    "InstallParsent=%%%Parsent %\r\n"
    "InstallSetRegistry=Registry phase\r\n"
    "InstallSetShortcut=Shortcut phase\r\n"
    "InstallSetUnInstall=Remover phase\r\n"
    "Registry0=string,DisplayName,Sample\r\n"
    "ShortcutMenuName=Kit\\\r\n"
    "Shortcut0=App,%%%dir\\Bin\\a.txt\r\n"
    "ErrorRegistry=Registry failed\r\n"
    "ErrorShortcut=Shortcut failed\r\n"
    "ErrorOK=OK\r\n"
    "ErrorFileList=No list\r\n"
    "CancelDialogText=Cancel?\r\n"
    "package0=\r\n{\r\n0,Bin\\,0\r\n}\r\n";

class InstallPageTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // a.txt and b.txt total 10 bytes. other.txt already sits in the destination's parent, and a
    // rollback must leave it there.
    WriteFile("C/Setup/Product/Bin/a.txt", std::string("aaaa"));
    WriteFile("C/Setup/Product/Bin/b.txt", std::string("bbbbbb"));
    WriteFile("C/Apps/other.txt", std::string("not ours"));
  }
  // The page with the engine the start-up creates, shown from the shortcut page.
  void Start(const std::string& settings) {
    LoadSettings(settings);
    ctx->State.InstallTypeSizes = {10};
    // With DestDirectory Tool\, the files land under C:\Apps\Tool\, as checked at 273.
    ctx->ChooseDestination("C:\\Apps\\");
    TShortcutChoices shortcuts;
    shortcuts.programs = true;
    ctx->ChooseShortcuts(shortcuts);
    page = &Build<TInstallPage>();
    AddEngine();
    Show(kShortcutTab);
    Show(kInstallTab);
  }
  // One tick of the step timer: one step of the session; the texts the page shows after it are
  // kept.
  void Step() {
    // With the timer off no tick would come. The assertion ends only this helper and fails the
    // test.
    ASSERT_TRUE(timer->TimerEnabled());
    StepEngine();
    percents.push_back(page->percentText.Caption());
    activities.push_back(page->activityText.Caption());
  }
  void StepWhile(const std::function<bool()>& more) {
    // Capped at 50 steps, so a session that never ends fails at 238 instead of hanging.
    for (int i = 0; i < 50 && more(); ++i) Step();
    ASSERT_FALSE(more());
  }
  bool Exists(const std::string& windowsPath) const { return std::filesystem::exists(HostPath(windowsPath)); }
  std::vector<std::string> AppsFolder() const {
    std::vector<std::string> names;
    // The walk is recursive and lists folders too. A Tool folder left behind would therefore
    // appear in the list.
    for (const auto& e : std::filesystem::recursive_directory_iterator(HostPath("C:\\Apps\\"))) {
      names.push_back(std::filesystem::relative(e.path(), HostPath("C:\\Apps\\")).generic_string());
    }
    return names;
  }
  static std::vector<int> Numbers(const std::vector<std::string>& percents) {
    std::vector<int> n;
    // stoi reads the leading number of captions such as "41 %", which come from InstallParsent.
    for (const std::string& p : percents) n.push_back(std::stoi(p));
    return n;
  }

  TInstallPage* page = nullptr;
  std::vector<std::string> percents;
  std::vector<std::string> activities;
};

TEST_F(InstallPageTest, ASmallInstallRunsThroughTheFinishingPhasesToTheCompletionPage) {
  Start(kSettings);
  // The exit code is already set when the page starts, before any step.
  EXPECT_EQ(ctx->State.ExitCode, 1602);  // an end before the completion page is a cancel
  EXPECT_EQ(ctx->Progress(), ProgressState::Running);
  EXPECT_TRUE(page->cancelButton.Enabled());
  EXPECT_FALSE(page->nextButton.Enabled());
  // Steps until the page changes: the copy, then registry, shortcut and remover phases.
  StepWhile([&] { return Active() == kInstallTab; });

  EXPECT_EQ(Active(), kCompleteTab);
  EXPECT_EQ(ctx->State.ExitCode, 0);
  EXPECT_EQ(ctx->Progress(), ProgressState::Finished);
  EXPECT_FALSE(page->cancelButton.Enabled());
  // The last phase's text stays up on the completion page.
  EXPECT_EQ(page->activityText.Caption(), "Remover phase");
  EXPECT_TRUE(backend.ShownModals().empty());
  EXPECT_EQ(ReadFile("C/Apps/Tool/Bin/a.txt"), std::vector<std::uint8_t>({'a', 'a', 'a', 'a'}));
  EXPECT_TRUE(Exists("C:\\Apps\\Tool\\Bin\\b.txt"));
  EXPECT_TRUE(Exists("C:\\Apps\\Tool\\UnInstall.exe"));
  EXPECT_TRUE(platform_.RegistryStore().KeyExists(RegRoot::LocalMachine,
                                                  "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sample"));
  EXPECT_TRUE(Exists(platform_.SpecialFolderPath(2) + "\\Kit\\App.lnk"));

  // Every step showed a share between 1 and 100 that never fell, ending at 100.
  ASSERT_FALSE(percents.empty());
  const std::vector<int> shown = Numbers(percents);
  // The values must not decrease; equal neighbours are allowed.
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << ::testing::PrintToString(shown);
  EXPECT_GE(shown.front(), 1);
  EXPECT_EQ(shown.back(), 100);
  // After a.txt, 4 of 10 bytes are written. Reached is 40, so 41 is shown.
  EXPECT_NE(std::find(shown.begin(), shown.end(), 41), shown.end()) << "a.txt is 4 of 10 bytes";
  EXPECT_NE(std::find(activities.begin(), activities.end(), "Copying Bin\\b.txt"), activities.end())
      << ::testing::PrintToString(activities);
}

TEST_F(InstallPageTest, TheFinishingPhasesShowTheirTextsInOrder) {
  // Each failing phase shows its notice while its own text is up.
  platform_.Switches().registryWriteDenied = {"DisplayName"};
  platform_.Switches().shellLinksFail = true;
  std::vector<std::string> phases;
  for (int i = 0; i < 2; ++i) {
    // Each queued step handles one notice. It records the activity caption at that moment, then
    // presses the notice's Button1.
    backend.QueueModalSteps({[this, &phases](TForm& notice) {
      phases.push_back(page->activityText.Caption());
      THeadlessDriver(backend, notice).Click("Button1");
    }});
  }
  Start(kSettings);
  StepWhile([&] { return Active() == kInstallTab; });
  // Appended after the run, so the list ends with the text left up at the end.
  phases.push_back(page->activityText.Caption());
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Registry failed", "Shortcut failed"}));
  EXPECT_EQ(phases, (std::vector<std::string>{"Registry phase", "Shortcut phase", "Remover phase"}));
  EXPECT_EQ(Active(), kCompleteTab);
}

TEST_F(InstallPageTest, CancelNoGoesOnAndCancelYesRollsBackToTheShortcutPage) {
  Start(kSettings);
  const std::vector<std::string> before = {"other.txt"};
  // Three ticks bring the engine into its copying state, which the cancel below needs.
  Step();
  Step();
  Step();
  ASSERT_EQ(ctx->Services.Engine->State(), TInstall::Installing);

  Answer({"no"});
  // Button11 is Cancel. With "no" the session carries on untouched.
  driver.Click("Button11");
  EXPECT_EQ(ctx->Services.Engine->State(), TInstall::Installing);
  EXPECT_EQ(ctx->Progress(), ProgressState::Running);
  EXPECT_TRUE(timer->TimerEnabled());

  // Read before confirming the cancel, because the rollback should start from exactly this
  // percent.
  const int reached = ReachedPercent(ctx->Services.Engine->BytesWritten(), 10);
  Answer({"yes"});
  driver.Click("Button11");
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Cancel?", "Cancel?"}));
  EXPECT_EQ(ctx->Progress(), ProgressState::Cancelled);
  EXPECT_EQ(ctx->Session().RollbackBase(), reached);
  EXPECT_FALSE(page->cancelButton.Enabled());
  // The timer stays on because the undo also advances one tick at a time.
  EXPECT_TRUE(timer->TimerEnabled());
  EXPECT_THROW(driver.Click("Button11"), std::logic_error);  // disabled: no second cancel

  // Cleared so that only the undo ticks are recorded.
  percents.clear();
  activities.clear();
  StepWhile([&] { return Active() == kInstallTab; });
  EXPECT_EQ(Active(), kShortcutTab);
  EXPECT_EQ(ctx->Progress(), ProgressState::Nothing);
  EXPECT_EQ(ctx->State.ExitCode, 1602);
  EXPECT_EQ(AppsFolder(), before);
  ASSERT_FALSE(percents.empty());
  const std::vector<int> shown = Numbers(percents);
  // The undo percentages must not increase, read from first to last.
  EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend())) << ::testing::PrintToString(shown);
  EXPECT_LE(shown.front(), reached + 1);
  // rfind at position 0 is a prefix test: the first undo text starts with "Undoing ".
  EXPECT_EQ(activities.front().rfind("Undoing ", 0), 0u) << activities.front();
}

TEST_F(InstallPageTest, ARefusedCopyIsNamedAndRolledBackToTheShortcutPage) {
  // Only 2 bytes of b.txt may be written, so its copy fails partway.
  platform_.Switches().writeLimits["C:\\Apps\\Tool\\Bin\\b.txt"] = 2;  // the disk fills up
  // The answer is queued before Start because the notice comes during stepping.
  Answer({"ok"});
  Start(kSettings);
  // Steps until the failure notice appears.
  StepWhile([&] { return backend.ShownModals().empty(); });
  ASSERT_EQ(DialogTexts().size(), 1u);
  // Worded in Japanese from the engine's failure: what went wrong ("ファイルを書き込めません。"),
  // the file once, the system's words.
  const std::string notice = DialogTexts()[0];
  const std::string file = "C:\\Apps\\Tool\\Bin\\b.txt";
  EXPECT_NE(notice.find("\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1"),
            std::string::npos) << ::testing::PrintToString(notice);
  ASSERT_NE(notice.find(file), std::string::npos) << ::testing::PrintToString(notice);
  // Searching again after the first hit finds nothing, so the file path appears exactly once.
  EXPECT_EQ(notice.find(file, notice.find(file) + 1), std::string::npos) << ::testing::PrintToString(notice);
  EXPECT_NE(notice.find("There is not enough space on the disk"), std::string::npos) << ::testing::PrintToString(notice);
  EXPECT_EQ(ctx->Progress(), ProgressState::Cancelled);
  StepWhile([&] { return Active() == kInstallTab; });
  EXPECT_EQ(Active(), kShortcutTab);
  EXPECT_EQ(ctx->Progress(), ProgressState::Nothing);
  // The partial Tool folder is removed and only the earlier file remains.
  EXPECT_EQ(AppsFolder(), std::vector<std::string>{"other.txt"});
  EXPECT_FALSE(Application().Terminated());
  EXPECT_EQ(ctx->State.ExitCode, 1603);  // failed and rolled back, should the user quit now
}

TEST_F(InstallPageTest, ATypeWithoutAListEndsTheProgramAfterTheNotice) {
  Answer({"ok"});
  // Only package1 is defined, so type 0 has no list. The notice appears during Start, before any
  // step.
  Start("ErrorFileList=No list\r\nErrorOK=OK\r\npackage1=\r\n{\r\n0,Bin\\,0\r\n}\r\n");
  EXPECT_EQ(DialogTexts(), std::vector<std::string>{"No list"});
  EXPECT_TRUE(Application().Terminated());
  EXPECT_EQ(ctx->State.ExitCode, 1603);
  EXPECT_EQ(ctx->Progress(), ProgressState::Nothing);
  // The engine never left Idle, so nothing was copied.
  EXPECT_EQ(ctx->Services.Engine->State(), TInstall::Idle);
}

}  // namespace
