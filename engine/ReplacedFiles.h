// Replacing files that exist. A target file that exists is not deleted: it is first renamed to a
// free name "~ist<hex>.tmp" in its own folder (a read-only one fails the installation untouched), named in the journal before the move is made. A
// rollback puts each such file back under its name once the file that replaced it is removed; when
// the installation is done they are deleted, or scheduled for deletion at the next start when still
// in use (a program that was running). A rename keeps the old bytes whatever happens to the new
// file, works for a program that is running (which cannot be deleted or overwritten), and stays on
// the same volume.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/AsideJournal.h"
#include "engine/RunState.h"

class TReplacedFiles {
 public:
  TReplacedFiles(TRunState& run, TAsideJournal& journal) : run_(run), journal_(journal) {}
  TReplacedFiles(const TReplacedFiles&) = delete;
  TReplacedFiles& operator=(const TReplacedFiles&) = delete;

  enum class TAside {
    Moved,   // the name is free
    InUse,   // a program holds the file open, so that it cannot be renamed: nothing was done
    Failed,  // after Fail: a folder or a read-only file is there, or nothing could be journalled
  };
  // Frees the name of an existing target (full path) for the file of record line recordIndex by
  // renaming it aside.
  TAside MoveAside(const std::string& path, std::size_t recordIndex);

  // A target in use: its replacement is written beside it under a free name of its own
  // ("~ist<hex>.tmp") and takes its place at the next start. Returns that name (empty after Fail
  // when none is free).
  std::string Waiting(const std::string& path, std::size_t recordIndex);
  // The waiting file of the last Waiting is not made after all: forgotten.
  void DropLastWaiting() { if (!waiting_.empty()) waiting_.pop_back(); }
  // The waiting file of record line recordIndex is whole: the system is asked to put it in place of
  // its target at the next start (replacing it). False after Fail when it cannot be asked.
  bool ScheduleWaiting(std::size_t recordIndex);
  // True when some file waits for the next start.
  bool AnyWaiting() const { return !waiting_.empty(); }
  // Undoing record line index: when its file is one that waits, the scheduled replacement is taken
  // back and the waiting file removed, and the target, which was never ours, stays. True then.
  bool UndoWaiting(std::int32_t index);
  // The file just moved aside put back at once (its replacement could not be made); false when
  // the rename failed, the pair then staying for the rollback.
  bool PutBackLast(const std::string& path);
  // The file of record line recordIndex was found to hold what the installation would write there,
  // and was left as it is: a rollback leaves it too, as the earlier file it is.
  void LeftAsItWas(std::size_t recordIndex) { unchanged_.push_back(recordIndex); }
  // True when the file of record line index was left as it was.
  bool WasLeftAsItWas(std::int32_t index) const;
  std::size_t Count() const { return moved_.size(); }
  bool Empty() const { return moved_.empty(); }
  // Undoing: puts back the file moved aside for the record line at index, once its name is free.
  void Restore(std::int32_t index);
  // InstallDone: deletes the files moved aside (at the next start when still in use).
  void Discard();
  void Reset() {
    moved_.clear();
    waiting_.clear();
    unchanged_.clear();
  }

 private:
  struct TMovedAside {
    std::size_t recordIndex;  // the "file" line of the file that took the name
    std::string original;
    std::string aside;
  };
  struct TWaiting {
    std::size_t recordIndex;
    std::string target;
    std::string waiting;
  };
  // A free "~ist<hex>.tmp" name in the folder of path; empty when none is.
  static std::string FreeAsideName(const std::string& path, std::uint32_t start);
  TRunState& run_;
  TAsideJournal& journal_;
  std::vector<TMovedAside> moved_;
  std::vector<TWaiting> waiting_;
  std::vector<std::size_t> unchanged_;  // record lines, ascending as the files were taken
};
