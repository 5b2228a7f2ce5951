// The target path the launcher builds from the chosen folder, and the test of the install files
// below it.
#include <gtest/gtest.h>

#include "launcher/uConfigList.h"
#include "launcher/uTargetPath.h"
#include "tests/TestSupport.h"

namespace {

TConfigList Settings(const std::string& text) {
  TConfigList c;
  c.LoadFromText(text);
  return c;
}

TEST(TargetPath, FolderDriveModeAndAddPath) {
  struct Case {
    std::string driveMode, addPath, folder, target;
  };
  // 表 is 0x95 0x5C: its trail byte is no backslash, so the folder still gets one.
  const std::vector<Case> cases = {
      {"", "", "D:\\work", "D:\\work\\"},
      {"1", "setup\\", "D:\\work\\disk1", "D:\\setup\\"},
      {"1 ", "setup\\", "D:\\work\\disk1", "D:\\work\\disk1\\setup\\"},
      {" 1", "", "D:\\work", "D:\\work\\"},
      {"", " \tdisk1\\ ", "D:\\work", "D:\\work\\disk1\\"},
      {"", "", "D:\\", "D:\\"},
      {"1", "", "D:\\", "D:\\"},
      {"1", "cd\\", "\\\\server\\share\\media\\disk1", "\\\\server\\share\\cd\\"},
      {"", "", "\\\\server\\share\\media", "\\\\server\\share\\media\\"},
      {"", "", "C:\\\x95\x5C", "C:\\\x95\x5C\\"},
      {"1", "", "C:\\\x95\x5C\\sub", "C:\\"},
      {"", "setup\\", "", "\\setup\\"},  // a virtual folder has no path
      {"1", "", "", "\\"},
  };
  for (const Case& c : cases) {
    const TConfigList s = Settings("DriveMode=" + c.driveMode + "\r\nAddPath=" + c.addPath + "\r\n");
    EXPECT_EQ(BuildTargetPath(s, c.folder), c.target) << "DriveMode \"" << c.driveMode << "\", " << c.folder;
  }
}

class CheckFilesTest : public SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    WriteFile("D/disk1/setup.ini", "x");
    WriteFile("D/disk1/data/pack.bin", "x");
    std::filesystem::create_directories(root_ / "D" / "disk1" / "folder");
  }
};

TEST_F(CheckFilesTest, EveryConfiguredFileMustExistBelowTheTarget) {
  struct Case {
    std::string settings, target;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"", "D:\\disk1\\", true},
      {"", "D:\\nowhere\\", true},
      {"CheckFile0=setup.ini\r\nCheckFile7= data\\pack.bin \r\n", "D:\\disk1\\", true},
      {"CheckFile0=setup.ini\r\nCheckFile7=data\\pack.bin\r\n", "D:\\other\\", false},
      {"CheckFile0=setup.ini\r\nCheckFile3=missing.txt\r\n", "D:\\disk1\\", false},
      {"CheckFile7=missing.txt\r\n", "D:\\disk1\\", false},
      {"CheckFile8=missing.txt\r\nCheckFile0=setup.ini\r\n", "D:\\disk1\\", true},  // eight keys only
      {"CheckFile0=\r\nCheckFile1=   \r\nCheckFile2=setup.ini\r\n", "D:\\disk1\\", true},
      {"CheckFile0=folder\r\n", "D:\\disk1\\", false},  // a folder is not the file asked for
      {"CheckFile0=disk1\\setup.ini\r\n", "D:\\", true},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckFiles(Settings(c.settings), c.target), c.ok) << c.settings << c.target;
}

TEST_F(CheckFilesTest, AnEmptyDriveAnswersWithoutASystemBox) {
  platform_.Switches().noMedium.push_back('E');
  platform_.SetErrorMode(0x8000);
  EXPECT_FALSE(CheckFiles(Settings("CheckFile0=setup.ini\r\n"), "E:\\"));
  EXPECT_EQ(platform_.CriticalErrorBoxes(), 0);
  EXPECT_EQ(platform_.ErrorMode(), 0x8000u);  // the program's own mode again afterwards
  // The fixture itself would have shown one.
  EXPECT_FALSE(Platform().FileExists("E:\\setup.ini"));
  EXPECT_EQ(platform_.CriticalErrorBoxes(), 1);
}

}  // namespace
