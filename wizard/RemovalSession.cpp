/*
 * Runs the removal from the install record. Start loads the record, hooks the engine's progress
 * and undo-done callbacks to this session, settles files held by running applications, then starts
 * the uninstall. RunBatch then advances the engine while it is undoing. Each failure before a
 * running removal returns false with the exit code set. The destructor unhooks both callbacks so
 * the engine keeps none pointing into a freed session.
 */
#include "wizard/RemovalSession.h"

#include <algorithm>

#include "engine/UninstallRecord.h"
#include "engine/Install.h"
#include "settings/DataFiles.h"
#include "settings/MessageTable.h"
#include "wizard/FailureNotice.h"
#include "wizard/FilesInUseCheck.h"
#include "common/PathParts.h"

// Examples for 10 lines: undoIndex 0 gives 101, clamped to 100; undoIndex 5 gives 51; undoIndex 10
// gives 1. An empty record counts as one line.
std::int32_t RemovalPercent(std::int32_t undoIndex, std::size_t recordLines) {
  const std::int64_t n = recordLines <= 1 ? 1 : static_cast<std::int64_t>(recordLines);
  const std::int64_t a = 100 - static_cast<std::int64_t>(undoIndex) * 100 / n;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(a + 1, 0, 100));
}

TRemovalSession::TRemovalSession(WizardState& state, const TInstallChoices& choices, WizardServices& services, IPrompts& prompts,
                                 TRunLog& log)
    : state_(state), choices_(choices), services_(services), prompts_(prompts), log_(log), events_(&noEvents_) {}

TRemovalSession::~TRemovalSession() {
  if (TInstall* engine = services_.Engine.get()) {
    engine->OnProgress = nullptr;
    engine->OnUndoDone = nullptr;
  }
}

std::string TRemovalSession::Setting(const char* name) const {
  return services_.MessageTable ? services_.MessageTable->Value(name) : std::string();
}

bool TRemovalSession::Start(ISessionEvents& events) {
  events_ = &events;
  const std::unique_ptr<TMemoryStream> data =
      TDataFiles(services_.OwnPack.get(), state_.InstallerFolder).Load(record::kEntryName);
  if (!data) {
    log_.Line("failed: no record of the installation");
    prompts_.Notice(Setting(key::ErrorNoUnInstallList), Setting(key::ErrorOK));
    state_.ExitCode = exitcode::kFailed;
    return false;
  }
  record_ = record::SplitRecord(std::string(data->Bytes().begin(), data->Bytes().end()));
  TInstall& engine = *services_.Engine;
  engine.OnProgress = [this](TInstall& e) {
    if (!e.DisplayName().empty()) log_.Line("undone: " + e.DisplayName());
    events_->StepsDone();
  };
  engine.OnUndoDone = [this](TInstall& e) {
    progress_ = ProgressState::Finished;
    state_.ExitCode = e.RemovalAwaitsRestart() ? exitcode::kRestartNeeded : exitcode::kDone;
    log_.Line(e.RemovalAwaitsRestart() ? "removed; some files go at the next start" : "removed");
    events_->UndoDone();
  };
  // Applications that hold files the removal takes: closed, or their files removed at the next
  // start; or the removal is cancelled before anything is done.
  TFilesInUseCheck filesInUse;
  // The check runs before the engine starts, so a refusal leaves nothing removed; the callbacks
  // are hooked already but have not run.
  if (!filesInUse.Settle(FilesToRemove(record_, WithTrailingBackslash(choices_.TargetDir)), prompts_,
                         services_.MessageTable.get(), state_.Switches.silent, state_.Switches.closeApplications, log_)) {
    state_.ExitCode = exitcode::kCancelled;
    return false;
  }
  if (state_.HandoffProcess != 0 && !state_.StartedFile.empty()) engine.LeaveInPlace(state_.StartedFile);
  log_.Line("remove: " + choices_.TargetDir);
  engine.StartUninstall(choices_.TargetDir, record_, Setting(key::KeyName));
  // A Failed state right after the start means the engine refused before undoing anything.
  if (engine.State() == TInstall::Failed) {
    // Refused before anything went: the folder, or one above it, leads elsewhere.
    log_.Line("failed: " + FailureLogText(engine.Failure()));
    prompts_.Notice(RemovalFailureNotice(engine.Failure()), Setting(key::ErrorOK));
    state_.ExitCode = exitcode::kFailed;
    return false;
  }
  progress_ = ProgressState::Running;
  return true;
}

bool TRemovalSession::Running() const {
  return services_.Engine && services_.Engine->State() == TInstall::Undoing;
}

void TRemovalSession::RunBatch(std::uint32_t budgetMs) {
  if (Running()) services_.Engine->RunFor(budgetMs);
}

const std::string& TRemovalSession::CurrentName() const { return services_.Engine->DisplayName(); }

std::int32_t TRemovalSession::Percent() const {
  const TInstall& engine = *services_.Engine;
  return RemovalPercent(engine.UndoIndex(), engine.RecordLines().size());
}
