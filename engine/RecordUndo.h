// Undoing a record: the lines carried out from the last to the first, one a step, for the
// uninstaller (a stored record) and for the rollback of an installation (what it recorded so far).
// Each step carries out the line prepared by the step before and prepares the next one: n lines
// take n + 1 steps. Nothing here asks or reports: every removal is attempted once and its result
// ignored, so the processing always reaches its end.
//
// Only what the installation could have made is carried out (engine/UndoGuards.h); other lines take
// their step and do nothing. A rollback puts back each file moved aside once the file that took its
// name is removed, and never removes the "file,UnInstall.exe" line's file: this installation has
// not placed its uninstaller yet (that follows InstallDone), so one that exists is an earlier one's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ReplacedFiles.h"
#include "engine/RunState.h"
#include "engine/UninstallRules.h"

class TRecordUndo {
 public:
  TRecordUndo(TRunState& run, TReplacedFiles& replaced, TUninstallRules& removal)
      : run_(run), replaced_(replaced), removal_(removal) {}
  TRecordUndo(const TRecordUndo&) = delete;
  TRecordUndo& operator=(const TRecordUndo&) = delete;

  // A removal of a stored record (the uninstaller's rules apply) rather than a rollback.
  void SetUninstall(bool uninstalling) { uninstalling_ = uninstalling; }
  bool Uninstalling() const { return uninstalling_; }
  // Files marked to keep go as well (a rollback). Kept until set again.
  void SetRemoveAll(bool removeAll) { removeAll_ = removeAll; }
  bool RemovesAll() const { return removeAll_; }
  // The line of "file,UnInstall.exe" as the installation wrote it, which a rollback passes over.
  void SetUninstallerLine(std::int32_t index) { uninstallerLine_ = index; }

  // Starts at the record's last line.
  void Begin();
  // Carries out the line prepared before and prepares the next.
  void Step();
  // Every line carried out.
  bool Ended() const { return current_.empty() && undoIndex_ == -1; }
  // The next record line to undo; -1 when none is left.
  std::int32_t UndoIndex() const { return undoIndex_; }
  // The undo's last word, once the product folder is let go: the folder chain of the "sub" lines
  // removed where it has become empty, never through a link found on the way as the run began.
  void RemoveFolderChains();
  // Removes each level of the DestDirectory chain below the product folder that has become empty,
  // deepest first, as long as the chain matches the end of the folder (ignoring ASCII case).
  void RemoveSubFolders(const std::string& chain);
  void Reset();

 private:
  // Carries out current_ and clears it.
  void ExecuteRecord();
  // Moves the line at undoIndex_ into current_ and sets the name shown for it.
  void PrepareNext();
  // Fills folderAgainLater_ for the record.
  void MarkFoldersNamedEarlier();
  void RemoveRegistryRecord(const std::string& line);
  // held: the folder lies below the product folder (removed inside it); else a shortcut folder or a
  // level of the folder chain, removed by name.
  void RemoveEmptyFolder(const std::string& path, bool held = false);
  // Deletes an installed file; the uninstaller schedules one in use for deletion at the next start.
  void RemoveInstalledFile(const std::string& path);

  TRunState& run_;
  TReplacedFiles& replaced_;
  TUninstallRules& removal_;
  bool uninstalling_ = false;
  bool removeAll_ = false;
  std::int32_t uninstallerLine_ = -1;
  std::int32_t undoIndex_ = 0;
  std::int32_t executingIndex_ = -1;  // the record line held in current_
  std::string current_;               // the line to carry out next
  std::vector<std::string> subChains_;  // the "sub" lines met, carried out at the end
  // True for a folder line that an earlier line names again; the undo reaches that one later, with
  // the folder emptier, so this one is passed over (the installation names every level again
  // whenever the folder changes, which in a tree of small folders is most lines).
  std::vector<bool> folderAgainLater_;
};
