// What the machine says of an installed release: its version and the folder it lives in.
#include <gtest/gtest.h>

#include "engine/InstalledProduct.h"
#include "tests/TestSupport.h"

namespace {

TEST(InstalledProductTest, TheUninstallerFolderIsReadOnlyFromAFullPathToUnInstallExe) {
  const struct {
    const char* uninstallString;
    const char* folder;
  } cases[] = {
      {"\"C:\\Program Files\\Tool\\UnInstall.exe\"", "C:\\Program Files\\Tool\\"},
      {"\"C:\\Tool\\uninstall.EXE\" /S", "C:\\Tool\\"},
      {"C:\\Tool\\UnInstall.exe /S", "C:\\Tool\\"},
      {"\"\\\\server\\share\\Tool\\UnInstall.exe\"", "\\\\server\\share\\Tool\\"},
      {"\"C:\\Tool\\Other.exe\"", ""},
      {"\"UnInstall.exe\"", ""},
      {"\"Tool\\UnInstall.exe\"", ""},
      {"\"C:\\Tool\\UnInstall.exe", ""},  // a quote left open
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uninstallString);
    EXPECT_EQ(UninstallerFolder(c.uninstallString), c.folder);
  }
}

class InstalledProductFolderTest : public SandboxTest {
 protected:
  void Register(const std::string& version, const std::string& uninstallString) {
    const std::unique_ptr<IRegistry> registry = Platform().OpenRegistry(regaccess::Write);
    registry->SetRoot(RegRoot::LocalMachine);
    ASSERT_TRUE(registry->OpenKey("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sample", true));
    registry->WriteString("DisplayVersion", version);
    registry->WriteString("UninstallString", uninstallString);
  }
};

TEST_F(InstalledProductFolderTest, TheFolderIsTheDestinationOfTheInstalledReleaseWhenItsUninstallerIsThere) {
  Register("2.1", "\"C:\\Apps\\Tool\\UnInstall.exe\"");
  TInstalledProduct installed = ReadInstalledProduct("Sample", "Tool\\");
  EXPECT_EQ(installed.version, "2.1");
  EXPECT_EQ(installed.targetDir, "");  // no UnInstall.exe there: no folder to go by
  platform_.CreateFolders("C:\\Apps\\Tool");
  Platform().OpenFile("C:\\Apps\\Tool\\UnInstall.exe", FileMode::Create, FileShare::Exclusive);
  EXPECT_EQ(ReadInstalledProduct("Sample", "Tool\\").targetDir, "C:\\Apps");
  EXPECT_EQ(ReadInstalledProduct("Sample", "tool\\").targetDir, "C:\\Apps");
  // Another DestDirectory than the installed release's: the uninstaller's folder as it is.
  EXPECT_EQ(ReadInstalledProduct("Sample", "Other\\").targetDir, "C:\\Apps\\Tool");
  EXPECT_EQ(ReadInstalledProduct("Sample", "").targetDir, "C:\\Apps\\Tool");
  EXPECT_EQ(ReadInstalledProduct("Missing", "").version, "");
  // Settings that write no UninstallString: the one the installer writes for silent removals.
  Register("2.2", "");
  {
    const std::unique_ptr<IRegistry> registry = Platform().OpenRegistry(regaccess::Write);
    registry->SetRoot(RegRoot::LocalMachine);
    ASSERT_TRUE(registry->OpenKey("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sample", false));
    registry->WriteString("QuietUninstallString", "\"C:\\Apps\\Tool\\UnInstall.exe\" /S");
  }
  EXPECT_EQ(ReadInstalledProduct("Sample", "Tool\\").targetDir, "C:\\Apps");
}

}  // namespace
