// TForm1's start-up sequence, close rules, destruction and step timer.
#include "app/Unit1.h"

#include "app/AppTexts.h"
#include "app/OwnImage.h"
#include "app/Relaunch.h"
#include "app/RunMode.h"
#include "app/SelfRemoval.h"
#include "common/PathParts.h"
#include "engine/uInstallThread.h"
#include "forms/Application.h"
#include "pack/uFilePack.h"
#include "platform/Platform.h"
#include "settings/DataFiles.h"
#include "settings/MessageTable.h"
#include "ui/BmpManager.h"
#include "ui/uDialog1Button.h"
#include "ui/uDialog2Button.h"

namespace {

constexpr char kMessageDataName[] = "Data\\Share\\MessageData.dat";
constexpr std::uint32_t kMaxPictureStep = 200;  // ms a picture may move on in one tick

}  // namespace

void TForm1::FormCreate(TControl&) {
  Platform().SetCurrentFolder(FolderPart(Platform().ExecutablePath()));
  IsVistaOrLater = Platform().Version().major > 5;
  LastTickCount = Platform().TickCount();
  PackagerBusy = false;

  OwnImage = TOwnImage::Open();  // held to the end: nothing swaps the file under the program
  DetectRunMode();
  if (RunMode == runmode::Relaunch) {
    EndProgram();  // the copy is already started
    return;
  }
  StartUpDuties();
}

void TForm1::DetectRunMode() {
  const OwnFileFacts facts = OwnImage->Facts();
  const RunModeDecision d = DecideRunMode(facts, Platform().CommandLineArguments(), [] {
    return Platform().AskYesNo(Application().Title(), kPackagerQuestion);
  });
  ownFileSize_ = facts.size;
  RunMode = d.runMode;
  PackStart = d.packStart;
  InstallerPath = d.installerPath;
  InstallerFolder = d.installerFolder;
  RemoveCopyOnExit = d.removeCopyOnExit;
  if (RunMode == runmode::Uninstaller) TargetDir = d.targetDir;
  if (RunMode == runmode::Relaunch) RelaunchFromTempCopy(facts.path, *OwnImage->Stream());
}

void TForm1::StartUpDuties() {
  if (!LoadSettings()) return;
  if (InstallerMode() && Setting("KeyName").empty()) {
    ShowNoticeDialog("%%%app", kNoKeyNameNotice, "OK", this);
    EndProgram();
    return;
  }
  Bmpmanager = std::make_unique<TBmpmanager>([this](const std::string& name) { return LoadDataFile(name); });
  ShowPage(RunMode == runmode::Packager      ? kPackageTab
           : RunMode == runmode::Uninstaller ? kUnInstallTopTab
                                             : kTopTab);
  Timer1.SetTimerEnabled(true);
}

bool TForm1::LoadSettings() {
  if (RunMode == runmode::Installer || RunMode == runmode::Uninstaller) {
    OwnPack = std::make_unique<TFilePack>(OwnImage->Stream(), PackStart, ownFileSize_ - 12);
  }
  MessageTable = std::make_unique<TMessageTable>();
  std::unique_ptr<TMemoryStream> data = LoadDataFile(kMessageDataName);
  if (!data) {
    ShowNoticeDialog("%%%app", std::string(kFileNotFoundNotice) + "\"" + kMessageDataName + "\"", "OK", this);
    EndProgram();
    return false;
  }
  MessageTable->LoadFromText(std::string(data->Bytes().begin(), data->Bytes().end()));
  MessageTable->AppendDefDirBackslash();
  if (InstallerMode()) {
    Application().SetTitle(Setting("ApplicationName"));
    SetCaption(Setting("FormCaption"));
  } else if (RunMode == runmode::Uninstaller) {
    Application().SetTitle(Setting("UnInstApplicationName"));
    SetCaption(Setting("UnInstFormCaption"));
  }
  return true;
}

std::unique_ptr<TMemoryStream> TForm1::LoadDataFile(const std::string& name) {
  return TDataFiles(OwnPack.get(), InstallerFolder).Load(name);
}

std::string TForm1::Setting(const std::string& name) const { return MessageTable ? MessageTable->Value(name) : ""; }

void TForm1::EndProgram() {
  QuietClose = true;
  Application().Terminate();
}

void TForm1::FormClose(TControl&, TCloseAction& action) {
  const auto refuseUnlessYes = [&](const char* text, const char* yes, const char* no) {
    if (ShowConfirmDialog("%%%app", Setting(text), Setting(yes), Setting(no), this) == 0) action = TCloseAction::None;
  };
  const auto refuseWithNotice = [&](const char* text) {
    ShowNoticeDialog("%%%app", Setting(text), Setting("ErrorOK"), this);
    action = TCloseAction::None;
  };

  if (QuietClose) return;
  if (PackagerBusy) {
    action = TCloseAction::None;
    return;
  }
  if (InstallerMode()) {
    if (ProgressState == progress::Nothing) refuseUnlessYes("ExitDialogText", "ExitDialogYes", "ExitDialogNo");
    if (ProgressState == progress::Running) {
      Button11Click(Button11);
      action = TCloseAction::None;
    }
    // Follows the cancel question on purpose: a cancel confirmed there gets this notice at once.
    if (ProgressState == progress::Cancelled) refuseWithNotice("ErrorNowCancel");
    if (ProgressState == progress::Finished) {
      refuseUnlessYes("CompleteExitDialogText", "CompleteExitDialogYes", "CompleteExitDialogNo");
    }
    return;
  }
  if (RunMode == runmode::Uninstaller) {
    if (ProgressState == progress::Nothing) refuseUnlessYes("UnInstExitDialogText", "UnInstExitDialogYes", "UnInstExitDialogNo");
    if (ProgressState == progress::Running) refuseWithNotice("ErrorNowUnInstall");
    if (ProgressState == progress::Finished) {
      refuseUnlessYes("CompleteExitDialogText", "CompleteExitDialogYes", "CompleteExitDialogNo");
    }
  }
}

void TForm1::FormDestroy(TControl&) {
  Timer1.SetTimerEnabled(false);
  MessageTable.reset();
  Bmpmanager.reset();
  Engine.reset();
  OwnPack.reset();
  OwnImage.reset();
  if (RemoveCopyOnExit) ScheduleSelfRemoval();
  RemoveCopyOnExit = false;  // once per process
}

void TForm1::Timer1Timer(TControl&) {
  if (InTimerTick) return;
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(InTimerTick);

  if (Engine) Engine->Tick();
  if (Active()) {
    const std::uint32_t now = Platform().TickCount();
    if (Bmpmanager) {
      const std::uint32_t elapsed = now - static_cast<std::uint32_t>(LastTickCount);
      Bmpmanager->Advance(static_cast<std::int32_t>(std::min(elapsed, kMaxPictureStep)));
      Bmpmanager->Paint();
    }
    LastTickCount = now;
  }
}
