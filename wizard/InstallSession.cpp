/*
 * Runs one installation through the engine. Start reads the chosen type's package block, points
 * the engine's callbacks at this session, settles the files in use and starts the engine. RunBatch
 * then advances it one time slice at a time and logs each record line once. Failed and Cancel
 * start the rollback, and NoteRollback catches its start once, whoever began it. After
 * InstallDone, Finish runs the registry, shortcut and uninstaller phases and sets the exit code.
 * The free functions map written bytes and undo positions to 0–100.
 */
#include "wizard/InstallSession.h"

#include <algorithm>
#include <climits>

#include "common/PathParts.h"
#include "engine/RegistryEntries.h"
#include "engine/UninstallerPlacement.h"
#include "engine/Install.h"
#include "engine/ProductSource.h"
#include "engine/uShortcut.h"
#include "platform/Platform.h"
#include "settings/DataFiles.h"
#include "settings/MessageTable.h"
#include "settings/SettingKeys.h"
#include "wizard/FailureNotice.h"
#include "wizard/FilesInUseCheck.h"
#include "wizard/MediumPrompts.h"

// A negative count of written bytes is treated as 0. For example, 250 of 1000 gives 25, and 1500
// of 1000 is capped at 100.
std::int32_t ReachedPercent(std::int64_t bytesWritten, std::int64_t neededBytes) {
  if (neededBytes <= 0) return 0;
  const std::int64_t done = std::max<std::int64_t>(bytesWritten, 0);
  // More written than the settings announce must not overflow on the way to 100.
  if (done > INT64_MAX / 100) return 100;
  return static_cast<std::int32_t>(std::min<std::int64_t>(done * 100 / neededBytes, 100));
}

std::int32_t InstallPercent(std::int64_t bytesWritten, std::int64_t neededBytes) {
  // For example, 0 bytes gives 1, and 999 of 1000 gives 99 + 1 = 100.
  return std::min(ReachedPercent(bytesWritten, neededBytes) + 1, 100);
}

std::int32_t UndoPercent(std::int32_t undoIndex, std::size_t recordLines, std::int32_t base) {
  // Zero and one record lines both divide by 1, so there is never a division by zero.
  const std::int64_t n = recordLines <= 1 ? 1 : static_cast<std::int64_t>(recordLines);
  const std::int64_t q = static_cast<std::int64_t>(undoIndex) * 100 / n;
  // For example, undoIndex 5 of 10 lines with base 60 gives q = 50, then 50 * 60 / 100 + 1 = 31.
  // The clamp keeps results in 0–100 when undoIndex runs past the line count.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(q * base / 100 + 1, 0, 100));
}

TInstallSession::TInstallSession(WizardState& state, const TInstallChoices& choices, WizardServices& services, IPrompts& prompts,
                                 TRunLog& log)
    : state_(state), choices_(choices), services_(services), prompts_(prompts), log_(log), events_(&noEvents_) {}

TInstallSession::~TInstallSession() {
  // The engine outlives its sessions only in tests; it must not call into a session that is gone.
  if (TInstall* engine = services_.Engine.get()) {
    engine->OnAction = nullptr;
    engine->OnProgress = nullptr;
    engine->OnInstallDone = nullptr;
    engine->OnUndoDone = nullptr;
    engine->OnDiskRequest = nullptr;
  }
}

std::string TInstallSession::Setting(const char* name) const {
  return services_.MessageTable ? services_.MessageTable->Value(name) : std::string();
}

bool TInstallSession::Start(ISessionEvents& events) {
  // This is set first, because every engine callback below calls through events_.
  events_ = &events;
  const auto list =
      services_.MessageTable ? services_.MessageTable->ReadPackageBlock(choices_.TypeIndex) : std::nullopt;
  if (!list) {
    prompts_.Notice(Setting(key::ErrorFileList), Setting(key::ErrorOK));
    state_.ExitCode = exitcode::kFailed;
    return false;
  }
  // The product lies in the started file (a single-file release) or beside it (the medium).
  const std::string source =
      services_.Product ? state_.InstallerPath : state_.InstallerFolder + Setting(key::SrcDirectory);
  log_.Line("install: type " + std::to_string(choices_.TypeIndex) + " from " + source + " to " +
            choices_.TargetDir + Setting(key::DestDirectory));
  // Resetting here makes a repeated Start log the record again from its first line.
  loggedRecordLines_ = 0;
  rollbackBase_ = 0;
  TInstall& engine = *services_.Engine;
  engine.OnAction = [this](const char* what, const std::string& path, std::int64_t bytes) {
    const std::string action = what;
    // Only these two actions carry a byte count into the log.
    const bool withBytes = action == "copied" || action == "unchanged";
    log_.Line(action + ": " + path + (withBytes ? " (" + std::to_string(bytes) + " bytes)" : ""));
  };
  engine.OnProgress = [this](TInstall&) {
    // NoteRollback comes first, so a rollback the engine began itself (a disk given up) is noted
    // before the front end hears StepsDone.
    NoteRollback();
    LogProgress();
    events_->StepsDone();
  };
  engine.OnInstallDone = [this](TInstall&) { events_->InstallDone(); };
  engine.OnUndoDone = [this](TInstall&) {
    log_.Line("rolled back");
    progress_ = ProgressState::Nothing;
    events_->UndoDone();
  };
  engine.OnDiskRequest = [this](const std::string& request) { return AskForDisk(request); };
  std::shared_ptr<IProductSource> product = services_.Product ? MakePackSource(services_.Product, state_.InstallerPath)
                                                              : MakeMediumSource(source);
  // Applications that hold files this installation replaces: closed, or their files replaced at the
  // next start; or the installation is cancelled before anything is done.
  if (!filesInUse_.Settle(FilesToReplace(*product, *list, WithTrailingBackslash(choices_.TargetDir) + Setting(key::DestDirectory)), prompts_, services_.MessageTable.get(),
                          state_.Switches.silent, state_.Switches.closeApplications, log_)) {
    // The engine never started, so progress_ is unchanged and nothing needs undoing.
    state_.ExitCode = exitcode::kCancelled;
    return false;
  }
  engine.StartInstall(std::move(product), choices_.TargetDir, *list, Setting(key::DestDirectory));
  progress_ = ProgressState::Running;
  return true;
}

std::int32_t TInstallSession::AskForDisk(const std::string& request) {
  const std::int32_t again = AskForOtherDisk(services_.MessageTable.get(), prompts_, request);
  // 0 means the user gave up the disk, and the engine rolls back on that answer.
  if (!again) {
    // The engine rolls back at once. Unattended, the installation could not be completed; through
    // the pages the user gave it up, and the run keeps its cancelled code.
    log_.Line("failed: another disk is needed: " + request);
    if (state_.Switches.silent) state_.ExitCode = exitcode::kFailed;
  }
  return again;
}

bool TInstallSession::Running() const {
  const TInstall* engine = services_.Engine.get();
  return engine && (engine->State() == TInstall::Installing || engine->State() == TInstall::Undoing);
}

void TInstallSession::RunBatch(std::uint32_t budgetMs) {
  if (!Running()) return;
  TInstall& engine = *services_.Engine;
  engine.RunFor(budgetMs);
  LogProgress();
  // Reported once: the run stops Running as the failure is worded.
  if (engine.State() == TInstall::Failed && progress_ == ProgressState::Running) Failed();
  // This catches a rollback the engine began during the batch by itself.
  NoteRollback();
}

void TInstallSession::LogProgress() {
  const TInstall& engine = *services_.Engine;
  const std::vector<std::string>& lines = engine.RecordLines();
  // The record only grows while installing; a rollback undoes it from the end.
  if (engine.State() == TInstall::Undoing) return;
  // loggedRecordLines_ marks how far the record is logged, so each line is logged once.
  for (; loggedRecordLines_ < lines.size(); ++loggedRecordLines_) log_.Line("recorded: " + lines[loggedRecordLines_]);
}

void TInstallSession::NoteRollback() {
  const TInstall& engine = *services_.Engine;
  if (engine.State() != TInstall::Undoing || progress_ != ProgressState::Running) return;
  // The base is taken from the bytes written when the undo began. For example, 600 of 1000 gives
  // 60, and the undo's bar falls from there.
  rollbackBase_ = ReachedPercent(engine.BytesWritten(), NeededBytes(state_, choices_));
  log_.Line("rollback: " + std::to_string(engine.RecordLines().size()) + " record lines to undo");
  progress_ = ProgressState::Cancelled;
  events_->RollbackBegun();
}

void TInstallSession::Failed() {
  TInstall& engine = *services_.Engine;
  const TInstallFailure& failure = engine.Failure();
  log_.Line("failed: " + FailureLogText(failure));
  prompts_.Notice(FailureNotice(failure), Setting(key::ErrorOK));
  state_.ExitCode = exitcode::kFailed;
  // LogProgress logs nothing once the engine is undoing, so the last recorded lines must be logged
  // before Rollback.
  LogProgress();
  engine.Rollback();
  NoteRollback();
}

void TInstallSession::Cancel() {
  TInstall* engine = services_.Engine.get();
  // A cancel during the undo, or before Start, does nothing.
  if (!engine || engine->State() != TInstall::Installing) return;
  log_.Line("cancelled");
  state_.ExitCode = exitcode::kCancelled;
  // Logged now, because the rollback that follows stops LogProgress.
  LogProgress();
  engine->Rollback();
  NoteRollback();
}

std::string TInstallSession::ProductFolder() const { return choices_.TargetDir + Setting(key::DestDirectory); }

bool TInstallSession::Undoing() const { return services_.Engine && services_.Engine->State() == TInstall::Undoing; }

const std::string& TInstallSession::CurrentName() const { return services_.Engine->DisplayName(); }

std::int32_t TInstallSession::Percent() const {
  const TInstall& engine = *services_.Engine;
  if (engine.State() == TInstall::Undoing) return UndoPercent(engine.UndoIndex(), engine.RecordLines().size(), rollbackBase_);
  return InstallPercent(engine.BytesWritten(), NeededBytes(state_, choices_));
}

bool TInstallSession::Finish(const std::function<void(const char*)>& phase) {
  TInstall& engine = *services_.Engine;
  LogProgress();
  // Set before the phases, so the run counts as finished even if a phase fails.
  progress_ = ProgressState::Finished;
  // This is a copy: the phases append to it, and the lines from before onward are logged after the
  // shortcuts.
  std::vector<std::string> record = engine.RecordLines();
  // Each failure a phase meets is logged and shown through this callback.
  const TFinishContext finish{*services_.MessageTable, engine.TargetRoot(),
                              [this](const std::string& text, const std::string& button) {
                                log_.Line("failed: " + text);
                                prompts_.Notice(text, button);
                              },
                              engine.BytesWritten()};
  const std::size_t before = record.size();
  const auto begin = [&](const char* phaseKey) {
    log_.Line(std::string("phase: ") + phaseKey);
    if (phase) phase(phaseKey);
  };
  begin(key::InstallSetRegistry);
  const bool registryMade = WriteRegistryEntries(finish, record);
  begin(key::InstallSetShortcut);
  const bool shortcutsMade = CreateShortcuts(finish, choices_.Shortcuts, record);
  for (std::size_t i = before; i < record.size(); ++i) log_.Line("recorded: " + record[i]);
  begin(key::InstallSetUnInstall);
  const TDataFiles dataFiles(services_.OwnPack.get(), state_.InstallerFolder);
  const TUninstallerSource source{Platform().ExecutablePath(), state_.PackStart, &dataFiles, services_.OwnImage};
  const TUninstallerPlacement placed = PlaceUninstaller(finish, source, record);
  // A missing uninstaller ends the run here, before the exit code from the earlier phases is set
  // and before closed applications are restarted.
  if (!placed.placed) {
    state_.ExitCode = exitcode::kFailed;
    return false;
  }
  log_.Line("uninstaller placed in " + engine.TargetRoot());
  if (placed.carried > 0) {
    log_.Line("earlier installation's record: " + std::to_string(placed.carried) + " lines carried over");
  }
  // A registry value or shortcut that is missing fails the run, though the product stays removable.
  state_.ExitCode = registryMade && shortcutsMade ? exitcode::kDone : exitcode::kFailed;
  // This comes after the phases, whether the run ended done or failed.
  filesInUse_.RestartClosed(log_);
  // A pending restart replaces only kDone; a failed run keeps kFailed.
  if (state_.ExitCode == exitcode::kDone && engine.InstallAwaitsRestart()) {
    // Files in use take their new bytes at the next start: the installation is finished then.
    log_.Line("installed; files in use are replaced at the next start");
    state_.ExitCode = exitcode::kRestartNeeded;
  }
  return true;
}
