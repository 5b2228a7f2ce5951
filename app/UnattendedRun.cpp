#include "app/UnattendedRun.h"

#include <memory>

#include "app/Relaunch.h"
#include "common/PathParts.h"
#include "engine/UninstallRecord.h"
#include "engine/Install.h"
#include "platform/Platform.h"
#include "settings/MessageTable.h"
#include "wizard/DestinationCheck.h"
#include "wizard/InstallSession.h"
#include "wizard/MachineCheck.h"
#include "wizard/Prompts.h"
#include "wizard/RemovalSession.h"

namespace {

// ms of engine steps in one batch: no window waits for them.
constexpr std::uint32_t kUnattendedBatchMs = 200;

}  // namespace

TUnattendedRun::TUnattendedRun(PageContext& ctx) : ctx_(ctx) {
  ctx_.Services.Prompts = std::make_unique<TUnattendedPrompts>(
      [&ctx](const std::string& key) { return ctx.Setting(key); }, ctx.Services.Log);
}

int TUnattendedRun::Install() {
  WizardState& s = ctx_.State;
  TRunLog& log = ctx_.Services.Log;

  // The choices the pages would take from the user.
  const TSwitches& switches = s.Switches;
  if (switches.type) {
    if (!ctx_.Services.MessageTable->ReadPackageBlock(*switches.type)) {
      log.Line("no install type " + std::to_string(*switches.type));
      return exitcode::kBadSwitch;
    }
    ctx_.ChooseType(*switches.type);
  }
  if (switches.shortcuts) ctx_.ChooseShortcuts(*switches.shortcuts);
  if (switches.folder) ctx_.ChooseDestination(*switches.folder);
  // A silent run is the deployment's own acceptance of the licence, as for any silent installer.
  const std::string license = ctx_.Setting(key::LicenseFile);
  if (!license.empty()) log.Line("licence accepted: Data\\Share\\" + license);

  // A registered product is installed over, as its duplicate page's next button would; a newer
  // release only when the command line allows the downgrade.
  switch (CheckMachineForInstall(ctx_)) {
    case TMachineVerdict::NoRights: return s.ExitCode;
    case TMachineVerdict::NewerInstalled:
      if (!switches.allowDowngrade) {
        log.Line("a newer release is installed; nothing changed (/ALLOWDOWNGRADE installs over it)");
        return exitcode::kNewerInstalled;
      }
      log.Line("a newer release is installed: installed over it, as /ALLOWDOWNGRADE asks");
      break;
    default: break;
  }
  if (const std::optional<int> stop = CheckDestination(ctx_, ctx_.Prompts())) return *stop;

  // Files come from the folder beside the started file only: a request for another disk is
  // answered by the prompts, which give it up; the engine then rolls back, and the run has failed.
  TInstallSession& session = ctx_.Session();
  if (!session.Start(*this)) return s.ExitCode;
  while (!ended_ && session.Running()) session.RunBatch(kUnattendedBatchMs);
  // The completion page's offer to start the product is never taken.
  return s.ExitCode;
}

void TUnattendedRun::InstallDone() {
  ctx_.Session().Finish(nullptr);
  ended_ = true;
}

int TUnattendedRun::Remove() {
  WizardState& s = ctx_.State;
  switch (CheckMachineForRemoval(ctx_, ctx_.Prompts())) {
    case TMachineVerdict::GoOn: break;
    case TMachineVerdict::Declined: return exitcode::kCancelled;
    default: return s.ExitCode;
  }
  if (!ctx_.Prompts().Confirm(question::kConfirmRemoval)) return exitcode::kCancelled;
  TRemovalSession& session = ctx_.Removal();
  if (!session.Start(*this)) return s.ExitCode;
  while (!ended_ && session.Running()) session.RunBatch(kUnattendedBatchMs);
  if (s.HandoffProcess != 0 && !s.StartedFile.empty()) HandOff(s.ExitCode);
  return s.ExitCode;
}

void TUnattendedRun::HandOff(int code) {
  const WizardState& s = ctx_.State;
  TRunLog& log = ctx_.Services.Log;
  TInstall& engine = *ctx_.Services.Engine;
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
  for (const std::string& line : ctx_.Removal().Record()) {
    const record::Line parsed = record::ParseRecordLine(line);
    if (parsed.kind == record::Kind::Sub && parsed.fields.size() >= 2) engine.RemoveSubFolders(parsed.fields[1]);
  }
  Platform().RemoveFolder(WithoutTrailingBackslash(ctx_.Choices().TargetDir));
}
