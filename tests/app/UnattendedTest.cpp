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
#include "wizard/RunLock.h"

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
  TProgramRun& StartWith(std::vector<std::string> switches) {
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
  TProgramRun& f = StartWith({"/S", "/D=C:\\Quiet Place", "/LOG=C:\\Temp\\run.log", "/TYPE=0"});
  EXPECT_EQ(f.State().ExitCode, 0);
  EXPECT_TRUE(Application().Terminated());
  EXPECT_EQ(f.Form(), nullptr);
  EXPECT_TRUE(backend.ShownModals().empty());
  EXPECT_TRUE(platform_.Questions().empty());  // not even the packager question
  EXPECT_TRUE(Exists("C:\\Quiet Place\\Tool\\Bin\\a.txt"));
  EXPECT_TRUE(Exists("C:\\Quiet Place\\Tool\\Bin\\b.txt"));
  EXPECT_TRUE(Exists("C:\\Quiet Place\\Tool\\UnInstall.exe"));
  EXPECT_TRUE(Exists(platform_.SpecialFolderPath(2) + "\\Kit\\App.lnk"));  // the settings' tick
  EXPECT_FALSE(Exists(platform_.SpecialFolderPath(csidl::DesktopDirectory) + "\\Desk.lnk"));
  Finish();
  const std::string log = Log("C:\\Temp\\run.log");
  for (const char* expected : {"command line: C:\\Setup\\MakeInstaller.exe /S \"/D=C:\\Quiet Place\"", "Make it? -> yes",
                               "folder made: C:\\Quiet Place\\Tool\\Bin\\",
                               "copied: C:\\Quiet Place\\Tool\\Bin\\a.txt (4 bytes)",
                               "copied: C:\\Quiet Place\\Tool\\Bin\\b.txt (6 bytes)", "recorded: file,Bin\\b.txt,0",
                               "DisplayName", "App.lnk", "run lock Global\\InstallerKit.Run.Sample: taken",
                               "exit code 0\r\n"}) {
    EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
  }
  // Every line starts with the local time.
  EXPECT_EQ(log.find(" ", 0), 10u) << log;
}

TEST_F(UnattendedTest, TheSwitchesChooseTheTypeAndTheShortcuts) {
  WriteFile("C/Q/Tool/Bin/a.txt", std::string("an older a"));  // replaced, and the log says so
  TProgramRun& f = StartWith({"/silent", "/d=C:\\Q", "/type=1", "/shortcuts=desktop", "/log=C:\\Temp\\run.log"});
  EXPECT_EQ(f.State().ExitCode, 0);
  EXPECT_EQ(ReadWholeFile("C:\\Q\\Tool\\Bin\\a.txt"), std::vector<std::uint8_t>({'a', 'a', 'a', 'a'}));
  EXPECT_FALSE(Exists("C:\\Q\\Tool\\Bin\\b.txt"));
  EXPECT_FALSE(Exists(platform_.SpecialFolderPath(2) + "\\Kit\\App.lnk"));
  EXPECT_TRUE(Exists(platform_.SpecialFolderPath(csidl::DesktopDirectory) + "\\Desk.lnk"));
  Finish();
  EXPECT_NE(Log("C:\\Temp\\run.log").find("moved aside: C:\\Q\\Tool\\Bin\\a.txt -> C:\\Q\\Tool\\Bin\\~ist"), std::string::npos);
}

TEST_F(UnattendedTest, ASilentRunAcceptsTheLicenceAndTheLogSaysSo) {
  WriteSettings(std::string(kProductSettings) + "LicenseFile=License.txt\r\n");
  WriteFile("C/Setup/Data/Share/License.txt", std::string("terms"));
  TProgramRun& f = StartWith({"/S", "/D=C:\\Q", "/LOG=C:\\Temp\\licence.log"});
  EXPECT_EQ(f.State().ExitCode, 0);
  EXPECT_TRUE(Exists("C:\\Q\\Tool\\Bin\\a.txt"));
  Finish();
  EXPECT_NE(Log("C:\\Temp\\licence.log").find("licence accepted: Data\\Share\\License.txt"), std::string::npos);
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
    TProgramRun& f = StartWith(c.switches);
    EXPECT_EQ(f.State().ExitCode, c.exitCode);
    EXPECT_TRUE(backend.ShownModals().empty());
    EXPECT_EQ(f.Form(), nullptr);
    EXPECT_FALSE(Exists("C:\\Q"));
    Finish();
    Application().Reset();
  }
  // Any user can make the lock's name first; the log says where it was looked for.
  platform_.Switches() = HostSwitches{};
  const std::unique_ptr<INamedLock> squatter = platform_.HoldNamedLock(RunLockName("Sample"), nullptr);
  EXPECT_EQ(StartWith({"/S", "/D=C:\\Q", "/LOG=C:\\Temp\\lock.log"}).State().ExitCode, 1618);
  Finish();
  EXPECT_NE(Log("C:\\Temp\\lock.log").find("run lock Global\\InstallerKit.Run.Sample: held elsewhere"), std::string::npos);
}

TEST_F(UnattendedTest, ARequestForAnotherDiskFailsTheRunAndRollsItBack) {
  TProgramRun& f = StartWith({"/S", "/D=C:\\Q", "/TYPE=2", "/LOG=C:\\Temp\\disk.log"});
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
    TProgramRun& f = StartWith({"/S", "/D=C:\\Q", "/LOG=C:\\Temp\\part.log"});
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
  TProgramRun& f = Start();
  EXPECT_EQ(f.State().Mode, RunMode::Relaunch);
  EXPECT_EQ(f.State().ExitCode, 1603);
  ASSERT_EQ(platform_.ShellOpens().size(), 1u);
  EXPECT_EQ(platform_.ShellOpens()[0].parameters, "-remote \"C:\\Setup\\Installer.exe\" /S \"/D=C:\\Program Files\\Q\"");
  Finish();
  Application().Reset();

  // Started interactively it does not wait: the copy shows the wizard, and this process is done.
  platform_.SetCommandLineArguments({"C:\\Setup\\Installer.exe", "/LOG=C:\\Temp\\w.log"});
  TProgramRun& g = Start();
  EXPECT_EQ(g.State().ExitCode, 0);
  ASSERT_EQ(platform_.ShellOpens().size(), 2u);
  EXPECT_EQ(platform_.ShellOpens()[1].parameters, "-remote \"C:\\Setup\\Installer.exe\" /LOG=C:\\Temp\\w.log");
}

TEST_F(UnattendedTest, ASilentRemovalHandsItsCodeToTheStartedFileAndThenRemovesThatFile) {
  TProgramRun& installer = StartWith({"/S", "/D=C:\\Q"});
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
  const std::unique_ptr<INamedSignal> startedSignal = platform_.CreateNamedSignal("InstallerKit.Handoff.77");
  TProgramRun& copy = Start();
  EXPECT_EQ(copy.State().Mode, RunMode::Uninstaller);
  EXPECT_EQ(copy.State().ExitCode, 0);
  EXPECT_TRUE(backend.ShownModals().empty());
  EXPECT_EQ(copy.Form(), nullptr);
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
  platform_.SetStartedExitCode(1605);  // what the copy would end with, were it waited for
  TProgramRun& first = Start();
  EXPECT_EQ(first.State().Mode, RunMode::Relaunch);
  EXPECT_EQ(first.State().ExitCode, 3010);
  EXPECT_EQ(platform_.ShellOpens().back().parameters, "-remote \"" + started + "\" -handoff 4242 /S");
  Finish();
  Application().Reset();

  // A signal of that name made first, by a process that could raise it at will, is not taken:
  // no handoff, and the started file waits for its copy's end and takes that exit code.
  const std::unique_ptr<INamedSignal> squatter = platform_.CreateNamedSignal("InstallerKit.Handoff.4242");
  TProgramRun& second = Start();
  EXPECT_EQ(second.State().ExitCode, 1605);
  EXPECT_EQ(platform_.ShellOpens().back().parameters, "-remote \"" + started + "\" /S");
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
  TProgramRun& removal = Start();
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

// A second release knows the one installed: it goes into the folder the product lives in when no
// /D= names one, and never replaces a newer release unless the command line allows it.
TEST_F(UnattendedTest, ASecondReleaseGoesWhereTheProductIsAndNeverDowngradesUnasked) {
  const auto release = [this](const char* version, const char* content) {
    WriteSettings(std::string(kProductSettings) + "ProductVersion=" + version + "\r\n");
    WriteFile("C/Setup/Product/Bin/a.txt", std::string(content));
  };
  const auto installedText = [this] {
    const std::vector<std::uint8_t> bytes = ReadWholeFile("C:\\Q\\Tool\\Bin\\a.txt");
    return std::string(bytes.begin(), bytes.end());
  };
  release("2.0", "two");
  ASSERT_EQ(StartWith({"/S", "/D=C:\\Q", "/TYPE=1"}).State().ExitCode, 0);
  Finish();
  Application().Reset();

  release("1.9", "older");
  EXPECT_EQ(StartWith({"/S", "/TYPE=1", "/LOG=C:\\Temp\\down.log"}).State().ExitCode, exitcode::kNewerInstalled);
  Finish();
  Application().Reset();
  EXPECT_EQ(installedText(), "two");
  EXPECT_FALSE(Exists("C:\\Apps\\Tool\\Bin\\a.txt"));
  EXPECT_NE(Log("C:\\Temp\\down.log").find("a newer release is installed"), std::string::npos);

  ASSERT_EQ(StartWith({"/S", "/TYPE=1", "/ALLOWDOWNGRADE"}).State().ExitCode, 0);
  Finish();
  Application().Reset();
  EXPECT_EQ(installedText(), "older");

  release("2.10", "upgrade");
  ASSERT_EQ(StartWith({"/S", "/TYPE=1"}).State().ExitCode, 0);
  Finish();
  EXPECT_EQ(installedText(), "upgrade");
  EXPECT_FALSE(Exists("C:\\Apps\\Tool\\Bin\\a.txt"));  // never the default folder
}

// A file of the product that a running program holds open: the installation ends with 3010, the
// new file waiting for the next start, which puts it in place.
TEST_F(UnattendedTest, AFileInUseEndsTheRunWith3010AndTakesItsPlaceAtTheNextStart) {
  ASSERT_EQ(StartWith({"/S", "/D=C:\\Q", "/TYPE=1"}).State().ExitCode, 0);
  Finish();
  Application().Reset();
  WriteFile("C/Setup/Product/Bin/a.txt", std::string("new!"));
  std::unique_ptr<TStream> held =
      Platform().OpenFile("C:\\Q\\Tool\\Bin\\a.txt", FileMode::OpenRead, FileShare::Exclusive);
  EXPECT_EQ(StartWith({"/S", "/TYPE=1", "/LOG=C:\\Temp\\inuse.log"}).State().ExitCode, exitcode::kRestartNeeded);
  Finish();
  EXPECT_NE(Log("C:\\Temp\\inuse.log").find("replaced at the next start"), std::string::npos);
  held.reset();
  platform_.CarryOutRestart();
  const std::vector<std::uint8_t> bytes = ReadWholeFile("C:\\Q\\Tool\\Bin\\a.txt");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new!");
}

// Command lines as typed at a prompt or written into a deployment script; the host stand-in splits
// them by the system's rules for CommandLineArguments, as Windows would. None may turn the run
// interactive, and only a run that installed ends with 0.
TEST_F(UnattendedTest, TheFolderSwitchNeverTurnsTheRunInteractiveAndTakesOnlyAFolderFromADriveRoot) {
  const std::string program = R"(C:\Setup\MakeInstaller.exe )";
  struct Case {
    std::string line;
    int exitCode;
    const char* installed;  // the product's first file, for a run that installs
  };
  const Case cases[] = {
      {R"(/D="C:\Program Files\Tool\" /S /LOG=C:\Temp\d.log)", 0, R"(C:\Program Files\Tool\Tool\Bin\a.txt)"},
      {R"(/D="C:\x\" /S /LOG=C:\Temp\d.log)", 0, R"(C:\x\Tool\Bin\a.txt)"},
      {R"(/LOG=C:\Temp\d.log /D="C:\Program Files\Tool /S)", 87, nullptr},  // a quote left open
      {R"(/LOG=C:\Temp\d.log /D="C:\Program Files\Tool /S")", 87, nullptr},
      {R"(/S /D=RelTool /LOG=C:\Temp\d.log)", 87, nullptr},
      {R"(/S /D=C:RelTool /LOG=C:\Temp\d.log)", 87, nullptr},
      {R"(/S /D=\RelTool /LOG=C:\Temp\d.log)", 87, nullptr},
      {R"(/S /D=\\server\share\Tool /LOG=C:\Temp\d.log)", 87, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    platform_.SetCommandLine(program + c.line);
    TProgramRun& f = Start();
    EXPECT_EQ(f.State().ExitCode, c.exitCode);
    EXPECT_TRUE(Application().Terminated());
    EXPECT_EQ(f.Form(), nullptr);
    EXPECT_TRUE(backend.ShownModals().empty());
    EXPECT_TRUE(platform_.Questions().empty());
    if (c.installed) EXPECT_TRUE(Exists(c.installed));
    Finish();
    Application().Reset();
    EXPECT_NE(Log("C:\\Temp\\d.log").find("exit code " + std::to_string(c.exitCode)), std::string::npos);
    std::filesystem::remove_all(HostPath("C:\\Program Files\\Tool"));
    std::filesystem::remove_all(HostPath("C:\\x"));
  }
  // Nothing went where the relative folders would have led: the folder the program runs in.
  EXPECT_FALSE(Exists("C:\\Setup\\RelTool"));
  EXPECT_FALSE(Exists("C:\\Setup\\Tool"));

  // The started file of a release hands the switches on as they were written, and waits.
  ReleaseBuild build;
  build.programPath = "C:\\Setup\\MakeInstaller.exe";
  build.root = "C:\\Setup\\";
  build.outputPath = "C:\\Setup\\Installer.exe";
  build.magic = packformat::kMagicInstaller;
  BuildInstaller(build, [](const std::string&) {});
  platform_.SetExecutablePath("C:\\Setup\\Installer.exe");
  platform_.SetStartedExitCode(3010);
  const std::string switches = R"(/D="C:\Program Files\Tool\" /S /LOG=C:\Temp\d.log)";
  platform_.SetCommandLine(R"("C:\Setup\Installer.exe" )" + switches);
  TProgramRun& started = Start();
  EXPECT_EQ(started.State().Mode, RunMode::Relaunch);
  EXPECT_TRUE(platform_.Questions().empty());
  ASSERT_FALSE(platform_.ShellOpens().empty());
  EXPECT_EQ(platform_.ShellOpens().back().parameters, R"(-remote "C:\Setup\Installer.exe" )" + switches);
  EXPECT_EQ(started.State().ExitCode, 3010);  // the copy's, waited for: the run stayed unattended
}

// The names of logs, which an elevated run writes where a standard user may have put a link.
class RunLogTest : public UnattendedTest {
 protected:
  void SetUp() override {
    UnattendedTest::SetUp();
    WriteFile("C/Windows/win.ini", std::string("[fonts]\r\n"));
    platform_.SetLocalNow({2026, 12, 16, 9, 30, 0, 0});
  }
  void Link(const std::string& at, const std::string& target) {
    std::filesystem::create_symlink(HostPath(target), HostPath(at));
  }
  std::vector<std::string> DefaultLogs() {
    std::vector<std::string> names;
    if (!Exists("C:\\Temp")) return names;
    for (const auto& e : std::filesystem::directory_iterator(HostPath("C:\\Temp"))) {
      const std::string name = e.path().filename().string();
      if (name.rfind("Sample_", 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string WinIni() {
    const std::vector<std::uint8_t> bytes = ReadWholeFile("C:\\Windows\\win.ini");
    return std::string(bytes.begin(), bytes.end());
  }
};

TEST_F(RunLogTest, TheDefaultLogIsANewFileNoOtherRunShares) {
  // Someone has put a link under the name the run would take first: it is passed over.
  Platform().CreateFolders("C:\\Temp");
  Link("C:\\Temp\\Sample_20261216_093000_4242.log", "C:\\Windows\\win.ini");
  // An installation and then a removal in the same second, by processes of the same id (the
  // host's is always 4242): three runs, three logs.
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(StartWith({"/S", "/D=C:\\Q"}).State().ExitCode, 0);
    Finish();
    Application().Reset();
  }
  const std::vector<std::uint8_t> image = ReadWholeFile("C:\\Q\\Tool\\UnInstall.exe");
  Platform().CreateFolders("C:\\Temp\\ist1");
  Platform().OpenFile("C:\\Temp\\ist1\\ist1.exe", FileMode::Create, FileShare::Exclusive)->Write(image.data(), image.size());
  platform_.SetExecutablePath("C:\\Temp\\ist1\\ist1.exe");
  platform_.SetCommandLineArguments({"C:\\Temp\\ist1\\ist1.exe", "-remote", "C:\\Q\\Tool\\UnInstall.exe", "/S"});
  ASSERT_EQ(Start().State().ExitCode, 0);
  Finish();

  EXPECT_EQ(WinIni(), "[fonts]\r\n");
  EXPECT_EQ(DefaultLogs(), (std::vector<std::string>{"Sample_20261216_093000_4242-1.log", "Sample_20261216_093000_4242-2.log",
                                                     "Sample_20261216_093000_4242-3.log", "Sample_20261216_093000_4242.log"}));
  EXPECT_NE(Log("C:\\Temp\\Sample_20261216_093000_4242-1.log").find("2026-12-16 09:30:00.000 command line:"), std::string::npos);
  EXPECT_NE(Log("C:\\Temp\\Sample_20261216_093000_4242-3.log").find("remove: C:\\Q\\Tool\\"), std::string::npos);
}

TEST_F(RunLogTest, ANamedLogReplacesOnlyAPlainFileAndARefusalStopsTheRun) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* log;
    const char* refusal;  // nullptr: the log is written there and the run installs
  };
  const Case cases[] = {
      {"a plain file", [this] { WriteFile("C/Logs/run.log", std::string("an older log")); }, "C:\\Logs\\run.log", nullptr},
      {"a missing folder", [] {}, "C:\\Logs\\New\\run.log", nullptr},
      {"a link at the name", [this] { Link("C:\\Logs\\run.log", "C:\\Windows\\win.ini"); }, "C:\\Logs\\run.log",
       "a link or junction on the way: C:\\Logs\\run.log"},
      {"a link on the way", [this] { Link("C:\\Logs\\Win", "C:\\Windows"); }, "C:\\Logs\\Win\\win.ini",
       "a link or junction on the way: C:\\Logs\\Win"},
      {"a link on the way to a missing name", [this] { Link("C:\\Logs\\Win", "C:\\Windows"); },
       "C:\\Logs\\Win\\new.log", "a link or junction on the way: C:\\Logs\\Win"},
      {"a folder at the name", [this] { Platform().CreateFolders("C:\\Logs\\run.log"); }, "C:\\Logs\\run.log",
       "a folder has the name"},
      {"a relative name", [] {}, "run.log", "not a full path of a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(HostPath("C:\\Logs"));
    std::filesystem::remove_all(HostPath("C:\\Q"));
    for (const std::string& name : DefaultLogs()) std::filesystem::remove(HostPath("C:\\Temp\\" + name));
    Platform().CreateFolders("C:\\Logs");
    c.arrange();
    TProgramRun& f = StartWith({"/S", "/D=C:\\Q", std::string("/LOG=") + c.log});
    EXPECT_EQ(f.State().ExitCode, c.refusal ? 87 : 0);
    EXPECT_EQ(Exists("C:\\Q\\Tool\\Bin\\a.txt"), !c.refusal);
    Finish();
    Application().Reset();
    EXPECT_EQ(WinIni(), "[fonts]\r\n");
    EXPECT_FALSE(Exists("C:\\Windows\\new.log"));
    if (!c.refusal) {
      const std::string log = Log(c.log);
      EXPECT_EQ(log.find("an older log"), std::string::npos);
      EXPECT_NE(log.find("exit code 0"), std::string::npos) << log;
      EXPECT_TRUE(DefaultLogs().empty());
      continue;
    }
    // Reported in a log of the default kind, with the exit code.
    const std::vector<std::string> logs = DefaultLogs();
    ASSERT_EQ(logs.size(), 1u);
    const std::string log = Log("C:\\Temp\\" + logs[0]);
    EXPECT_NE(log.find(std::string("log refused: ") + c.log + ": " + c.refusal), std::string::npos) << log;
    EXPECT_NE(log.find("exit code 87"), std::string::npos) << log;
  }
}

}  // namespace
