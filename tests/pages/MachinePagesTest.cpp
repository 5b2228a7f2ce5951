// The administrator and duplicate-install pages: their texts with the placeholders of their kind,
// the exits, and the duplicate page's way on into the wizard without a second probe.
#include <gtest/gtest.h>

#include "forms/StdCtrls.h"
#include "pages/AdminiErrorPage.h"
#include "pages/DuplicationPage.h"
#include "pages/TopPage.h"
#include "tests/pages/PageFixture.h"

namespace {

constexpr int kProgramsFolder = 2;  // CSIDL_PROGRAMS

const char kSettings[] =
    "ApplicationName=Sample Setup\r\n"
    "KeyName=Sample\r\n"
    "ExitButton=Exit\r\n"
    "NextButton=Next\r\n"
    "TryAdminiText=%%%ApplicationName needs an administrator;%%%n%%%Programs\r\n"
    "DuplicationText=%%%ApplicationName is in %%%Programs\r\n";

using MachinePagesTest = PageFixture;

TEST_F(MachinePagesTest, TheAdministratorPageExpandsOnlyTheCommonPlaceholdersAndOnlyExits) {
  LoadSettings(kSettings);
  TAdminiErrorPage& page = Build<TAdminiErrorPage>();
  Show(kAdminiErrorTab);
  EXPECT_EQ(page.text.Caption(), "Sample Setup needs an administrator;\n\r%%%Programs");
  EXPECT_EQ(page.exitButton.Caption(), "Exit");
  EXPECT_TRUE(timer->TimerEnabled());  // running again after the set-up
  driver.Click("Button5");
  EXPECT_TRUE(ctx->State.QuietClose);
  EXPECT_TRUE(Application().Terminated());
}

TEST_F(MachinePagesTest, TheDuplicatePageExpandsTheFoldersAndExitsQuietly) {
  LoadSettings(kSettings);
  TDuplicationPage& page = Build<TDuplicationPage>();
  Show(kDuplicationTab);
  EXPECT_EQ(page.text.Caption(), "Sample Setup is in " + platform_.SpecialFolderPath(kProgramsFolder));
  EXPECT_EQ(page.exitButton.Caption(), "Exit");
  EXPECT_EQ(page.nextButton.Caption(), "Next");
  driver.Click("Button8");
  EXPECT_TRUE(ctx->State.QuietClose);
  EXPECT_TRUE(Application().Terminated());
}

TEST_F(MachinePagesTest, DuplicateNextContinuesWithTheTypeOrDestinationPageWithoutProbingAgain) {
  // A probe now would find no rights and lead to the administrator page.
  platform_.Switches().administrator = false;
  Build<TTopPage>();
  Build<TDuplicationPage>();
  for (const char* typeEnable : {"", "InstallTypeEnable=fAlSe\r\n"}) {
    SCOPED_TRACE(typeEnable);
    LoadSettings(std::string(kSettings) + typeEnable);
    Show(kDuplicationTab);
    driver.Click("Button9");
    EXPECT_EQ(Active(), *typeEnable ? kDirectoryTab : kTypeTab);
    EXPECT_FALSE(Application().Terminated());
  }
}

// The welcome page's next finds the product registered; how the registered release stands to this
// one decides the duplicate page's text and buttons, and the destination becomes the folder the
// product lives in.
TEST_F(MachinePagesTest, TheDuplicatePageSaysWhichReleaseIsInstalledAndNeverOffersADowngrade) {
  const std::string key = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sample";
  platform_.CreateFolders("C:\\Old\\Tool");
  Platform().OpenFile("C:\\Old\\Tool\\UnInstall.exe", FileMode::Create, FileShare::Exclusive);
  struct Case {
    const char* installed;
    const char* newerText;  // the DuplicationNewerText setting, "" for none
    TVersionOrder order;
    const char* text;
  };
  const Case cases[] = {
      {"1.4.9", "", TVersionOrder::Older, "Sample Setup is in "},
      {"1.5.0.0", "", TVersionOrder::Same, "Sample Setup is in "},
      {"1.10", "Newer %%%InstalledVersion than %%%ProductVersion", TVersionOrder::Newer, "Newer 1.10 than 1.5"},
      {"1.10", "", TVersionOrder::Newer, "Sample Setup is in "},  // no text of its own: today's text
      {"beta", "Newer %%%InstalledVersion", TVersionOrder::Unknown, "Sample Setup is in "},
  };
  TDuplicationPage& page = Build<TDuplicationPage>();
  Build<TTopPage>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.installed);
    LoadSettings(std::string(kSettings) + "ProductVersion=1.5\r\nDestDirectory=Tool\\\r\nDuplicationNewerText=" +
                 c.newerText + "\r\n");
    const std::unique_ptr<IRegistry> registry = Platform().OpenRegistry(regaccess::Write);
    registry->SetRoot(RegRoot::LocalMachine);
    ASSERT_TRUE(registry->OpenKey(key, true));
    registry->WriteString("DisplayVersion", c.installed);
    registry->WriteString("UninstallString", "\"C:\\Old\\Tool\\UnInstall.exe\"");
    ctx->ChooseDestination("C:\\Apps\\Sample");
    Show(kTopTab);
    driver.Click("Button1");
    ASSERT_EQ(Active(), kDuplicationTab);
    EXPECT_EQ(ctx->State.InstalledOrder, c.order);
    EXPECT_EQ(ctx->State.InstalledVersion, c.installed);
    EXPECT_EQ(ctx->Choices().TargetDir, "C:\\Old");
    EXPECT_EQ(page.text.Caption().substr(0, std::string(c.text).size()), c.text);
    EXPECT_EQ(page.nextButton.Visible(), c.order != TVersionOrder::Newer);
    // Hidden for a newer release; a click that reaches it all the same changes nothing.
    if (page.nextButton.Visible()) driver.Click("Button9");
    else page.NextClick(page.nextButton);
    EXPECT_EQ(Active(), c.order == TVersionOrder::Newer ? kDuplicationTab : kTypeTab);
  }
}

}  // namespace
