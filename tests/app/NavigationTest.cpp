// Moving through the install wizard: the welcome page's checks, the skippable type page, the
// shared back and exit buttons, and the medium and disk prompts.
#include <gtest/gtest.h>

#include "engine/uAdminiCheck.h"
#include "tests/app/MainFormTestSupport.h"
#include "wizard/MediumPrompts.h"

namespace {

const std::string kUninstall = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

class NavigationTest : public MainFormTest {
 protected:
  // Any extra settings are appended after the standard settings in the same file.
  TProgramRun& StartWith(const std::string& extraSettings) {
    WriteSettings(std::string(kStandardSettings) + extraSettings);
    platform_.QueueAnswers({false});
    // The uninstall key exists but has no Sample subkey, so with KeyName=Sample the welcome page
    // finds no earlier install.
    platform_.RegistryStore().CreateKey(RegRoot::LocalMachine, kUninstall);
    return Start();
  }
  // This needs Start to have produced a form; the returned value is the form's active sheet.
  TTabSheet* Active() { return run->Form()->pageControl.ActivePage(); }
};

TEST_F(NavigationTest, NextOnTheWelcomePageFollowsTheProbe) {
  TProgramRun& f = StartWith("");
  driver.Click("Button1");
  EXPECT_EQ(Active(), &f.Form()->Pages.Get<TTypePage>().sheet);

  // Going back to the welcome page directly lets each probe start from the same page.
  f.Context.ShowPage(kTopTab);
  // Adding the Sample subkey makes the next click land on the duplication page instead of the type
  // page.
  platform_.RegistryStore().CreateKey(RegRoot::LocalMachine, kUninstall + "\\Sample");
  driver.Click("Button1");
  EXPECT_EQ(Active(), &f.Form()->Pages.Get<TDuplicationPage>().sheet);

  f.Context.ShowPage(kTopTab);
  platform_.Switches().administrator = false;
  driver.Click("Button1");
  EXPECT_EQ(Active(), &f.Form()->Pages.Get<TAdminiErrorPage>().sheet);
  EXPECT_EQ(f.State().ExitCode, 740);
  driver.Click("Button5");  // exit: no question
  EXPECT_TRUE(Application().Terminated());
  EXPECT_TRUE(backend.ShownModals().empty());
}

TEST_F(NavigationTest, TypePageIsSkippedOnlyByTheWordFalse) {
  // Only the word false, in any letter case, skips the page; "no", "0", an empty value and a
  // missing key all keep it.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"InstallTypeEnable=false\r\n", true}, {"InstallTypeEnable=FALSE\r\n", true},
      {"InstallTypeEnable=no\r\n", false},   {"InstallTypeEnable=0\r\n", false},
      {"InstallTypeEnable=\r\n", false},     {"", false},
  };
  for (const auto& [setting, skipped] : cases) {
    // The sizes are added so that the skipped case can still check the install type state read at
    // start-up.
    TProgramRun& f = StartWith(setting + "InstallTypeSize=10,20\r\n");
    int typeShows = 0;
    f.Form()->Pages.Get<TTypePage>().sheet.OnShow = [&](TControl&) { ++typeShows; };
    driver.Click("Button1");
    EXPECT_EQ(Active(), skipped ? &f.Form()->Pages.Get<TDirectoryPage>().sheet : &f.Form()->Pages.Get<TTypePage>().sheet) << setting;
    // A skipped page is never shown: the install type state it would show is read at start-up.
    EXPECT_EQ(typeShows, skipped ? 0 : 1) << setting;
    if (skipped) {
      EXPECT_EQ(f.State().InstallTypeSizes, (std::vector<std::int64_t>{10, 20}));
      // Back from the directory page goes past the skipped type page without showing it.
      driver.Click("Button3");
      EXPECT_EQ(Active(), &f.Form()->Pages.Get<TTopPage>().sheet) << setting;
      EXPECT_EQ(typeShows, 0) << setting;
    } else {
      // Back from the type page returns to the welcome page.
      driver.Click("Button7");
      EXPECT_EQ(Active(), &f.Form()->Pages.Get<TTopPage>().sheet) << setting;
    }
    // Each case makes a new run with Start, so the old run and the Application state are cleared
    // first.
    Finish();
    Application().Reset();
  }
}

TEST_F(NavigationTest, MovesThatGoNowhere) {
  TProgramRun& f = StartWith("");
  // On these pages neither Next nor Back changes the active index.
  const int others[] = {kCompleteTab, kAdminiErrorTab, kUnInstallCompleteTab, kPackageTab};
  for (int page : others) {
    f.Context.ShowPage(page);
    f.Context.Move(TMove::Next);
    EXPECT_EQ(f.Form()->pageControl.ActivePageIndex(), page);
    f.Context.Move(TMove::Back);
    EXPECT_EQ(f.Form()->pageControl.ActivePageIndex(), page);
  }
  f.Context.ShowPage(kTopTab);
  f.Context.Move(TMove::Back);
  EXPECT_EQ(Active(), &f.Form()->Pages.Get<TTopPage>().sheet);
  // Out-of-range indices, such as -1 and kPageCount, are ignored, so the welcome page stays
  // active.
  f.Context.ShowPage(-1);
  f.Context.ShowPage(kPageCount);
  EXPECT_EQ(Active(), &f.Form()->Pages.Get<TTopPage>().sheet);
  EXPECT_EQ(f.Form()->pageControl.PageCount(), kPageCount);
}

TEST_F(NavigationTest, MissingMediumIsAskedForUntilItIsBackOrTheUserQuits) {
  // The %%%DRIVE token becomes the drive of InstallerPath, so "D:\Installer.exe" yields "Insert
  // into D:".
  TProgramRun& f = StartWith("CDCheckFile=disk1.id\r\nCDErrorDialogText=Insert into %%%DRIVE\r\n"
                        "CDErrorCancelDialogText=Quit?\r\n");
  f.State().InstallerPath = "D:\\Installer.exe";
  // Drive D exists but holds no disk1.id, so the medium counts as missing.
  std::filesystem::create_directories(root_ / "D");
  // No, then No to quitting: asked again; the medium is back before the third answer.
  Answer({"no", "no"});
  // The third prompt's answer first restores the check file and then clicks Button1, which ends
  // the loop.
  backend.QueueModalSteps({[&](TForm& d) {
    WriteFile("D/disk1.id", std::string("1"));
    THeadlessDriver(backend, d).Click("Button1");
  }});
  driver.Click("Button1");
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Insert into D:", "Quit?", "Insert into D:"}));
  EXPECT_EQ(Active(), &f.Form()->Pages.Get<TTypePage>().sheet);

  // The installer file itself no longer proves anything once CDCheckFile is set.
  WriteFile("D/Installer.exe", std::string("MZ"));
  // With the check file gone, the medium is missing again even though Installer.exe is present.
  std::filesystem::remove(root_ / "D" / "disk1.id");
  // Answering No to the prompt and Yes to quitting ends the program quietly.
  Answer({"no", "yes"});
  driver.Click("Button7");
  EXPECT_TRUE(Application().Terminated());
  EXPECT_TRUE(f.State().QuietClose);
  EXPECT_EQ(Active(), &f.Form()->Pages.Get<TTypePage>().sheet);  // the back move did not happen
}

TEST_F(NavigationTest, EmptyPromptTextsCannotLoopWithoutAWindow) {
  TProgramRun& f = StartWith("");
  f.State().InstallerPath = "Q:\\Installer.exe";
  // No to the built-in question; the empty quit question counts as Yes.
  Answer({"no"});
  // After No to the prompt, the empty quit text counts as Yes, so the call returns false after
  // only one dialog.
  EXPECT_FALSE(WaitForMedium(f.Context));
  EXPECT_EQ(DialogTexts().size(), 1u);
  EXPECT_NE(DialogTexts()[0].find("Q:"), std::string::npos);  // the built-in text names the drive

  Answer({"yes"});
  // The disk request string starts with the index 1 and the drive E:; a Yes answer makes the call
  // return 1.
  EXPECT_EQ(AskForOtherDisk(f.Context.Services.MessageTable.get(), f.Context.Prompts(), "1,E:,E:\\Disk2\\a.dat,C:\\Apps\\a.dat"), 1);
  EXPECT_NE(DialogTexts().back().find("E:"), std::string::npos);
}

TEST_F(NavigationTest, DiskRequestNamesTheDiskAndGivesUpOnlyWhenConfirmed) {
  TProgramRun& f = StartWith("DiskName=Disk A,Disk B\r\nCDChangeDialogText=Put %%%cdname into %%%drive\r\n"
                        "CDChangeCancelDialogText=Give up?\r\n");
  // The four answers run through two rounds of the disk prompt and its give-up question, with only
  // the final Yes giving up, which returns 0.
  Answer({"no", "no", "no", "yes"});
  // Index 1 picks the second name in "Disk A,Disk B", so the text says "Disk B".
  EXPECT_EQ(AskForOtherDisk(f.Context.Services.MessageTable.get(), f.Context.Prompts(), "1,E:,E:\\x,C:\\y"), 0);
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Put Disk B into E:", "Give up?", "Put Disk B into E:", "Give up?"}));
  Answer({"yes"});
  // Index 7 has no entry among the two disk names, so the number itself appears in the text.
  EXPECT_EQ(AskForOtherDisk(f.Context.Services.MessageTable.get(), f.Context.Prompts(), "7,F:,F:\\x,C:\\y"), 1);
  EXPECT_EQ(DialogTexts().back(), "Put 7 into F:");
}

TEST_F(NavigationTest, HardDiskInstallPassesTheMediumCheckWithoutAQuestion) {
  TProgramRun& f = StartWith("");
  EXPECT_TRUE(IsMediumPresent(f.Context));  // C:\Setup\MakeInstaller.exe exists
  EXPECT_TRUE(WaitForMedium(f.Context));
  EXPECT_TRUE(backend.ShownModals().empty());
  EXPECT_EQ(platform_.ErrorMode(), 0u);  // the critical-error boxes are back on
}

}  // namespace
