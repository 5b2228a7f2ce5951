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

}  // namespace
