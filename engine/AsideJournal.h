// The journal of files moved aside (format in engine/MoveJournal.h), as one run keeps it in its
// product folder: made at the run's first move (or when an earlier run's lines must be carried),
// written before each move is made, cut back to the earlier runs' lines (or removed) when the run
// ends with nothing of its own left aside. A run that is killed leaves it; the next installation or
// removal on the folder settles it first (Recover).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/Stream.h"
#include "engine/RunState.h"

class TAsideJournal {
 public:
  explicit TAsideJournal(TRunState& run) : run_(run) {}
  TAsideJournal(const TAsideJournal&) = delete;
  TAsideJournal& operator=(const TAsideJournal&) = delete;

  // One move, both paths full (inside the product folder); false after Fail.
  bool Move(const std::string& aside, const std::string& original);
  // A line appended, made after this run's mark; false after Fail.
  bool Write(const std::string& line);
  // This run's part gone: the file removed, or cut back to the lines of earlier runs it carries.
  void Drop();
  // Closed, not deleted: what it names is still aside.
  void Close() { file_.reset(); }
  // Settles the journals an earlier run left in the product folder: its files aside put back (or
  // deleted when that run was done); what cannot be settled goes into this run's own new journal
  // before the journals read are removed.
  void Recover();
  void Reset();

 private:
  // A new journal under a free name, holding text; false after Fail.
  bool Create(const std::string& text);

  TRunState& run_;
  std::unique_ptr<TStream> file_;  // open from the first move (or the recovery) until the run ends
  std::string path_;               // its full path
  std::int64_t earlier_ = 0;       // its bytes before this run's part: lines of earlier runs
};
