// Replacing files that exist. A target file that exists is not deleted: it is first renamed to a
// free name "~ist<hex>.tmp" in its own folder (a read-only one, or one in use that cannot be
// renamed, fails the installation untouched), named in the journal before the move is made. A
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

  // Frees the name of an existing target (full path) for the file of record line recordIndex by
  // renaming it aside; false after Fail.
  bool MoveAside(const std::string& path, std::size_t recordIndex);
  // The file just moved aside put back at once (its replacement could not be made); false when
  // the rename failed, the pair then staying for the rollback.
  bool PutBackLast(const std::string& path);
  std::size_t Count() const { return moved_.size(); }
  bool Empty() const { return moved_.empty(); }
  // Undoing: puts back the file moved aside for the record line at index, once its name is free.
  void Restore(std::int32_t index);
  // InstallDone: deletes the files moved aside (at the next start when still in use).
  void Discard();
  void Reset() { moved_.clear(); }

 private:
  struct TMovedAside {
    std::size_t recordIndex;  // the "file" line of the file that took the name
    std::string original;
    std::string aside;
  };
  TRunState& run_;
  TAsideJournal& journal_;
  std::vector<TMovedAside> moved_;
};
