// TForm1's start-up sequence, close rules, destruction and step timer.
#include "app/Unit1.h"

#include <algorithm>
#include <exception>

#include "app/AppTexts.h"
#include "app/OwnImage.h"
#include "app/Relaunch.h"
#include "app/RunMode.h"
#include "app/SelfRemoval.h"
#include "common/PathParts.h"
#include "engine/Install.h"
#include "forms/Application.h"
#include "pack/PackFormat.h"
#include "pack/uFilePack.h"
#include "pages/EngineHooks.h"
#include "platform/Platform.h"
#include "settings/MessageTable.h"
#include "ui/BmpManager.h"
#include "wizard/InstallSession.h"
#include "wizard/MediumPrompts.h"
#include "wizard/Prompts.h"
#include "wizard/RunLock.h"

namespace {

constexpr char kMessageDataName[] = "Data\\Share\\MessageData.dat";
constexpr std::uint32_t kMaxPictureStep = 200;  // ms a picture may move on in one tick
// ms of engine steps in one batch: short enough that the window answers a click or a close at
// once, long enough that drawing the progress once per batch costs nothing against the copying.
constexpr std::uint32_t kStepBatchMs = 40;

}  // namespace

void TForm1::FormCreate(TControl&) {
  WizardState& s = State();
  Platform().SetCurrentFolder(FolderPart(Platform().ExecutablePath()));
  s.IsVistaOrLater = Platform().Version().major > 5;
  s.LastTickCount = Platform().TickCount();
  s.PackagerBusy = false;

  ownImage_ = TOwnImage::Open();  // held to the end: nothing swaps the file under the program
  Context.Services.OwnImage = ownImage_->Stream();
  DetectRunMode();
  if (s.Mode == RunMode::Packager) s.ExitCode = exitcode::kDone;
  if (!s.Switches.refused.empty()) {
    RefuseSwitches();
    return;
  }
  if (s.Mode == RunMode::Relaunch) {
    EndProgram();  // the copy is started (and, unattended, has ended)
    return;
  }
  StartUpDuties();
}

void TForm1::DetectRunMode() {
  const OwnFileFacts facts = ownImage_->Facts();
  // Cut by the switches' own rules, not the system's, so that a quoted folder ending in a
  // backslash does not swallow the switches after it (wizard/Switches.h).
  const std::string commandLine = Platform().CommandLine();
  const TCommandLine line = SplitCommandLine(commandLine);
  const std::vector<std::string>& args = line.args;
  // No one answers a question in a silent run: a bare program there is the installer.
  const bool silent = ReadSwitches(commandLine, 1).silent;
  const RunModeDecision d = DecideRunMode(facts, args, [silent] {
    return !silent && Platform().AskYesNo(Application().Title(), kPackagerQuestion);
  });
  WizardState& s = State();
  s.Switches = ReadSwitches(commandLine, d.firstSwitch);
  ownFileSize_ = facts.size;
  s.Mode = d.runMode;
  s.PackStart = d.packStart;
  s.InstallerPath = d.installerPath;
  s.InstallerFolder = d.installerFolder;
  s.RemoveCopyOnExit = d.removeCopyOnExit;
  if (s.Mode == RunMode::Uninstaller) s.TargetDir = d.targetDir;
  if (s.Mode == RunMode::Relaunch && s.Switches.refused.empty()) {
    // The copy gets the switches; a silent run waits for it and ends with its exit code, which is
    // what a deployment tool reads. A silent removal's copy hands the code over before it removes
    // this process's own file, which it can do only once this process has ended.
    // The switches go on as they were written: the copy cuts them by the same rules.
    std::string passedOn = TextFrom(commandLine, line, d.firstSwitch);
    TRelaunchWait wait;
    std::unique_ptr<INamedSignal> handoff;
    if (s.Switches.silent && facts.magic == packformat::kMagicUninstaller) {
      // Made new, open to this user only: one that exists already may be another process's,
      // raised at will, and the wait then falls back to the copy's end.
      handoff = Platform().CreateNamedSignal(HandoffSignalName(Platform().ProcessId()));
      if (handoff) {
        wait.handoff = handoff.get();
        passedOn = "-handoff " + std::to_string(Platform().ProcessId()) + (passedOn.empty() ? "" : " " + passedOn);
      }
    }
    const bool started =
        !RelaunchFromTempCopy(facts.path, *ownImage_->Stream(), passedOn, s.Switches.silent ? &wait : nullptr).empty();
    s.ExitCode = !started ? exitcode::kFailed : wait.exitCode.value_or(s.Switches.silent ? exitcode::kFailed : exitcode::kDone);
  }
  s.HandoffProcess = d.handoffProcess;
  if (d.runMode == RunMode::Uninstaller && args.size() > 2) s.StartedFile = UnquoteArgument(args[2]);
}

void TForm1::StartUpDuties() {
  WizardState& s = State();
  if (!LoadSettings()) return;
  const bool installer = IsInstallerMode(s.Mode);
  if (installer) {
    InitInstallType(Context);
    InitTargetDir(Context);
    if (Context.Setting(key::KeyName).empty()) {
      StartUpNotice(kNoKeyNameNotice);
      s.ExitCode = exitcode::kFailed;
      EndProgram();
      return;
    }
    InitShortcutChoices(Context);
  }
  if (s.Mode == RunMode::Uninstaller && !StartedFileIsThisProgram(s.StartedFile, *ownImage_->Stream())) {
    StartUpNotice(kNotInProductFolderNotice);
    EndRun(exitcode::kFailed);
    return;
  }
  if (installer || s.Mode == RunMode::Uninstaller) {
    if (!OpenRunLog()) {
      EndRun(exitcode::kBadSwitch);
      return;
    }
    const std::string lockName = RunLockName(Context.Setting(key::KeyName));
    std::string where;
    Context.Services.RunLock = Platform().HoldNamedLock(lockName, &where);
    // Any user may make a lock of this name and so hold off every run: the log names it in full,
    // so that an administrator can find who holds it.
    Context.Services.Log.Line("run lock " + where + lockName + (Context.Services.RunLock ? ": taken" : ": held elsewhere"));
    if (!Context.Services.RunLock) {
      StartUpNotice(kAnotherRunNotice);
      EndRun(exitcode::kAnotherRunning);
      return;
    }
    CreateEngine();
  }
  if (installer && s.Switches.silent) {
    RunUnattendedInstall();
    return;
  }
  if (s.Mode == RunMode::Uninstaller && s.Switches.silent) {
    RunUnattendedUninstall();
    return;
  }
  Context.Services.Bmpmanager =
      std::make_unique<TBmpmanager>([this](const std::string& name) { return Context.LoadDataFile(name); });
  Context.ShowPage(s.Mode == RunMode::Packager      ? kPackageTab
                   : s.Mode == RunMode::Uninstaller ? kUnInstallTopTab
                                                    : kTopTab);
  Timer1.SetTimerEnabled(true);
  // Between the timer's ticks the engine goes on whenever the window has nothing else to do.
  Application().OnIdle = [this] { return RunIdleBatch(); };
}

bool TForm1::RunIdleBatch() {
  const TInstall* engine = Context.Services.Engine.get();
  const auto engineRuns = [&] {
    return engine && Timer1.TimerEnabled() && !State().InTimerTick &&
           (engine->State() == TInstall::Installing || engine->State() == TInstall::Undoing);
  };
  if (!engineRuns()) return false;
  Timer1Timer(Timer1);
  return engineRuns();
}

bool TForm1::LoadSettings() {
  WizardState& s = State();
  WizardServices& services = Context.Services;
  if (s.Mode == RunMode::Installer || s.Mode == RunMode::Uninstaller) {
    services.OwnPack = std::make_unique<TFilePack>(services.OwnImage, s.PackStart, ownFileSize_ - 12);
  }
  services.MessageTable = std::make_unique<TMessageTable>();
  std::unique_ptr<TMemoryStream> data = Context.LoadDataFile(kMessageDataName);
  if (!data) {
    StartUpNotice(std::string(kFileNotFoundNotice) + "\"" + kMessageDataName + "\"");
    s.ExitCode = exitcode::kFailed;
    EndProgram();
    return false;
  }
  services.MessageTable->LoadFromText(std::string(data->Bytes().begin(), data->Bytes().end()));
  services.MessageTable->AppendDefDirBackslash();
  if (IsInstallerMode(s.Mode)) {
    Application().SetTitle(Context.Setting(key::ApplicationName));
    SetCaption(Context.Setting(key::FormCaption));
  } else if (s.Mode == RunMode::Uninstaller) {
    Application().SetTitle(Context.Setting(key::UnInstApplicationName));
    SetCaption(Context.Setting(key::UnInstFormCaption));
  }
  return true;
}

void TForm1::CreateEngine() {
  Context.Services.Engine = std::make_unique<TInstall>();
  ConnectEngine(Context, Pages);
}

void TForm1::FormClose(TControl&, TCloseAction& action) {
  const auto refuseUnlessYes = [&](const TQuestion& q) {
    if (!Context.Prompts().Confirm(q)) action = TCloseAction::None;
  };
  const auto refuseWithNotice = [&](const char* text) {
    Context.Prompts().Notice(Context.Setting(text));
    action = TCloseAction::None;
  };

  const WizardState& s = State();
  if (s.QuietClose) return;
  if (s.PackagerBusy) {
    action = TCloseAction::None;
    return;
  }
  if (IsInstallerMode(s.Mode)) {
    if (s.Progress == ProgressState::Nothing) refuseUnlessYes(question::kQuitSetup);
    if (s.Progress == ProgressState::Running) {
      Pages.Get<TInstallPage>().CloseRequested();
      action = TCloseAction::None;
    }
    // Follows the cancel question on purpose: a cancel confirmed there gets this notice at once.
    if (s.Progress == ProgressState::Cancelled) refuseWithNotice(key::ErrorNowCancel);
    if (s.Progress == ProgressState::Finished) refuseUnlessYes(question::kCloseCompleted);
    return;
  }
  if (s.Mode == RunMode::Uninstaller) {
    if (s.Progress == ProgressState::Nothing) refuseUnlessYes(question::kQuitRemoval);
    if (s.Progress == ProgressState::Running) refuseWithNotice(key::ErrorNowUnInstall);
    if (s.Progress == ProgressState::Finished) refuseUnlessYes(question::kCloseCompleted);
  }
}

void TForm1::RunEngineStep() { RunEngineBatch(Context, Pages, kStepBatchMs); }

void TForm1::FormDestroy(TControl&) {
  Timer1.SetTimerEnabled(false);
  Application().OnIdle = nullptr;
  Context.Services.FreeInOrder();
  ownImage_.reset();
  WizardState& s = State();
  if (s.RemoveCopyOnExit) ScheduleSelfRemoval();
  s.RemoveCopyOnExit = false;  // once per process
}

void TForm1::Timer1Timer(TControl&) {
  WizardState& s = State();
  if (s.InTimerTick) return;
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(s.InTimerTick);

  RunEngineStep();
  if (Active()) {
    const std::uint32_t now = Platform().TickCount();
    if (TBmpmanager* pictures = Context.Services.Bmpmanager.get()) {
      const std::uint32_t elapsed = now - static_cast<std::uint32_t>(s.LastTickCount);
      pictures->Advance(static_cast<std::int32_t>(std::min(elapsed, kMaxPictureStep)));
      pictures->Paint();
    }
    s.LastTickCount = now;
  }
}
