// The completion page: the launch offer (systems before major version 6, a program named), the
// launch with the install folder put in, and a launch path that leads nowhere.
#include <gtest/gtest.h>

#include "pages/CompletePage.h"
#include "tests/pages/PageFixture.h"

namespace {

const char kSettings[] =
    "CompleteText=All done\r\n"
    "ExitButton=Exit\r\n"
    "CompleteLunch=%%%DIR\\Tool.exe\r\n"
    "CompleteLunchText=Start the tool now?\r\n"
    "CompleteLunchButton=Start\r\n"
    "DestDirectory=Tool\\\r\n";

class CompletePageTest : public PageFixture {
 protected:
  TCompletePage& Open(const std::string& settings, bool vistaOrLater) {
    platform_.Switches().version = vistaOrLater ? OsVersion{6, 1, 2} : OsVersion{5, 1, 2};
    ctx->State.IsVistaOrLater = vistaOrLater;
    LoadSettings(settings);
    // The product folder C:\Apps\Tool\, as the destination page and DestDirectory give it.
    ctx->ChooseDestination("C:\\Apps\\");
    TCompletePage& page = Build<TCompletePage>();
    Show(kCompleteTab);
    return page;
  }
};

TEST_F(CompletePageTest, TheLaunchIsOfferedOnlyBeforeVersionSixAndOnlyForANamedProgram) {
  struct Case {
    const char* settings;
    bool vistaOrLater;
    bool offered;
  };
  const Case cases[] = {
      {kSettings, false, true},
      {kSettings, true, false},
      {"CompleteLunchText=Start the tool now?\r\nCompleteLunchButton=Start\r\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.settings) + (c.vistaOrLater ? " 6.1" : " 5.1"));
    Show(kTopTab);
    TCompletePage& page = Open(c.settings, c.vistaOrLater);
    EXPECT_EQ(page.launchButton.Visible(), c.offered);
    EXPECT_EQ(page.launchText.Caption(), c.offered ? "Start the tool now?" : "");
    EXPECT_EQ(page.launchButton.Caption(), c.offered ? "Start" : "");
  }
}

// An installation that waits for the next start for files in use says so below the text.
TEST_F(CompletePageTest, ARestartThatFinishesTheInstallationIsSaid) {
  const struct {
    int exitCode;
    const char* extra;  // the CompleteRestartText line, "" for none
    const char* shown;
  } cases[] = {
      {exitcode::kDone, "CompleteRestartText=Restart now\r\n", "All done"},
      {exitcode::kRestartNeeded, "CompleteRestartText=Restart now\r\n", "All done\nRestart now"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exitCode);
    Show(kTopTab);
    ctx->State.ExitCode = c.exitCode;
    EXPECT_EQ(Open(std::string(kSettings) + c.extra, true).closingText.Caption(), c.shown);
  }
  // Without a text of its own, a sentence of the program's (in Japanese) says it all the same.
  Show(kTopTab);
  ctx->State.ExitCode = exitcode::kRestartNeeded;
  const std::string shown = Open(kSettings, true).closingText.Caption();
  EXPECT_EQ(shown.rfind("All done\n", 0), 0u);
  EXPECT_GT(shown.size(), std::string("All done\n").size());
}

TEST_F(CompletePageTest, TheLaunchStartsTheInstalledProgramInItsFolderAndEndsQuietly) {
  TCompletePage& page = Open(kSettings, false);
  EXPECT_EQ(page.closingText.Caption(), "All done");
  EXPECT_EQ(page.exitButton.Caption(), "Exit");
  WriteFile("C/Apps/Tool/Tool.exe", std::string("MZ"));
  driver.Click("Button14");
  ASSERT_EQ(platform_.ShellOpens().size(), 1u);
  const HostShellOpen& open = platform_.ShellOpens()[0];
  EXPECT_EQ(open.file, "C:\\Apps\\Tool\\Tool.exe");
  EXPECT_EQ(open.parameters, "");
  EXPECT_EQ(open.folder, "C:\\Apps\\Tool\\");
  EXPECT_EQ(open.showCommand, 5);
  EXPECT_TRUE(ctx->State.QuietClose);
  EXPECT_TRUE(Application().Terminated());
}

TEST_F(CompletePageTest, ALaunchPathThatLeadsNowhereChangesNothing) {
  Open(kSettings, false);
  driver.Click("Button14");
  EXPECT_TRUE(platform_.ShellOpens().empty());
  EXPECT_FALSE(ctx->State.QuietClose);
  EXPECT_FALSE(Application().Terminated());
  EXPECT_EQ(Active(), kCompleteTab);
  EXPECT_TRUE(backend.ShownModals().empty());
  driver.Click("Button13");  // exit still works
  EXPECT_TRUE(ctx->State.QuietClose);
  EXPECT_TRUE(Application().Terminated());
}

}  // namespace
