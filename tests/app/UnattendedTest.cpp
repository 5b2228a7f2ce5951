// Runs with no one at the screen: a silent installation from the switches to its exit code and
// log, its refusals, and the started file that waits for its copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "engine/uShortcut.h"
#include "pack/PackFormat.h"
#include "packager/ReleaseBuilder.h"
#include "tests/app/MainFormTestSupport.h"

namespace {

const char kProductSettings[] =
    "ApplicationName=Sample Setup\r\n"
    "FormCaption=Sample Caption\r\n"
    "KeyName=Sample\r\n"
    "SrcDirectory=Product\\\r\n"
    "DestDirectory=Tool\\\r\n"
    "DirectorySettingDefDir=C:\\Apps\r\n"
    "InstallTypeSize=10,10\r\n"
    "MakeDirectoryDialogText=Make it?\r\n"
    "ErrorDiskSpace=No room\r\n"
    "Registry0=string,DisplayName,Sample\r\n"
    "ShortcutMenuName=Kit\\\r\n"
    "Shortcut0=App,%%%dir\\Bin\\a.txt\r\n"
    "ShortcutDesktop0=Desk,%%%dir\\Bin\\a.txt\r\n"
    "ShortcutProgramsChecked=true\r\n"
    "package0=\r\n{\r\n0,Bin\\,0\r\n}\r\n"
    "package1=\r\n{\r\n0,Bin\\a.txt,0\r\n}\r\n"
    "package2=\r\n{\r\n0,Bin\\a.txt,0\r\n1,Disk2\\c.txt,0\r\n}\r\n"
    "DiskName=First,Second\r\n"
    "CDChangeDialogText=Insert %%%cdname\r\n";

class UnattendedTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    WriteSettings(kProductSettings);
    WriteFile("C/Setup/Product/Bin/a.txt", std::string("aaaa"));
    WriteFile("C/Setup/Product/Bin/b.txt", std::string("bbbbbb"));
  }
  TForm1& StartWith(std::vector<std::string> switches) {
    switches.insert(switches.begin(), "C:\\Setup\\MakeInstaller.exe");
    platform_.SetCommandLineArguments(switches);
    return Start();
  }
  // The log as text, its byte-order mark checked and left out.
  std::string Log(const std::string& path) {
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    EXPECT_GE(bytes.size(), 3u);
    if (bytes.size() < 3) return {};
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 3), (std::vector<std::uint8_t>{0xEF, 0xBB, 0xBF}));
    return std::string(bytes.begin() + 3, bytes.end());
  }
  bool Exists(const std::string& windowsPath) const { return std::filesystem::exists(HostPath(windowsPath)); }
};

TEST_F(UnattendedTest, ASilentRunInstallsWithoutAWindowAndLogsEveryFile) {
  TForm1& f = StartWith({"/S", "/D=C:\\Quiet Place", "/LOG=C:\\Temp\\run.log", "/TYPE=0"});
  EXPECT_EQ(f.State().ExitCode, 0);
  EXPECT_TRUE(Application().Terminated());
  EXPECT_FALSE(f.Visible());
  EXPECT_TRUE(backend.ShownModals().empty());
  EXPECT_TRUE(platform_.Questions().empty());  // not even the packager question
  EXPECT_TRUE(Exists("C:\\Quiet Place\\Tool\\Bin\\a.txt"));
  EXPECT_TRUE(Exists("C:\\Quiet Place\\Tool\\Bin\\b.txt"));
  EXPECT_TRUE(Exists("C:\\Quiet Place\\Tool\\UnInstall.exe"));
  EXPECT_TRUE(Exists(platform_.SpecialFolderPath(2) + "\\Kit\\App.lnk"));  // the settings' tick
  EXPECT_FALSE(Exists(platform_.SpecialFolderPath(csidl::DesktopDirectory) + "\\Desk.lnk"));
  Finish();
  const std::string log = Log("C:\\Temp\\run.log");
  for (const char* expected : {"command line: C:\\Setup\\MakeInstaller.exe /S /D=C:\\Quiet Place", "Make it? -> yes",
                               "folder made: C:\\Quiet Place\\Tool\\Bin\\",
                               "copied: C:\\Quiet Place\\Tool\\Bin\\a.txt (4 bytes)",
                               "copied: C:\\Quiet Place\\Tool\\Bin\\b.txt (6 bytes)", "recorded: file,Bin\\b.txt,0",
                               "DisplayName", "App.lnk", "exit code 0\r\n"}) {
    EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
  }
  // Every line starts with the local time.
  EXPECT_EQ(log.find(" ", 0), 10u) << log;
}

TEST_F(UnattendedTest, TheSwitchesChooseTheTypeAndTheShortcuts) {
  WriteFile("C/Q/Tool/Bin/a.txt", std::string("an older a"));  // replaced, and the log says so
  TForm1& f = StartWith({"/silent", "/d=C:\\Q", "/type=1", "/shortcuts=desktop", "/log=C:\\Temp\\run.log"});
  EXPECT_EQ(f.State().ExitCode, 0);
  EXPECT_EQ(ReadWholeFile("C:\\Q\\Tool\\Bin\\a.txt"), std::vector<std::uint8_t>({'a', 'a', 'a', 'a'}));
  EXPECT_FALSE(Exists("C:\\Q\\Tool\\Bin\\b.txt"));
  EXPECT_FALSE(Exists(platform_.SpecialFolderPath(2) + "\\Kit\\App.lnk"));
  EXPECT_TRUE(Exists(platform_.SpecialFolderPath(csidl::DesktopDirectory) + "\\Desk.lnk"));
  Finish();
  EXPECT_NE(Log("C:\\Temp\\run.log").find("moved aside: C:\\Q\\Tool\\Bin\\a.txt -> C:\\Q\\Tool\\Bin\\~ist"), std::string::npos);
}

TEST_F(UnattendedTest, EachRefusalEndsWithItsCodeAndLeavesNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> switches;
    int exitCode;
    std::function<void(HostSwitches&)> arrange;
  };
  const Case cases[] = {
      {"no room", {"/S", "/D=C:\\Q"}, 112, [](HostSwitches& h) { h.freeSpace['C'] = 1000; }},
      {"no rights", {"/S", "/D=C:\\Q"}, 740, [](HostSwitches& h) { h.administrator = false; }},
      {"no such type", {"/S", "/D=C:\\Q", "/TYPE=7"}, 87, nullptr},
      {"unknown switch", {"/S", "/D=C:\\Q", "/QUIET"}, 87, nullptr},
      {"folder refused", {"/S", "/D=C:\\Q.d"}, 1603, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform_.Switches() = HostSwitches{};
    if (c.arrange) c.arrange(platform_.Switches());
    TForm1& f = StartWith(c.switches);
    EXPECT_EQ(f.State().ExitCode, c.exitCode);
    EXPECT_TRUE(backend.ShownModals().empty());
    EXPECT_FALSE(f.Visible());
    EXPECT_FALSE(Exists("C:\\Q"));
    Finish();
    Application().Reset();
  }
  // Without /LOG= a silent run logs in the temporary folder, under the key name and the date.
  platform_.SetLocalNow({2026, 12, 16, 9, 30, 0, 0});
  StartWith({"/S", "/D=C:\\Q"});
  Finish();
  EXPECT_NE(Log("C:\\Temp\\Sample_20261216.log").find("2026-12-16 09:30:00.000 "), std::string::npos);
}

TEST_F(UnattendedTest, ARequestForAnotherDiskFailsTheRunAndRollsItBack) {
  TForm1& f = StartWith({"/S", "/D=C:\\Q", "/TYPE=2", "/LOG=C:\\Temp\\disk.log"});
  EXPECT_EQ(f.State().ExitCode, 1603);
  EXPECT_TRUE(backend.ShownModals().empty());
  EXPECT_FALSE(Exists("C:\\Q\\Tool\\Bin\\a.txt"));  // rolled back
  Finish();
  const std::string log = Log("C:\\Temp\\disk.log");
  for (const char* expected : {"Insert Second -> no", "another disk is needed", "exit code 1603"}) {
    EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
  }
}

TEST_F(UnattendedTest, AMissingRegistryValueOrShortcutFailsTheRunYetLeavesItRemovable) {
  WriteSettings(std::string(kProductSettings) + "ErrorRegistry=Registry failed\r\nErrorShortcut=Shortcut failed\r\n");
  const std::string link = platform_.SpecialFolderPath(2) + "\\Kit\\App.lnk";
  const struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* notice;
    std::string notRecorded;
  } cases[] = {
      {"the product's key cannot be created",
       [this] {
         platform_.Switches().registryCreateDenied = {
             {RegRoot::LocalMachine, "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sample"}};
       },
       "failed: Registry failed", "recorded: reg,"},
      {"the shortcut cannot be saved",
       [&] {
         Platform().CreateFolders(link.substr(0, link.size() - 7));
         Platform().OpenFile(link, FileMode::Create, FileShare::Exclusive)->Write("mine", 4);
         platform_.Switches().readOnly = {link};
       },
       "failed: Shortcut failed", "recorded: link," + link},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform_.Switches() = HostSwitches{};
    std::filesystem::remove_all(HostPath("C:\\Q"));
    std::filesystem::remove(HostPath("C:\\Temp\\part.log"));
    c.arrange();
    TForm1& f = StartWith({"/S", "/D=C:\\Q", "/LOG=C:\\Temp\\part.log"});
    EXPECT_EQ(f.State().ExitCode, 1603);
    EXPECT_TRUE(backend.ShownModals().empty());
    // The files stay, with the uninstaller that removes them.
    EXPECT_TRUE(Exists("C:\\Q\\Tool\\Bin\\a.txt"));
    EXPECT_TRUE(Exists("C:\\Q\\Tool\\UnInstall.exe"));
    Finish();
    Application().Reset();
    const std::string log = Log("C:\\Temp\\part.log");
    for (const char* expected : {c.notice, "uninstaller placed in C:\\Q\\Tool\\", "exit code 1603"}) {
      EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    }
    EXPECT_EQ(log.find(c.notRecorded), std::string::npos) << log;
  }
}

TEST_F(UnattendedTest, TheStartedFileHandsTheSwitchesToItsCopyAndWaitsForItsExitCode) {
  ReleaseBuild build;
  build.programPath = "C:\\Setup\\MakeInstaller.exe";
  build.root = "C:\\Setup\\";
  build.outputPath = "C:\\Setup\\Installer.exe";
  build.magic = packformat::kMagicInstaller;
  BuildInstaller(build, [](const std::string&) {});
  platform_.SetExecutablePath("C:\\Setup\\Installer.exe");
  platform_.SetStartedExitCode(1603);
  platform_.SetCommandLineArguments({"C:\\Setup\\Installer.exe", "/S", "/D=C:\\Program Files\\Q"});
  TForm1& f = Start();
  EXPECT_EQ(f.State().Mode, RunMode::Relaunch);
  EXPECT_EQ(f.State().ExitCode, 1603);
  ASSERT_EQ(platform_.ShellOpens().size(), 1u);
  EXPECT_EQ(platform_.ShellOpens()[0].parameters, "-remote \"C:\\Setup\\Installer.exe\" /S \"/D=C:\\Program Files\\Q\"");
  Finish();
  Application().Reset();

  // Started interactively it does not wait: the copy shows the wizard, and this process is done.
  platform_.SetCommandLineArguments({"C:\\Setup\\Installer.exe", "/LOG=C:\\Temp\\w.log"});
  TForm1& g = Start();
  EXPECT_EQ(g.State().ExitCode, 0);
  ASSERT_EQ(platform_.ShellOpens().size(), 2u);
  EXPECT_EQ(platform_.ShellOpens()[1].parameters, "-remote \"C:\\Setup\\Installer.exe\" /LOG=C:\\Temp\\w.log");
}

TEST_F(UnattendedTest, ASilentRemovalHandsItsCodeToTheStartedFileAndThenRemovesThatFile) {
  TForm1& installer = StartWith({"/S", "/D=C:\\Q"});
  ASSERT_EQ(installer.State().ExitCode, 0);
  Finish();
  Application().Reset();
  const std::string started = "C:\\Q\\Tool\\UnInstall.exe";
  ASSERT_TRUE(Exists(started));

  // The copy, as the started UnInstall.exe (process 77) starts it and waits for the handoff.
  const std::vector<std::uint8_t> image = ReadWholeFile(started);
  Platform().CreateFolders("C:\\Temp\\ist1");
  Platform().OpenFile("C:\\Temp\\ist1\\ist1.exe", FileMode::Create, FileShare::Exclusive)->Write(image.data(), image.size());
  platform_.SetExecutablePath("C:\\Temp\\ist1\\ist1.exe");
  platform_.SetCommandLineArguments(
      {"C:\\Temp\\ist1\\ist1.exe", "-remote", started, "-handoff", "77", "/S", "/LOG=C:\\Temp\\remove.log"});
  TForm1& copy = Start();
  EXPECT_EQ(copy.State().Mode, RunMode::Uninstaller);
  EXPECT_EQ(copy.State().ExitCode, 0);
  EXPECT_TRUE(backend.ShownModals().empty());
  EXPECT_FALSE(copy.Visible());
  EXPECT_EQ(platform_.RaisedSignals(), std::vector<std::string>{"InstallerKit.Handoff.77"});
  EXPECT_EQ(platform_.ProcessesWaitedFor(), std::vector<std::uint32_t>{77});
  const std::vector<std::uint8_t> code = ReadWholeFile("C:\\Temp\\ist1\\exitcode.txt");
  EXPECT_EQ(std::string(code.begin(), code.end()), "0");
  EXPECT_FALSE(Exists("C:\\Q\\Tool"));  // the started file went last, and its folder with it
  EXPECT_TRUE(Exists("C:\\Q"));          // the folder the user chose stays
  EXPECT_FALSE(platform_.RegistryStore().KeyExists(RegRoot::LocalMachine,
                                                   "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sample"));
  EXPECT_FALSE(Exists(platform_.SpecialFolderPath(2) + "\\Kit\\App.lnk"));
  Finish();
  Application().Reset();

  // The started side: it waits for the copy's signal and ends with the code the copy wrote.
  WriteFile("C/Q/Tool/UnInstall.exe", std::string(image.begin(), image.end()));
  platform_.SetExecutablePath(started);
  platform_.SetCommandLineArguments({started, "/S"});
  platform_.SetStartedSignals(true);
  platform_.startedRun = [this] {
    Platform().OpenFile(platform_.ShellOpens().back().folder + "exitcode.txt", FileMode::Create, FileShare::Exclusive)
        ->Write("3010", 4);
  };
  TForm1& first = Start();
  EXPECT_EQ(first.State().Mode, RunMode::Relaunch);
  EXPECT_EQ(first.State().ExitCode, 3010);
  EXPECT_EQ(platform_.ShellOpens().back().parameters, "-remote \"" + started + "\" -handoff 4242 /S");
  platform_.startedRun = nullptr;
}

// An upgrade as users make them: the larger type, then the smaller one over it, then the removal.
// The uninstaller the second run leaves must still know what the first run made.
TEST_F(UnattendedTest, AfterASmallerTypeOverALargerOneTheRemovalLeavesOnlyTheKeptFile) {
  std::string settings = kProductSettings;
  const std::size_t packages = settings.find("package0=");
  settings = settings.substr(0, packages) +
             "package0=\r\n{\r\n0,Bin\\,0\r\n0,Extra\\Deep\\x.dat,0\r\n0,Settings.ini,1\r\n}\r\n"
             "package1=\r\n{\r\n0,Bin\\a.txt,0\r\n0,Settings.ini,1\r\n}\r\n";
  WriteSettings(settings);
  WriteFile("C/Setup/Product/Extra/Deep/x.dat", std::string("xx"));
  WriteFile("C/Setup/Product/Settings.ini", std::string("[user]"));
  for (const char* type : {"/TYPE=0", "/TYPE=1"}) {
    SCOPED_TRACE(type);
    ASSERT_EQ(StartWith({"/S", "/D=C:\\Q", type, "/LOG=C:\\Temp\\install.log"}).State().ExitCode, 0);
    Finish();
    Application().Reset();
  }
  ASSERT_TRUE(Exists("C:\\Q\\Tool\\Extra\\Deep\\x.dat"));  // the smaller type does not remove it
  EXPECT_NE(Log("C:\\Temp\\install.log").find("lines carried over"), std::string::npos);

  const std::string started = "C:\\Q\\Tool\\UnInstall.exe";
  const std::vector<std::uint8_t> image = ReadWholeFile(started);
  Platform().CreateFolders("C:\\Temp\\ist1");
  Platform().OpenFile("C:\\Temp\\ist1\\ist1.exe", FileMode::Create, FileShare::Exclusive)->Write(image.data(), image.size());
  platform_.SetExecutablePath("C:\\Temp\\ist1\\ist1.exe");
  platform_.SetCommandLineArguments({"C:\\Temp\\ist1\\ist1.exe", "-remote", started, "/S"});
  TForm1& removal = Start();
  EXPECT_EQ(removal.State().Mode, RunMode::Uninstaller);
  EXPECT_EQ(removal.State().ExitCode, 0);
  Finish();

  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(HostPath("C:\\Q"))) {
    left.push_back(std::filesystem::relative(entry.path(), HostPath("C:\\Q")).generic_string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Tool", "Tool/Settings.ini"}));
  EXPECT_FALSE(platform_.RegistryStore().KeyExists(RegRoot::LocalMachine,
                                                   "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sample"));
  EXPECT_FALSE(Exists(platform_.SpecialFolderPath(2) + "\\Kit\\App.lnk"));
}

}  // namespace
