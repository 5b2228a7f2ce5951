// The install type page: the preselection, the sizes read from the settings, the description that
// follows the choice, and lists of unequal length.
#include <gtest/gtest.h>

#include "pages/TypePage.h"
#include "settings/Placeholders.h"
#include "tests/pages/PageFixture.h"

namespace {

// One mebibyte, 1024 × 1024; the expected sizes below are written as multiples of it.
constexpr std::int64_t kMiB = 1048576;

// The sizes mix plain byte counts (2097152 = 2 MiB, 7340032 = 7 MiB) with "12MB", which the tests
// expect to be read as 0. Each hint carries a placeholder that is expected to render as Needs
// builds it.
const char kThreeTypes[] =
    "ApplicationName=Sample Setup\r\n"
    "InstallTypeList=Small,Medium,Large\r\n"
    "InstallTypeSize=2097152,12MB,7340032\r\n"
    "InstallTypeHint=Small needs [%%%NeedSpaceM],Medium needs [%%%NeedSpaceM],Large needs [%%%NeedSpaceM]\r\n";

class TypePageTest : public PageFixture {
 protected:
  TTypePage& Open(const std::string& settings) {
    LoadSettings(settings);
    InitInstallType(*ctx);
    // The page is built only once per test, so a case loop that calls Open again reuses it and
    // only reloads the settings and the install-type choice.
    if (!page_) page_ = &Build<TTypePage>();
    Show(kTopTab);  // showing the active page again would not run its set-up
    Show(kTypeTab);
    return *page_;
  }
  TTypePage* page_ = nullptr;
  // Mirrors the hint text. For Medium with 0 bytes it yields "Medium needs [" + FormatSpace(0,
  // kMiB) + "]".
  static std::string Needs(const char* name, std::int64_t bytes) {
    return std::string(name) + " needs [" + FormatSpace(bytes, kMiB) + "]";
  }
};

TEST_F(TypePageTest, TheStartIndexPreselectsItsTypeOrTheFirstWhenOutsideTheList) {
  struct Case {
    const char* defIndex;
    int selected;
    std::string description;
  };
  // An index inside the list selects that type. The values 7 (past the end), -1 and an empty value
  // all fall back to index 0. Medium needs 0 bytes because its size "12MB" is no number.
  const Case cases[] = {
      {"1", 1, Needs("Medium", 0)},
      {"7", 0, Needs("Small", 2 * kMiB)},
      {"-1", 0, Needs("Small", 2 * kMiB)},
      {"", 0, Needs("Small", 2 * kMiB)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.defIndex);
    TTypePage& page = Open(std::string(kThreeTypes) + "InstallTypeDefListIndex=" + c.defIndex + "\r\n");
    EXPECT_EQ(page.typeList.Items(), (std::vector<std::string>{"Small", "Medium", "Large"}));
    EXPECT_EQ(page.typeList.ItemIndex(), c.selected);
    EXPECT_EQ(ctx->Choices().TypeIndex, c.selected);
    EXPECT_EQ(page.description.Caption(), c.description);
  }
}

TEST_F(TypePageTest, SizesThatAreNoNumbersNeedNothingAndTheDescriptionFollowsTheChoice) {
  TTypePage& page = Open(kThreeTypes);
  // "12MB" is not a plain number, so its slot holds 0 and not 12 MiB.
  EXPECT_EQ(ctx->State.InstallTypeSizes, (std::vector<std::int64_t>{2 * kMiB, 0, 7 * kMiB}));
  driver.Choose("ComboBox1", 2);
  EXPECT_EQ(ctx->Choices().TypeIndex, 2);
  EXPECT_EQ(NeededBytes(ctx->State, ctx->Choices()), 7 * kMiB);
  EXPECT_EQ(page.description.Caption(), Needs("Large", 7 * kMiB));
  driver.Choose("ComboBox1", 1);
  EXPECT_EQ(NeededBytes(ctx->State, ctx->Choices()), 0);
  EXPECT_EQ(page.description.Caption(), Needs("Medium", 0));

  // Leaving and coming back keeps the choice.
  Show(kTopTab);
  Show(kTypeTab);
  EXPECT_EQ(page.typeList.ItemIndex(), 1);
  EXPECT_EQ(page.description.Caption(), Needs("Medium", 0));
}

TEST_F(TypePageTest, FewerSizesAndHintsThanTypesLeaveTheLaterTypesWithoutSizeOrDescription) {
  TTypePage& page = Open(
      "InstallTypeList=Small,Medium,Large\r\n"
      "InstallTypeSize=2097152\r\n"
      "InstallTypeHint=Small one\r\n");
  // Only index 0 has a size and a hint. Choosing index 2 therefore gives 0 needed bytes and an
  // empty description, yet Next still moves on.
  EXPECT_EQ(page.description.Caption(), "Small one");
  driver.Choose("ComboBox1", 2);
  EXPECT_EQ(ctx->Choices().TypeIndex, 2);
  EXPECT_EQ(NeededBytes(ctx->State, ctx->Choices()), 0);
  EXPECT_EQ(page.description.Caption(), "");
  driver.Click("Button6");
  EXPECT_EQ(Active(), kDirectoryTab);
  EXPECT_EQ(ctx->Choices().TypeIndex, 2);
}

TEST_F(TypePageTest, WithoutAnyTypeTheFirstIsMeantAndNextStillMovesOn) {
  TTypePage& page = Open("InstallTypeDefListIndex=2\r\n");
  // With no type list the choice stays at 0, even though the default index asks for 2.
  EXPECT_TRUE(page.typeList.Items().empty());
  EXPECT_EQ(ctx->Choices().TypeIndex, 0);
  EXPECT_EQ(page.description.Caption(), "");
  driver.Click("Button6");
  EXPECT_EQ(ctx->Choices().TypeIndex, 0);
  EXPECT_EQ(Active(), kDirectoryTab);
}

TEST_F(TypePageTest, NextWaitsForTheMediumAndBackGoesToTheWelcomePage) {
  Open(std::string(kThreeTypes) + "CDErrorDialogText=Insert the disc\r\nCDErrorCancelDialogText=Quit?\r\n");
  RemoveMedium();
  Answer({"no", "yes"});  // no retry, then quit
  // The retry is declined and then quitting is confirmed, so the program is ended while the page
  // stays on the type tab.
  driver.Click("Button6");
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Insert the disc", "Quit?"}));
  EXPECT_EQ(Active(), kTypeTab);
  EXPECT_TRUE(Application().Terminated());

  // With the medium back, Back still leads to the welcome page after the program was told to end.
  WriteFile("C/Setup/Installer.exe", std::string("MZ"));
  driver.Click("Button7");
  EXPECT_EQ(Active(), kTopTab);
}

}  // namespace
