// The packager page: a release installer built from the Data\ tree of the working folder, the
// log, and the page's state after a build that worked and after one that failed.
#include <gtest/gtest.h>

#include "app/RunMode.h"
#include "pack/ExeTrailer.h"
#include "pack/PackFormat.h"
#include "pack/uFilePack.h"
#include "tests/app/MainFormTestSupport.h"

namespace {

class PackageTabTest : public MainFormTest {
 protected:
  TProgramRun& StartPackager() {
    // Settings the page's check finds nothing in (a key name, one file list): it builds without a notice.
    WriteSettings("ApplicationName=Ignored here\r\nKeyName=Kit\r\npackage0=\r\n{\r\n0,Program\\,0\r\n}\r\n");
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
                                  "Add:Data\\Install\\Top1.bmp/18/1/0", "Add:Data\\Share\\MessageData.dat/74/1/0",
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
  TFilePack pack("C:\\Setup\\Installer.exe", false, false, trailer.packStart, platform_.OpenFile(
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
  EXPECT_FALSE(f.State().PackagerBusy);
  EXPECT_TRUE(page.startButton.Enabled() && page.codeBox.Enabled() && page.compressBox.Enabled());
  EXPECT_EQ(page.log.Lines(), std::vector<std::string>{"*Make InstallerProgram."});
  holder.reset();
  driver.Click("Button17");
  EXPECT_EQ(page.log.Lines().back(), "*Complete.");
}

}  // namespace
