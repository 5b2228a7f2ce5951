// The installation as one run, whoever shows it: the chosen type's package block, the engine's
// start, its callbacks, the disk requests, the wording of a failure, cancel and rollback, and the
// three finishing phases. The session is the engine's one listener; its front end (the install
// page, or the unattended run) hears the run through ISessionEvents and drives its batches
// (RunBatch), and both ask their questions and give their notices through the prompts they hand
// it.
//
// Calls: Start, then RunBatch while Running; Cancel when the user has confirmed it; on the
// InstallDone event, Finish. A failure the engine meets is reported by the session itself (the
// notice, then the rollback and RollbackBegun), once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "wizard/FilesInUseCheck.h"
#include "wizard/PageContext.h"
#include "wizard/Prompts.h"
#include "wizard/RunLog.h"
#include "wizard/SessionEvents.h"

class TInstallSession {
 public:
  TInstallSession(WizardState& state, const TInstallChoices& choices, WizardServices& services, IPrompts& prompts, TRunLog& log);
  ~TInstallSession();
  TInstallSession(const TInstallSession&) = delete;
  TInstallSession& operator=(const TInstallSession&) = delete;

  // Reads the package block of the chosen type, connects the engine to this session and events,
  // and starts it. False after the notice when the settings hold no list for that type: the run
  // ends, failed.
  bool Start(ISessionEvents& events);
  // One batch of the engine's steps (see TInstall::RunFor); what it recorded is logged, and a
  // failure it met is reported and rolled back. Nothing unless Running.
  void RunBatch(std::uint32_t budgetMs);
  // The engine installs or undoes.
  bool Running() const;
  // A cancel the user (or the run's rule) has confirmed: the rollback begins. Nothing unless the
  // engine installs.
  void Cancel();
  // The three finishing phases in order (registry values, shortcuts, the uninstaller); phase gets
  // each phase's settings key as it begins. False when the uninstaller could not be placed (the
  // notice has said so): the product is in place without a way to remove it and the run ends,
  // failed. True: the product is in place and removable; the run is done, or failed when a
  // registry value or a shortcut could not be made (its notice has said so).
  bool Finish(const std::function<void(const char* key)>& phase);

  // --- What a front end draws ---------------------------------------------------------------------
  // The product folder: the destination folder and DestDirectory, ending with "\".
  std::string ProductFolder() const;
  bool Undoing() const;
  // The file, folder or entry the engine is at.
  const std::string& CurrentName() const;
  // The percentage of the run: bytes written against the type's size while installing, falling
  // from RollbackBase while undoing.
  std::int32_t Percent() const;
  // The percentage reached when the rollback began: the undo's bar falls from there.
  std::int32_t RollbackBase() const { return rollbackBase_; }
  // Where the installation stands: running from Start, cancelled from the rollback's beginning
  // (a cancel, a failure or a given-up disk), nothing again once it is undone, finished from
  // Finish on.
  ProgressState Progress() const { return progress_; }

 private:
  std::string Setting(const char* name) const;
  void LogProgress();
  // The engine has begun to undo (told to by Cancel or Failed, or by itself after a disk was
  // given up): the run's progress and the rollback's base follow, once.
  void NoteRollback();
  void Failed();
  std::int32_t AskForDisk(const std::string& request);

  WizardState& state_;
  const TInstallChoices& choices_;  // owned by the run's context
  WizardServices& services_;
  IPrompts& prompts_;
  TRunLog& log_;
  TFilesInUseCheck filesInUse_;  // the applications closed before the copy, started again after it
  ISessionEvents* events_ = nullptr;
  TNoSessionEvents noEvents_;
  ProgressState progress_ = ProgressState::Nothing;
  std::int32_t rollbackBase_ = 0;
  std::size_t loggedRecordLines_ = 0;
};

// The share of the type's size written so far, 0 to 100; 0 without a size.
std::int32_t ReachedPercent(std::int64_t bytesWritten, std::int64_t neededBytes);
// The percentage shown after an install step: bytes written against the type's size, one more so
// that a started installation never shows 0, at most 100. A size of 0 or none shows 1.
std::int32_t InstallPercent(std::int64_t bytesWritten, std::int64_t neededBytes);
// The percentage after an undo step, falling from base towards 0 as the record lines are undone.
std::int32_t UndoPercent(std::int32_t undoIndex, std::size_t recordLines, std::int32_t base);
