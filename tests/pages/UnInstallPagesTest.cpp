// The uninstaller's pages: the percentages a removal shows, a missing record, the missing-key
// question, the confirmation before the removal, and the folder opened at the end.
#include <gtest/gtest.h>

#include <filesystem>

#include "pages/UnInstallCheckPage.h"
#include "pages/UnInstallCompletePage.h"
#include "pages/UnInstallPage.h"
#include "pages/UnInstallTopPage.h"
#include "tests/pages/PageFixture.h"

namespace {

// This key sits under LocalMachine. Whether it and its KeyName subkey exist decides if the welcome
// page asks the missing-key question.
const std::string kUninstall = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

const char kSettings[] =
    "UnInstApplicationName=Sample Remover\r\n"
    "KeyName=Sample\r\n"
    "UnInstallParam=Removing %%%FILENAME\r\n"
    "UnInstallParsent=%%%parsent%\r\n"
    "ErrorNoUnInstallList=No record\r\n"
    "ErrorOk=Close\r\n"
    "NoRegistryDialogText=Key missing. Remove anyway?\r\n"
    "UnInstallDialogText=Remove now?\r\n";

class UnInstallPagesTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // The mode has to be set before LoadSettings, because LoadSettings picks the title key from
    // it. This makes the title come from UnInstApplicationName.
    ctx->State.Mode = RunMode::Uninstaller;
    LoadSettings(kSettings);
    ctx->ChooseDestination("C:\\App\\");
  }
  // A record of n file lines beside the program, each of a file in C:\App.
  void WriteRecord(int n) {
    std::string record;
    for (int i = 0; i < n; ++i) {
      const std::string name = "f" + std::to_string(i) + ".txt";
      WriteFile("C/App/" + name, std::string("x"));
      record += "file," + name + ",0\r\n";
    }
    // The record is written beside the installer in C:\Setup, and each of its lines names one file
    // created in C:\App.
    WriteFile("C/Setup/UnInstallData.dat", record);
  }
  // Runs the removal page to its end; the percentages of every step.
  std::vector<std::string> Remove() {
    TUnInstallPage& page = Build<TUnInstallPage>();
    AddEngine();
    std::vector<std::string> shown;
    Show(kUnInstallTab);
    // Steps until the page changes, the program ends or 100 batches have run, so a removal that
    // never finishes cannot hang the test. The percent label is read after every step.
    for (int i = 0; i < 100 && Active() == kUnInstallTab && !Application().Terminated(); ++i) {
      StepEngine();
      shown.push_back(page.percentText.Caption());
    }
    return shown;
  }
};

TEST_F(UnInstallPagesTest, ARemovalShowsItsPercentagesAndEndsOnTheCompletionPage) {
  struct Case {
    int lines;
    std::vector<std::string> shown;
  };
  // With 10 lines the percentage starts at 21% and rises by 10 per step up to 91%. It then shows
  // 100% for the last three steps before the completion page. A one-line record shows 100% on both
  // of its steps.
  const Case cases[] = {
      {10, {"21%", "31%", "41%", "51%", "61%", "71%", "81%", "91%", "100%", "100%", "100%"}},
      {1, {"100%", "100%"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    WriteRecord(c.lines);
    EXPECT_EQ(Remove(), c.shown);
    EXPECT_EQ(Active(), kUnInstallCompleteTab);
    EXPECT_EQ(ctx->Progress(), ProgressState::Finished);
    EXPECT_EQ(ctx->State.ExitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(HostPath("C:\\App\\f0.txt")));
    // Leaves the completion page before the next case writes its record and runs its removal.
    Show(kTopTab);
  }
}

TEST_F(UnInstallPagesTest, AFileInUseGoesAtTheNextStartAndTheRemovalSaysARestartIsNeeded) {
  WriteRecord(3);
  // Listing f1.txt as a running image makes its deletion refused. The removal then records a
  // delayed delete, and the exit code is 3010 instead of 0.
  platform_.Switches().runningImages = {"C:\\App\\f1.txt"};
  Remove();
  EXPECT_EQ(Active(), kUnInstallCompleteTab);
  EXPECT_EQ(ctx->State.ExitCode, 3010);
  EXPECT_FALSE(platform_.DelayedDeletes().empty());
}

TEST_F(UnInstallPagesTest, AMissingRecordEndsTheProgramAfterTheNotice) {
  // No record has been written. The single notice is answered with "ok", and its button carries
  // the ErrorOk caption.
  Answer({"ok"});
  Remove();
  EXPECT_EQ(DialogTexts(), std::vector<std::string>{"No record"});
  EXPECT_EQ(backend.ShownModals()[0].Text("Button1"), "Close");
  EXPECT_TRUE(ctx->State.QuietClose);
  EXPECT_TRUE(Application().Terminated());
  EXPECT_EQ(ctx->State.ExitCode, 1603);
  EXPECT_EQ(ctx->Progress(), ProgressState::Nothing);
}

TEST_F(UnInstallPagesTest, NextOnTheWelcomePageAsksOnlyWhenTheProductKeyIsMissing) {
  Build<TUnInstallTopPage>();
  // Only the Uninstall key exists here, not its Sample subkey, so Next asks the missing-key
  // question.
  platform_.RegistryStore().CreateKey(RegRoot::LocalMachine, kUninstall);
  // Shows the welcome page, queues the answers and clicks Next. It checks that every queued answer
  // was used and returns how many dialogs that click added.
  const auto next = [&](const std::vector<std::string>& answers) {
    Show(kUnInstallTopTab);
    const std::size_t before = DialogTexts().size();
    Answer(answers);
    driver.Click("Button18");
    EXPECT_FALSE(backend.ModalScriptsLeft());
    return DialogTexts().size() - before;
  };
  // "no" keeps the welcome page, and "yes" moves on to the confirmation page.
  EXPECT_EQ(next({"no"}), 1u);
  EXPECT_EQ(Active(), kUnInstallTopTab);
  EXPECT_EQ(next({"yes"}), 1u);
  EXPECT_EQ(Active(), kUnInstallCheckTab);
  EXPECT_EQ(DialogTexts().back(), "Key missing. Remove anyway?");

  platform_.RegistryStore().CreateKey(RegRoot::LocalMachine, kUninstall + "\\Sample");
  EXPECT_EQ(next({}), 0u);
  EXPECT_EQ(Active(), kUnInstallCheckTab);

  // With the Sample key present no question is asked. Once the administrator switch is off, Next
  // goes to the admin-error page instead.
  platform_.Switches().administrator = false;
  EXPECT_EQ(next({}), 0u);
  EXPECT_EQ(Active(), kUnInstallAdminiErrorTab);
}

TEST_F(UnInstallPagesTest, TheRemovalStartsOnlyAfterItsConfirmation) {
  Build<TUnInstallCheckPage>();
  Show(kUnInstallCheckTab);
  // Button25 starts the removal only after a "yes", and Button24 returns to the welcome page.
  Answer({"no"});
  driver.Click("Button25");
  EXPECT_EQ(Active(), kUnInstallCheckTab);
  Answer({"yes"});
  driver.Click("Button25");
  EXPECT_EQ(Active(), kUnInstallTab);
  Show(kUnInstallCheckTab);
  driver.Click("Button24");
  EXPECT_EQ(Active(), kUnInstallTopTab);
}

TEST_F(UnInstallPagesTest, OpenNearestFolderOpensTheDeepestFolderThatIsLeft) {
  struct Case {
    std::vector<const char*> folders;  // created before the call
    const char* path;
    std::vector<std::string> opened;
  };
  // Each case starts with C:\Apps cleared, and the deepest existing folder along the path is
  // opened. With nothing left on C: the drive root is opened, and on Q:, which has no folder in
  // the sandbox, nothing is opened. Without the trailing backslash Tool counts as a file, so its
  // parent is opened even though the Tool folder exists.
  const Case cases[] = {
      {{"C/Apps/Tool"}, "C:\\Apps\\Tool\\", {"C:\\Apps\\Tool\\"}},
      {{"C/Apps"}, "C:\\Apps\\Tool\\", {"C:\\Apps\\"}},
      {{}, "C:\\Gone\\Tool\\", {"C:\\"}},
      {{}, "Q:\\Gone\\Tool\\", {}},
      {{"C/Apps/Tool"}, "C:\\Apps\\Tool", {"C:\\Apps\\"}},  // without its backslash the last part is a file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::filesystem::remove_all(HostPath("C:\\Apps"));
    for (const char* folder : c.folders) std::filesystem::create_directories(Path(folder));
    const std::size_t before = platform_.ShellOpens().size();
    OpenNearestFolder(c.path);
    std::vector<std::string> opened;
    for (std::size_t i = before; i < platform_.ShellOpens().size(); ++i) {
      const HostShellOpen& o = platform_.ShellOpens()[i];
      EXPECT_EQ(o.parameters, "");
      EXPECT_EQ(o.folder, "");
      EXPECT_EQ(o.showCommand, 5);
      opened.push_back(o.file);
    }
    EXPECT_EQ(opened, c.opened);
  }
}

TEST_F(UnInstallPagesTest, ExitOnTheCompletionPageOpensWhatIsLeftAndEndsQuietly) {
  std::filesystem::create_directories(Path("C/App"));
  TUnInstallCompletePage& page = Build<TUnInstallCompletePage>();
  // The settings are loaded after Build, and Show fills the text. The placeholder yields "Sample
  // Remover", the UnInstApplicationName, since the run mode is uninstall.
  LoadSettings(std::string(kSettings) + "UnInstCompleteText=%%%ApplicationName is done\r\nExitButton=Exit\r\n");
  Show(kUnInstallCompleteTab);
  EXPECT_EQ(page.text.Caption(), "Sample Remover is done");
  // Exit opens the destination C:\App\, which was created above, and ends the program with
  // QuietClose set.
  driver.Click("Button23");
  ASSERT_EQ(platform_.ShellOpens().size(), 1u);
  EXPECT_EQ(platform_.ShellOpens()[0].file, "C:\\App\\");
  EXPECT_TRUE(ctx->State.QuietClose);
  EXPECT_TRUE(Application().Terminated());
}

}  // namespace
