// The program's start-up sequence and its end.
#include "app/ProgramRun.h"

#include <exception>

#include "app/AppTexts.h"
#include "app/OwnImage.h"
#include "app/Relaunch.h"
#include "app/RunMode.h"
#include "app/SelfRemoval.h"
#include "app/SingleFileRelease.h"
#include "app/UnattendedRun.h"
#include "common/PathParts.h"
#include "engine/Install.h"
#include "forms/Application.h"
#include "pack/PackFormat.h"
#include "pack/ProductRegion.h"
#include "pack/uFilePack.h"
#include "platform/Platform.h"
#include "settings/MessageTable.h"
#include "ui/uDialog1Button.h"
#include "wizard/Prompts.h"
#include "wizard/RunLock.h"

namespace {

constexpr char kMessageDataName[] = "Data\\Share\\MessageData.dat";

}  // namespace

TProgramRun::TProgramRun() = default;

TProgramRun::~TProgramRun() {
  form_.reset();
  Context.Services.FreeInOrder();
  ownImage_.reset();
  WizardState& s = State();
  if (s.RemoveCopyOnExit) ScheduleSelfRemoval();
  s.RemoveCopyOnExit = false;  // once per process
}

void TProgramRun::Start() {
  WizardState& s = State();
  Platform().SetCurrentFolder(FolderPart(Platform().ExecutablePath()));
  s.IsVistaOrLater = Platform().Version().major > 5;
  s.LastTickCount = Platform().TickCount();

  ownImage_ = TOwnImage::Open();  // held to the end: nothing swaps the file under the program
  Context.Services.OwnImage = ownImage_->Stream();
  DetectRunMode();
  if (s.Mode == RunMode::Packager) s.ExitCode = exitcode::kDone;
  if (!s.Switches.refused.empty()) {
    RefuseSwitches();
    return;
  }
  if (s.Mode == RunMode::Relaunch) {
    Context.EndProgram();  // the copy is started (and, unattended, has ended)
    return;
  }
  StartUpDuties();
}

void TProgramRun::DetectRunMode() {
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
  if (s.Mode == RunMode::Uninstaller) Context.ChooseDestination(d.targetDir);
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
    const bool started = RelaunchCopy(facts, passedOn, s.Switches.silent ? &wait : nullptr);
    s.ExitCode = !started ? exitcode::kFailed : wait.exitCode.value_or(s.Switches.silent ? exitcode::kFailed : exitcode::kDone);
  }
  s.HandoffProcess = d.handoffProcess;
  if (d.runMode == RunMode::Uninstaller && args.size() > 2) s.StartedFile = UnquoteArgument(args[2]);
}

bool TProgramRun::RelaunchCopy(const OwnFileFacts& facts, const std::string& passedOn, TRelaunchWait* wait) {
  std::uint64_t regionSize = 0;
  if (facts.magic == packformat::kMagicInstaller) {
    // A single-file release leaves its product behind: the copy reads it from this file.
    TFilePack settings(ownImage_->Stream(), facts.packStart, facts.size - packformat::kTrailerSize);
    bool damaged = false;
    if (const std::optional<TProductCatalog> catalog = ReadProductCatalog(settings, damaged)) {
      regionSize = catalog->regionSize;
    } else if (damaged) {
      return false;
    }
  }
  try {
    return !RelaunchFromTempCopy(facts.path, RelaunchCopyBytes(*ownImage_->Stream(), facts, regionSize), passedOn, wait)
                .empty();
  } catch (const EStreamError&) {
    return false;
  }
}

void TProgramRun::StartUpDuties() {
  WizardState& s = State();
  if (!LoadSettings()) return;
  const bool installer = IsInstallerMode(s.Mode);
  if (installer) {
    InitInstallType(Context);
    InitTargetDir(Context);
    if (Context.Setting(key::KeyName).empty()) {
      StartUpNotice(kNoKeyNameNotice);
      s.ExitCode = exitcode::kFailed;
      Context.EndProgram();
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
    Context.Services.Engine = std::make_unique<TInstall>();
  }
  if ((installer || s.Mode == RunMode::Uninstaller) && s.Switches.silent) {
    TUnattendedRun unattended(Context);
    EndRun(installer ? unattended.Install() : unattended.Remove());
    return;
  }
  form_ = std::make_unique<TMainForm>(Context);
  Application().SetMainForm(*form_);
  form_->ShowFirstPage();
}

bool TProgramRun::LoadSettings() {
  WizardState& s = State();
  WizardServices& services = Context.Services;
  if (s.Mode == RunMode::Installer || s.Mode == RunMode::Uninstaller) {
    services.OwnPack = std::make_unique<TFilePack>(services.OwnImage, s.PackStart, ownFileSize_ - packformat::kTrailerSize);
  }
  if (s.Mode == RunMode::Installer && !OpenProduct()) {
    StartUpNotice(std::string(kFileNotFoundNotice) + "\"" + s.InstallerPath + "\"");
    s.ExitCode = exitcode::kFailed;
    Context.EndProgram();
    return false;
  }
  services.MessageTable = std::make_unique<TMessageTable>();
  std::unique_ptr<TMemoryStream> data = Context.LoadDataFile(kMessageDataName);
  if (!data) {
    StartUpNotice(std::string(kFileNotFoundNotice) + "\"" + kMessageDataName + "\"");
    s.ExitCode = exitcode::kFailed;
    Context.EndProgram();
    return false;
  }
  services.MessageTable->LoadFromText(std::string(data->Bytes().begin(), data->Bytes().end()));
  services.MessageTable->AppendDefDirBackslash();
  if (IsInstallerMode(s.Mode)) {
    Application().SetTitle(Context.Setting(key::ApplicationName));
    Context.SetCaption(Context.Setting(key::FormCaption));
  } else if (s.Mode == RunMode::Uninstaller) {
    Application().SetTitle(Context.Setting(key::UnInstApplicationName));
    Context.SetCaption(Context.Setting(key::UnInstFormCaption));
  }
  return true;
}

bool TProgramRun::OpenProduct() {
  WizardServices& services = Context.Services;
  bool damaged = false;
  std::optional<TProductCatalog> catalog = ReadProductCatalog(*services.OwnPack, damaged);
  if (!catalog) return !damaged;  // a medium release: the product is read from beside the started file
  const std::int64_t packEnd = ownFileSize_ - packformat::kTrailerSize;
  services.Product = OpenStartedRelease(State().InstallerPath, *services.OwnImage, State().PackStart, packEnd,
                                        std::move(*catalog));
  return services.Product != nullptr;
}

bool TProgramRun::OpenRunLog() {
  TRunLog& log = Context.Services.Log;
  const TSwitches& switches = State().Switches;
  if (log.IsOpen() || logRefused_ || (!switches.logPath && !switches.silent)) return !logRefused_;
  std::string refusal;
  if (switches.logPath) refusal = log.OpenNamed(*switches.logPath);
  if (!log.IsOpen()) {
    const std::string product = Context.Setting(key::KeyName);
    log.OpenNew(Platform().TempFolder(), product.empty() ? "Installer" : product, Platform().LocalNow(),
                Platform().ProcessId());
  }
  log.Line("command line: " + Platform().CommandLine());
  if (!refusal.empty()) {
    // An elevated run never writes where the named log would lead it: the run stops here, and says
    // why where it can.
    log.Line("log refused: " + *switches.logPath + ": " + refusal);
    logRefused_ = true;
  }
  return !logRefused_;
}

void TProgramRun::StartUpNotice(const std::string& text) {
  if (!State().Switches.silent) {
    ShowNoticeDialog("%%%app", text, "OK", nullptr);
    return;
  }
  OpenRunLog();
  Context.Services.Log.Line("notice: " + text);
}

void TProgramRun::RefuseSwitches() {
  WizardState& s = State();
  OpenRunLog();
  if (!Context.Services.Log.IsOpen()) {
    // Without /LOG= before the bad switch the line goes where a silent run logs.
    s.Switches.silent = true;
    OpenRunLog();
  }
  Context.Services.Log.Line("unknown switch or bad value: " + s.Switches.refused);
  EndRun(exitcode::kBadSwitch);
}

void TProgramRun::EndRun(int code) {
  State().ExitCode = code;
  Context.Services.Log.Line("exit code " + std::to_string(code));
  Context.EndProgram();
}

