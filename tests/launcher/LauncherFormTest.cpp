// The launcher's window over the headless form library and the host machine: what FormCreate
// does with Config.dat, how selections in the folder tree set the target path and the install
// button, and what install and cancel start and end.
#include <gtest/gtest.h>

#include "forms/Application.h"
#include "forms/headless/Driver.h"
#include "forms/headless/HeadlessBackend.h"
#include "launcher/LauncherTexts.h"
#include "launcher/LauncherForm.h"
#include "tests/TestSupport.h"

namespace {

using sorlith::TLauncherForm;

// セットアップ and インストール先の選択: texts as a settings author writes them.
const std::string kTitle = "\x83\x5a\x83\x62\x83\x67\x83\x41\x83\x62\x83\x76";
const std::string kFormCaption = "\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x8b\x90\xe6\x82\xcc\x91\x49\x91\xf0";

class LauncherFormTest : public SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    platform_.SetExecutablePath("C:\\Sorlith\\Sorlith.exe");
    std::filesystem::create_directories(root_ / "C" / "Sorlith");
    WriteFile("D/disk1/setup.ini", "x");
    WriteFile("D/disk1/data/pack.bin", "x");
    WriteFile("D/setup/setup.ini", "x");
    WriteFile("D/setup/data/pack.bin", "x");
    std::filesystem::create_directories(root_ / "D" / "empty");
    backend.SetShellFolders({
        {"C:\\Users\\User\\Desktop", "Desktop", ""},
        {"", "Computer", "C:\\Users\\User\\Desktop"},
        {"C:\\", "Local Disk (C:)", "Computer"},
        {"D:\\", "CD (D:)", "Computer"},
        {"D:\\disk1", "disk1", "D:\\"},
        {"D:\\empty", "empty", "D:\\"},
    });
    Application().SetTitle(sorlith::kProgramName);
  }

  void WriteConfig(const std::string& text) { WriteFile("C/Sorlith/data/Config.dat", text); }
  // The program's start: the window is created, named the main form and run.
  void Start(TLauncherForm& form) {
    Application().SetMainForm(form);
    Application().Run(form);
  }
  static std::string Target(TLauncherForm& f) { return f.targetPathText.Caption(); }

  THeadlessBackend backend;
  THeadlessDriver driver{backend};
};

const char kCheckedConfig[] =
    "CheckFile0=setup.ini\r\n"
    "CheckFile1=data\\pack.bin\r\n";

TEST_F(LauncherFormTest, DesignAndTextsFromConfig) {
  WriteConfig("TitleCaption=" + kTitle + "\r\nFormCaption=" + kFormCaption + "\r\nTreeViewCaption=Where?\r\n");
  ASSERT_TRUE(Platform().SetCurrentFolder("D:\\disk1"));  // started from elsewhere
  TLauncherForm f;
  EXPECT_EQ(Platform().CurrentFolder(), "C:\\Sorlith");
  ASSERT_NE(f.Settings(), nullptr);
  EXPECT_EQ(Application().Title(), kTitle);
  EXPECT_EQ(f.Caption(), kFormCaption);
  EXPECT_EQ(f.folderFrame.Caption(), "Where?");

  EXPECT_EQ(f.ClientWidth(), 542);
  EXPECT_EQ(f.ClientHeight(), 536);
  EXPECT_EQ(f.BorderStyle(), TBorderStyle::Single);
  EXPECT_TRUE(f.SystemMenu() && f.MinimizeBox());
  EXPECT_FALSE(f.MaximizeBox());
  EXPECT_EQ(f.Position(), TFormPosition::ScreenCenter);
  EXPECT_EQ(f.Font(), (TFont{sorlith::kFormFace, 12, kShiftJisCharset}));
  EXPECT_EQ(f.folderFrame.Bounds(), (TRect{0, 8, 542, 481}));
  EXPECT_EQ(f.folderTree.Parent(), &f.folderFrame);
  EXPECT_EQ(f.targetPathText.Parent(), &f.folderFrame);
  // The tree and the path line share the frame's client area, the line at its bottom.
  EXPECT_EQ(f.folderTree.Bounds(), (TRect{2, 14, 540, 455}));
  EXPECT_EQ(f.targetPathText.Bounds(), (TRect{2, 455, 540, 471}));
  EXPECT_EQ(f.folderTree.Root(), TShellRoot::Desktop);
  EXPECT_EQ(f.folderTree.Indent(), 19);
  EXPECT_FALSE(f.folderTree.RootLines());
  EXPECT_EQ(f.targetPathText.Color(), kGray);
  EXPECT_EQ(f.targetPathText.Font(), (TFont{sorlith::kPathFace, 16, kShiftJisCharset, kWhite}));
  EXPECT_EQ(f.targetPathText.Caption(), "");
  EXPECT_EQ(f.hintText.Bounds().left, 0);
  EXPECT_EQ(f.hintText.Bounds().top, 488);
  EXPECT_EQ(f.hintText.Caption(), sorlith::kHint);
  EXPECT_EQ(f.installButton.Bounds(), (TRect{432, 504, 537, 529}));
  EXPECT_EQ(f.installButton.Caption(), sorlith::kInstallCaption);
  EXPECT_FALSE(f.installButton.Enabled());
  EXPECT_EQ(f.cancelButton.Bounds(), (TRect{312, 504, 411, 529}));
  EXPECT_EQ(f.cancelButton.Caption(), sorlith::kCancelCaption);
  EXPECT_TRUE(f.cancelButton.Enabled());

  Start(f);
  EXPECT_TRUE(f.Visible());
  EXPECT_TRUE(backend.Messages().empty());
  EXPECT_FALSE(driver.EditLabel("ShellTreeView1", "D:\\disk1"));  // no renaming in the tree
}

TEST_F(LauncherFormTest, MissingOrUnreadableConfigSaysSoAndEndsBeforeTheWindowShows) {
  const std::vector<std::pair<std::string, std::function<void()>>> setups = {
      {"missing", [] {}},
      {"a folder", [this] { std::filesystem::create_directories(root_ / "C" / "Sorlith" / "data" / "Config.dat"); }},
  };
  for (const auto& [what, setup] : setups) {
    std::filesystem::remove_all(root_ / "C" / "Sorlith" / "data");
    setup();
    Application().Reset();
    const std::size_t before = backend.Messages().size();
    TLauncherForm f;
    Start(f);
    ASSERT_EQ(backend.Messages().size(), before + 1) << what;
    EXPECT_EQ(backend.Messages().back().text, sorlith::kSettingsMissing) << what;
    EXPECT_EQ(backend.Messages().back().title, sorlith::kProgramName) << what;
    EXPECT_EQ(backend.Messages().back().kind, TMsgBoxKind::Plain) << what;
    EXPECT_TRUE(Application().Terminated()) << what;
    EXPECT_FALSE(f.Visible()) << what;
    EXPECT_EQ(f.Settings(), nullptr) << what;
  }
  // Locked by another program: unreadable as well.
  std::filesystem::remove_all(root_ / "C" / "Sorlith" / "data");
  Application().Reset();
  WriteConfig(kCheckedConfig);
  auto locker = Platform().OpenFile("C:\\Sorlith\\data\\Config.dat", FileMode::OpenReadWrite, FileShare::Exclusive);
  TLauncherForm f;
  Start(f);
  EXPECT_EQ(backend.Messages().back().text, sorlith::kSettingsMissing);
  EXPECT_TRUE(Application().Terminated());
  EXPECT_FALSE(f.Visible());
}

TEST_F(LauncherFormTest, SelectionsWhileActiveSetTargetAndInstallButton) {
  WriteConfig(kCheckedConfig);
  TLauncherForm f;
  // While the window is built the tree may move its selection: that is not the user's choice.
  ASSERT_TRUE(f.folderTree.SelectPath("D:\\disk1"));
  EXPECT_EQ(Target(f), "");
  EXPECT_FALSE(f.installButton.Enabled());

  Start(f);
  struct Step {
    std::string folder, target;
    bool enabled;
  };
  const std::vector<Step> steps = {
      {"D:\\empty", "D:\\empty\\", false},
      {"D:\\disk1", "D:\\disk1\\", true},
      {"D:\\", "D:\\", false},
      {"D:\\disk1", "D:\\disk1\\", true},
  };
  for (const Step& s : steps) {
    driver.SelectFolder("ShellTreeView1", s.folder);
    EXPECT_EQ(Target(f), s.target) << s.folder;
    EXPECT_EQ(f.installButton.Enabled(), s.enabled) << s.folder;
  }
  // Another program in front: the window is not active, and the change is not taken.
  backend.SetOtherApplicationInFront(true);
  ASSERT_TRUE(f.folderTree.SelectPath("D:\\empty"));
  EXPECT_EQ(Target(f), "D:\\disk1\\");
  EXPECT_TRUE(f.installButton.Enabled());
  backend.SetOtherApplicationInFront(false);
  // A virtual folder has no path: its target is "\" of the current drive, where nothing is.
  f.folderTree.SelectionFromBackend({"", "Computer"});
  EXPECT_EQ(Target(f), "\\");
  EXPECT_FALSE(f.installButton.Enabled());
}

TEST_F(LauncherFormTest, WithoutCheckFilesEveryFolderEnablesInstall) {
  WriteConfig("AddPath=setup\\\r\n");
  TLauncherForm f;
  Start(f);
  for (const std::string folder : {"D:\\empty", "C:\\", "D:\\disk1"}) {
    driver.SelectFolder("ShellTreeView1", folder);
    EXPECT_TRUE(f.installButton.Enabled()) << folder;
  }
  EXPECT_EQ(Target(f), "D:\\disk1\\setup\\");
  f.folderTree.SelectionFromBackend({"", "Computer"});
  EXPECT_TRUE(f.installButton.Enabled());
}

TEST_F(LauncherFormTest, InstallOpensTheProgramWithTheTargetWaitsAndEnds) {
  // "\x83[" is one double-byte character whose trail byte is "[": no placeholder starts there.
  WriteConfig(std::string(kCheckedConfig) +
              "DriveMode=1\r\n"
              "AddPath= setup\\ \r\n"
              "ExcuteApp=tools\\record.exe\r\n"
              "ExcuteParam=/src=\"[path]\" /again=[PATH] /x=[Path] \x83[path]\r\n");
  TLauncherForm f;
  Start(f);
  driver.SelectFolder("ShellTreeView1", "D:\\disk1");
  ASSERT_EQ(Target(f), "D:\\setup\\");
  ASSERT_TRUE(f.installButton.Enabled());
  ASSERT_TRUE(Platform().SetCurrentFolder("D:\\empty"));  // the shell may have moved it meanwhile
  const std::uint32_t ticks = platform_.TickCount();

  driver.Click("Button1");
  ASSERT_EQ(platform_.ShellOpens().size(), 1u);
  const HostShellOpen& open = platform_.ShellOpens()[0];
  EXPECT_EQ(open.file, "tools\\record.exe");
  EXPECT_EQ(open.parameters, "/src=\"D:\\setup\\\" /again=D:\\setup\\ /x=D:\\setup\\ \x83[path]");
  EXPECT_EQ(open.folder, "");
  EXPECT_EQ(open.showCommand, 5);  // SW_SHOW
  EXPECT_EQ(Platform().CurrentFolder(), "C:\\Sorlith");  // where a relative program is looked for
  EXPECT_EQ(platform_.TickCount() - ticks, 1000u);
  // Closing the main form ends the program's message loop, which then takes no other click.
  EXPECT_TRUE(Application().Terminated());
  EXPECT_TRUE(backend.MainLoopQuit());
}

TEST_F(LauncherFormTest, AProgramThatCannotStartEndsTheLauncherAllTheSame) {
  WriteConfig("ExcuteApp=missing.exe\r\nExcuteParam=[path]\r\n");
  TLauncherForm f;
  Start(f);
  driver.SelectFolder("ShellTreeView1", "D:\\empty");
  driver.Click("Button1");
  ASSERT_EQ(platform_.ShellOpens().size(), 1u);
  EXPECT_EQ(platform_.ShellOpens()[0].parameters, "D:\\empty\\");
  EXPECT_TRUE(backend.Messages().empty());
  EXPECT_TRUE(Application().Terminated());
}

TEST_F(LauncherFormTest, CancelAndTheCloseBoxEndWithoutStartingAnything) {
  WriteConfig("ExcuteApp=setup.exe\r\n");
  for (const bool useCancel : {true, false}) {
    Application().Reset();
    TLauncherForm f;
    Start(f);
    driver.SelectFolder("ShellTreeView1", "D:\\disk1");
    if (useCancel) {
      driver.Click("Button2");
    } else {
      driver.CloseWindow();
    }
    EXPECT_TRUE(Application().Terminated());
    EXPECT_TRUE(backend.MainLoopQuit());
  }
  EXPECT_TRUE(platform_.ShellOpens().empty());
}

}  // namespace
