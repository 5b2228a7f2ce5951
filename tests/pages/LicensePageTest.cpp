// The licence page: the text of Data\Share\ read-only and scrollable, the tick that enables Next,
// and its place in the flow, passed over without a LicenseFile.
#include <gtest/gtest.h>

#include "pages/LicensePage.h"
#include "pages/TopPage.h"
#include "pages/TypePage.h"
#include "tests/pages/PageFixture.h"

namespace {

const char kSettings[] =
    "ApplicationName=Sample Setup\r\n"
    "KeyName=Sample\r\n"
    "NextButton=Next\r\n"
    "PreviousButton=Back\r\n"
    "LicenseText=Read the licence.\r\n"
    "LicenseAgreeText=I agree\r\n";

class LicensePageTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    Build<TTopPage>();
    Build<TTypePage>();
    page = &Build<TLicensePage>();
  }
  // The welcome page's Next, as the user starts the wizard.
  void FromWelcome(const std::string& settings) {
    LoadSettings(settings);
    Show(kTopTab);
    driver.Click("Button1");
  }
  TLicensePage* page = nullptr;
};

TEST_F(LicensePageTest, ShowsTheTextReadOnlyAndLeadsOnOnlyWhileTheAgreementIsTicked) {
  WriteFile("C/Setup/Data/Share/License.txt", std::string("First line\r\nSecond line\nThird\r\n"));
  FromWelcome(std::string(kSettings) + "LicenseFile=License.txt\r\n");
  ASSERT_EQ(Active(), kLicenseTab);
  EXPECT_EQ(page->licenseText.Lines(), (std::vector<std::string>{"First line", "Second line", "Third"}));
  EXPECT_TRUE(page->licenseText.ReadOnly());
  EXPECT_TRUE(page->licenseText.ScrollBars());
  EXPECT_FALSE(page->licenseText.FollowsEnd());  // the text opens at its first line
  EXPECT_EQ(page->instruction.Caption(), "Read the licence.");
  EXPECT_EQ(page->agreeBox.Caption(), "I agree");
  EXPECT_EQ(page->nextButton.Caption(), "Next");
  EXPECT_FALSE(page->nextButton.Enabled());

  driver.Click("LicenseAgree");
  EXPECT_TRUE(page->nextButton.Enabled());
  driver.Click("LicenseAgree");
  EXPECT_FALSE(page->nextButton.Enabled());
  driver.Click("LicenseAgree");
  driver.Click("LicenseBack");
  EXPECT_EQ(Active(), kTopTab);
  driver.Click("Button1");
  EXPECT_TRUE(page->nextButton.Enabled());  // the agreement stays given
  driver.Click("LicenseNext");
  EXPECT_EQ(Active(), kTypeTab);
  driver.Click("Button7");  // back from the type page
  EXPECT_EQ(Active(), kLicenseTab);
}

TEST_F(LicensePageTest, WithoutALicenceFileThePageIsPassedOverBothWays) {
  FromWelcome(kSettings);
  EXPECT_EQ(Active(), kTypeTab);
  driver.Click("Button7");
  EXPECT_EQ(Active(), kTopTab);
}

TEST(LicenseLinesTest, CutsAtEveryLineEndAndStopsAtAZeroByte) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {std::string("a\nb\0c\nd", 7), {"a", "b"}},
      {"\x82\xa0\r\n\x95\x5c", {"\x82\xa0", "\x95\x5c"}},  // a trail byte 0x5C is no line end either
  };
  for (const auto& c : cases) EXPECT_EQ(LicenseLines(c.text), c.lines) << ::testing::PrintToString(c.text);
}

}  // namespace
