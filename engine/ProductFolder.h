// The product folder of one run (an installation, its rollback, a removal): opened once, checked
// from the drive down, and held open from that check to the run's end, so that nobody can rename,
// move or replace it meanwhile (a standard user may be allowed to change a folder under C:\ while
// an elevated run works in it). Every folder below it is looked at once per run: a level found to
// be a plain folder is remembered, and the next file in it costs no look of its own above its name.
// What is removed, renamed or created below it goes through the platform's acts inside the held
// folder, which check through their own handles that a folder swapped after these looks is never
// passed through (platform/Platform.h).
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/Platform.h"

class TProductFolder {
 public:
  enum class Outcome {
    Held,     // checked and held
    Missing,  // a level does not exist (and was not to be made)
    Link,     // a level from the drive down, the folder itself included, is a link or junction
    Unheld,   // the folder is there but cannot be opened and held (or a level could not be made)
  };

  // Checks every level of root (a full path ending with "\") from the drive down, makes the
  // missing ones when make is set (their paths go into made, in order), and holds the folder. The
  // levels above it are looked at again once it is held, so that a swap between the first look and
  // the hold is caught. Refused() names the level concerned for any outcome but Held.
  Outcome Take(const std::string& root, bool make, std::vector<std::string>* made = nullptr);
  // Lets the folder go (the run's end, or before the folder itself is to be removed).
  void Release();

  const IHeldFolder* Held() const { return held_.get(); }
  const std::string& Root() const { return root_; }
  const std::string& Refused() const { return refused_; }
  // The last Take found no link from the drive down (the folder was held, or a level was missing
  // below plain ones): the folder chain may be removed by name at the run's end.
  bool ChainPlain() const { return outcome_ == Outcome::Held || outcome_ == Outcome::Missing; }

  // The first level of relative (a path below the folder; a folder ends with "\") that is a link
  // or junction, as root + levels; empty when there is none. Levels that do not exist end the look
  // (nothing below them exists either). Folders found plain are remembered for the run.
  std::string FirstLinkBelow(const std::string& relative);
  // Remembers a folder (relative, ending with "\") this run has just made as plain.
  void MadeFolder(const std::string& relative);

 private:
  Outcome TakeChecked(const std::string& root, bool make, std::vector<std::string>* made);

  std::unique_ptr<IHeldFolder> held_;
  std::string root_;
  std::string refused_;
  Outcome outcome_ = Outcome::Unheld;
  std::unordered_set<std::string> plainFolders_;  // case-folded, relative to root_, ending with "\"
};
