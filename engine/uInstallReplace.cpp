// TInstall, replacing files that exist: the old file is renamed aside in its own folder before the
// new one takes its name, put back by a rollback, and deleted once the installation is done. A
// rename keeps the old bytes whatever happens to the new file, works for a program that is running
// (which cannot be deleted or overwritten), and stays on the same volume.

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "common/uMisc.h"
#include "engine/MoveJournal.h"
#include "engine/uInstallThread.h"
#include "platform/Platform.h"

bool TInstall::MoveAside(const std::string& path) {
  const std::uint32_t a = Platform().Attributes(path);
  if (a & attr::Directory) {
    Fail(TFailureKind::TargetIsFolder, path);
    return false;
  }
  if (a & attr::ReadOnly) {
    Fail(TFailureKind::TargetReadOnly, path);
    return false;
  }
  const std::string folder = FolderPartAtBackslash(path);
  const std::uint32_t start = Platform().TickCount();
  for (std::uint32_t attempt = 0; attempt < 0x10000; ++attempt) {
    // Renaming never replaces, so a name that is taken (by a product file too) is passed over.
    const std::string aside = folder + "~ist" + HexText((start + attempt) & 0xFFFF) + ".tmp";
    if (Platform().Attributes(aside) != attr::Invalid) continue;
    // Named on disk before it is made: a run that ends after the move leaves the file findable.
    if (!JournalMove(aside, path)) return false;
    if (Platform().RenameInside(*product_.Held(), path, aside)) {
      Report("moved aside", path + " -> " + aside);
      // A product file may bear the name an earlier file was moved to: that earlier file moves on
      // and keeps its pair, and the product file takes the name with nothing to put back there.
      // Only a name of the aside form can be one; the others pass without a look through the
      // moves, which would make a large reinstallation's cost grow with the square of its files.
      if (movejournal::AsideName(NamePart(path))) {
        const std::string folded = FoldCase(path);
        for (TMovedAside& earlier : movedAside_) {
          if (FoldCase(earlier.aside) == folded) {
            earlier.aside = aside;
            return true;
          }
        }
      }
      movedAside_.push_back({recordLines_.size() - 1, path, aside});
      return true;
    }
    if (Platform().Attributes(aside) == attr::Invalid) break;  // the file itself refused
  }
  Fail(TFailureKind::TargetInUse, path);
  return false;
}

void TInstall::RestoreMovedAside(std::int32_t index) {
  for (auto it = movedAside_.rbegin(); it != movedAside_.rend(); ++it) {
    if (static_cast<std::int32_t>(it->recordIndex) != index) continue;
    // The file that took the name has just been removed; if it could not be, the old one stays
    // aside rather than be lost.
    if (Platform().Attributes(it->original) == attr::Invalid && product_.Held() &&
        Platform().RenameInside(*product_.Held(), it->aside, it->original)) {
      Report("restored", it->original);
      movedAside_.erase(std::next(it).base());
      // Nothing aside any more: the journal goes before the undo reaches the product folder.
      if (movedAside_.empty()) DropJournal();
    }
    return;
  }
}

void TInstall::DiscardMovedAside() {
  // Should the run end in the middle of this, the next one deletes what is still aside.
  if (!movedAside_.empty()) JournalWrite(movejournal::DoneLine());
  for (const TMovedAside& moved : movedAside_) {
    // Through a handle inside the held folder; one still in use goes at the next start, which the
    // system carries out by name (see the README's security section).
    if (Platform().RemoveEntryInside(*product_.Held(), moved.aside, false) == RemoveOutcome::Refused) {
      Platform().DelayDeleteFile(moved.aside);
    }
  }
  movedAside_.clear();
  DropJournal();
}
