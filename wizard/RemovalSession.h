// The removal as one run, whoever shows it: the record stored in the uninstaller's own pack, the
// engine's start on it, its callbacks, and the end with its exit code. The uninstaller's progress
// page and the unattended removal both drive it and hear it through ISessionEvents.
//
// Calls: Start, then RunBatch while Running. A removal cannot be cancelled. Its end (UndoDone)
// leaves the exit code set: done, or done with files that go at the next system start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wizard/PageContext.h"
#include "wizard/Prompts.h"
#include "wizard/RunLog.h"
#include "wizard/SessionEvents.h"

class TRemovalSession {
 public:
  TRemovalSession(WizardState& state, const TInstallChoices& choices, WizardServices& services, IPrompts& prompts, TRunLog& log);
  ~TRemovalSession();
  TRemovalSession(const TRemovalSession&) = delete;
  TRemovalSession& operator=(const TRemovalSession&) = delete;

  // Reads the record, connects the engine to this session and events, and starts the removal of
  // the product folder (the chosen TargetDir). False after the notice, with nothing removed and the
  // exit code failed, when there is no record or the folder leads elsewhere (a link on the way).
  // The started UnInstall.exe of a silent removal's handoff is left in place for its own end.
  bool Start(ISessionEvents& events);
  // One batch of the engine's steps; what it undid is logged. Nothing unless Running.
  void RunBatch(std::uint32_t budgetMs);
  bool Running() const;

  // --- What a front end draws ---------------------------------------------------------------------
  const std::string& CurrentName() const;
  std::int32_t Percent() const;
  // Where the removal stands: running from Start, finished once everything is undone.
  ProgressState Progress() const { return progress_; }
  // The record the removal works from.
  const std::vector<std::string>& Record() const { return record_; }

 private:
  std::string Setting(const char* name) const;

  WizardState& state_;
  const TInstallChoices& choices_;  // owned by the run's context
  WizardServices& services_;
  IPrompts& prompts_;
  TRunLog& log_;
  ISessionEvents* events_ = nullptr;
  TNoSessionEvents noEvents_;
  ProgressState progress_ = ProgressState::Nothing;
  std::vector<std::string> record_;
};

// The percentage after an undo step of a record of recordLines lines: 100 - undoIndex × 100 / n,
// one more, at most 100 (n is 1 for a record of at most one line).
std::int32_t RemovalPercent(std::int32_t undoIndex, std::size_t recordLines);
