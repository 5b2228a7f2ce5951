// TInstall: the stepwise engine that carries out an installation and the undoing of one. It has
// no thread of its own: the main form runs batches of steps (RunFor) from its timer and whenever
// its message queue is empty; each step does one small unit of work, and each batch tells the
// form through the callbacks. The engine knows nothing of pages or dialogs; its state is its own,
// and the session and the pages read it through the read-only view (State, DisplayName,
// RecordLines, UndoIndex, Failure) after each batch.
//
// Installing (StartInstall): each step copies at most one chunk of ChunkSize bytes, or, when
// nothing is being copied, takes the next name, expanding the next install list line when the
// names run out (with the disk check of that line). Every folder level and file goes into
// RecordLines (format in engine/UninstallRecord.h) before it is made. A small file costs two steps
// (its name, its one chunk); a larger one a further step per chunk. Source and target stay open
// across steps.
//
// Undoing (Rollback during an installation, StartUninstall in the uninstaller): each step carries
// out the record line prepared by the step before and prepares the next one, from the last line
// to the first: n lines take n + 1 steps. Removals are attempted once; their failures are ignored.
//
// States: Idle -> Installing (StartInstall) -> InstallDone | Failed | Undoing (Rollback);
// any -> Undoing (StartUninstall, Rollback) -> UndoDone. InstallDone, UndoDone and Failed are
// final: steps then do nothing and notify nothing.
//
// Failures. A target file that cannot be created or written puts the engine into Failed; the file
// stays as far as it was written, and the page offers the way out (Rollback works from Failed).
// Any other error that escapes the work of an installing step (a source file that cannot be opened
// or read, an error thrown by OnDiskRequest) also ends the installation in Failed. Nothing is
// thrown on: whenever the state becomes Failed, Failure says why (its kind, the file or list line,
// the system's words), once, for the session to word and report. Busy is cleared however a step
// ends. Undo steps throw nothing from the removals.
//
// Refused before anything of them is written (Failed): an install list line or a DestDirectory
// whose path is rooted, has a drive, a ":" or a ".." level; a file name that the record cannot
// hold (see record::RecordCanHold) or that the undo would refuse (undoguard::PlainRelativePath);
// a target path with a link or junction on the way from the destination folder down.
//
// Replacing. A target file that exists is not deleted: it is first renamed to a free name
// "~ist<hex>.tmp" in its own folder (a read-only one, or one in use that cannot be renamed, fails
// the installation untouched). A rollback puts each such file back under its name, the file that
// replaced it having been removed; when the installation is done (InstallDone) they are deleted,
// or scheduled for deletion at the next start when still in use (a program that was running).
// Each move is named in a journal in the product folder before it is made, and the journal goes
// when the run ends with nothing aside: a run that is killed leaves it, and the next installation
// or removal on the folder puts those files back first (engine/MoveJournal.h).
//
// The product folder. An installation, its rollback and a removal open the product folder once,
// refuse it when it or a folder above it up to the drive is a link or junction (Failed,
// LinkOnTheWay, naming that level; for a removal, StartUninstall then leaves the engine in Failed
// without a step), and hold it until the engine is reset (engine/ProductFolder.h): the undo lets it
// go at its end, just before the folder chain itself is removed. Every removal, rename and file
// created below it is checked through its own handle to lie inside it.
//
// Undoing carries out only what the installation could have made (engine/UndoGuards.h); other
// lines take their step and do nothing. The uninstaller's undo (StartUninstall) schedules a file
// it cannot delete, and then its folder, for deletion at the next start. A rollback never removes
// "file,UnInstall.exe": this installation has not placed its uninstaller yet (that follows
// InstallDone), so one that exists belongs to an earlier installation.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/Stream.h"
#include "engine/InstallFailure.h"
#include "engine/ProductFolder.h"

// The engine's states; the numbers are the ones the pages have always compared.
enum class TInstallState : std::int32_t {
  Idle = 0,
  Installing = 1,
  Undoing = 2,
  InstallDone = 11,
  UndoDone = 12,
  Failed = 100,
};

// Tests and messages show a state by its number.
inline std::ostream& operator<<(std::ostream& out, TInstallState state) {
  return out << static_cast<std::int32_t>(state);
}

class TInstall {
 public:
  // The states by their short names.
  static constexpr TInstallState Idle = TInstallState::Idle;
  static constexpr TInstallState Installing = TInstallState::Installing;
  static constexpr TInstallState Undoing = TInstallState::Undoing;
  static constexpr TInstallState InstallDone = TInstallState::InstallDone;
  static constexpr TInstallState UndoDone = TInstallState::UndoDone;
  static constexpr TInstallState Failed = TInstallState::Failed;

  // At most this many bytes are copied per step.
  static constexpr std::int64_t ChunkSize = 2097152;
  // A step's chunk is read and written in blocks of this size.
  static constexpr std::int64_t CopyBlockSize = 262144;

  using TNotify = std::function<void(TInstall& sender)>;
  // Gets "disk,drive,full source path,full target path" of a line whose files are not present;
  // non-zero: check again; zero: give up (the installation is rolled back).
  using TDiskRequest = std::function<std::int32_t(const std::string& request)>;

  TInstall();
  ~TInstall();
  TInstall(const TInstall&) = delete;
  TInstall& operator=(const TInstall&) = delete;

  // --- Driving ---------------------------------------------------------------------------------
  // Nothing happens for an empty list. Otherwise the engine is reset and installs from
  // sourceRoot into targetDir + destDirectory (both roots end with "\", destDirectory is empty or
  // ends with "\"); the record starts with "sub,<destDirectory>" and "file,UnInstall.exe".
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
  void LeaveInPlace(const std::string& path) { leaveInPlace_ = path; }
  // Removes each level of the DestDirectory chain below the folder of a finished removal that has
  // become empty, deepest first, as long as the chain matches the end of the folder (ignoring ASCII
  // case): the last word of a removal that left a file in place.
  void RemoveSubFolders(const std::string& chain);

  // --- The read-only view: what the pages, the session and the tests see -------------------------
  TInstallState State() const { return state_; }
  // The file, folder, link or registry entry the engine is at, as the progress page shows it.
  const std::string& DisplayName() const { return displayName_; }
  std::int64_t BytesWritten() const { return bytesDone_; }
  // The next record line to undo; -1 when none is left.
  std::int32_t UndoIndex() const { return undoIndex_; }
  // Installing: everything made so far (format in engine/UninstallRecord.h); undoing: the lines.
  const std::vector<std::string>& RecordLines() const { return recordLines_; }
  // The product folder: the destination folder and DestDirectory, ending with "\".
  const std::string& TargetRoot() const { return targetRoot_; }
  // Why the state became Failed; kind None in any other state.
  const TInstallFailure& Failure() const { return failure_; }
  // True while a step runs.
  bool Busy() const { return busy_; }
  // Undoing removes files marked to keep as well (a rollback).
  bool RemovesAll() const { return removeAll_; }
  // The file being copied, relative to the source; empty between files.
  const std::string& CurrentSource() const { return currentSource_; }
  // True when this removal left files (and so folders) that the system deletes at its next start.
  bool RemovalAwaitsRestart() const { return !delayedFiles_.empty(); }

  // --- Callbacks ---------------------------------------------------------------------------------
  TNotify OnUndoDone;
  // After every batch that leaves the engine Installing or Undoing, and after the last step before
  // InstallDone or UndoDone, so that the pages draw the state the end is reached from.
  TNotify OnProgress;
  TNotify OnInstallDone;
  TDiskRequest OnDiskRequest;
  // What an installation does, for its log: "copied" (the target, its bytes) when a file is
  // written to its end, "moved aside" (the file, then " -> " and its new name) before a file
  // replaces it, "restored" when the rollback puts it back, "folder made" for a folder created.
  std::function<void(const char* what, const std::string& path, std::int64_t bytes)> OnAction;

 private:
  // --- Installing ------------------------------------------------------------------------------
  // One chunk of the current file (at most ChunkSize bytes, in blocks of CopyBlockSize): true when
  // a chunk was written, false when there was nothing to copy, the name was passed over or
  // recorded as missing, or the engine failed.
  bool CopyChunk();
  // The next block of currentSource_, at most maxBytes, into chunk (resized to the bytes read);
  // false when there is none to give.
  bool ReadChunk(std::vector<std::uint8_t>& chunk, std::int64_t maxBytes);
  // Writes chunk to currentTarget_ at writePos_, creating the target at its first chunk.
  bool WriteChunk(const std::vector<std::uint8_t>& chunk);
  // Takes the next name, expanding the next list line (with its disk check) when needed.
  void NextName();
  // Appends the names of a list line's path (engine/InstallList.h) with its keep flag.
  void ExpandInstallLine(const std::string& path, std::int32_t keep);
  // Makes sure of the folder chain of targetPath and records the levels below targetRoot_; false
  // when a level could not be made.
  bool EnsureFolders(const std::string& targetPath);
  // Whether the files of a list line are there (no system box for an empty drive): a folder path
  // when the folder exists, a pattern when a file matches it, a name when the file exists.
  bool PathPresent(const std::string& path);

  // --- Undoing ---------------------------------------------------------------------------------
  void BeginUndo();
  // Fills folderAgainLater_ for recordLines_.
  void MarkFoldersNamedEarlier();
  // Carries out currentTarget_ and clears it; always false.
  bool ExecuteRecord();
  // Moves the line at undoIndex_ into currentTarget_ and sets displayName_ for it.
  void PrepareNext();
  void RemoveRegistryRecord(const std::string& line);
  // held: the folder lies below the product folder (removed inside it); else a shortcut folder or a
  // level of the folder chain, removed by name.
  void RemoveEmptyFolder(const std::string& path, bool held = false);

  void CloseSource();
  void CloseTarget();
  // One step of Installing or Undoing with the end it reaches; false when it reached the end.
  bool StepOnce();
  // Records CurrentTarget's file line, and where it is, for a later listing of the same file.
  void RecordFile();
  void Report(const char* what, const std::string& path, std::int64_t bytes = 0) {
    if (OnAction) OnAction(what, path, bytes);
  }
  void InstallStep();
  void UndoStep();
  void Fail(TFailureKind kind, std::string path, std::string systemMessage = std::string());
  // Fail for an error that escaped a step, naming the file or list line the step was at.
  void FailOnError(TFailureKind kind, std::string systemMessage);
  // Checks DestDirectory and every list line before anything is written; false after Fail.
  bool CheckListPaths(const std::string& destDirectory);
  // Installing: false after Fail when a level of the target path, from the destination folder
  // down to the file itself, is a link or junction: what the undo would refuse is never made.
  bool NoLinkOnTheWay(const std::string& relative);
  // Installing: frees the name of an existing target by renaming the file aside; false after Fail.
  bool MoveAside(const std::string& path);
  // The journal of moves (engine/MoveJournal.h, uInstallJournal.cpp): a line appended, false after
  // Fail; one move, both paths full; the journal closed and deleted; and the journal an earlier run
  // left in this product folder settled (its files aside put back, or deleted when it was done).
  bool JournalWrite(const std::string& line);
  bool JournalMove(const std::string& aside, const std::string& original);
  void DropJournal();
  void RecoverInterrupted();
  // A new journal under a free name, holding text; false after Fail.
  bool CreateJournal(const std::string& text);
  // Opens and holds the product folder (making its missing levels when installing); false after
  // Fail when it is refused. A removal whose folder is gone runs without it (nothing of it is there).
  bool TakeProductFolder(bool install);
  // The undo's end: the journal settled, the folder let go, then the folder chain of the "sub"
  // lines removed where it has become empty.
  void FinishUndo();
  // Undoing: puts back the file moved aside for the record line at index, once its name is free.
  void RestoreMovedAside(std::int32_t index);
  // InstallDone: deletes the files moved aside (at the next start when still in use).
  void DiscardMovedAside();
  // Deletes an installed file; the uninstaller schedules one in use for deletion at the next start.
  void RemoveInstalledFile(const std::string& path);

  struct TMovedAside {
    std::size_t recordIndex;  // the "file" line of the file that took the name
    std::string original;
    std::string aside;
  };
  std::vector<TMovedAside> movedAside_;
  std::unique_ptr<TStream> journal_;  // open from the first move (or the recovery) until the run ends
  std::string journalPath_;           // its full path
  std::int64_t journalEarlier_ = 0;   // its bytes before this run's part: lines of earlier runs
  TProductFolder product_;            // held from the start of a run to its end
  std::vector<std::string> subChains_;  // the "sub" lines met by the undo, carried out at its end
  std::int32_t executingIndex_ = -1;   // record line held in CurrentTarget while undoing
  std::int32_t uninstallerLine_ = -1;  // "file,UnInstall.exe" as StartInstall wrote it
  bool uninstalling_ = false;          // undoing a stored record (StartUninstall)
  std::string keyName_;                // the product key's name for "reg" lines
  std::map<std::string, std::size_t> recordedFiles_;  // case-folded target -> its record line
  std::vector<std::string> delayedFiles_;  // files scheduled for deletion by this uninstall
  // Undoing: true for a folder line that an earlier line names again; the undo reaches that one
  // later, with the folder emptier, so this one is passed over (the installation names every
  // level again whenever the folder changes, which in a tree of small folders is most lines).
  std::vector<bool> folderAgainLater_;

  std::vector<std::uint8_t> chunk_;  // the one chunk buffer, kept between steps

  std::string lastFolder_;  // target folder (with "\") whose chain was last made sure of
  std::unique_ptr<TStream> sourceStream_;
  std::unique_ptr<TStream> targetStream_;
  std::string openSourceName_;
  std::string openTargetName_;
  std::int32_t currentDisk_ = -1;  // disk number of the last accepted list line
  std::int64_t bytesDone_ = 0;
  std::string currentSource_;  // relative to sourceRoot_; empty between files
  std::string currentTarget_;  // installing: relative to targetRoot_; undoing: the line to carry out
  std::int32_t currentKeep_ = 0;
  std::int64_t readPos_ = 0;
  std::int64_t writePos_ = 0;
  bool busy_ = false;
  std::vector<std::string> installList_;
  std::vector<std::string> names_;  // relative to sourceRoot_
  std::vector<std::string> recordLines_;
  std::vector<std::int32_t> keeps_;  // the keep flag of each name
  std::int32_t listIndex_ = 0;
  std::int32_t nameIndex_ = 0;
  std::int32_t undoIndex_ = 0;
  std::string displayName_;
  TInstallState state_ = Idle;
  std::string targetRoot_;
  std::string targetFolder_;   // the destination folder, targetRoot_ without destDirectory_
  std::string destDirectory_;  // the product's levels below it
  std::string sourceRoot_;
  bool removeAll_ = false;
  std::string leaveInPlace_;
  TInstallFailure failure_;
};
