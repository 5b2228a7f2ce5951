// The main form's start-up in each run mode, its close rules in every state, its destruction and
// its step timer, through the headless backend and the host platform.
#include <gtest/gtest.h>

#include "app/AppTexts.h"
#include "app/RunMode.h"
#include "engine/Install.h"
#include "forms/StdCtrls.h"
#include "packager/ReleaseBuilder.h"
#include "pack/PackFormat.h"
#include "tests/app/MainFormTestSupport.h"
#include "ui/BmpManager.h"
#include "wizard/RunLock.h"

namespace {

// Builds a release installer of the Data\ tree in C:\Setup and places it as the temporary copy
// C:\Temp\ist1.exe, as the first process would.
void MakeReleaseCopy(std::uint32_t magic) {
  ReleaseBuild build;
  build.programPath = "C:\\Setup\\MakeInstaller.exe";
  build.root = "C:\\Setup\\";
  build.outputPath = "C:\\Setup\\Installer.exe";
  build.magic = magic;
  BuildInstaller(build, [](const std::string&) {});
  Platform().CreateFolders("C:\\Temp");
  const std::vector<std::uint8_t> bytes = ReadWholeFile("C:\\Setup\\Installer.exe");
  Platform().OpenFile("C:\\Temp\\ist1.exe", FileMode::Create, FileShare::Exclusive)->Write(bytes.data(), bytes.size());
  if (magic == packformat::kMagicUninstaller) {
    // The installed uninstaller the copy was made from, in the product folder its "-remote" names.
    Platform().CreateFolders("C:\\App");
    Platform().OpenFile("C:\\App\\UnInstall.exe", FileMode::Create, FileShare::Exclusive)->Write(bytes.data(), bytes.size());
  }
}

TEST_F(MainFormTest, BareProgramAnsweredNoRunsTheWizardFromTheTreeBesideIt) {
  WriteSettings(kStandardSettings);
  platform_.QueueAnswers({false});
  TProgramRun& f = Start();
  ASSERT_EQ(platform_.Questions().size(), 1u);
  EXPECT_EQ(platform_.Questions()[0].text, kPackagerQuestion);
  EXPECT_EQ(f.State().Mode, RunMode::UnpackedInstaller);
  EXPECT_EQ(f.State().InstallerFolder, "C:\\Setup\\");
  EXPECT_EQ(Application().Title(), "Sample Setup");
  EXPECT_EQ(f.Form()->Caption(), "Sample Caption");
  EXPECT_EQ(f.Context.Setting("DirectorySettingDefDir"), "C:\\Apps\\");
  EXPECT_EQ(f.Form()->pageControl.ActivePage(), &f.Form()->Pages.Get<TTopPage>().sheet);
  EXPECT_TRUE(f.Form()->Visible());
  EXPECT_TRUE(f.Form()->engineTimer.TimerEnabled());
  EXPECT_EQ(f.Form()->Pages.Get<TTopPage>().nextButton.Caption(), "Next(N)");
  EXPECT_FALSE(f.Context.Services.OwnPack);
  EXPECT_EQ(platform_.CurrentFolder(), "C:\\Setup");
  Finish();
  EXPECT_TRUE(platform_.DelayedDeletes().empty());
}

TEST_F(MainFormTest, EachWizardPageDrawsItsSeparatorLineNamedAfterItsPlace) {
  // The line takes its name from the sheet's place in the page control, so a page built before
  // its sheet is in place, or on another page's sheet, names it wrongly.
  WriteSettings(kStandardSettings);
  platform_.QueueAnswers({false});
  TProgramRun& f = Start();
  ASSERT_EQ(f.Form()->pageControl.PageCount(), kPageCount);
  for (int i = 0; i < kPageCount; ++i) {
    if (i == kPackageTab) continue;  // the packager page has a layout of its own
    SCOPED_TRACE(f.Form()->pageControl.Page(i).Name());
    const TControl* line = f.Form()->pageControl.Page(i).Find("Bevel" + std::to_string(i + 1));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->Kind(), ControlKind::Bevel);
    EXPECT_EQ(line->Bounds(), (TRect{0, 256, 489, 265}));
    EXPECT_EQ(static_cast<const TBevel*>(line)->Shape(), TBevelShape::TopLine);
  }
}

TEST_F(MainFormTest, StartUpStopsWithANoticeWhenSettingsOrKeyNameAreMissing) {
  struct Case {
    const char* settings;  // null: no MessageData.dat at all
    std::string notice;
  };
  const Case cases[] = {
      {nullptr, "File Not Found. \"Data\\Share\\MessageData.dat\""},
      {"ApplicationName=A\r\nKeyName=\r\n", "Not Found Registry KeyName."},
      {"ApplicationName=A\r\n", "Not Found Registry KeyName."},
  };
  for (const Case& c : cases) {
    if (c.settings) WriteSettings(c.settings);
    platform_.QueueAnswers({false});
    Answer({"ok"});
    TProgramRun& f = Start();
    EXPECT_EQ(DialogTexts().back(), c.notice);
    EXPECT_EQ(backend.ShownModals().back().caption, c.settings ? "A" : kDefaultApplicationTitle);
    EXPECT_TRUE(Application().Terminated());
    EXPECT_TRUE(f.State().QuietClose);
    EXPECT_EQ(f.Form(), nullptr);  // no window is built for a run that ends in its start-up
    Finish();
    Application().Reset();
  }
}

TEST_F(MainFormTest, RelaunchedCopyReadsOnlyItsPackAndSchedulesItsRemoval) {
  WriteSettings(kStandardSettings);
  WritePicture("Install/Top1.bmp", 490, 240, 0x112233);
  MakeReleaseCopy(packformat::kMagicInstaller);
  // Settings beside the copy are not consulted.
  WriteFile("C/Temp/Data/Share/MessageData.dat", std::string("ApplicationName=Wrong\r\n"));
  const std::vector<std::vector<std::string>> commandLines = {
      {"C:\\Temp\\ist1.exe", "-remote", "D:\\Installer.exe"},
      {"C:\\Temp\\ist1.exe", "-remote", "D:\\Installer.exe", "-noselfkill"},
  };
  for (const auto& args : commandLines) {
    platform_.SetExecutablePath("C:\\Temp\\ist1.exe");
    platform_.SetCommandLineArguments(args);
    TProgramRun& f = Start();
    EXPECT_EQ(f.State().Mode, RunMode::Installer);
    EXPECT_TRUE(f.Context.Services.OwnPack);
    EXPECT_EQ(f.State().InstallerPath, "D:\\Installer.exe");
    EXPECT_EQ(f.State().InstallerFolder, "D:\\");
    EXPECT_EQ(Application().Title(), "Sample Setup");
    EXPECT_EQ(f.Context.Services.Bmpmanager->FrameCount(), 1);  // Top1 from the pack; Top2 is missing
    EXPECT_EQ(platform_.CurrentFolder(), "C:\\Temp");
    Finish();
  }
  // Only the copy started without -noselfkill asks for its removal.
  EXPECT_EQ(platform_.DelayedDeletes(), std::vector<std::string>{"C:\\Temp\\ist1.exe"});
}

TEST_F(MainFormTest, StartedPackedFileRelaunchesAndEndsWithoutAWindow) {
  WriteSettings(kStandardSettings);
  MakeReleaseCopy(packformat::kMagicUninstaller);
  platform_.SetExecutablePath("C:\\Setup\\Installer.exe");
  platform_.SetCommandLineArguments({"C:\\Setup\\Installer.exe"});
  TProgramRun& f = Start();
  EXPECT_EQ(f.State().Mode, RunMode::Relaunch);
  EXPECT_TRUE(Application().Terminated());
  EXPECT_EQ(f.Form(), nullptr);
  ASSERT_EQ(platform_.ShellOpens().size(), 1u);
  EXPECT_EQ(platform_.ShellOpens()[0].parameters, "-remote \"C:\\Setup\\Installer.exe\"");
  Finish();
  EXPECT_TRUE(platform_.DelayedDeletes().empty());  // the started file is the user's own
}

TEST_F(MainFormTest, OneRunOfAProductAtATime) {
  WriteSettings(kStandardSettings);
  MakeReleaseCopy(packformat::kMagicUninstaller);
  platform_.SetExecutablePath("C:\\Temp\\ist1.exe");
  platform_.SetCommandLineArguments({"C:\\Temp\\ist1.exe", "-remote", "C:\\App\\UnInstall.exe"});
  {
    // Another run of the product (its installer, say) holds the lock: this one ends at once.
    const std::unique_ptr<INamedLock> other = platform_.HoldNamedLock(RunLockName("Sample"), nullptr);
    ASSERT_TRUE(other);
    Answer({"ok"});
    TProgramRun& f = Start();
    EXPECT_EQ(DialogTexts().back(), kAnotherRunNotice);
    EXPECT_TRUE(Application().Terminated());
    EXPECT_FALSE(f.Context.Services.Engine);
    EXPECT_EQ(f.State().ExitCode, 1618);
    Finish();
    Application().Reset();
  }
  // Once that run has ended, a start goes ahead and holds the lock until its own end.
  TProgramRun& f = Start();
  EXPECT_FALSE(Application().Terminated());
  EXPECT_EQ(f.Form()->pageControl.ActivePage(), &f.Form()->Pages.Get<TUnInstallTopPage>().sheet);
  EXPECT_FALSE(platform_.HoldNamedLock(RunLockName("Sample"), nullptr));
  EXPECT_EQ(f.State().ExitCode, 1602);  // ending here would be a cancel
  Finish();
  EXPECT_TRUE(platform_.HoldNamedLock(RunLockName("Sample"), nullptr));
  // Products are told apart by their key names; a "\\" in one never reaches the system's name.
  EXPECT_NE(RunLockName("Sample"), RunLockName("Sample2"));
  EXPECT_EQ(RunLockName("A\\B").find('\\'), std::string::npos);
  EXPECT_EQ(RunLockName("\x95\x5C"), "InstallerKit.Run.\x95\x5C");  // a trail byte 0x5C stays
}

TEST_F(MainFormTest, UninstallerCopyTakesItsTitlesAndTheInstalledFolder) {
  WriteSettings(kStandardSettings);
  MakeReleaseCopy(packformat::kMagicUninstaller);
  platform_.SetExecutablePath("C:\\Temp\\ist1.exe");
  platform_.SetCommandLineArguments({"C:\\Temp\\ist1.exe", "-remote", "C:\\App\\UnInstall.exe", "-noselfkill"});
  TProgramRun& f = Start();
  EXPECT_EQ(f.State().Mode, RunMode::Uninstaller);
  EXPECT_EQ(f.Context.Choices().TargetDir, "C:\\App\\");
  EXPECT_EQ(Application().Title(), "Sample Remover");
  EXPECT_EQ(f.Form()->Caption(), "Remove Sample");
  EXPECT_EQ(f.Form()->pageControl.ActivePage(), &f.Form()->Pages.Get<TUnInstallTopPage>().sheet);
  Finish();
  EXPECT_EQ(platform_.DelayedDeletes().size(), 1u);  // -noselfkill means nothing here
}

// The copy removes only from the folder its started uninstaller stands in: a "-remote" that names
// a folder without that very file (another program's, or nothing) ends the run before anything.
TEST_F(MainFormTest, UninstallerCopyRefusesAFolderItsStartedFileIsNotIn) {
  WriteSettings(kStandardSettings);
  MakeReleaseCopy(packformat::kMagicUninstaller);
  Platform().CreateFolders("C:\\Windows\\System32");
  Platform().OpenFile("C:\\Windows\\System32\\UnInstall.exe", FileMode::Create, FileShare::Exclusive)->Write("MZ", 2);
  platform_.SetExecutablePath("C:\\Temp\\ist1.exe");
  for (const char* started : {"C:\\Windows\\System32\\UnInstall.exe", "C:\\Windows\\UnInstall.exe"}) {
    SCOPED_TRACE(started);
    platform_.SetCommandLineArguments({"C:\\Temp\\ist1.exe", "-remote", started});
    Answer({"ok"});
    TProgramRun& f = Start();
    EXPECT_EQ(DialogTexts().back(), kNotInProductFolderNotice);
    EXPECT_TRUE(Application().Terminated());
    EXPECT_FALSE(f.Context.Services.Engine);
    EXPECT_EQ(f.State().ExitCode, 1603);
    Finish();
    Application().Reset();
  }
}

TEST_F(MainFormTest, InPlaceInstallerNeverRelaunchesNorOpensItsPack) {
  WriteSettings(kStandardSettings);
  MakeReleaseCopy(packformat::kMagicInPlace);
  platform_.SetExecutablePath("C:\\Setup\\Installer.exe");
  platform_.SetCommandLineArguments({"C:\\Setup\\Installer.exe"});
  TProgramRun& f = Start();
  EXPECT_EQ(f.State().Mode, RunMode::InPlaceInstaller);
  EXPECT_FALSE(f.Context.Services.OwnPack);
  EXPECT_TRUE(platform_.ShellOpens().empty());
  EXPECT_EQ(f.Form()->pageControl.ActivePage(), &f.Form()->Pages.Get<TTopPage>().sheet);
}

// Brings a started installer run to the state through the install page and the step timer, as a
// user gets there: started (running), cancelled at once (undoing), or run to its completion page.
void BringTo(TProgramRun& f, THeadlessDriver& driver, ProgressState state) {
  if (state == ProgressState::Nothing) return;
  f.Context.ChooseDestination("C:\\Apps\\");
  f.Context.ShowPage(kInstallTab);
  if (state == ProgressState::Cancelled) f.Context.Session().Cancel();
  for (int i = 0; i < 50 && state == ProgressState::Finished && f.Context.Progress() != state; ++i) driver.Tick("Timer1");
}

TEST_F(MainFormTest, CloseRulesOfTheInstaller) {
  WriteSettings(std::string(kStandardSettings) + kProductList);
  WriteFile("C/Setup/Product/a.txt", std::string("a"));
  WriteFile("C/Setup/Product/b.txt", std::string("b"));
  struct Case {
    ProgressState state;
    std::vector<std::string> answers;
    std::vector<std::string> shown;
    bool closes;
  };
  const Case cases[] = {
      {ProgressState::Nothing, {"no"}, {"Quit setup?"}, false},
      {ProgressState::Nothing, {"yes"}, {"Quit setup?"}, true},
      {ProgressState::Cancelled, {"ok"}, {"Undoing"}, false},
      {ProgressState::Finished, {"no"}, {"Close now?"}, false},
      {ProgressState::Finished, {"yes"}, {"Close now?"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    platform_.QueueAnswers({false});
    TProgramRun& f = Start();
    BringTo(f, driver, c.state);
    ASSERT_EQ(f.Context.Progress(), c.state);
    const std::size_t before = backend.ShownModals().size();
    Answer(c.answers);
    driver.CloseWindow();
    const std::vector<std::string> all = DialogTexts();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.shown);
    EXPECT_EQ(Application().Terminated(), c.closes);
    Finish();
    Application().Reset();
  }
}

TEST_F(MainFormTest, CloseDuringAnInstallAsksTheCancelQuestionAndThenUndoes) {
  WriteSettings(std::string(kStandardSettings) + "CancelDialogText=Cancel the install?\r\n" + kProductList);
  WriteFile("C/Setup/Product/a.txt", std::string("a"));
  WriteFile("C/Setup/Product/b.txt", std::string("b"));
  platform_.QueueAnswers({false});
  TProgramRun& f = Start();
  f.Context.ChooseDestination("C:\\Apps\\");
  f.Context.ShowPage(kInstallTab);

  Answer({"no"});
  driver.CloseWindow();
  EXPECT_EQ(f.Context.Services.Engine->State(), TInstall::Installing);
  EXPECT_EQ(f.Context.Progress(), ProgressState::Running);
  EXPECT_TRUE(f.Form()->engineTimer.TimerEnabled());

  Answer({"yes", "ok"});
  driver.CloseWindow();
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Cancel the install?", "Cancel the install?", "Undoing"}));
  EXPECT_EQ(f.Context.Services.Engine->State(), TInstall::Undoing);
  EXPECT_EQ(f.Context.Progress(), ProgressState::Cancelled);
  EXPECT_FALSE(f.Form()->Pages.Get<TInstallPage>().cancelButton.Enabled());
  EXPECT_FALSE(Application().Terminated());
  // The timer drives the undo to its end.
  for (int i = 0; i < 20 && f.Context.Services.Engine->State() == TInstall::Undoing; ++i) driver.Tick("Timer1");
  EXPECT_EQ(f.Context.Services.Engine->State(), TInstall::UndoDone);
  EXPECT_FALSE(std::filesystem::exists(root_ / "C" / "Apps" / "Product"));
}

TEST_F(MainFormTest, IdleTimeRunsTheEngineWhileTheTimerIsOnAndNeverWhileAQuestionHasItOff) {
  WriteSettings(std::string(kStandardSettings) + kProductList);
  for (int i = 0; i < 6; ++i) WriteFile("C/Setup/Product/f" + std::to_string(i) + ".txt", std::string("x"));
  platform_.QueueAnswers({false});
  TProgramRun& f = Start();
  f.Context.ChooseDestination("C:\\Apps\\");
  f.Context.ShowPage(kInstallTab);
  const TInstall& engine = *f.Context.Services.Engine;

  f.Form()->engineTimer.SetTimerEnabled(false);  // as while the cancel question is open
  EXPECT_FALSE(Application().Idle());
  EXPECT_EQ(engine.BytesWritten(), 0);

  f.Form()->engineTimer.SetTimerEnabled(true);
  platform_.SetTickAdvance(10);
  EXPECT_TRUE(Application().Idle());  // one batch, and more to come
  EXPECT_GT(engine.BytesWritten(), 0);
  EXPECT_EQ(engine.State(), TInstall::Installing);
  for (int i = 0; i < 20 && Application().Idle(); ++i) {
  }
  EXPECT_EQ(engine.State(), TInstall::InstallDone);
  EXPECT_EQ(engine.BytesWritten(), 6);
  EXPECT_FALSE(Application().Idle());  // nothing left: the main loop may wait for a message
}

TEST_F(MainFormTest, QuietCloseAndBusyPackagerWinOverEveryState) {
  WriteSettings(std::string(kStandardSettings) + kProductList);
  WriteFile("C/Setup/Product/a.txt", std::string("a"));
  for (const ProgressState state : {ProgressState::Nothing, ProgressState::Cancelled, ProgressState::Finished}) {
    SCOPED_TRACE(static_cast<int>(state));
    platform_.QueueAnswers({false});
    TProgramRun& f = Start();
    BringTo(f, driver, state);
    ASSERT_EQ(f.Context.Progress(), state);
    const std::size_t before = backend.ShownModals().size();
    f.State().PackagerBusy = true;
    driver.CloseWindow();  // refused without a word
    EXPECT_FALSE(Application().Terminated());
    f.State().QuietClose = true;
    driver.CloseWindow();
    EXPECT_TRUE(Application().Terminated());
    EXPECT_EQ(backend.ShownModals().size(), before);
    Finish();
    Application().Reset();
  }
}

// The uninstaller an installation through the pages wrote, started as its temporary copy.
TEST_F(MainFormTest, CloseRulesOfTheUninstaller) {
  WriteSettings(std::string(kStandardSettings) + kProductList);
  WriteFile("C/Setup/Product/a.txt", std::string("a"));
  platform_.QueueAnswers({false});
  BringTo(Start(), driver, ProgressState::Finished);
  Finish();
  Application().Reset();
  const std::vector<std::uint8_t> uninstaller = ReadWholeFile("C:\\Apps\\UnInstall.exe");
  Platform().CreateFolders("C:\\Temp");
  Platform().OpenFile("C:\\Temp\\ist1.exe", FileMode::Create, FileShare::Exclusive)->Write(uninstaller.data(), uninstaller.size());
  platform_.SetExecutablePath("C:\\Temp\\ist1.exe");
  platform_.SetCommandLineArguments({"C:\\Temp\\ist1.exe", "-remote", "C:\\Apps\\UnInstall.exe"});
  TProgramRun& f = Start();
  ASSERT_EQ(f.State().Mode, RunMode::Uninstaller);

  Answer({"no"});
  driver.CloseWindow();
  f.Context.ShowPage(kUnInstallTab);
  ASSERT_EQ(f.Context.Progress(), ProgressState::Running);
  Answer({"ok"});
  driver.CloseWindow();
  for (int i = 0; i < 50 && f.Context.Progress() == ProgressState::Running; ++i) driver.Tick("Timer1");
  ASSERT_EQ(f.Context.Progress(), ProgressState::Finished);
  EXPECT_FALSE(std::filesystem::exists(root_ / "C" / "Apps" / "a.txt"));
  EXPECT_FALSE(Application().Terminated());
  Answer({"yes"});
  driver.CloseWindow();
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Quit removal?", "Removing", "Close now?"}));
  EXPECT_TRUE(Application().Terminated());
}

TEST_F(MainFormTest, EmptyCloseQuestionLetsTheWindowCloseAtOnce) {
  WriteSettings("ApplicationName=A\r\nKeyName=K\r\n");
  platform_.QueueAnswers({false});
  Start();
  driver.CloseWindow();
  EXPECT_TRUE(Application().Terminated());
  EXPECT_TRUE(backend.ShownModals().empty());
}

TEST_F(MainFormTest, TimerAdvancesPicturesOnlyWhileTheWindowIsActiveAndNeverNests) {
  WriteSettings(kStandardSettings);
  WritePicture("Install/Top1.bmp", 490, 240, 0x0000FF);
  WritePicture("Install/Top2.bmp", 490, 240, 0x00FF00);
  platform_.QueueAnswers({false});
  TProgramRun& f = Start();
  TBmpmanager& pictures = *f.Context.Services.Bmpmanager;
  ASSERT_EQ(pictures.FrameCount(), 2);
  const std::int32_t startTime = pictures.FrameTime();

  platform_.SetTickCount(static_cast<std::uint32_t>(f.State().LastTickCount) + 1000);
  driver.Tick("Timer1");
  EXPECT_EQ(pictures.FrameTime(), startTime + 200);  // one tick moves pictures by 200 ms at most
  EXPECT_EQ(f.State().LastTickCount, platform_.TickCount());

  backend.SetOtherApplicationInFront(true);
  platform_.SetTickCount(platform_.TickCount() + 50);
  driver.Tick("Timer1");
  EXPECT_EQ(pictures.FrameTime(), startTime + 200);
  EXPECT_EQ(f.State().LastTickCount, platform_.TickCount() - 50);

  backend.SetOtherApplicationInFront(false);
  f.State().InTimerTick = true;  // a tick still running, as when it opened a modal dialog
  driver.Tick("Timer1");
  EXPECT_EQ(pictures.FrameTime(), startTime + 200);
  f.State().InTimerTick = false;
  driver.Tick("Timer1");
  EXPECT_EQ(pictures.FrameTime(), startTime + 250);
  EXPECT_FALSE(f.State().InTimerTick);
  // The welcome page's box shows the first picture inside the black border.
  const TBitmap32& shown = f.Form()->Pages.Get<TTopPage>().pictureBox.Picture();
  EXPECT_EQ(shown.Pixel(10, 10), 0x0000FFu);
  EXPECT_EQ(shown.Pixel(0, 10), 0u);
}

}  // namespace
