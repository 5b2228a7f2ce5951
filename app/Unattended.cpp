// The runs with no one at the screen: the refusal of switches that cannot be read, the run's log,
// and the whole installation without a window.
#include <exception>

#include "app/Relaunch.h"
#include "app/Unit1.h"
#include "common/PathParts.h"
#include "engine/UninstallRecord.h"
#include "engine/uAdminiCheck.h"
#include "engine/Install.h"
#include "platform/Platform.h"
#include "settings/MessageTable.h"
#include "ui/uDialog1Button.h"
#include "wizard/DestinationCheck.h"
#include "wizard/FailureNotice.h"
#include "wizard/InstallSession.h"
#include "wizard/MediumPrompts.h"
#include "wizard/Prompts.h"
#include "wizard/RunLog.h"

namespace {

// ms of engine steps between two looks at the engine: no window waits for them.
constexpr std::uint32_t kUnattendedBatchMs = 200;

}  // namespace

bool TForm1::OpenRunLog() {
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

void TForm1::StartUpNotice(const std::string& text) {
  if (!State().Switches.silent) {
    ShowNoticeDialog("%%%app", text, "OK", this);
    return;
  }
  OpenRunLog();
  Context.Services.Log.Line("notice: " + text);
}

void TForm1::RefuseSwitches() {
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

void TForm1::BeginUnattended() {
  Context.Services.Prompts = std::make_unique<TUnattendedPrompts>(
      [this](const std::string& key) { return Context.Setting(key); }, Context.Services.Log);
}

void TForm1::EndRun(int code) {
  State().ExitCode = code;
  Context.Services.Log.Line("exit code " + std::to_string(code));
  EndProgram();
}

void TForm1::RunUnattendedInstall() {
  WizardState& s = State();
  WizardServices& services = Context.Services;
  TRunLog& log = services.Log;
  BeginUnattended();
  const auto end = [this](int code) { EndRun(code); };

  // The choices the pages would take from the user.
  const TSwitches& switches = s.Switches;
  if (switches.type) {
    if (!services.MessageTable->ReadPackageBlock(*switches.type)) {
      log.Line("no install type " + std::to_string(*switches.type));
      return end(exitcode::kBadSwitch);
    }
    s.InstallTypeIndex = *switches.type;
  }
  if (switches.shortcuts) {
    s.ShortcutProgramsOn = switches.shortcuts->programs;
    s.ShortcutDesktopOn = switches.shortcuts->desktop;
    s.ShortcutStartupOn = switches.shortcuts->startup;
    s.ShortcutAllUsersOn = switches.shortcuts->allUsers;
  }
  if (switches.folder) s.TargetDir = *switches.folder;

  switch (ProbeInstallState(Context.Setting(key::KeyName))) {
    case kProbeNoRights:
      log.Line("administrator rights are needed");
      return end(exitcode::kAdminNeeded);
    case kProbeRegistered: log.Line("the product is registered already: installing over it"); break;
    default: break;
  }
  if (const std::optional<int> stop = CheckDestination(Context, *services.Prompts)) return end(*stop);

  // Files come from the folder beside the started file only: a request for another disk is
  // answered by the prompts, which give it up; the engine then rolls back, and the run has failed.
  TInstall& engine = *services.Engine;
  engine.OnProgress = nullptr;
  engine.OnInstallDone = nullptr;
  engine.OnUndoDone = nullptr;
  engine.OnDiskRequest = [this, &s, &log](const std::string& request) {
    const int again = AskForDisk(Context, request);
    if (!again) {
      log.Line("failed: another disk is needed: " + request);
      s.ExitCode = exitcode::kFailed;
    }
    return again;
  };
  TInstallSession& session = Context.Session();
  if (!session.Start()) return end(s.ExitCode);
  while (engine.State() == TInstall::Installing || engine.State() == TInstall::Undoing) {
    try {
      session.RunBatch(kUnattendedBatchMs, [&session] { session.Failed(); });
    } catch (const std::exception& e) {
      log.Line(std::string("failed: ") + e.what());
      return end(exitcode::kFailed);
    }
  }
  if (engine.State() == TInstall::InstallDone) {
    session.Finish(nullptr);
  } else {
    log.Line("rolled back");
  }
  // The completion page's offer to start the product is never taken.
  end(s.ExitCode);
}

void TForm1::RunUnattendedUninstall() {
  WizardState& s = State();
  WizardServices& services = Context.Services;
  TRunLog& log = services.Log;
  BeginUnattended();
  const auto end = [this](int code) { EndRun(code); };

  switch (ProbeInstallState(Context.Setting(key::KeyName))) {
    case kProbeNoRights:
      log.Line("administrator rights are needed");
      return end(exitcode::kAdminNeeded);
    case kProbeMayInstall:
      // The product's key is gone: what the record names is removed all the same.
      services.Prompts->Confirm(question::kNoRegistryRemoveAnyway);
      break;
    default: break;
  }
  services.Prompts->Confirm(question::kConfirmRemoval);
  std::unique_ptr<TMemoryStream> data = Context.LoadDataFile(record::kEntryName);
  if (!data) {
    services.Prompts->Notice(Context.Setting(key::ErrorNoUnInstallList), Context.Setting(key::ErrorOK));
    return end(exitcode::kFailed);
  }
  const std::vector<std::string> lines = record::SplitRecord(std::string(data->Bytes().begin(), data->Bytes().end()));
  TInstall& engine = *services.Engine;
  engine.OnProgress = nullptr;
  engine.OnUndoDone = nullptr;
  const bool handoff = s.HandoffProcess != 0 && !s.StartedFile.empty();
  if (handoff) engine.LeaveInPlace(s.StartedFile);
  log.Line("remove: " + s.TargetDir);
  engine.StartUninstall(s.TargetDir, lines, Context.Setting(key::KeyName));
  if (engine.State() == TInstall::Failed) {
    log.Line("failed: " + FailureLogText(engine.Failure()));
    services.Prompts->Notice(RemovalFailureNotice(engine.Failure()), Context.Setting(key::ErrorOK));
    return end(exitcode::kFailed);
  }
  s.Progress = ProgressState::Running;
  while (engine.State() == TInstall::Undoing) {
    engine.RunFor(kUnattendedBatchMs);
    if (!engine.DisplayName().empty()) log.Line("undone: " + engine.DisplayName());
  }
  s.Progress = ProgressState::Finished;
  int code = engine.RemovalAwaitsRestart() ? exitcode::kRestartNeeded : exitcode::kDone;
  if (handoff) {
    // The started UnInstall.exe waits for the code; its own file goes once it has ended.
    const std::string codeFile = FolderPart(Platform().ExecutablePath()) + kHandoffFileName;
    std::unique_ptr<INamedSignal> signal = Platform().OpenNamedSignal(HandoffSignalName(s.HandoffProcess));
    try {
      const std::string text = std::to_string(code);
      Platform().OpenFile(codeFile, FileMode::Create, FileShare::Exclusive)->Write(text.data(), text.size());
    } catch (const EStreamError& e) {
      log.Line(std::string("failed: ") + e.what());
    }
    log.Line("exit code " + std::to_string(code) + " handed to process " + std::to_string(s.HandoffProcess));
    if (signal) signal->Raise();
    const bool gone = Platform().WaitForProcessEnd(s.HandoffProcess, 60000);
    engine.LeaveInPlace(std::string());
    if (gone && Platform().RemoveFile(s.StartedFile)) {
      log.Line("done: removed " + s.StartedFile);
    } else if (Platform().FileExists(s.StartedFile) && Platform().DelayDeleteFile(s.StartedFile)) {
      log.Line("removed at the next start: " + s.StartedFile);
    }
    // The product folder and the levels the installation made for it, now that they are empty.
    for (const std::string& line : lines) {
      const record::Line parsed = record::ParseRecordLine(line);
      if (parsed.kind == record::Kind::Sub && parsed.fields.size() >= 2) engine.RemoveSubFolders(parsed.fields[1]);
    }
    Platform().RemoveFolder(WithoutTrailingBackslash(s.TargetDir));
    end(code);
    return;
  }
  end(code);
}
