// TInstall: the stepwise engine that carries out an installation and the undoing of one. It has
// no thread of its own: the main form runs batches of steps (RunFor) from its timer and whenever
// its message queue is empty; each step does one small unit of work, and each batch tells the
// form through the callbacks. The engine knows nothing of pages or dialogs; its state is its own,
// and the session and the pages read it through the read-only view (State, DisplayName,
// RecordLines, UndoIndex, Failure) after each batch.
//
// TInstall coordinates; the work is done by its parts, one a job, each described in its header:
//   engine/InstallCopy.h     installing: list lines, names, chunks, folders
//   engine/RecordUndo.h      undoing a record, for a removal and for a rollback
//   engine/UninstallRules.h  what only a removal does (the product key, files left for the restart)
//   engine/ReplacedFiles.h   files that exist moved aside, put back or deleted
//   engine/AsideJournal.h    the journal of those moves, and the recovery of an earlier one
//   engine/RunState.h        what they share: the state, the failure, the product folder, the record
//
// States: Idle -> Installing (StartInstall) -> InstallDone | Failed | Undoing (Rollback);
// any -> Undoing (StartUninstall, Rollback) -> UndoDone. InstallDone, UndoDone and Failed are
// final: steps then do nothing and notify nothing.
//
// Failures. A target file that cannot be created or written puts the engine into Failed; the file
// stays as far as it was written, and the page offers the way out (Rollback works from Failed).
// Any other error that escapes the work of an installing step (a source file that cannot be opened
// or read, a packed file found damaged as it is read, an error thrown by OnDiskRequest) also ends
// the installation in Failed. Nothing is thrown on: whenever the state becomes Failed, Failure
// says why (its kind, the file or list line, the system's words), once, for the session to word
// and report. Busy is cleared however a step ends. Undo steps throw nothing from the removals.
//
// The product folder. An installation, its rollback and a removal open the product folder once,
// refuse it when it or a folder above it up to the drive is a link or junction (Failed,
// LinkOnTheWay, naming that level; for a removal, StartUninstall then leaves the engine in Failed
// without a step), and hold it until the engine is reset (engine/ProductFolder.h): the undo lets it
// go at its end, just before the folder chain itself is removed. Every removal, rename and file
// created below it is checked through its own handle to lie inside it. A run that starts settles
// first what a killed run left aside in the folder (engine/AsideJournal.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/AsideJournal.h"
#include "engine/InstallCopy.h"
#include "engine/ProductSource.h"
#include "engine/RecordUndo.h"
#include "engine/ReplacedFiles.h"
#include "engine/RunState.h"
#include "engine/UninstallRules.h"

class TInstall {
 public:
  // The states by their short names.
  static constexpr TInstallState Idle = TInstallState::Idle;
  static constexpr TInstallState Installing = TInstallState::Installing;
  static constexpr TInstallState Undoing = TInstallState::Undoing;
  static constexpr TInstallState InstallDone = TInstallState::InstallDone;
  static constexpr TInstallState UndoDone = TInstallState::UndoDone;
  static constexpr TInstallState Failed = TInstallState::Failed;

  static constexpr std::int64_t ChunkSize = TInstallCopy::ChunkSize;
  static constexpr std::int64_t CopyBlockSize = TInstallCopy::CopyBlockSize;

  using TNotify = std::function<void(TInstall& sender)>;
  using TDiskRequest = ::TDiskRequest;

  TInstall();
  ~TInstall();
  TInstall(const TInstall&) = delete;
  TInstall& operator=(const TInstall&) = delete;

  // --- Callbacks ---------------------------------------------------------------------------------
  // (Declared first: the parts hold on to the last two from their construction.)
  TNotify OnUndoDone;
  // After every batch that leaves the engine Installing or Undoing, and after the last step before
  // InstallDone or UndoDone, so that the pages draw the state the end is reached from.
  TNotify OnProgress;
  TNotify OnInstallDone;
  TDiskRequest OnDiskRequest;
  // What an installation does, for its log: "copied" (the target, its bytes) when a file is
  // written to its end, "moved aside" (the file, then " -> " and its new name) before a file
  // replaces it, "restored" when the rollback puts it back, "unchanged" (the file, its bytes) for
  // a file there that holds what would be written and is left as it is, "folder made" for a
  // folder created.
  TActionReport OnAction;

  // --- Driving ---------------------------------------------------------------------------------
  // Nothing happens for an empty list. Otherwise the engine is reset and installs from source
  // into targetDir + destDirectory (targetDir ends with "\", destDirectory is empty or ends with
  // "\"); the record starts with "sub,<destDirectory>" and "file,UnInstall.exe". The engine keeps
  // the source until it is reset.
  void StartInstall(std::shared_ptr<IProductSource> source, const std::string& targetDir,
                    const std::vector<std::string>& list, const std::string& destDirectory);
  // The same from the medium folder sourceRoot (ending with "\").
  void StartInstall(const std::string& sourceRoot, const std::string& targetDir, const std::vector<std::string>& list,
                    const std::string& destDirectory);
  // Undoes lines (a stored record) from the last to the first, relative paths against folder.
  // Files marked to keep stay. "reg" lines are carried out only for the product key
  // "\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\" + keyName under HKEY_LOCAL_MACHINE;
  // without a keyName none is.
  void StartUninstall(const std::string& folder, const std::vector<std::string>& lines,
                      const std::string& keyName = std::string());
  // One step unless a step is running (a dialog inside a step runs the message loop).
  void Tick();
  // One step, then OnProgress.
  void Step();
  // A batch: steps until budgetMs have passed on the platform's clock (at least one step) or the
  // engine leaves Installing and Undoing, then OnProgress once. Nothing while a step is running.
  // A step is still at most one chunk, one name or one record line, so whoever drives the batches
  // answers a click, a close request or a prompt after budgetMs and one step at most. Nothing is
  // thrown from a step: whatever ends an installation is kept as Failure.
  void RunFor(std::uint32_t budgetMs);
  // Undoes everything recorded so far, files to keep included.
  void Rollback();
  void Reset();
  // A removal passes over this file (full path, letter case ignored): the started UnInstall.exe,
  // still running while a silent removal hands it its exit code, which goes afterwards.
  void LeaveInPlace(const std::string& path) { removal_.LeaveInPlace(path); }
  // Removes each level of the DestDirectory chain below the folder of a finished removal that has
  // become empty, deepest first, as long as the chain matches the end of the folder (ignoring ASCII
  // case): the last word of a removal that left a file in place.
  void RemoveSubFolders(const std::string& chain) { undo_.RemoveSubFolders(chain); }

  // --- The read-only view: what the pages, the session and the tests see -------------------------
  TInstallState State() const { return run_.state; }
  // The file, folder, link or registry entry the engine is at, as the progress page shows it.
  const std::string& DisplayName() const { return run_.displayName; }
  std::int64_t BytesWritten() const { return copy_.BytesWritten(); }
  // The next record line to undo; -1 when none is left.
  std::int32_t UndoIndex() const { return undo_.UndoIndex(); }
  // Installing: everything made so far (format in engine/UninstallRecord.h); undoing: the lines.
  const std::vector<std::string>& RecordLines() const { return run_.recordLines; }
  // The product folder: the destination folder and DestDirectory, ending with "\".
  const std::string& TargetRoot() const { return run_.targetRoot; }
  // Why the state became Failed; kind None in any other state.
  const TInstallFailure& Failure() const { return run_.failure; }
  // True while a step runs.
  bool Busy() const { return busy_; }
  // Undoing removes files marked to keep as well (a rollback).
  bool RemovesAll() const { return undo_.RemovesAll(); }
  // The file being copied, relative to the source; empty between files.
  const std::string& CurrentSource() const { return copy_.CurrentSource(); }
  // True when this removal left files (and so folders) that the system deletes at its next start.
  bool RemovalAwaitsRestart() const { return removal_.AwaitsRestart(); }
  // True when this installation wrote a file beside one in use, which the system puts in place at
  // its next start (engine/ReplacedFiles.h).
  bool InstallAwaitsRestart() const { return run_.awaitsRestart; }

 private:
  // Starts undoing the record from its last line.
  void BeginUndo();
  // One step of Installing or Undoing with the end it reaches; false when it reached the end.
  bool StepOnce();
  // The undo's end: the journal settled, the folder let go, then the folder chain removed.
  void FinishUndo();

  TRunState run_{OnAction};
  TAsideJournal journal_{run_};
  TReplacedFiles replaced_{run_, journal_};
  TUninstallRules removal_;
  TInstallCopy copy_{run_, replaced_, OnDiskRequest};
  TRecordUndo undo_{run_, replaced_, removal_};
  bool busy_ = false;
};
