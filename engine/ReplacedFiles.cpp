#include "engine/ReplacedFiles.h"

#include <algorithm>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "common/TextConvert.h"
#include "engine/MoveJournal.h"
#include "platform/Platform.h"

TReplacedFiles::TAside TReplacedFiles::MoveAside(const std::string& path, std::size_t recordIndex) {
  const std::uint32_t a = Platform().Attributes(path);
  if (a & attr::Directory) {
    run_.Fail(TFailureKind::TargetIsFolder, path);
    return TAside::Failed;
  }
  if (a & attr::ReadOnly) {
    run_.Fail(TFailureKind::TargetReadOnly, path);
    return TAside::Failed;
  }
  const std::string folder = FolderPartAtBackslash(path);
  const std::uint32_t start = Platform().TickCount();
  for (std::uint32_t attempt = 0; attempt < 0x10000; ++attempt) {
    // Renaming never replaces, so a name that is taken (by a product file too) is passed over.
    const std::string aside = folder + "~ist" + HexText((start + attempt) & 0xFFFF) + ".tmp";
    if (Platform().Attributes(aside) != attr::Invalid) continue;
    // Named on disk before it is made: a run that ends after the move leaves the file findable.
    if (!journal_.Move(aside, path)) return TAside::Failed;
    if (Platform().RenameInside(*run_.product.Held(), path, aside)) {
      run_.Report("moved aside", path + " -> " + aside);
      // A product file may bear the name an earlier file was moved to: that earlier file moves on
      // and keeps its pair, and the product file takes the name with nothing to put back there.
      // Only a name of the aside form can be one; the others pass without a look through the
      // moves, which would make a large reinstallation's cost grow with the square of its files.
      if (movejournal::AsideName(NamePart(path))) {
        const std::string folded = FoldCase(path);
        for (TMovedAside& earlier : moved_) {
          if (FoldCase(earlier.aside) == folded) {
            earlier.aside = aside;
            return TAside::Moved;
          }
        }
      }
      moved_.push_back({recordIndex, path, aside});
      return TAside::Moved;
    }
    // The file itself refused: a program holds it open.
    if (Platform().Attributes(aside) == attr::Invalid) return TAside::InUse;
  }
  run_.Fail(TFailureKind::TargetInUse, path);
  return TAside::Failed;
}

std::string TReplacedFiles::FreeAsideName(const std::string& path, std::uint32_t start) {
  const std::string folder = FolderPartAtBackslash(path);
  for (std::uint32_t attempt = 0; attempt < 0x10000; ++attempt) {
    const std::string name = folder + "~ist" + HexText((start + attempt) & 0xFFFF) + ".tmp";
    if (Platform().Attributes(name) == attr::Invalid) return name;
  }
  return {};
}

std::string TReplacedFiles::Waiting(const std::string& path, std::size_t recordIndex) {
  std::string waiting = FreeAsideName(path, Platform().TickCount());
  if (waiting.empty()) {
    run_.Fail(TFailureKind::TargetInUse, path);
    return {};
  }
  run_.Report("in use, written beside", path + " -> " + waiting);
  waiting_.push_back({recordIndex, path, waiting});
  return waiting;
}

bool TReplacedFiles::ScheduleWaiting(std::size_t recordIndex) {
  for (const TWaiting& w : waiting_) {
    if (w.recordIndex != recordIndex) continue;
    if (!Platform().ReplaceAtRestart(w.waiting, w.target)) {
      run_.Fail(TFailureKind::TargetInUse, w.target);
      return false;
    }
    run_.Report("replaced at the next start", w.target);
    run_.awaitsRestart = true;
    return true;
  }
  return true;
}

bool TReplacedFiles::UndoWaiting(std::int32_t index) {
  for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
    if (static_cast<std::int32_t>(it->recordIndex) != index) continue;
    // Taken back first: the system must never move a file that is gone, or one put there later.
    Platform().CancelAtRestart(it->waiting);
    if (run_.product.Held()) Platform().RemoveEntryInside(*run_.product.Held(), it->waiting, false);
    waiting_.erase(it);
    if (waiting_.empty()) run_.awaitsRestart = false;
    return true;
  }
  return false;
}

bool TReplacedFiles::PutBackLast(const std::string& path) {
  if (moved_.empty() || !Platform().RenameInside(*run_.product.Held(), moved_.back().aside, path)) return false;
  moved_.pop_back();
  return true;
}

void TReplacedFiles::Restore(std::int32_t index) {
  for (auto it = moved_.rbegin(); it != moved_.rend(); ++it) {
    if (static_cast<std::int32_t>(it->recordIndex) != index) continue;
    // The file that took the name has just been removed; if it could not be, the old one stays
    // aside rather than be lost.
    if (Platform().Attributes(it->original) == attr::Invalid && run_.product.Held() &&
        Platform().RenameInside(*run_.product.Held(), it->aside, it->original)) {
      run_.Report("restored", it->original);
      moved_.erase(std::next(it).base());
      // Nothing aside any more: the journal goes before the undo reaches the product folder.
      if (moved_.empty()) journal_.Drop();
    }
    return;
  }
}

void TReplacedFiles::Discard() {
  // Should the run end in the middle of this, the next one deletes what is still aside.
  if (!moved_.empty()) journal_.Write(movejournal::DoneLine());
  for (const TMovedAside& moved : moved_) {
    // Through a handle inside the held folder; one still in use goes at the next start, which the
    // system carries out by name (see the README's security section).
    if (Platform().RemoveEntryInside(*run_.product.Held(), moved.aside, false) == RemoveOutcome::Refused) {
      Platform().DelayDeleteFile(moved.aside);
    }
  }
  moved_.clear();
  // The waiting files stay, as the system will put them in place.
  waiting_.clear();
  journal_.Drop();
}

bool TReplacedFiles::WasLeftAsItWas(std::int32_t index) const {
  return index >= 0 && std::binary_search(unchanged_.begin(), unchanged_.end(), static_cast<std::size_t>(index));
}
