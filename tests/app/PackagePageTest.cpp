// The packager page: a release installer built from the Data\ tree of the working folder, the
// log, and the page's state after a build that worked and after one that failed.
#include <gtest/gtest.h>

#include "app/RunMode.h"
#include "pack/ExeTrailer.h"
#include "pack/PackFormat.h"
#include "pack/uFilePack.h"
#include "tests/app/MainFormTestSupport.h"

namespace {

const std::string kSettings =
    "ApplicationName=Ignored here\r\nKeyName=Kit\r\nProductVersion=1.0\r\nRegistry0=string,DisplayName,Kit\r\n"
    "Registry1=string,Publisher,Kit\r\nRegistry2=string,UninstallString,%%%dir\\UnInstall.exe\r\n"
    "package0=\r\n{\r\n0,Program\\,0\r\n}\r\n";

class PackageTabTest : public MainFormTest {
 protected:
  TProgramRun& StartPackager() {
    // Settings the page's check finds nothing in (a key name, the uninstall key's values the list of
    // programs reads, one file list): it builds without a notice.
    WriteSettings(kSettings);
    WriteFile("C/Setup/Data/Install/Top1.bmp", std::string("not even a picture"));
    platform_.QueueAnswers({true});
    return Start();
  }
};

TEST_F(PackageTabTest, BuildsTheInstallerBesideTheProgramAndClosesWithoutAQuestion) {
  TProgramRun& f = StartPackager();
  TPackagePage& page = f.Form()->Pages.Get<TPackagePage>();
  EXPECT_EQ(f.State().Mode, RunMode::Packager);
  EXPECT_EQ(f.Form()->pageControl.ActivePage(), &page.sheet);
  EXPECT_TRUE(f.State().QuietClose);
  EXPECT_EQ(Application().Title(), "\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x89\x81\x5b");  // インストーラー
  EXPECT_FALSE(page.levelChoice.Enabled());
  EXPECT_EQ(page.levelChoice.ItemIndex(), 0);
  EXPECT_TRUE(page.compressBox.Checked() && page.codeBox.Checked());

  driver.Toggle("CheckBox5");  // Code off
  driver.Click("Button17");
  EXPECT_EQ(page.log.Lines(), (std::vector<std::string>{
                                  "*Make InstallerProgram.", "*Make InstallerData FileList.", "*Pack InstallerData.",
                                  "Add:Data\\Install\\Top1.bmp/18/1/0", "Add:Data\\Share\\MessageData.dat/" + std::to_string(kSettings.size()) + "/1/0",
                                  "*Pack FileDataWrite.", "*Complete."}));
  EXPECT_FALSE(f.State().PackagerBusy);
  EXPECT_TRUE(page.startButton.Enabled() && page.codeBox.Enabled() && page.compressBox.Enabled());
  EXPECT_FALSE(page.levelChoice.Enabled());

  auto file = platform_.OpenFile("C:\\Setup\\Installer.exe", FileMode::OpenRead, FileShare::DenyWrite);
  ExeTrailer trailer;
  ASSERT_TRUE(ReadExeTrailer(*file, trailer));
  EXPECT_EQ(trailer.magic, packformat::kMagicInstaller);
  EXPECT_EQ(trailer.packStart, 30);  // the program's own size
  file.reset();
  TFilePack pack("C:\\Setup\\Installer.exe", PackOpen::Read, trailer.packStart, platform_.OpenFile(
      "C:\\Setup\\Installer.exe", FileMode::OpenRead, FileShare::DenyWrite)->Size() - 12);
  EXPECT_EQ(pack.GetNames(), (std::vector<std::string>{"data\\install\\top1.bmp", "data\\share\\messagedata.dat"}));

  driver.CloseWindow();
  EXPECT_TRUE(Application().Terminated());
  EXPECT_TRUE(backend.ShownModals().empty());
}

TEST_F(PackageTabTest, FailedBuildLeavesThePageUsableAndTheWindowClosable) {
  TProgramRun& f = StartPackager();
  TPackagePage& page = f.Form()->Pages.Get<TPackagePage>();
  // Installer.exe is held open by another program.
  WriteFile("C/Setup/Installer.exe", std::string("old"));
  auto holder = platform_.OpenFile("C:\\Setup\\Installer.exe", FileMode::OpenRead, FileShare::Exclusive);
  EXPECT_THROW(driver.Click("Button17"), EFileError);
  EXPECT_TRUE(platform_.FileExists("C:\\Setup\\Installer.exe"));  // not this build's to remove
  EXPECT_FALSE(f.State().PackagerBusy);
  EXPECT_TRUE(page.startButton.Enabled() && page.codeBox.Enabled() && page.compressBox.Enabled());
  EXPECT_EQ(page.log.Lines(), std::vector<std::string>{"*Make InstallerProgram."});
  holder.reset();
  driver.Click("Button17");
  EXPECT_EQ(page.log.Lines().back(), "*Complete.");
}

TEST_F(PackageTabTest, ABuildThatFailsPartWayLeavesNoInstallerBehind) {
  TProgramRun& f = StartPackager();
  TPackagePage& page = f.Form()->Pages.Get<TPackagePage>();
  // A file of the tree is held by another program: the output is begun, then the packing stops.
  auto holder = platform_.OpenFile("C:\\Setup\\Data\\Install\\Top1.bmp", FileMode::OpenRead, FileShare::Exclusive);
  EXPECT_THROW(driver.Click("Button17"), EFileError);
  EXPECT_EQ(page.log.Lines().back(), "*Pack InstallerData.");
  EXPECT_FALSE(platform_.FileExists("C:\\Setup\\Installer.exe"));
}

}  // namespace
