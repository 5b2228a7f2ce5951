// The packager page checks the Data\ tree before it builds: errors stop the build with a notice
// that lists the findings as `packtool lint` prints them, warnings are shown and the build goes
// on, a clean tree builds without a word.
#include <gtest/gtest.h>

#include <filesystem>

#include "pages/PackagePage.h"
#include "tests/pages/PageFixture.h"

namespace {

// The values the system's list of programs reads, without which lint warns.
const std::string kKeyValues =
    "ProductVersion=1.0\r\nRegistry0=string,DisplayName,Kit\r\nRegistry1=string,Publisher,Kit\r\n"
    "Registry2=string,UninstallString,%%%dir\\UnInstall.exe\r\n";
const std::string kClean = "KeyName=Kit\r\n" + kKeyValues + "package0=\r\n{\r\n0,Program\\,0\r\n}\r\n";
const std::string kMisspelt = "Data/Share/MessageData.dat:1: warning: ApplicationNam: unknown key; did you mean ApplicationName?";
const std::string kNoKeyName =
    "Data/Share/MessageData.dat: error: KeyName: missing; the installer stops at start-up with \"Not Found Registry KeyName.\"";
const std::string kNoList =
    "Data/Share/MessageData.dat: error: package0: missing: install type 0 has no file list; the installer stops with "
    "ErrorFileList";

class PackagePageTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // The packager runs as a copy beside the Data folder, which start-up makes the current folder.
    platform_.SetExecutablePath("C:\\Setup\\MakeInstaller.exe");
    WriteFile("C/Setup/MakeInstaller.exe", std::string("MZ a program without a trailer"));
    platform_.SetCurrentFolder("C:\\Setup\\");
    std::filesystem::remove(HostPath("C:\\Setup\\Installer.exe"));  // the fixture's started installer
  }
  bool Built() const { return std::filesystem::exists(HostPath("C:\\Setup\\Installer.exe")); }
};

TEST_F(PackagePageTest, ErrorsStopTheBuildWarningsAreShownAndACleanTreeBuildsSilently) {
  // ほか1件はログに表示しています。: the notice lists two findings and counts the rest.
  const std::string oneMore = std::string(kLintMoreBefore) + "1" + kLintMoreAfter;
  struct Case {
    std::string settings;
    std::vector<std::string> findings;  // as packtool lint prints them, in its order: the memo's first lines
    std::vector<std::string> notice;    // its lines; empty: no notice
    bool built;
  };
  const std::vector<Case> cases = {
      {kClean, {}, {}, true},
      {"ApplicationNam=x\r\n" + kClean, {kMisspelt}, {kLintWarningNotice, kMisspelt}, true},
      {"ApplicationNam=x\r\n" + kKeyValues, {kNoKeyName, kNoList, kMisspelt}, {kLintErrorNotice, kNoKeyName, kNoList, oneMore}, false},
  };
  TPackagePage& page = Build<TPackagePage>();
  Show(kPackageTab);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    WriteFile("C/Setup/Data/Share/MessageData.dat", c.settings);
    std::filesystem::remove(HostPath("C:\\Setup\\Installer.exe"));
    const std::size_t shown = backend.ShownModals().size();
    if (!c.notice.empty()) Answer({"ok"});
    driver.Click("Button17");

    const std::vector<std::string> texts = DialogTexts();
    ASSERT_EQ(texts.size(), shown + (c.notice.empty() ? 0 : 1));
    if (!c.notice.empty()) {
      std::string expected = c.notice[0];
      for (std::size_t i = 1; i < c.notice.size(); ++i) expected += "\r\n" + c.notice[i];
      EXPECT_EQ(texts.back(), expected);
    }
    EXPECT_EQ(Built(), c.built);
    // The memo lists every finding before the build's own lines, and these only when it builds.
    const std::vector<std::string>& log = page.log.Lines();
    ASSERT_GE(log.size(), c.findings.size());
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + c.findings.size()), c.findings);
    EXPECT_EQ(log.size() > c.findings.size() && log.back() == "*Complete.", c.built);
    EXPECT_TRUE(page.startButton.Enabled());
    EXPECT_FALSE(ctx->State.PackagerBusy);
  }
}

}  // namespace
