// The installation as one run, whoever shows it: the chosen type's package block, the engine's
// start, the wording of a failure, cancel and rollback, and the three finishing phases. The
// install page draws its progress and the unattended run logs it; both ask their questions and
// give their notices through the prompts they hand it. The engine's steps are driven by the
// caller (the main form's timer and idle batches, or the unattended loop).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "wizard/PageContext.h"
#include "wizard/Prompts.h"
#include "wizard/RunLog.h"

class TInstallSession {
 public:
  TInstallSession(WizardState& state, WizardServices& services, IPrompts& prompts, TRunLog& log);
  ~TInstallSession();
  TInstallSession(const TInstallSession&) = delete;
  TInstallSession& operator=(const TInstallSession&) = delete;

  // Reads the package block of the chosen type and starts the engine on it. False after the
  // notice when the settings hold no list for that type: the run ends, failed.
  bool Start();
  // The engine stopped in Failed: the notice, worded from the engine's failure, says what went
  // wrong and names the file and the system's words; then the rollback begins. The run counts as
  // failed.
  void Failed();
  // A cancel the user (or the run's rule) has confirmed: the rollback begins.
  void Cancel();
  // The three finishing phases in order (registry values, shortcuts, the uninstaller); phase gets
  // each phase's settings key as it begins. False when the uninstaller could not be placed (the
  // notice has said so): the product is in place without a way to remove it and the run ends,
  // failed. True: the product is in place and removable; the run is done, or failed when a
  // registry value or a shortcut could not be made (its notice has said so).
  bool Finish(const std::function<void(const char* key)>& phase);
  // One batch of the engine's steps (see TInstall::RunFor), then what it recorded is logged. A
  // failure met while the installation runs is handed to failed, once; the caller then has it
  // worded, through Failed, at its own moment.
  void RunBatch(std::uint32_t budgetMs, const std::function<void()>& failed);
  // After a batch of steps: what the engine recorded since is logged.
  void LogProgress();

  // The percentage reached when the rollback began: the undo's bar falls from there.
  std::int32_t RollbackBase() const { return rollbackBase_; }

 private:
  std::string Setting(const char* name) const;
  void BeginRollback();

  WizardState& state_;
  WizardServices& services_;
  IPrompts& prompts_;
  TRunLog& log_;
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
