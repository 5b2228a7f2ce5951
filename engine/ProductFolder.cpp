/*
 * Checks a product folder level by level from its drive, optionally making the missing levels,
 * then holds it through the platform and checks the levels again. Take stores the outcome that
 * ChainPlain reads. FirstLinkBelow and MadeFolder share plainFolders_, a set of case-folded
 * relative folders. Release and every Take empty it, so nothing found plain outlives the hold it
 * was found under.
 */
#include "engine/ProductFolder.h"

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"

namespace {

// The levels of a full path from its drive down: "C:\", "C:\Apps", "C:\Apps\Tool" (no trailing
// "\" but on the drive's root).
std::vector<std::string> LevelsFromDrive(const std::string& root) {
  std::vector<std::string> levels;
  const std::string drive = DrivePart(root);
  if (drive.empty()) return levels;
  std::string prefix = drive;
  // PathLevels cuts at every backslash, so a leading or trailing backslash leaves an empty piece,
  // which is skipped; each pushed prefix is the drive and then the real levels, one backslash
  // between each.
  for (const std::string& level : PathLevels(root.substr(drive.size()))) {
    if (level.empty()) continue;
    prefix += "\\" + level;
    levels.push_back(prefix);
  }
  return levels;
}

}  // namespace

TProductFolder::Outcome TProductFolder::Take(const std::string& root, bool make, std::vector<std::string>* made) {
  outcome_ = TakeChecked(root, make, made);
  return outcome_;
}

TProductFolder::Outcome TProductFolder::TakeChecked(const std::string& root, bool make, std::vector<std::string>* made) {
  // Release comes first, so the hold and the plain folders of an earlier Take never carry into
  // this one, even when this one fails.
  Release();
  root_ = root;
  refused_.clear();
  plainFolders_.clear();
  const std::vector<std::string> levels = LevelsFromDrive(root);
  if (levels.empty()) {
    refused_ = root;
    return Outcome::Unheld;  // no drive: nothing to hold it by
  }
  for (const std::string& level : levels) {
    std::uint32_t a = Platform().Attributes(level);
    if (a == attr::Invalid) {
      if (!make) {
        refused_ = level;
        return Outcome::Missing;
      }
      if (!Platform().CreateFolders(level)) {
        refused_ = level;
        return Outcome::Unheld;
      }
      // Only levels that were missing go into made, each with a trailing backslash, from the drive
      // down.
      if (made) made->push_back(level + "\\");
      a = Platform().Attributes(level);
    }
    if (a != attr::Invalid && (a & attr::ReparsePoint)) {
      refused_ = level;
      return Outcome::Link;
    }
  }
  held_ = Platform().HoldFolder(root);
  if (!held_) {
    refused_ = levels.back();
    const std::uint32_t a = Platform().Attributes(levels.back());
    // When the hold fails, a last level that is a link by now is reported as Link; any other
    // failure is Unheld.
    return a != attr::Invalid && (a & attr::ReparsePoint) ? Outcome::Link : Outcome::Unheld;
  }
  // Held now: the folder itself can no longer change; the levels above once more.
  for (const std::string& level : levels) {
    const std::uint32_t a = Platform().Attributes(level);
    // A level that has gone since the first look is refused as Link too, and the hold is let go.
    if (a == attr::Invalid || (a & attr::ReparsePoint)) {
      Release();
      refused_ = level;
      return Outcome::Link;
    }
  }
  return Outcome::Held;
}

void TProductFolder::Release() {
  held_.reset();
  plainFolders_.clear();
}

std::string TProductFolder::FirstLinkBelow(const std::string& relative) {
  const std::vector<std::string> levels = PathLevels(relative);
  // The deepest folder already known plain: every level above it was found plain before it.
  std::size_t first = 0;
  std::string prefix;
  {
    std::string folder;
    // The last piece is not looked up, because it is the file or the empty piece after a final
    // backslash. Example: with "a\" remembered, "a\b\c.txt" starts at i = 1 with prefix "a\", so
    // only "a\b" and "a\b\c.txt" are looked at.
    for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
      folder += levels[i] + "\\";
      if (plainFolders_.count(FoldCase(folder))) {
        first = i + 1;
        prefix = folder;
      }
    }
  }
  for (std::size_t i = first; i < levels.size(); ++i) {
    if (levels[i].empty()) continue;
    prefix += levels[i];
    const std::uint32_t a = Platform().Attributes(root_ + prefix);
    if (a == attr::Invalid) return std::string();
    if (a & attr::ReparsePoint) return root_ + prefix;
    prefix += "\\";
    // Only directories are remembered; a plain file at the last level is looked at each time.
    if (a & attr::Directory) plainFolders_.insert(FoldCase(prefix));
  }
  return std::string();
}

// Folded so that FirstLinkBelow finds it whatever letter case a later path uses.
void TProductFolder::MadeFolder(const std::string& relative) { plainFolders_.insert(FoldCase(relative)); }
